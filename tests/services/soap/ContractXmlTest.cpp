// Data contracts as XML both ways: the wire conventions, what other stacks
// send, the errors, and a round trip over every contract type of every unit.
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "RandomContracts.h"
#include "services/BindingRegistry.h"
#include "services/soap/ContractReader.h"
#include "services/soap/ContractWriter.h"
#include "services/soap/SoapErrors.h"

using namespace services;
using namespace services::soap;

namespace {

// Registration runs on the first call and the result is kept for the other tests. If it fails, the
// error is recorded without ending the test, and the next call tries again.
const BindingRegistry& registry()
{
    static BindingRegistry r{ServiceNamespaces()};
    if (!r.isRegistered()) {
        EXPECT_TRUE(r.registerAll()) << r.lastError().toStdString();
    }
    return r;
}

// A small unit with one property of every kind the wire conventions treat apart.
const BindingUnit& fixtureUnit()
{
    static BindingRegistry r{ServiceNamespaces()};
    // The static registry survives between calls, so the unit is added only once. In the class
    // lines the first name is the one the code looks up and the second is the XML name: Child2 is
    // written as Child.
    if (!r.unit(u"Fixture")) {
        r.registerUnit(QStringLiteral("Fixture"), QByteArray(R"(unit Fixture
enum Color Color {dc}Colors Red Green Blue
array ArrayOfstring ArrayOfstring {arrays} string
array ArrayOfChild ArrayOfChild {dc}Kids Child2
array StreamBody StreamBody {message} Byte
class Child2 Child {dc}Kids
  prop Name string 5
element Child Child2
class Order Order {dc}Shop
  prop Code string 5
  prop Note string 5
  prop Empty string 5
  prop Count Integer 0
  prop Price TXSDecimal 1
  prop When TXSDateTime 1
  prop Shade Color 1
  prop Tags ArrayOfstring 5 item=string
  prop Kids ArrayOfChild 5
  prop Blob StreamBody 1
  prop Loose string 9
  prop Missing Integer 1
)"));
    }
    return *r.unit(u"Fixture");
}

// Fills every property of the fixture class except Note and Missing, so those two show what
// happens to values never set. The caller owns the result and may change it before writing.
std::unique_ptr<DataContract> order()
{
    auto o = std::make_unique<DataContract>(*fixtureUnit().type(u"Order"));
    o->setText(u"Code", QStringLiteral("A&B <1>"));
    // A property set to an empty text counts as specified and is written as an empty element,
    // unlike one never set.
    o->setText(u"Empty", QString());
    o->setInteger(u"Count", 3);
    o->setDecimal(u"Price", XsDecimal(QStringLiteral("1234567890.1234567890")));
    o->setDateTime(u"When", XsDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 500), Qt::OffsetFromUTC, -3 * 3600)));
    o->setEnum(u"Shade", u"Blue");
    o->setTextArray(u"Tags", {QStringLiteral("x"), QStringLiteral("y")});
    auto kid = std::make_unique<DataContract>(*fixtureUnit().type(u"Child2"));
    kid->setText(u"Name", QStringLiteral("Ana"));
    // Ownership moves into the order, so kid must not be used afterwards.
    o->appendItem(u"Kids", std::move(kid));
    // The length is given because the first byte is zero and would otherwise end the string. The
    // bytes 00 FF become "AP8=" in base64.
    o->setBytes(u"Blob", QByteArray("\x00\xff", 2));
    o->setText(u"Loose", QStringLiteral("u"));
    o->setOnFree({});
    return o;
}

QString literal(const DataContract& c)
{
    return QString::fromUtf8(ContractWriter::writeDocument(c));
}

} // namespace

// The whole document is compared, so the order of properties and the placement of namespace
// declarations count too. A property whose items live in another namespace declares a numbered
// prefix on its own element: n1 for Tags, n2 for Kids.
TEST(ContractXml, LiteralFollowsTheWcfConventions)
{
    const QString xml = literal(*order());
    // A single arg() call replaces both places marked %1, the Shop and the Kids namespace.
    const QString dc = QStringLiteral("http://schemas.datacontract.org/2004/07/");
    EXPECT_EQ(xml,
              QStringLiteral("<Order xmlns=\"%1Shop\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                             " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
                             "<Code>A&amp;B &lt;1&gt;</Code>"
                             "<Empty/>"                                  // specified, empty: written
                             "<Count>3</Count>"
                             "<Price>1234567890.1234567890</Price>"      // exact decimal text
                             "<When>2024-05-06T07:08:09.500-03:00</When>" // with its zone
                             "<Shade>Blue</Shade>"                       // member name
                             "<Tags xmlns:n1=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\">"
                             "<n1:string>x</n1:string><n1:string>y</n1:string></Tags>"
                             "<Kids xmlns:n2=\"%1Kids\"><n2:Child><n2:Name>Ana</n2:Name></n2:Child></Kids>"
                             "<Blob>AP8=</Blob>"
                             "<Loose xmlns=\"\">u</Loose>"               // unqualified
                             "</Order>")
                  .arg(dc));
    // Note (never set) and Missing (optional, unset) are not written.
}

// An unset property can be left out or written with a default, as Count is with 0. Specifying one
// without a value is a third state, which the writer shows as nil.
TEST(ContractXml, RequiredPropertiesWithoutValueAreNilOrEmpty)
{
    DataContract o(*fixtureUnit().type(u"Order"));
    const QString xml = literal(o);
    EXPECT_TRUE(xml.contains(QStringLiteral("<Count>0</Count>"))) << xml.toStdString(); // not nillable
    EXPECT_FALSE(xml.contains(QStringLiteral("Code"))) << xml.toStdString();             // optional, unset
    o.setText(u"Code", QString());
    // An empty variant stored at the index marks Note as specified but without a value, which
    // setText with an empty string does not do for Empty in the order above.
    o.storeAt(o.type().propertyIndex(u"Note"), std::monostate{});
    EXPECT_TRUE(literal(o).contains(QStringLiteral("<Note xsi:nil=\"true\"/>")));
}

// Each item becomes a "fields" element directly under the root, with no element around the group.
// The reader therefore has to collect repeated siblings into one list and keep their order.
TEST(ContractXml, RepeatedUnqualifiedItemsHaveNoWrapper)
{
    const BindingType& requestTO = *registry().type(u"WS_PamCard", u"requestTO");
    DataContract request(requestTO);
    request.setText(u"context", QStringLiteral("c"));
    for (int i = 1; i <= 3; ++i) {
        auto field = std::make_unique<DataContract>(*registry().type(u"WS_PamCard", u"fieldTO"));
        field->setText(u"key", QStringLiteral("k%1").arg(i));
        field->setText(u"value", QStringLiteral("v%1").arg(i));
        request.appendItem(u"fields", std::move(field));
    }
    const QString xml = literal(request);
    // Only the end is compared, which leaves the root's namespace declarations out of this test.
    EXPECT_TRUE(xml.endsWith(QStringLiteral(
        "<context xmlns=\"\">c</context>"
        "<fields xmlns=\"\"><key>k1</key><value>v1</value></fields>"
        "<fields xmlns=\"\"><key>k2</key><value>v2</value></fields>"
        "<fields xmlns=\"\"><key>k3</key><value>v3</value></fields></requestTO>")))
        << xml.toStdString();
    auto back = ContractReader::readDocument(xml.toUtf8(), requestTO);
    ASSERT_EQ(back->items(u"fields").size(), 3u);
    EXPECT_EQ(back->items(u"fields")[2]->text(u"value"), QStringLiteral("v3"));
}

TEST(ContractXml, ReadsWhatOtherStacksSend)
{
    // Other prefixes, whitespace around numbers, an unknown element, a
    // missing optional element, nil, members out of order.
    const QByteArray xml = R"(<?xml version="1.0"?>
<o:Order xmlns:o="http://schemas.datacontract.org/2004/07/Shop" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
  <o:Count> 42 </o:Count>
  <o:Unknown><o:Deep>1</o:Deep></o:Unknown>
  <o:Code i:nil="true"/>
  <o:Shade>Green</o:Shade>
  <o:Tags><a:string xmlns:a="x">p</a:string></o:Tags>
  <o:Price>-0.10</o:Price>
  <o:When>2024-01-02T03:04:05</o:When>
</o:Order>)";
    auto o = ContractReader::readDocument(xml, *fixtureUnit().type(u"Order"));
    EXPECT_EQ(o->integer(u"Count"), 42);
    // A nil element was present in the input, so the property is specified although it holds no
    // value; an absent element leaves it unspecified, as Missing shows below.
    EXPECT_TRUE(o->isSpecified(u"Code"));
    EXPECT_FALSE(o->hasValue(u"Code"));
    EXPECT_EQ(o->enumMember(u"Shade"), QStringLiteral("Green"));
    // The item's namespace here is "x" and not the declared one, yet it is accepted.
    EXPECT_EQ(o->textArray(u"Tags"), QStringList{QStringLiteral("p")});
    // The decimal keeps its digits as received, including the final zero that a conversion to
    // double would lose.
    EXPECT_EQ(o->decimal(u"Price")->text(), QStringLiteral("-0.10"));
    EXPECT_EQ(o->dateTime(u"When")->toXml(), QStringLiteral("2024-01-02T03:04:05.000Z")); // no zone: UTC
    EXPECT_FALSE(o->isSpecified(u"Missing"));
}

// The messages tell apart a text that is no integer from one that is too large: 99999999999 is
// well formed but does not fit in 32 bits. For nested values the message gives a path, in which a
// list entry appears as "item".
TEST(ContractXml, BadInputNamesTheElement)
{
    // Opens the root element only. Each body supplies the rest, so the case without a closing tag
    // is a truncated document.
    const char* head = R"(<Order xmlns="http://schemas.datacontract.org/2004/07/Shop">)";
    const struct {
        const char* body;
        const char* expected;
    } cases[] = {
        {"<Count>abc</Count></Order>", "Count: 'abc' is not an integer"},
        {"<Count>99999999999</Count></Order>", "Count: 99999999999 is out of range"},
        {"<Shade>Purple</Shade></Order>", "Shade: 'Purple' is not a member of Color"},
        {"<Price>1,5</Price></Order>", "Price: '1,5' is not a decimal number"},
        {"<When>yesterday</When></Order>", "When: 'yesterday' is not an xs:dateTime"},
        {"<Kids><Child><Name><b>x</b></Name></Child></Kids></Order>", "Kids/item/Name:"},
        {"<Blob>%%%</Blob></Order>", "Blob: the text is not base64"},
        {"<Code>x</Code>", "Premature end of document"},
        {"<Code>x</Cod></Order>", "Code:"},
    };
    for (const auto& c : cases) {
        try {
            ContractReader::readDocument(QByteArray(head) + c.body, *fixtureUnit().type(u"Order"));
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const SoapXmlError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(ContractXml, TextThatXmlCannotCarryIsRefused)
{
    auto o = order();
    // The bell is U+0007, a control character that XML 1.0 forbids even as a character reference,
    // so escaping cannot help. The same order without it is written without error in the first
    // test.
    o->setText(u"Code", QStringLiteral("bell\a"));
    EXPECT_THROW(literal(*o), SoapXmlError);
}

// Random contracts of every complex type of every unit, both encodings:
// objects -> XML -> objects -> XML gives the same XML.
TEST(ContractXml, RoundTripOfEveryContractType)
{
    // The fixed seed makes a failure repeatable from one run to the next.
    RandomContracts random(20261215);
    int types = 0;
    for (const auto& unit : registry().units()) {
        for (const BindingType& type : unit->types) {
            if (!type.isContract())
                continue;
            ++types;
            for (SoapEncoding encoding : {SoapEncoding::Literal, SoapEncoding::Encoded}) {
                for (int round = 0; round < 3; ++round) {
                    auto original = random.make(type, 3);
                    // Comparing the two texts avoids the need for an equality test on contracts.
                    // The reader is given the same encoding as the writer, because the document is
                    // to be read by the rules it was written with.
                    const QByteArray first = ContractWriter::writeDocument(*original, encoding);
                    std::unique_ptr<DataContract> back;
                    try {
                        back = ContractReader::readDocument(first, type, encoding);
                    } catch (const SoapXmlError& e) {
                        // Ends the whole test at the first unreadable document and prints it,
                        // since with this many types later failures would bury it.
                        FAIL() << type.name.toStdString() << ": " << e.what() << "\n" << first.toStdString();
                    }
                    const QByteArray second = ContractWriter::writeDocument(*back, encoding);
                    ASSERT_EQ(first, second) << unit->name.toStdString() << " " << type.name.toStdString();
                }
            }
        }
    }
    // Without units the loops would do nothing and the test would pass, so the count proves that
    // the types were really visited.
    EXPECT_GT(types, 1000);
}

// The generic data-contract object: specified flags, typed values and the
// order in which a contract frees what it owns.
#include <QStringList>
#include <gtest/gtest.h>

#include "services/BindingRegistry.h"
#include "services/DataContract.h"

using namespace services;

namespace {

// All tests share this one registry, so registration runs a single time and the types that
// contracts are built from stay alive until the program ends.
const BindingRegistry& registry()
{
    static BindingRegistry r{ServiceNamespaces()};
    // Only the first call registers. A failed registerAll is recorded with its error text but does
    // not stop the test, so the type lookups that follow still run.
    if (!r.isRegistered()) {
        EXPECT_TRUE(r.registerAll()) << r.lastError().toStdString();
    }
    return r;
}

// Builds an empty contract from a type looked up by unit and type name. Both names must be
// registered, because EXPECT_NE only records a null result and the next line dereferences the
// pointer.
std::unique_ptr<DataContract> make(const char* unit, const char* type)
{
    const BindingType* t = registry().type(QString::fromLatin1(unit), QString::fromLatin1(type));
    EXPECT_NE(t, nullptr) << type;
    return std::make_unique<DataContract>(*t);
}

// One contract of every value shape, in a unit of its own.
const BindingUnit& shapesUnit()
{
    // A registry separate from registry(), so the made-up unit never mixes with the units
    // registerAll brings in.
    static BindingRegistry r{ServiceNamespaces()};
    // The unit's presence serves as the "already done" mark: the first call registers the text,
    // later calls go straight to the return. The text may name a type before its class line, as
    // ArrayOfChild does with Child2.
    if (!r.unit(u"Shapes")) {
        r.registerUnit(QStringLiteral("Shapes"), QByteArray(R"(unit Shapes
enum Color Color {wcf} Red Green Blue
array ArrayOfColor ArrayOfColor {wcf} Color
array ArrayOfint ArrayOfint {arrays} Integer
array ArrayOfstring ArrayOfstring {arrays} string
array ArrayOfanyType ArrayOfanyType {arrays} Variant
array StreamBody StreamBody {message} Byte
array ArrayOfChild ArrayOfChild {wcf} Child2
class Child2 Child {wcf}
  prop Name string 5
element Child Child2
class Other Other {wcf}
class All All {wcf}
  prop Text string 5
  prop Required string 4
  prop Small SmallInt 1
  prop Tiny Byte 0
  prop Big Int64 5
  prop Int Integer 1
  prop Ratio Double 1
  prop Flag Boolean 1
  prop Amount TXSDecimal 1
  prop When TXSDateTime 1
  prop Shade Color 1
  prop Shades ArrayOfColor 5
  prop Numbers ArrayOfint 5 item=int
  prop Words ArrayOfstring 5 item=string
  prop Anything ArrayOfanyType 5
  prop Raw StreamBody 1
  prop Value Variant 1
  prop Schema XMLDocument 128
  prop One Child2 5
  prop Many ArrayOfChild 5 item=Child
)"));
    }
    return *r.unit(u"Shapes");
}

TEST(DataContractTest, OptionalPropertiesAreWrittenOnceSetEvenWhenEmpty)
{
    auto canhoto = make("WSNFe", "Canhoto2");
    EXPECT_FALSE(canhoto->isStored(u"Observacao"));
    // A null string still counts as a value: calling the setter raises the flag, not what is
    // passed in. Canhoto2 can therefore hold an empty Observacao that is written, while the
    // untouched ChaveAcesso is left out.
    canhoto->setText(u"Observacao", QString());
    EXPECT_TRUE(canhoto->isSpecified(u"Observacao"));
    EXPECT_TRUE(canhoto->isStored(u"Observacao"));
    EXPECT_TRUE(canhoto->text(u"Observacao").isEmpty());
    EXPECT_FALSE(canhoto->isStored(u"ChaveAcesso"));
    // Nothing clears the flag again.
    canhoto->setText(u"Observacao", QStringLiteral("x"));
    // Going from "x" back to empty shows that the flag does not follow the content.
    canhoto->setText(u"Observacao", QString());
    EXPECT_TRUE(canhoto->isSpecified(u"Observacao"));

    // A contract with nothing set writes none of its optional properties...
    auto certificado = make("WSCargas", "Certificado");
    for (const BindingProperty& p : certificado->type().properties())
        EXPECT_FALSE(certificado->isStored(p.name)) << p.name.toStdString();
    // ...while plain and nillable-only properties are always written.
    auto booking = make("WSCargas", "Booking2");
    // isStored and isSpecified part ways here: the first says whether a property is written, the
    // second whether a flag was raised. These properties are stored without one.
    for (const BindingProperty& p : booking->type().properties()) {
        EXPECT_TRUE(booking->isStored(p.name)) << p.name.toStdString();
        EXPECT_FALSE(booking->isSpecified(p.name));
    }
    // Even an explicit set raises no flag on such a property, though the value 3 is kept and read
    // back.
    booking->setInteger(u"ModeOfTransport", 3);
    EXPECT_FALSE(booking->isSpecified(u"ModeOfTransport"));
    EXPECT_EQ(booking->integer(u"ModeOfTransport"), 3);
}

TEST(DataContractTest, FreeingFreesArrayItemsThenObjectPropertiesThenItself)
{
    // Must be declared before any contract, since the callbacks hold a reference to it and run
    // when contracts are destroyed, for the last one at the end of the test.
    QStringList freed;
    {
        auto cte = make("WSCargas", "CTe3");
        cte->setOnFree([&] { freed << QStringLiteral("CTe"); });
        auto anulacao = make("WSCargas", "CTeAnulacao2");
        anulacao->setOnFree([&] { freed << QStringLiteral("CTeAnulacao"); });
        auto complementar = make("WSCargas", "CTeComplementar2");
        complementar->setOnFree([&] { freed << QStringLiteral("CTeComplementar"); });
        // The move hands ownership to cte. Both object properties are set before the containers
        // are appended, so the expected order below cannot come from the order of the calls.
        cte->setContract(u"CTeAnulacao", std::move(anulacao));
        cte->setContract(u"CTeComplementar", std::move(complementar));
        for (int i = 1; i <= 3; ++i) {
            auto container = make("WSCargas", "ModalAquaviarioContainer2");
            // The counter is captured by value because the callback runs long after the loop has
            // ended; freed is captured by reference so that the entries land in the outer list.
            container->setOnFree([&freed, i] { freed << QStringLiteral("Container%1").arg(i); });
            cte->appendItem(u"Containers", std::move(container));
        }
        EXPECT_EQ(cte->items(u"Containers").size(), 3u);
        EXPECT_TRUE(cte->isSpecified(u"Containers"));
    }
    // The inner scope has closed, so cte has gone with all it owned. Items come first in append
    // order, then the two object properties, and the parent's own callback is last.
    EXPECT_EQ(freed, (QStringList{"Container1", "Container2", "Container3", "CTeAnulacao", "CTeComplementar", "CTe"}));

    // Replacing a child frees the one it replaces.
    freed.clear();
    auto cte = make("WSCargas", "CTe3");
    auto first = make("WSCargas", "CTeAnulacao2");
    first->setOnFree([&] { freed << QStringLiteral("first"); });
    cte->setContract(u"CTeAnulacao", std::move(first));
    cte->setContract(u"CTeAnulacao", make("WSCargas", "CTeAnulacao"));
    // Checked while cte is still alive, so "first" must have been freed by the second setContract
    // call and not by the parent's destruction.
    EXPECT_EQ(freed, QStringList{"first"});
}

// Sets each property through the setter for its shape and reads it back, using edge values where a
// careless conversion would show.
TEST(DataContractTest, TypedValuesOfEveryShape)
{
    const BindingType& all = *shapesUnit().type(u"All");
    DataContract c(all);
    c.setText(u"Text", QStringLiteral("olá"));
    c.setInteger(u"Small", -32768);
    c.setInteger(u"Tiny", 255);
    // This is 2^53 + 1, which a double cannot hold: a detour through floating point would give
    // back 9007199254740992.
    c.setInteger(u"Big", Q_INT64_C(9007199254740993));
    c.setInteger(u"Int", 2147483647);
    c.setDouble(u"Ratio", 0.25);
    c.setBoolean(u"Flag", true);
    // With 24 digits and trailing zeros, the amount survives only if the decimal is kept as text;
    // a double would lose both.
    c.setDecimal(u"Amount", XsDecimal(QStringLiteral("12345678901234567890.0100")));
    c.setDateTime(u"When", XsDateTime::fromXml(QStringLiteral("2024-05-06T07:08:09.500-03:00")));
    c.setEnum(u"Shade", u"Blue");
    c.setEnumArray(u"Shades", {QStringLiteral("Green"), QStringLiteral("Red")});
    c.setIntegerArray(u"Numbers", {1, 2, 3});
    c.setTextArray(u"Words", {QStringLiteral("a"), QString()});
    c.setVariantArray(u"Anything", {QVariant(1), QVariant(QStringLiteral("x"))});
    // The explicit length of 3 is needed because the data starts with a zero byte, where a plain C
    // string would end at once.
    c.setBytes(u"Raw", QByteArray("\x00\x01\xff", 3));
    c.setVariant(u"Value", QVariant(42));
    c.setXmlDocument(u"Schema", QStringLiteral("<xs:schema/>"));
    c.setContract(u"One", std::make_unique<DataContract>(*shapesUnit().type(u"Child"))); // the element class fits
    c.appendItem(u"Many", std::make_unique<DataContract>(*shapesUnit().type(u"Child2")));

    EXPECT_EQ(c.text(u"Text"), QStringLiteral("olá"));
    EXPECT_EQ(c.integer(u"Small"), -32768);
    EXPECT_EQ(c.integer(u"Tiny"), 255);
    EXPECT_EQ(c.integer(u"Big"), Q_INT64_C(9007199254740993));
    EXPECT_EQ(c.number(u"Ratio"), 0.25);
    EXPECT_TRUE(c.boolean(u"Flag"));
    ASSERT_NE(c.decimal(u"Amount"), nullptr);
    EXPECT_EQ(c.decimal(u"Amount")->text(), QStringLiteral("12345678901234567890.0100"));
    ASSERT_NE(c.dateTime(u"When"), nullptr);
    EXPECT_EQ(c.dateTime(u"When")->toXml(), QStringLiteral("2024-05-06T07:08:09.500-03:00"));
    // The offset from the text is kept rather than converted to UTC or local time: -03:00 gives
    // -10800 seconds.
    EXPECT_EQ(c.dateTime(u"When")->value().offsetFromUtc(), -3 * 3600);
    EXPECT_EQ(c.enumMember(u"Shade"), QStringLiteral("Blue"));
    // Ordinals count from 0 in declaration order: Red 0, Green 1, Blue 2.
    EXPECT_EQ(c.enumOrdinal(u"Shade"), 2);
    EXPECT_EQ(c.enumArray(u"Shades"), (QStringList{"Green", "Red"}));
    EXPECT_EQ(c.integerArray(u"Numbers"), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(c.textArray(u"Words"), (QStringList{"a", QString()}));
    EXPECT_EQ(c.variantArray(u"Anything").size(), 2);
    EXPECT_EQ(c.bytes(u"Raw"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(c.variant(u"Value").toInt(), 42);
    EXPECT_EQ(c.xmlDocument(u"Schema"), QStringLiteral("<xs:schema/>"));
    EXPECT_NE(c.contract(u"One"), nullptr);
    EXPECT_EQ(c.items(u"Many").size(), 1u);
    // Unset values read as empty; the required property is written regardless.
    DataContract empty(all);
    // Each kind of getter has its own sign for "unset": a null pointer for decimals and contracts,
    // -1 for an enum ordinal, an empty list for items.
    EXPECT_EQ(empty.decimal(u"Amount"), nullptr);
    EXPECT_EQ(empty.enumOrdinal(u"Shade"), -1);
    EXPECT_EQ(empty.contract(u"One"), nullptr);
    EXPECT_TRUE(empty.items(u"Many").empty());
    EXPECT_TRUE(empty.isStored(u"Required"));
    EXPECT_FALSE(empty.isStored(u"Text"));
}

TEST(DataContractTest, ValuesThatDoNotFitAreRefused)
{
    const BindingType& all = *shapesUnit().type(u"All");
    DataContract c(all);
    // Each entry pairs a label with a deferred call, so nothing runs until the loop below. The
    // numeric cases sit one step outside the range, such as 256 for a Byte or 32768 for a
    // SmallInt.
    const std::vector<std::pair<const char*, std::function<void()>>> refused{
        {"unknown property", [&] { c.setText(u"Nope", QStringLiteral("x")); }},
        {"text into an integer", [&] { c.setText(u"Int", QStringLiteral("1")); }},
        {"Byte above 255", [&] { c.setInteger(u"Tiny", 256); }},
        {"Byte below 0", [&] { c.setInteger(u"Tiny", -1); }},
        {"SmallInt overflow", [&] { c.setInteger(u"Small", 32768); }},
        {"Integer overflow", [&] { c.setInteger(u"Int", Q_INT64_C(2147483648)); }},
        {"unknown member", [&] { c.setEnum(u"Shade", u"Purple"); }},
        {"unknown member in array", [&] { c.setEnumArray(u"Shades", {QStringLiteral("Purple")}); }},
        {"contract of another class", [&] { c.setContract(u"One", std::make_unique<DataContract>(*shapesUnit().type(u"Other"))); }},
        {"item of another class", [&] { c.appendItem(u"Many", std::make_unique<DataContract>(*shapesUnit().type(u"Other"))); }},
        {"null item", [&] { c.appendItem(u"Many", nullptr); }},
        {"not a decimal", [] { XsDecimal(QStringLiteral("1e5")); }},
        {"decimal with comma", [] { XsDecimal(QStringLiteral("1,5")); }},
        {"date without zone", [] { XsDateTime::fromXml(QStringLiteral("2024-05-06T07:08:09")); }},
        {"not a date", [] { XsDateTime::fromXml(QStringLiteral("yesterday")); }},
        {"local date time", [] { XsDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4))); }},
        {"array is not a contract", [] { DataContract(*shapesUnit().type(u"ArrayOfint")); }},
    };
    // Any other exception type fails the check too, and the label tells which entry it was.
    for (const auto& [what, action] : refused)
        EXPECT_THROW(action(), DataContractError) << what;
    // All the setters above shared c, so this proves that a refused value leaves no flag behind:
    // the check comes before the property is marked as specified.
    for (const BindingProperty& p : all.properties())
        EXPECT_FALSE(c.isSpecified(p.name)) << p.name.toStdString();
    // The counterpart to the refused decimals: a missing leading zero is accepted, and the text
    // stays "-.5" instead of becoming "-0.5".
    EXPECT_EQ(XsDecimal(QStringLiteral("-.5")).text(), QStringLiteral("-.5"));
}

} // namespace

// Values that must come through JSON and XML unchanged: 64-bit integers at
// their extremes, decimals of any length, negative zero, binary inside a
// variant, fractions of a second finer than a millisecond; and a value that
// does not fit its property refused with the property's name.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "services/BindingRegistry.h"
#include "services/soap/ContractJson.h"
#include "services/soap/ContractReader.h"
#include "services/soap/ContractWriter.h"
#include "services/soap/SoapErrors.h"

using namespace services;
using namespace services::soap;

namespace {

// Registers a small unit on the first call and returns the same type on later ones. The registry
// is a function static, so the reference stays good for every contract built on it. Each property
// has a different type, which lets one JSON literal exercise one conversion; properties a case
// leaves out stay unset and do not appear in its expected output.
const BindingType& valuesType()
{
    static BindingRegistry r{ServiceNamespaces()};
    // The registry outlives a single test, so the lookup keeps the unit from being registered
    // again by the next caller.
    if (!r.unit(u"Exact")) {
        r.registerUnit(QStringLiteral("Exact"), QByteArray(R"(unit Exact
array ArrayOfanyType ArrayOfanyType {arrays} Variant
array ArrayOflong ArrayOflong {arrays} Int64
class Values Values {dc}Exact
  prop Big Int64 1
  prop Small Integer 1
  prop Tiny Byte 1
  prop Price TXSDecimal 1
  prop Ratio Double 1
  prop Any Variant 1
  prop Anys ArrayOfanyType 1
  prop Longs ArrayOflong 1
  prop When TXSDateTime 1
)"));
    }
    return *r.unit(u"Exact")->type(u"Values");
}

// Hands the same bytes over twice: as a parsed object and as the source text of its numbers.
// QJsonDocument holds a number such as 12345678901234567890.1234 as a double, so the digits of a
// long decimal can only come from the text. A value that does not fit its property leaves here as
// a DataContractError.
std::unique_ptr<DataContract> fromJson(const QByteArray& json)
{
    auto c = std::make_unique<DataContract>(valuesType());
    fillFromJson(*c, QJsonDocument::fromJson(json).object(), jsonNumberTexts(json));
    return c;
}

// Output is compared byte for byte, hence the compact form. QJsonObject sorts its keys, so
// expected strings must list theirs in that order, as Any before Anys.
QByteArray toJson(const DataContract& c)
{
    return QJsonDocument(contractToJson(c)).toJson(QJsonDocument::Compact);
}

// JSON -> contract -> XML (both encodings) -> contract -> JSON.
struct Trip {
    QByteArray literal;
    QByteArray encoded;
    QByteArray json;
};

// Both encodings start from the same contract and must read back to the same JSON. A difference is
// a non-fatal failure, because the function still has to return a Trip; its json is that of the
// literal message.
Trip trip(const QByteArray& json)
{
    auto c = fromJson(json);
    Trip t;
    t.literal = ContractWriter::writeDocument(*c);
    t.encoded = ContractWriter::writeDocument(*c, SoapEncoding::Encoded);
    const QByteArray back = toJson(*ContractReader::readDocument(t.literal, valuesType()));
    EXPECT_EQ(back, toJson(*ContractReader::readDocument(t.encoded, valuesType(), SoapEncoding::Encoded)));
    t.json = back;
    return t;
}

} // namespace

TEST(ExactValues, NumbersKeepEveryDigitBothWays)
{
    // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold: passing through one
    // would give ...992. Integers may arrive quoted but come back as numbers, while decimals and
    // negative zero come back as strings. Fractions of a second are cut to nine digits and filled
    // up to three, so .123456789123 gives .123456789 and .5 gives .500. An xml text that begins
    // with ">" leaves the start tag unchecked.
    const struct {
        const char* json;    // what the caller writes
        const char* xml;     // the element in the message
        const char* output;  // what comes back as JSON
    } cases[] = {
        {R"({"Big":9223372036854775807})", "<Big>9223372036854775807</Big>", R"({"Big":9223372036854775807})"},
        {R"({"Big":-9223372036854775808})", "<Big>-9223372036854775808</Big>", R"({"Big":-9223372036854775808})"},
        {R"({"Big":9007199254740993})", "<Big>9007199254740993</Big>", R"({"Big":9007199254740993})"},
        {R"({"Big":"-9007199254740993"})", "<Big>-9007199254740993</Big>", R"({"Big":-9007199254740993})"},
        {R"({"Big":1e3})", "<Big>1000</Big>", R"({"Big":1000})"},
        {R"({"Small":-2147483648,"Tiny":255})", "<Small>-2147483648</Small><Tiny>255</Tiny>",
         R"({"Small":-2147483648,"Tiny":255})"},
        {R"({"Longs":[9223372036854775807,-1]})", ">9223372036854775807</", R"({"Longs":[9223372036854775807,-1]})"},
        {R"({"Price":12345678901234567890.123456789012345678901})",
         "<Price>12345678901234567890.123456789012345678901</Price>",
         R"({"Price":"12345678901234567890.123456789012345678901"})"},
        {R"({"Price":"-0.10"})", "<Price>-0.10</Price>", R"({"Price":"-0.10"})"},
        {R"({"Ratio":-0.0})", "<Ratio>-0</Ratio>", R"({"Ratio":"-0"})"},
        {R"({"Ratio":"-0"})", "<Ratio>-0</Ratio>", R"({"Ratio":"-0"})"},
        {R"({"Ratio":0.1})", "<Ratio>0.1</Ratio>", R"({"Ratio":0.1})"},
        {R"({"Ratio":"INF"})", "<Ratio>INF</Ratio>", R"({"Ratio":"INF"})"},
        {R"({"Any":9223372036854775807})", ">9223372036854775807</Any>", R"({"Any":9223372036854775807})"},
        {R"({"Anys":[9007199254740993,-0.0,"x"]})", ">9007199254740993</", R"({"Anys":[9007199254740993,"-0","x"]})"},
        {R"({"When":"2024-05-06T07:08:09.1234567Z"})", "<When>2024-05-06T07:08:09.1234567Z</When>",
         R"({"When":"2024-05-06T07:08:09.1234567Z"})"},
        {R"({"When":"2024-05-06T07:08:09.123456789123-03:00"})", "<When>2024-05-06T07:08:09.123456789-03:00</When>",
         R"({"When":"2024-05-06T07:08:09.123456789-03:00"})"},
        {R"({"When":"2024-05-06T07:08:09.5Z"})", "<When>2024-05-06T07:08:09.500Z</When>",
         R"({"When":"2024-05-06T07:08:09.500Z"})"},
    };
    // Only the literal message is searched for the element; the encoded one is covered by the
    // comparison inside trip.
    for (const auto& c : cases) {
        const Trip t = trip(c.json);
        EXPECT_TRUE(t.literal.contains(c.xml)) << c.json << "\n" << t.literal.toStdString();
        EXPECT_EQ(t.json.toStdString(), std::string(c.output)) << c.json;
    }
}

TEST(ExactValues, ValuesOutOfRangeAreRefusedWithTheirProperty)
{
    // The expected text is a part of the message, so some cases stop before the type's name. Most
    // values lie one step past a limit, as 2147483648 for int. The index in Longs[1] counts from
    // zero and names the second item, and 1e30 is reported as 1e+30, not as it was written.
    const struct {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"Big":9223372036854775808})", "Big: 9223372036854775808 is out of range for long"},
        {R"({"Big":-9223372036854775809})", "Big: -9223372036854775809 is out of range"},
        {R"({"Big":"99999999999999999999"})", "Big: 99999999999999999999 is out of range"},
        {R"({"Big":1e30})", "Big: 1e+30 is out of range"},
        {R"({"Small":2147483648})", "Small: 2147483648 is out of range for int"},
        {R"({"Tiny":-1})", "Tiny: -1 is out of range for unsignedByte"},
        {R"({"Longs":[1,9223372036854775808]})", "Longs[1]: 9223372036854775808 is out of range"},
        {R"({"Big":1.5})", "Big: expected an integer"},
        {R"({"Ratio":"many"})", "Ratio: expected a number"},
    };
    for (const auto& c : cases) {
        try {
            // Reaching the next line means that the value was taken. An exception of another type
            // is not caught here and fails the test.
            fromJson(c.json);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const DataContractError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.json << ": " << e.what();
        }
    }
}

TEST(ExactValues, XmlIntegersOutOfRangeAreRefused)
{
    // The namespace has to be the one of the Exact unit for the reader to recognise the root. Each
    // body holds the property's maximum plus one, such as 256 for a byte whose largest value is
    // 255.
    const QByteArray head = R"(<Values xmlns="http://schemas.datacontract.org/2004/07/Exact">)";
    for (const char* body : {"<Big>9223372036854775808</Big>", "<Small>2147483648</Small>", "<Tiny>256</Tiny>"}) {
        try {
            ContractReader::readDocument(head + body + "</Values>", valuesType());
            ADD_FAILURE() << "accepted: " << body;
        } catch (const SoapXmlError& e) {
            // The XML reader reports with its own exception type, and only the range wording is
            // checked, not the property's name.
            EXPECT_NE(std::string(e.what()).find("is out of range"), std::string::npos) << e.what();
        }
    }
}

TEST(ExactValues, BinaryInAVariantPrintsAsBase64)
{
    DataContract c(valuesType());
    // The length is given because the first byte is zero and would end a C string. The literal is
    // split before "bin" because b is a hex digit and would be read as part of the \x20 escape.
    const QByteArray bytes("\x00\x01\xff\x20" "bin\xfe", 8);
    c.setVariant(u"Any", bytes);
    // A list inside the list checks that binary is also found below the first level.
    c.storeAt(c.type().propertyIndex(u"Anys"), QVariantList{QByteArray("\xff", 1), QVariantList{bytes}});
    // In groups of three, 00 01 ff gives AAH/, 20 62 69 gives IGJp, and the remaining 6e fe gives
    // bv4= with one padding sign. The single byte ff gives /w==.
    const QByteArray expected = R"({"Any":"AAH/IGJpbv4=","Anys":["/w==",["AAH/IGJpbv4="]]})";
    EXPECT_EQ(toJson(c), expected);
    // and so after a trip through a message, where the variant says base64Binary
    const QByteArray xml = ContractWriter::writeDocument(c, SoapEncoding::Encoded);
    // The JSON cannot tell binary from a string holding the same base64 characters, so the type is
    // checked in the message itself.
    EXPECT_TRUE(xml.contains("xsi:type=\"xsd:base64Binary\">AAH/IGJpbv4=<")) << xml.toStdString();
    EXPECT_EQ(toJson(*ContractReader::readDocument(xml, valuesType(), SoapEncoding::Encoded)), expected);
}

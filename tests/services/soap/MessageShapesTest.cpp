// Answers as other SOAP stacks shape them: RPC results under any name and
// out parameters by name or position, multi-reference values, faults shaped
// as in SOAP 1.1 and 1.2, entities the parser cannot resolve.
#include <gtest/gtest.h>

#include "services/BindingRegistry.h"
#include "services/soap/MultiRefResolver.h"
#include "services/soap/SoapEnvelope.h"
#include "services/soap/SoapErrors.h"

using namespace services;
using namespace services::soap;

namespace {

const BindingRegistry& registry()
{
    static BindingRegistry r{ServiceNamespaces()};
    if (!r.isRegistered())
        r.registerAll();
    return r;
}

const BindingInterface& cep()
{
    return *registry().interfaceNamed(u"ISDMCep");
}

QByteArray envelope(const QByteArray& body, const QByteArray& prolog = {})
{
    return prolog
        + R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:soapenc="http://schemas.xmlsoap.org/soap/encoding/"><soap:Body>)"
        + body + "</soap:Body></soap:Envelope>";
}

std::unique_ptr<DataContract> readAnswer(const BindingInterface& iface, const char* operation, const QByteArray& body,
                                         const QByteArray& prolog = {})
{
    return SoapEnvelope::readResponse(iface, *iface.operation(QString::fromLatin1(operation)), envelope(body, prolog));
}

std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const SoapError& e) {
        return e.what();
    }
    return "no error";
}

// The CEPs of a ConsultaCep answer, in order.
QStringList ceps(const DataContract& response)
{
    QStringList out;
    for (const auto& item : response.items(u"return"))
        out.append(item->text(u"cep"));
    return out;
}

} // namespace

TEST(MessageShapes, RpcResultIsTheFirstPartWhateverItsName)
{
    // AS_ApplyUpdates: result, then OwnerData (in-out) and ErrorCount (out).
    const struct {
        const char* name;
        const char* parts;
    } cases[] = {
        {"return", "<return xsi:type=\"xsd:string\">ok</return><OwnerData xsi:type=\"xsd:string\">o</OwnerData>"
                   "<ErrorCount xsi:type=\"xsd:int\">2</ErrorCount>"},
        {"operation's Return", "<AS_ApplyUpdatesReturn xsi:type=\"xsd:string\">ok</AS_ApplyUpdatesReturn>"
                               "<OwnerData xsi:type=\"xsd:string\">o</OwnerData><ErrorCount>2</ErrorCount>"},
        {"out parameters by name, in another order",
         "<Result xsi:type=\"xsd:string\">ok</Result><ErrorCount>2</ErrorCount><OwnerData xsi:type=\"xsd:string\">o</OwnerData>"},
        {"out parameters by position", "<r xsi:type=\"xsd:string\">ok</r><a xsi:type=\"xsd:string\">o</a><b>2</b>"},
        {"prefixed parts", "<m:result xsi:type=\"xsd:string\">ok</m:result><m:OwnerData xsi:type=\"xsd:string\">o</m:OwnerData>"
                           "<m:ErrorCount>2</m:ErrorCount>"},
    };
    for (const auto& c : cases) {
        auto response = readAnswer(cep(), "AS_ApplyUpdates",
                                   QByteArray("<m:AS_ApplyUpdatesResponse xmlns:m=\"urn:U_SDM-ISDMCep\">") + c.parts
                                       + "</m:AS_ApplyUpdatesResponse>");
        EXPECT_EQ(response->variant(u"return"), QVariant(QStringLiteral("ok"))) << c.name;
        EXPECT_EQ(response->variant(u"OwnerData"), QVariant(QStringLiteral("o"))) << c.name;
        EXPECT_EQ(response->integer(u"ErrorCount"), 2) << c.name;
    }
    // A nil result is a result; none at all is an error, not an empty answer.
    auto nil = readAnswer(cep(), "AS_ApplyUpdates",
                          R"(<m:AS_ApplyUpdatesResponse xmlns:m="urn:U_SDM-ISDMCep"><x xsi:nil="true"/></m:AS_ApplyUpdatesResponse>)");
    EXPECT_TRUE(nil->isStored(u"return"));
    EXPECT_NE(errorOf([] {
                  readAnswer(cep(), "AS_ApplyUpdates", R"(<m:AS_ApplyUpdatesResponse xmlns:m="urn:U_SDM-ISDMCep"/>)");
              }).find("the answer holds no result"),
              std::string::npos);
}

TEST(MessageShapes, MultiReferenceValuesReadLikeInlineOnes)
{
    const QByteArray open = R"(<ns1:ConsultaCepResponse xmlns:ns1="urn:U_SDM-ISDMCep">)";
    const QByteArray close = "</ns1:ConsultaCepResponse>";
    const QByteArray array = R"( xsi:type="soapenc:Array" soapenc:arrayType="ns2:CepStruct[2]" xmlns:ns2="urn:ActionWebService")";
    auto value = [](const char* id, const char* cep) {
        return QByteArray("<multiRef id=\"") + id
            + R"(" soapenc:root="0" soapenv:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/" xsi:type="ns3:CepStruct" xmlns:ns3="urn:ActionWebService" xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><cep xsi:type="xsd:string">)"
            + cep + "</cep><uf xsi:type=\"xsd:string\">SP</uf></multiRef>";
    };
    const struct {
        const char* name;
        QByteArray body;
        QStringList expected;
    } cases[] = {
        {"inline", open + "<return" + array + "><item><cep>1</cep></item><item><cep>2</cep></item></return>" + close,
         {"1", "2"}},
        {"result and items by reference (Axis)",
         open + "<ConsultaCepReturn href=\"#id0\"/>" + close + "<multiRef id=\"id0\"" + array
             + "><item href=\"#id1\"/><item href=\"#id2\"/></multiRef>" + value("id1", "1") + value("id2", "2"),
         {"1", "2"}},
        {"items by reference, values in any order",
         open + "<return" + array + "><item href=\"#b\"/><item href=\"#a\"/></return>" + close + value("a", "1")
             + value("b", "2"),
         {"2", "1"}},
        {"one value referenced twice",
         open + "<return" + array + "><item href=\"#a\"/><item href=\"#a\"/></return>" + close + value("a", "7"),
         {"7", "7"}},
        {"an inline value with an id, referenced again",
         open + "<return" + array + "><item id=\"x\"><cep>3</cep></item><item href=\"#x\"/></return>" + close,
         {"3", "3"}},
        {"a member by reference",
         open + "<return" + array + "><item><cep href=\"#s\"/></item></return>" + close
             + "<multiRef id=\"s\" xsi:type=\"xsd:string\">9</multiRef>",
         {"9"}},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(ceps(*readAnswer(cep(), "ConsultaCep", c.body)), c.expected) << c.name;
        } catch (const SoapError& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
}

TEST(MessageShapes, MultiReferenceLimits)
{
    const QByteArray open = R"(<ns1:ConsultaCepResponse xmlns:ns1="urn:U_SDM-ISDMCep"><return href="#r"/></ns1:ConsultaCepResponse>)";
    QByteArray chain = open + "<multiRef id=\"r\"><item href=\"#c0\"/></multiRef>";
    for (int i = 0; i < 40; ++i)
        chain += QByteArray("<multiRef id=\"c") + QByteArray::number(i) + "\"><x href=\"#c" + QByteArray::number(i + 1)
            + "\"/></multiRef>";
    chain += "<multiRef id=\"c40\">end</multiRef>";
    // Ten references to ten references to ... : a few bytes that would expand a million times.
    QByteArray laughs = open + "<multiRef id=\"r\"><item href=\"#l0\"/></multiRef>";
    for (int level = 0; level < 6; ++level) {
        laughs += QByteArray("<multiRef id=\"l") + QByteArray::number(level) + "\">";
        for (int k = 0; k < 10; ++k)
            laughs += QByteArray("<x href=\"#l") + QByteArray::number(level + 1) + "\"/>";
        laughs += "</multiRef>";
    }
    laughs += "<multiRef id=\"l6\">ha</multiRef>";
    const struct {
        const char* name;
        QByteArray body;
        const char* expected;
    } cases[] = {
        {"cycle", open + "<multiRef id=\"r\"><item href=\"#i\"/></multiRef><multiRef id=\"i\"><cep href=\"#r\"/></multiRef>",
         "contains itself"},
        {"value holding itself", open + "<multiRef id=\"r\"><item href=\"#r\"/></multiRef>", "contains itself"},
        {"unknown id", open, "no element has the id 'r'"},
        {"outside the message", R"(<ns1:ConsultaCepResponse xmlns:ns1="urn:U_SDM-ISDMCep"><return href="http://x/y"/></ns1:ConsultaCepResponse>)",
         "only references within the message"},
        {"id twice", open + "<multiRef id=\"r\"/><multiRef id=\"r\"/>", "the id 'r' is given twice"},
        {"nested too deep", chain, "references nested more than 32 deep"},
        {"too many", laughs, "more than 10000 references"},
    };
    for (const auto& c : cases)
        EXPECT_NE(errorOf([&] { readAnswer(cep(), "ConsultaCep", c.body); }).find(c.expected), std::string::npos)
            << c.name << ": " << errorOf([&] { readAnswer(cep(), "ConsultaCep", c.body); });
    // The size of the result is bounded too, whatever the count allows.
    EXPECT_NE(errorOf([&] {
                  MultiRefResolver::resolve(envelope(laughs), MultiRefLimits{.maxReferences = 10000000, .maxExtraBytes = 0});
              }).find("grows beyond"),
              std::string::npos);
}

TEST(MessageShapes, FaultsOfBothVersions)
{
    const char* soap12 = "http://www.w3.org/2003/05/soap-envelope";
    const struct {
        const char* name;
        QByteArray message;
        const char* code;
        const char* text;
    } cases[] = {
        {"SOAP 1.1", envelope("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Negado</faultstring></soap:Fault>"),
         "soap:Client", "Negado"},
        {"1.2-shaped in a 1.1 envelope",
         envelope("<soap:Fault><soap:Code><soap:Value>soap:Sender</soap:Value><soap:Subcode><soap:Value>m:Auth</soap:Value>"
                  "</soap:Subcode></soap:Code><soap:Reason><soap:Text xml:lang=\"pt\">Negado</soap:Text></soap:Reason>"
                  "</soap:Fault>"),
         "soap:Sender/m:Auth", "Negado"},
        {"SOAP 1.2", QByteArray("<e:Envelope xmlns:e=\"") + soap12 + "\"><e:Body><e:Fault><e:Code><e:Value>e:Receiver</e:Value>"
                         "</e:Code><e:Reason><e:Text xml:lang=\"en\">Down</e:Text><e:Text xml:lang=\"pt\">Fora</e:Text>"
                         "</e:Reason></e:Fault></e:Body></e:Envelope>",
         "e:Receiver", "Down"},
    };
    const BindingOperation& op = *cep().operation(u"ConsultaCep");
    for (const auto& c : cases) {
        try {
            SoapEnvelope::readResponse(cep(), op, c.message);
            ADD_FAILURE() << c.name << ": no fault";
        } catch (const SoapFault& f) {
            EXPECT_EQ(f.code(), QString::fromLatin1(c.code)) << c.name;
            EXPECT_EQ(f.text(), QString::fromLatin1(c.text)) << c.name;
        }
    }
}

TEST(MessageShapes, UnresolvedEntitiesRefuseTheMessage)
{
    // Nothing is fetched, but leaving the entity's text out would change the value.
    const QByteArray dtd = R"(<!DOCTYPE soap:Envelope [<!ENTITY ext SYSTEM "file:///etc/hostname"><!ENTITY in "dentro">]>)";
    const BindingInterface& atm = *registry().interfaceNamed(u"ATMWebSvrPortType");
    const QByteArray wrapper = R"(<m:averbaCTeResponse xmlns:m="urn:ATMWebSvr"><return xsi:type="xsd:string">)";
    EXPECT_EQ(readAnswer(atm, "averbaCTe", wrapper + "a&in;b</return></m:averbaCTeResponse>", dtd)->text(u"return"),
              QStringLiteral("adentrob"));
    const struct {
        const char* name;
        const BindingInterface& iface;
        const char* operation;
        QByteArray body;
    } cases[] = {
        {"text", atm, "averbaCTe", wrapper + "a&ext;b</return></m:averbaCTeResponse>"},
        {"variant", cep(), "AS_ApplyUpdates",
         R"(<m:AS_ApplyUpdatesResponse xmlns:m="urn:U_SDM-ISDMCep"><return xsi:type="xsd:string">&ext;</return></m:AS_ApplyUpdatesResponse>)"},
        {"with references", cep(), "AS_ApplyUpdates",
         R"(<m:AS_ApplyUpdatesResponse xmlns:m="urn:U_SDM-ISDMCep"><return href="#a"/></m:AS_ApplyUpdatesResponse><v id="a">&ext;</v>)"},
    };
    for (const auto& c : cases)
        EXPECT_NE(errorOf([&] { readAnswer(c.iface, c.operation, c.body, dtd); }).find("the entity &ext; cannot be resolved"),
                  std::string::npos)
            << c.name << ": " << errorOf([&] { readAnswer(c.iface, c.operation, c.body, dtd); });
    // The declarations count wherever the prolog puts them; the same text in
    // a value is only text.
    for (const QByteArray& before : {QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"),
                                     QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>"),
                                     QByteArray("<!-- <soap:Envelope> --> <?note <x>?>\r\n")})
        EXPECT_NE(errorOf([&] { readAnswer(atm, "averbaCTe", cases[0].body, before + dtd); })
                      .find("the entity &ext; cannot be resolved"),
                  std::string::npos)
            << before.toStdString();
    const QByteArray declaration = R"(<!ENTITY ext SYSTEM "file:///etc/hostname">)";
    EXPECT_EQ(readAnswer(atm, "averbaCTe", wrapper + "<![CDATA[" + declaration + "]]></return></m:averbaCTeResponse>")
                  ->text(u"return"),
              QString::fromLatin1(declaration));
}

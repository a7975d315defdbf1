// Interoperability with Python's zeep (Debian's python3-zeep), the second
// independent SOAP stack: one peer process per suite (zeep_peer.py, set up
// by the soap_interop fixture) loads every interface's WSDL, compiles its
// schemas with lxml, serves the interfaces and calls ours. Values of every
// kind go both ways: our client against zeep's server, zeep's client against
// our reader and writer.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <limits>
#include <gtest/gtest.h>

#include "InteropPeers.h"
#include "services/soap/ContractJson.h"
#include "services/soap/SoapClient.h"
#include "services/soap/SoapEnvelope.h"
#include "services/soap/SoapErrors.h"

using namespace services;
using namespace services::soap;
using interop::json;
using interop::registry;

namespace {

// The same message in both stacks' terms: ours as `soap call` takes it
// (fillFromJson), zeep's as its arguments and values in the peer's typed JSON
// (zeep_peer.py): {"int": ...}, {"decimal": ...}, {"dateTime": ...},
// {"base64": ...}, {"nil": true}, arrays as their item elements.
struct ValueCase {
    // Goes into the SCOPED_TRACE of bothWays, so a failed check names its case.
    const char* what;
    // Interface and operation names are used on both sides: our registry looks them up, and the
    // peer receives them as "wsdl" and "operation".
    const char* iface;
    const char* operation;
    // Plays two roles: it is the message our client sends in ourClientToZeep, and the message we
    // expect to have read in zeepClientToUs.
    const char* ourRequest;
    // The mirror of ourRequest: the arguments zeep's client calls us with, and what zeep's server
    // must report after reading our request. Both texts have to describe the same message, or one
    // direction fails.
    const char* zeepRequest;
    // What our server answers in zeepClientToUs, and what our client is expected to have read in
    // ourClientToZeep.
    const char* ourResponse;
    // What zeep's server is told to answer, and what zeep's client must report after reading our
    // answer.
    const char* zeepResponse;
    // Values only a peer sends (a date without zone, which we read as UTC and
    // always write with its zone): what zeep reads back is not compared.
    bool onlyWhatWeRead = false;
    // Our values JSON cannot give (variants holding bytes, 64-bit integers,
    // dates), set after the JSON above.
    void (*ours)(DataContract& request, DataContract& response) = nullptr;
};

// True for an object whose members are all empty arrays, such as {"Documentacao": []}. An object
// without members is not a wrapper, and {"nil": true} fails because its member is no array.
bool emptyWrapper(const QJsonValue& v)
{
    if (!v.isObject() || v.toObject().isEmpty())
        return false;
    for (const QJsonValue& items : v.toObject())
        if (!items.isArray() || !items.toArray().isEmpty())
            return false;
    return true;
}

// What zeep read equals what was meant: every value given, and nothing
// (null) where none was given (zeep lists every element of a type).
void expectSameValues(const QJsonValue& actual, const QJsonValue& expected, const std::string& path)
{
    // A value zeep writes with its xsi:type is read back as the bare value.
    if (expected.isObject() && expected.toObject().contains(QStringLiteral("xsd"))) {
        // The recursion unwraps before any other check, so {"xsd": "long", "value": {"int": "5"}}
        // is compared as {"int": "5"}, and a nil or empty text inside such a wrapper still meets
        // the null rule below.
        expectSameValues(actual, expected[QStringLiteral("value")], path);
        return;
    }
    // zeep reads nil, an empty text and an array wrapper without items all as
    // nothing (lxml gives no text for an empty element): our side of each
    // case tells them apart.
    if (actual.isNull()
        && (expected == QJsonObject{{QStringLiteral("nil"), true}} || expected == QJsonValue(QString()) || emptyWrapper(expected)))
        return;
    // Typed values are objects too: {"int": "3"} is entered here and its "int" member compared as
    // text. A number read back under another kind fails, because the expected member is then
    // absent.
    if (expected.isObject() && actual.isObject()) {
        const QJsonObject a = actual.toObject(), e = expected.toObject();
        // A member absent from the actual object comes back as Undefined, not null, so the null
        // rule above does not accept it even where nil was expected.
        for (auto it = e.begin(); it != e.end(); ++it)
            expectSameValues(a.value(it.key()), it.value(), path + "." + it.key().toStdString());
        // The second pass runs the other way and looks for members nobody gave. They may be listed
        // only as null, so a value that turns up under an unexpected name is reported with its
        // path.
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!e.contains(it.key())) {
                EXPECT_TRUE(it.value().isNull()) << path << "." << it.key().toStdString() << " is "
                                                 << QJsonDocument(QJsonArray{it.value()}).toJson().toStdString();
            }
        }
        return;
    }
    if (expected.isArray() && actual.isArray()) {
        const QJsonArray a = actual.toArray(), e = expected.toArray();
        // The sizes are checked first because the loop indexes both arrays by the same i. The
        // assertion leaves only this call; the callers go on comparing the other members.
        ASSERT_EQ(a.size(), e.size()) << path;
        for (qsizetype i = 0; i < a.size(); ++i)
            expectSameValues(a[i], e[i], path + "[" + std::to_string(i) + "]");
        return;
    }
    // QJsonDocument takes only an object or an array at its top, so a single value is wrapped in
    // an array. Comparing text keeps kinds apart ("1" gives ["1"], 1 gives [1]) and prints both
    // sides readably when they differ.
    const auto text = [](const QJsonValue& v) {
        return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
    };
    EXPECT_EQ(text(actual), text(expected)) << path;
}

// Starts one peer process and one server of ours for the whole suite and shares them through
// static members. The tests use them one after another: the answer zeep serves and the handler of
// our server are state that each case sets anew.
class ZeepPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString dir = QStringLiteral(ANTEMORTEM_SOAP_INTEROP_DIR);
        if (!QFile::exists(dir + QStringLiteral("/zeep_peer.py"))) {
            // The reason is only stored here; SetUp turns it into a failure of each test, so a
            // peer that is not set up shows as failing tests and not as an empty run.
            error_ = QStringLiteral("the zeep peer is not set up in %1 (the soap_interop fixture runs "
                                    "scripts/soap-interop-setup.sh)").arg(dir);
            return;
        }
        // Held in a static member because QTemporaryDir deletes its directory when destroyed, and
        // the peer is started with this path.
        wsdlDir_ = std::make_unique<QTemporaryDir>();
        error_ = interop::writeEveryWsdl(wsdlDir_->path());
        if (!error_.isEmpty())
            return;
        peer_ = std::make_unique<interop::LinePeer>();
        // Debian's interpreter, where python3-zeep and python3-lxml install.
        error_ = peer_->start(QStringLiteral("/usr/bin/python3"), {dir + QStringLiteral("/zeep_peer.py"), wsdlDir_->path()},
                              120000);
        // Made even when the peer did not start; error_ then keeps the tests from reaching it.
        server_ = std::make_unique<interop::OurSoapServer>();
    }
    static void TearDownTestSuite()
    {
        // The peer goes first, while the server it may call and the directory it was given still
        // exist. After an early return in the setup some of these pointers are null, which reset
        // accepts.
        peer_.reset();
        server_.reset();
        wsdlDir_.reset();
        // Clears the cached description so that a repeated run of the suite in the same process
        // asks its new peer and does not reuse the old reply.
        described_ = {};
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies may use
        // peer_ and server_ without checking them for null.
        if (!error_.isEmpty())
            FAIL() << error_.toStdString();
    }

    // zeep's view of every interface, asked once.
    static const QJsonObject& described()
    {
        // An empty object means not asked yet. A reply that is itself empty is therefore asked for
        // again at the next call.
        if (described_.isEmpty())
            described_ = peer_->command(json(R"({"cmd": "describe"})"), 300000);
        return described_;
    }

    // The port is the one the peer reported in its first line, so this works only after a
    // successful start. The path is the interface name, which selects the service on that one
    // port.
    static QUrl zeepEndpoint(const QString& iface)
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2")
                        .arg(peer_->firstLine.value(QStringLiteral("port")).toInt())
                        .arg(iface));
    }

    // Our client calls zeep's server: zeep reads our request, we read its answer.
    static void ourClientToZeep(const ValueCase& c)
    {
        const QString iface = QString::fromLatin1(c.iface), operation = QString::fromLatin1(c.operation);
        // The answer has to be in place before our client calls, since zeep's server replies
        // during that call.
        peer_->command(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("serve")}, {QStringLiteral("wsdl"), iface},
                                   {QStringLiteral("operation"), operation},
                                   {QStringLiteral("answer"), json(c.zeepResponse)}});
        SoapClient client(registry(), iface, zeepEndpoint(iface));
        auto request = client.newRequest(operation);
        fillFromJson(*request, json(c.ourRequest));
        const BindingOperation& op = client.operation(operation);
        // The expected answer is built from our own JSON and never passes through XML reading, so
        // it is an independent measure for what the client read.
        auto expected = SoapEnvelope::newResponse(op);
        fillFromJson(*expected, json(c.ourResponse));
        // Runs after fillFromJson so that its values replace the placeholders from the JSON, and
        // before the call so that the request goes out with them.
        if (c.ours)
            c.ours(*request, *expected);
        std::unique_ptr<DataContract> response;
        try {
            // The exception is caught here so that its text becomes a test failure. FAIL returns
            // from this function only, and bothWays still runs the other direction.
            response = client.call(operation, *request);
        } catch (const SoapError& e) {
            FAIL() << "our client: " << e.what();
        }
        // Asked after the call, when zeep's server has had the request to read.
        const QJsonObject received = peer_->command(json(R"({"cmd": "received"})"));
        if (!c.onlyWhatWeRead) {
            expectSameValues(received[QStringLiteral("request")], json(c.zeepRequest), "zeep read our request");
        }
        // Equal objects write equal XML.
        EXPECT_EQ(SoapEnvelope::writeResponse(client.interface(), op, *response).toStdString(),
                  SoapEnvelope::writeResponse(client.interface(), op, *expected).toStdString())
            << "we read zeep's answer differently";
    }

    // zeep's client calls our server: we read zeep's request, zeep reads our answer.
    static void zeepClientToUs(const ValueCase& c)
    {
        const QString iface = QString::fromLatin1(c.iface), operation = QString::fromLatin1(c.operation);
        std::unique_ptr<DataContract> received;
        // The handler captures received and c by reference, so it must not outlive this function;
        // it is removed below as soon as the peer has answered.
        server_->setHandler([&](const BindingInterface& served, const QByteArray& body, bool&) {
            auto [op, request] = SoapEnvelope::readRequest(served, body);
            // Keeps the request for the checks after the call. They are not made here, so our
            // server still sends its answer and both halves of the exchange get tested.
            received = std::move(request);
            auto response = SoapEnvelope::newResponse(*op);
            fillFromJson(*response, json(c.ourResponse));
            if (c.ours) {
                // The callback always sets both messages. Here only the response matters, so a
                // scratch request takes the other half; further down the roles are swapped.
                auto unused = SoapEnvelope::newRequest(*op);
                c.ours(*unused, *response);
            }
            return SoapEnvelope::writeResponse(served, *op, *response);
        });
        // Returns once zeep's client has finished its call, which runs the handler above in
        // between.
        const QJsonObject answer = peer_->command(QJsonObject{
            {QStringLiteral("cmd"), QStringLiteral("call")}, {QStringLiteral("wsdl"), iface},
            {QStringLiteral("operation"), operation}, {QStringLiteral("endpoint"), server_->url(iface).toString()},
            {QStringLiteral("args"), json(c.zeepRequest)}});
        // Drops the references to locals before the assertion below, which may leave the function
        // early.
        server_->setHandler({});
        // Still null if zeep refused the arguments before sending or if our reader threw. The
        // comparison below dereferences it, so this check has to be fatal.
        ASSERT_NE(received, nullptr) << "our server read no request";
        const BindingInterface& served = *registry().interfaceNamed(iface);
        const BindingOperation& op = *registry().operation(iface, operation);
        auto expected = SoapEnvelope::newRequest(op);
        fillFromJson(*expected, json(c.ourRequest));
        if (c.ours) {
            auto unused = SoapEnvelope::newResponse(op);
            c.ours(*expected, *unused);
        }
        // Both requests go through the same writer, so a difference in the text comes from what
        // was read: a missing element, a nil in place of an empty text, or another value.
        EXPECT_EQ(SoapEnvelope::writeRequest(served, op, *received).toStdString(),
                  SoapEnvelope::writeRequest(served, op, *expected).toStdString())
            << "we read zeep's request differently";
        if (!c.onlyWhatWeRead) {
            expectSameValues(answer[QStringLiteral("result")], json(c.zeepResponse), "zeep read our answer");
        } else {
            // The values are not compared in this case, but a fault in reading our answer must
            // still show, so at least a result is required.
            EXPECT_TRUE(answer.contains(QStringLiteral("result"))) << "zeep's call failed";
        }
    }

    static void bothWays(const ValueCase& c)
    {
        // The inner block ends the first direction's trace before the second begins; without it,
        // failures of the second would carry both labels. The case's own label stays for both.
        SCOPED_TRACE(c.what);
        {
            SCOPED_TRACE("our client, zeep's server");
            ourClientToZeep(c);
        }
        SCOPED_TRACE("zeep's client, our server");
        zeepClientToUs(c);
    }

    // Empty means the setup succeeded. The setup assigns it on each path, so a text from an
    // earlier run of the suite does not linger.
    static inline QString error_;
    static inline std::unique_ptr<QTemporaryDir> wsdlDir_;
    static inline std::unique_ptr<interop::LinePeer> peer_;
    static inline std::unique_ptr<interop::OurSoapServer> server_;
    static inline QJsonObject described_;
};

// Takes its list by value, so the caller's order is left alone.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A value that is no array gives an empty list, so callers that must tell a missing entry from an
// empty one check that separately.
QStringList strings(const QJsonValue& array)
{
    QStringList out;
    for (const QJsonValue& v : array.toArray())
        out.append(v.toString());
    return out;
}

} // namespace

TEST_F(ZeepPeer, EveryInterfacesSchemasCompileInAnIndependentValidator)
{
    // Both sides must count the same interfaces before they are looked up by name; otherwise the
    // peer could know an interface that the loop below never visits.
    ASSERT_EQ(described().keys().size(), qsizetype(registry().interfaces().size()));
    for (const BindingInterface* iface : registry().interfaces()) {
        SCOPED_TRACE(iface->name.toStdString());
        const QJsonValue errors = described()[iface->name][QStringLiteral("schemaErrors")];
        // An interface missing from the reply gives Undefined, which strings() would turn into an
        // empty list and so into a pass. This assertion rules that out.
        ASSERT_TRUE(errors.isArray());
        // Joined and compared with an empty text, so a failure prints the validator's messages and
        // not just their count.
        EXPECT_EQ(strings(errors).join(u'\n').toStdString(), "");
    }
}

TEST_F(ZeepPeer, LoadsEveryInterfaceWithItsOperationsAndParts)
{
    for (const BindingInterface* iface : registry().interfaces()) {
        SCOPED_TRACE(iface->name.toStdString());
        const QJsonObject ops = described()[iface->name][QStringLiteral("operations")].toObject();
        QStringList names;
        for (const BindingOperation& op : iface->operations)
            names.append(op.name);
        // Names are sorted on both sides because a JSON object does not keep the order in which
        // the interface declares its operations.
        EXPECT_EQ(sorted(ops.keys()).join(u',').toStdString(), sorted(names).join(u',').toStdString());
        for (const BindingOperation& op : iface->operations) {
            SCOPED_TRACE(op.name.toStdString());
            // Parts are compared unsorted, so their order counts as well as their names. An
            // operation zeep does not know looks like one without parts here; the comparison of
            // names above catches it.
            EXPECT_EQ(strings(ops[op.name][QStringLiteral("input")]).join(u',').toStdString(), interop::partNames(*op.request).join(u',').toStdString());
            EXPECT_EQ(strings(ops[op.name][QStringLiteral("output")]).join(u',').toStdString(), interop::partNames(*op.response).join(u',').toStdString());
        }
    }
}

TEST_F(ZeepPeer, DocumentLiteralValuesComeBackEqualBothWays)
{
    // Large integers and decimals are given as text so that no digit depends on how a JSON parser
    // holds numbers. Array fields differ in form: ours is a plain list, zeep's has the item
    // element between, as in "Objeto": {"Documentacao": [...]}. Dates on zeep's side must be
    // spelled as the peer prints them, since leaves are compared as text: our .123 is .123000
    // there, and our 08.000 has no fraction.
    const ValueCase cases[] = {
        {"64- and 32-bit integer extremes, enumerations, nil, accented text, an empty array", "ICargas", "BuscarDocumentacao",
         R"({"protocolo": {"Protocolo": "9223372036854775807"}})",
         R"({"protocolo": {"Protocolo": {"int": "9223372036854775807"}}})",
         R"({"BuscarDocumentacaoResult": {"CodigoMensagem": -2147483648, "DataRetorno": null,
             "Mensagem": "Ação concluída em São Paulo — Ürümqi, 東京 😀", "Status": false, "Objeto": [
               {"Protocolo": "-9223372036854775808", "SituacaoTrackingDocumentacao": "TodosRegistros",
                "TipoIMO": "ApenasIMO", "TipoTrackingDocumentacao": "Feeder", "NomeOperadorCarga": null,
                "CargaIMO": true, "PortoDestino": {"CodigoIATA": "GRU", "Codigo": 2147483647}},
               {"Protocolo": "0", "CargaIMO": false, "SituacaoTrackingDocumentacao": "Todos"}]}})",
         R"({"BuscarDocumentacaoResult": {"CodigoMensagem": {"int": "-2147483648"}, "DataRetorno": {"nil": true},
             "Mensagem": "Ação concluída em São Paulo — Ürümqi, 東京 😀", "Status": false, "Objeto": {"Documentacao": [
               {"Protocolo": {"int": "-9223372036854775808"}, "SituacaoTrackingDocumentacao": "TodosRegistros",
                "TipoIMO": "ApenasIMO", "TipoTrackingDocumentacao": "Feeder", "NomeOperadorCarga": {"nil": true},
                "CargaIMO": true, "PortoDestino": {"CodigoIATA": "GRU", "Codigo": {"int": "2147483647"}}},
               {"Protocolo": {"int": "0"}, "CargaIMO": false, "SituacaoTrackingDocumentacao": "Todos"}]}}})"},
        {"the other extremes, an empty array of results", "ICargas", "BuscarDocumentacao",
         R"({"protocolo": {"Protocolo": "-9223372036854775808"}})",
         R"({"protocolo": {"Protocolo": {"int": "-9223372036854775808"}}})",
         R"({"BuscarDocumentacaoResult": {"CodigoMensagem": 2147483647, "Objeto": [], "Status": true}})",
         R"({"BuscarDocumentacaoResult": {"CodigoMensagem": {"int": "2147483647"}, "Objeto": {"Documentacao": []},
             "Status": true}})"},
        {"long decimals, dates with zones, nil, nested and empty arrays", "ICargas", "BuscarCarga",
         R"({"protocolo": {"protocoloIntegracaoCarga": 3}})",
         R"({"protocolo": {"protocoloIntegracaoCarga": {"int": "3"}}})",
         R"({"BuscarCargaResult": {"Status": true, "Objeto": [
               {"AcondicionamentoCarga": "Granel", "PesoBruto": "-0.000000000000000000000000001", "Adicional1": null,
                "Produtos": [{"ValorUnitario": "123456789012345678901234567890.123456789012345678901",
                              "Quantidade": "0", "ProdutoLotes": [
                                 {"DataValidade": "2031-02-03T04:05:06.123-03:00", "DataFabricacao": "1999-12-31T23:59:59.999Z"},
                                 {"DataValidade": "2038-01-19T03:14:08.000+14:00"}]},
                             {"ValorUnitario": "99999999999999999999999999999999.99", "ProdutoLotes": []}]},
               {"AcondicionamentoCarga": "Outros", "Produtos": []}]}})",
         R"({"BuscarCargaResult": {"Status": true, "Objeto": {"CargaIntegracao": [
               {"AcondicionamentoCarga": "Granel", "PesoBruto": {"decimal": "-0.000000000000000000000000001"},
                "Adicional1": {"nil": true},
                "Produtos": {"Produto": [{"ValorUnitario": {"decimal": "123456789012345678901234567890.123456789012345678901"},
                              "Quantidade": {"decimal": "0"}, "ProdutoLotes": {"Lote": [
                                 {"DataValidade": {"dateTime": "2031-02-03T04:05:06.123000-03:00"},
                                  "DataFabricacao": {"dateTime": "1999-12-31T23:59:59.999000+00:00"}},
                                 {"DataValidade": {"dateTime": "2038-01-19T03:14:08+14:00"}}]}},
                             {"ValorUnitario": {"decimal": "99999999999999999999999999999999.99"}, "ProdutoLotes": {"Lote": []}}]}},
               {"AcondicionamentoCarga": "Outros", "Produtos": {"Produto": []}}]}}})"},
        {"decimals and dates going out, nil and an empty text", "ICargas", "AdicionarCarga",
         R"({"cargaIntegracao": {"AcondicionamentoCarga": "Paletizado", "PesoBruto": "1234567890123456789012.000000000001",
             "Adicional1": null, "Adicional2": "", "Remetente": {"CPFCNPJ": "123.456.789-09"},
             "Produtos": [{"ValorUnitario": "-10.25", "ProdutoLotes": [{"DataValidade": "2031-02-03T04:05:06.789+05:45"}]}]}})",
         R"({"cargaIntegracao": {"AcondicionamentoCarga": "Paletizado", "PesoBruto": {"decimal": "1234567890123456789012.000000000001"},
             "Adicional1": {"nil": true}, "Adicional2": "", "Remetente": {"CPFCNPJ": "123.456.789-09"},
             "Produtos": {"Produto": [{"ValorUnitario": {"decimal": "-10.25"}, "ProdutoLotes": {"Lote": [
                 {"DataValidade": {"dateTime": "2031-02-03T04:05:06.789000+05:45"}}]}}]}}})",
         R"({"AdicionarCargaResult": {"CodigoMensagem": 0, "Objeto": {"protocoloIntegracaoCarga": 7}, "Status": true}})",
         R"({"AdicionarCargaResult": {"CodigoMensagem": {"int": "0"}, "Objeto": {"protocoloIntegracaoCarga": {"int": "7"}},
             "Status": true}})"},
    };
    for (const ValueCase& c : cases)
        bothWays(c);
}

TEST_F(ZeepPeer, DatesWithoutZoneFromThePeerReadAsUtc)
{
    // Zeep sends 04:05:06.250 without a zone and we must read 04:05:06.250Z. When we write the
    // same moment it carries its zone, so zeep's reading would not match the zoneless text; the
    // closing true turns that comparison off. Leap day and one millisecond after the epoch are
    // among the dates.
    const ValueCase cases[] = {
        {"in a request", "ICargas", "AdicionarCarga",
         R"({"cargaIntegracao": {"Produtos": [{"ProdutoLotes": [{"DataValidade": "2031-02-03T04:05:06.250Z"},
                                                                {"DataValidade": "2000-02-29T00:00:00.000Z"}]}]}})",
         R"({"cargaIntegracao": {"Produtos": {"Produto": [{"ProdutoLotes": {"Lote": [
             {"DataValidade": {"dateTime": "2031-02-03T04:05:06.250"}},
             {"DataValidade": {"dateTime": "2000-02-29T00:00:00"}}]}}]}}})",
         R"({"AdicionarCargaResult": {"Status": true}})", R"({"AdicionarCargaResult": {"Status": true}})", true},
        {"in an answer", "ICargas", "BuscarCarga",
         R"({"protocolo": {"protocoloIntegracaoCarga": 1}})", R"({"protocolo": {"protocoloIntegracaoCarga": {"int": "1"}}})",
         R"({"BuscarCargaResult": {"Objeto": [{"Produtos": [{"ProdutoLotes": [{"DataValidade": "1970-01-01T00:00:00.001Z"}]}]}]}})",
         R"({"BuscarCargaResult": {"Objeto": {"CargaIntegracao": [{"Produtos": {"Produto": [{"ProdutoLotes": {"Lote": [
             {"DataValidade": {"dateTime": "1970-01-01T00:00:00.001"}}]}}]}}]}}})",
         true},
    };
    for (const ValueCase& c : cases)
        bothWays(c);
}

TEST_F(ZeepPeer, RpcEncodedValuesComeBackEqualBothWays)
{
    // Plain texts look the same in both stacks' JSON. Variants do not: zeep's side names the type
    // beside the value, while ours holds null as a placeholder where the callback sets the real
    // value.
    const ValueCase cases[] = {
        // ISO-8859-1 on our side: accented text in it, other characters as references.
        {"accented text in ISO-8859-1, characters outside it, markup, empty text", "ATMWebSvrPortType", "averbaCTe",
         R"({"usuario": "José Conceição", "senha": "ÀÉÎÕÜ àéîõü ÿ ß", "codatm": "", "xmlCTe": "<CTe a=\"1\">Ação & 'x' € — 東京 😀</CTe>"})",
         R"({"usuario": "José Conceição", "senha": "ÀÉÎÕÜ àéîõü ÿ ß", "codatm": "", "xmlCTe": "<CTe a=\"1\">Ação & 'x' € — 東京 😀</CTe>"})",
         R"({"return": "Averbação nº 1 — protocolo «ok» € 😀"})",
         R"({"return": "Averbação nº 1 — protocolo «ok» € 😀"})"},
        // Variants carry their xsi:type both ways.
        {"base64, 64-bit extremes and 32-bit ones, text, nil in variants", "ISDMCep", "AS_ApplyUpdates",
         R"({"ProviderName": "Provedor São João", "MaxErrors": -2147483648, "Delta": null, "OwnerData": null})",
         R"({"ProviderName": "Provedor São João", "MaxErrors": {"int": "-2147483648"},
             "Delta": {"xsd": "base64Binary", "value": {"base64": "AAH/IGJpboA="}},
             "OwnerData": {"xsd": "long", "value": {"int": "9223372036854775807"}}})",
         R"({"ErrorCount": 2147483647, "return": null})",
         R"({"return": {"xsd": "long", "value": {"int": "-9223372036854775808"}},
             "OwnerData": {"xsd": "base64Binary", "value": {"base64": "//79AA=="}}, "ErrorCount": {"int": "2147483647"}})",
         false, [](DataContract& request, DataContract& response) {
             // The length is needed because the data starts with a zero byte, at which a
             // constructor without it would stop. The eight bytes are 00 01 ff 20 62 69 6e 80, in
             // base64 AAH/IGJpboA=. The space also ends the \xff escape, which would otherwise
             // take in the b.
             request.setVariant(u"Delta", QByteArray("\x00\x01\xff bin\x80", 8));
             // The qint64 type is kept in the variant, and the type decides the xsi:type: zeep's
             // side expects "long" with 9223372036854775807.
             request.setVariant(u"OwnerData", QVariant::fromValue(std::numeric_limits<qint64>::max()));
             response.setVariant(u"return", QVariant::fromValue(std::numeric_limits<qint64>::min()));
             // Here the zero byte comes last: ff fe fd 00 is //79AA== in base64, and the length of
             // 4 keeps it in the data.
             response.setVariant(u"OwnerData", QByteArray("\xff\xfe\xfd\x00", 4));
         }},
        {"dates with zone, booleans, accented text and nil in variants", "ISDMCep", "AS_ApplyUpdates",
         R"({"ProviderName": "", "MaxErrors": 0, "Delta": "Ação — ü €", "OwnerData": null})",
         R"({"ProviderName": "", "MaxErrors": {"int": "0"}, "Delta": {"xsd": "string", "value": "Ação — ü €"},
             "OwnerData": {"nil": true}})",
         R"({"ErrorCount": 0, "return": null, "OwnerData": null})",
         R"({"return": {"xsd": "dateTime", "value": {"dateTime": "2031-02-03T04:05:06.123000-03:00"}},
             "OwnerData": {"xsd": "boolean", "value": true}, "ErrorCount": {"int": "0"}})",
         false, [](DataContract&, DataContract& response) {
             // The offset is in seconds east of UTC: -3 * 3600 is -10800, the -03:00 of zeep's
             // text. The 123 milliseconds appear there as .123000.
             response.setVariant(u"return", QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6, 123), Qt::OffsetFromUTC, -3 * 3600));
             response.setVariant(u"OwnerData", true);
         }},
        {"an empty array of structures", "ISDMCep", "ConsultaCep",
         R"({"pHashAut": "h", "cep": "01001-000", "pInfo": "Sé"})", R"({"pHashAut": "h", "cep": "01001-000", "pInfo": "Sé"})",
         R"({"return": []})", R"({"return": []})"},
    };
    for (const ValueCase& c : cases)
        bothWays(c);
}

// Sub-millisecond fractions of a TXSDateTime and the sign of a negative
// zero do not survive our writer yet (it writes milliseconds, and 0): these
// cases fail until it keeps them.
TEST_F(ZeepPeer, FractionsBeyondMillisecondsAndNegativeZeroComeBackEqual)
{
    const ValueCase cases[] = {
        {"microseconds of a date", "ICargas", "BuscarCarga",
         R"({"protocolo": {"protocoloIntegracaoCarga": 1}})", R"({"protocolo": {"protocoloIntegracaoCarga": {"int": "1"}}})",
         R"({"BuscarCargaResult": {"Objeto": [{"Produtos": [{"ProdutoLotes": [{"DataValidade": "2031-02-03T04:05:06.123456-03:00"}]}]}]}})",
         R"({"BuscarCargaResult": {"Objeto": {"CargaIntegracao": [{"Produtos": {"Produto": [{"ProdutoLotes": {"Lote": [
             {"DataValidade": {"dateTime": "2031-02-03T04:05:06.123456-03:00"}}]}}]}}]}}})"},
        {"negative zero in a variant", "ISDMCep", "AS_ApplyUpdates",
         R"({"ProviderName": "p", "MaxErrors": 0, "Delta": null, "OwnerData": null})",
         R"({"ProviderName": "p", "MaxErrors": {"int": "0"}, "Delta": {"xsd": "double", "value": {"double": "-0.0"}},
             "OwnerData": {"nil": true}})",
         R"({"ErrorCount": 0, "return": null, "OwnerData": null})",
         R"({"return": {"xsd": "double", "value": {"double": "-0.0"}}, "OwnerData": {"nil": true}, "ErrorCount": {"int": "0"}})",
         false, [](DataContract& request, DataContract& response) {
             // -0.0 equals 0.0 in a numeric comparison, which would not notice a lost sign. Both
             // directions compare text, where "-0.0" and "0.0" differ.
             request.setVariant(u"Delta", -0.0);
             response.setVariant(u"return", -0.0);
         }},
    };
    for (const ValueCase& c : cases)
        bothWays(c);
}

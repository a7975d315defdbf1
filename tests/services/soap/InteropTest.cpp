// Interoperability with an independent SOAP stack: node-soap (npm "soap",
// pinned in tests/services/interop) serves our generated WSDLs on 127.0.0.1
// and our client calls it; node-soap's client builds requests from the same
// WSDLs and our reader parses them; node-soap loads and describes every
// interface's WSDL. Node and the package are set up by the soap_interop
// fixture; when they are missing the tests fail.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "InteropPeers.h"
#include "services/BindingRegistry.h"
#include "services/soap/ContractJson.h"
#include "services/soap/ContractWriter.h"
#include "services/soap/SoapClient.h"
#include "services/soap/SoapEnvelope.h"
#include "services/soap/SoapErrors.h"

using namespace services;
using namespace services::soap;

namespace {

using interop::json;
using interop::registry;

// One server.js process and one folder of WSDLs serve all tests of the suite, which is why the
// state is static. What goes wrong while they are set up is kept as text in error_, and SetUp
// turns it into a failure of each test.
class NodeSoapPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        error_ = start();
    }
    static void TearDownTestSuite()
    {
        // A start that failed halfway may have left a process or only the folder, so both are
        // handled separately. The server is ended before the folder it was given is removed.
        if (server_) {
            server_->closeWriteChannel(); // server.js ends with its standard input
            if (!server_->waitForFinished(5000))
                server_->kill();
            server_.reset();
        }
        wsdlDir_.reset();
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test's body from running, so the bodies can count on
        // a running server and a known port.
        if (!error_.isEmpty())
            FAIL() << error_.toStdString();
    }

    static QString packageDir() { return QStringLiteral(ANTEMORTEM_SOAP_INTEROP_DIR); }
    static QString node() { return QStandardPaths::findExecutable(QStringLiteral("node")); }

    // Returns an empty string when the server is ready, otherwise the reason. The installation is
    // checked first, so that a missing tool is reported as such and not as a process that fails to
    // start.
    static QString start()
    {
        if (node().isEmpty())
            return QStringLiteral("node is not installed (scripts/install-deps.sh installs it)");
        if (!QFile::exists(packageDir() + QStringLiteral("/node_modules/soap/package.json")))
            return QStringLiteral("node-soap is not set up in %1 (the soap_interop fixture runs scripts/soap-interop-setup.sh)")
                .arg(packageDir());
        // Kept until the suite ends, because client.js and describe.js read the WSDLs from it as
        // well.
        wsdlDir_ = std::make_unique<QTemporaryDir>();
        if (QString error = interop::writeEveryWsdl(wsdlDir_->path()); !error.isEmpty())
            return error;
        server_ = std::make_unique<QProcess>();
        server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_->start(node(), {packageDir() + QStringLiteral("/server.js"), wsdlDir_->path()});
        if (!server_->waitForStarted(10000))
            return QStringLiteral("node does not start: %1").arg(server_->errorString());
        QByteArray line;
        // The line with the port may come in pieces, so output is collected up to a newline. The
        // 20 seconds apply to each wait, not to the whole loop.
        while (!line.contains('\n')) {
            if (!server_->waitForReadyRead(20000))
                return QStringLiteral("server.js did not report its port");
            line += server_->readAllStandardOutput();
        }
        // Skips the first five characters and reads the rest as the port. toInt gives 0 for
        // anything that is not a number, and the line is then quoted in the error.
        port_ = line.trimmed().mid(5).toInt();
        return port_ > 0 ? QString() : QStringLiteral("server.js said: %1").arg(QString::fromUtf8(line));
    }

    static QUrl endpoint(const char* path)
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(QLatin1String(path)));
    }

    // Calls an operation with its parameters given as JSON.
    static std::unique_ptr<DataContract> call(const char* iface, const char* operation, const char* params)
    {
        // The interface's name selects both the contract on our side and the path on the peer's
        // server.
        SoapClient client(registry(), QString::fromLatin1(iface), endpoint(iface));
        auto request = client.newRequest(QString::fromLatin1(operation));
        // Only the parsed object is passed, without the source text of its numbers, so the tests
        // write decimals as strings to keep their digits.
        fillFromJson(*request, json(params));
        return client.call(QString::fromLatin1(operation), *request);
    }

    // node-soap's client's request for an operation, built from our WSDL.
    static QByteArray nodeRequest(const char* iface, const char* operation, const char* args)
    {
        // The arguments travel in a file of a temporary folder, which is removed on return, when
        // the wait for the client is over.
        QTemporaryDir dir;
        QFile argsFile(dir.filePath(QStringLiteral("args.json")));
        argsFile.open(QIODevice::WriteOnly);
        argsFile.write(args);
        // Closing writes out what is buffered before the client process opens the file.
        argsFile.close();
        QProcess client;
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(node(), {packageDir() + QStringLiteral("/client.js"),
                              wsdlDir_->filePath(QString::fromLatin1(iface) + QStringLiteral(".wsdl")),
                              QString::fromLatin1(operation), argsFile.fileName()});
        // These checks are non-fatal because the function returns a value; after a failure the
        // caller goes on with whatever was printed.
        EXPECT_TRUE(client.waitForFinished(30000));
        EXPECT_EQ(client.exitCode(), 0);
        return client.readAllStandardOutput();
    }

    // Empty means that the setup succeeded.
    static inline QString error_;
    static inline std::unique_ptr<QTemporaryDir> wsdlDir_;
    static inline std::unique_ptr<QProcess> server_;
    static inline int port_ = 0;
};

} // namespace

TEST_F(NodeSoapPeer, DocumentStyleCargoOperations)
{
    // Nested contracts, arrays of contracts, an enumeration, nil, decimals and dates going out.
    auto added = call("ICargas", "AdicionarCarga", R"({"cargaIntegracao": {
        "AcondicionamentoCarga": "Granel", "PesoBruto": "1234.500", "Adicional1": null,
        "Remetente": {"CPFCNPJ": "123"},
        "Produtos": [{"ValorUnitario": "10.25", "Quantidade": "2", "ProdutoLotes": [
                         {"DataValidade": "2031-02-03T04:05:06.000-03:00"}, {"DataValidade": "2032-01-01T00:00:00.000Z"}]},
                     {"ValorUnitario": "0.10", "Quantidade": "3"}]}})");
    // The result belongs to the response, so the response has to stay in a variable while its
    // parts are examined. The same holds for the later calls that reuse this pointer.
    const DataContract* result = added->contract(u"AdicionarCargaResult");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->integer(u"CodigoMensagem"), 202); // 2 products, 2 lots
    // The two lot dates come back joined by a comma, each with the offset it was sent with: -03:00
    // stays and is not turned into UTC.
    EXPECT_EQ(result->text(u"DataRetorno"), QStringLiteral("2031-02-03T04:05:06.000-03:00,2032-01-01T00:00:00.000Z"));
    // The third part is the products' total: 10.25 * 2 + 0.10 * 3 = 20.8, with six decimals. The
    // weight was sent as 1234.500 and returns as 1234.5 because the peer holds it as a double. The
    // last part shows that the null in Adicional1 arrived as nil.
    EXPECT_EQ(result->text(u"Mensagem"), QStringLiteral("Granel|1234.5|20.800000|nil"));
    EXPECT_TRUE(result->boolean(u"Status"));
    const DataContract* protocolos = result->contract(u"Objeto");
    ASSERT_NE(protocolos, nullptr);
    EXPECT_EQ(protocolos->integer(u"protocoloIntegracaoCarga"), 2);
    EXPECT_EQ(protocolos->integer(u"protocoloIntegracaoPedido"), 2);
    ASSERT_NE(protocolos->contract(u"Destinatario"), nullptr);
    // Built from the sender's number, 123, so the nested contract was read on the way out and
    // another one on the way back.
    EXPECT_EQ(protocolos->contract(u"Destinatario")->text(u"CPFCNPJ"), QStringLiteral("D-123"));
    EXPECT_TRUE(protocolos->contract(u"Destinatario")->boolean(u"Cliente"));

    // Arrays of nested contracts, enumerations, exact decimals and dates coming back.
    auto found = call("ICargas", "BuscarCarga", R"({"protocolo": {"protocoloIntegracaoCarga": 3}})");
    result = found->contract(u"BuscarCargaResult");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->integer(u"CodigoMensagem"), 3);
    const auto& cargas = result->items(u"Objeto");
    // A fatal check, since the loop below indexes the list.
    ASSERT_EQ(cargas.size(), 3u);
    const char* packing[] = {"Granel", "Outros", "Paletizado"};
    // Counts from 1 because the peer's values do; the lists here start at 0, hence the i - 1.
    for (int i = 1; i <= 3; ++i) {
        const DataContract& carga = *cargas[size_t(i - 1)];
        EXPECT_EQ(carga.enumMember(u"AcondicionamentoCarga"), QLatin1String(packing[i - 1]));
        // The trailing zero matters: the text is 1.50 for the first item, which a number read
        // through a double would not keep.
        EXPECT_EQ(carga.decimal(u"PesoBruto")->text(), QStringLiteral("%1.50").arg(i));
        ASSERT_EQ(carga.items(u"Produtos").size(), 1u);
        const DataContract& produto = *carga.items(u"Produtos")[0];
        // For the first item this is 12345678901234567890.01, 22 digits where a double holds about
        // 17, so the text matches only if our reader keeps the decimal as written.
        EXPECT_EQ(produto.decimal(u"ValorUnitario")->text(), QStringLiteral("12345678901234567890.0%1").arg(i));
        ASSERT_EQ(produto.items(u"ProdutoLotes").size(), 1u);
        const DataContract& lote = *produto.items(u"ProdutoLotes")[0];
        // QDateTime compares points in time, so the check does not depend on the offset the peer
        // wrote.
        EXPECT_EQ(lote.dateTime(u"DataValidade")->value(), QDateTime(QDate(2030, 1, i), QTime(12, 0), Qt::UTC));
        EXPECT_EQ(lote.decimal(u"QuantidadeLote")->text(), QStringLiteral("0.001"));
    }

    // Nil coming back, enumerations in an array.
    auto situations = call("ICargas", "BuscarSituacaoCarga", R"({"protocolo": {"protocoloIntegracaoCarga": 10}})");
    // A reference into the response held by situations, like the pointers above.
    const auto& items = situations->contract(u"BuscarSituacaoCargaResult")->items(u"Objeto");
    ASSERT_EQ(items.size(), 3u);
    const char* states[] = {"Nova", "EmTransporte", "Cancelada"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[size_t(i)]->enumMember(u"SituacaoCarga"), QLatin1String(states[i]));
        // The protocol asked for was 10, so the three items carry 10, 11 and 12, and the numbers
        // C10 to C12.
        EXPECT_EQ(items[size_t(i)]->integer(u"ProtocoloCarga"), 10 + i);
        EXPECT_EQ(items[size_t(i)]->text(u"NumeroCarga"), QStringLiteral("C%1").arg(10 + i));
    }
    // Being specified without having a value is what separates an element sent as nil from one
    // left out, for which the first check would fail.
    EXPECT_TRUE(items[1]->isSpecified(u"Mensagem"));
    EXPECT_FALSE(items[1]->hasValue(u"Mensagem")); // nil
    EXPECT_EQ(items[2]->text(u"Mensagem"), QStringLiteral("situacao Cancelada"));

    // A nil parameter, an enumeration as the payload.
    for (const auto& [motivo, expected] : {std::pair{"null", "EmCancelamento"}, std::pair{"\"x\"", "Cancelada"}}) {
        // The reason is inserted as raw JSON, so it is either the word null or a string with its
        // quotes, and the closing brace is added after it. Null leads to EmCancelamento, a given
        // reason to Cancelada.
        const QByteArray params = QByteArray(R"({"protocoloIntegracaoCarga": 21, "usuarioERPSolicitouCancelamento": "ana", "motivoDoCancelamento": )")
            + motivo + "}";
        auto cancel = call("ICargas", "SolicitarCancelamentoDaCarga", params.constData());
        result = cancel->contract(u"SolicitarCancelamentoDaCargaResult");
        EXPECT_EQ(result->enumMember(u"Objeto"), QLatin1String(expected));
        EXPECT_EQ(result->integer(u"CodigoMensagem"), 42);
        EXPECT_EQ(result->text(u"Mensagem"), QStringLiteral("por ana"));
    }

    // Decimals added by the peer (node-soap reads xs:decimal into a double,
    // so the sum stays within a double's precision here; the exact digits
    // coming back are checked with BuscarCarga above).
    auto freight = call("ICargas", "AtualizarValorFrete", R"({"protocolo": {"protocoloIntegracaoCarga": 1},
        "valorFrete": {"ValorTotalAReceber": "1.5", "ComponentesAdicionais": [
            {"DescontarValorTotalAReceber": true, "ValorComponente": "0.10"},
            {"DescontarValorTotalAReceber": true, "ValorComponente": "1234567.891"}]}})");
    result = freight->contract(u"AtualizarValorFreteResult");
    // 1.5 + 0.10 + 1234567.891 = 1234569.491, which comes back with six decimals.
    EXPECT_EQ(result->text(u"Mensagem"), QStringLiteral("1234569.491000"));
    EXPECT_EQ(result->integer(u"CodigoMensagem"), 2);
    EXPECT_TRUE(result->boolean(u"Status"));
}

TEST_F(NodeSoapPeer, RpcEncodedPostalCodeServer)
{
    auto found = call("ISDMCep", "ConsultaCep", R"({"pHashAut": "h", "cep": "01001-000", "pInfo": "x"})");
    // In this RPC interface the result is a part named "return", here a list of two entries.
    const auto& ceps = found->items(u"return");
    ASSERT_EQ(ceps.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ceps[size_t(i)]->text(u"cod_munic"), QString::number(i + 1));
        EXPECT_EQ(ceps[size_t(i)]->text(u"cep"), QStringLiteral("01001-000"));
        EXPECT_EQ(ceps[size_t(i)]->text(u"endereco"), QStringLiteral("Rua %1 x").arg(i + 1));
        // The accented letter checks that the response is decoded in the charset it was sent in;
        // the ASCII fields would pass with a wrong one too.
        EXPECT_EQ(ceps[size_t(i)]->text(u"nome_munic"), QStringLiteral("São Paulo"));
    }
    // An in-out and an out parameter.
    auto applied = call("ISDMCep", "AS_ApplyUpdates",
                        R"({"ProviderName": "prov", "Delta": "d", "MaxErrors": 4, "OwnerData": "o"})");
    // Each answer depends on what was sent: "prov" returns with an exclamation mark, OwnerData
    // goes in as "o" and comes back changed under the same name, and MaxErrors 4 gives an
    // ErrorCount of 5.
    EXPECT_EQ(applied->variant(u"return"), QVariant(QStringLiteral("prov!")));
    EXPECT_EQ(applied->variant(u"OwnerData"), QVariant(QStringLiteral("owner:o")));
    EXPECT_EQ(applied->integer(u"ErrorCount"), 5);
}

TEST_F(NodeSoapPeer, ServesTheInterfacesWithTypesInTheirOwnNamespace)
{
    // Their types and the operations' wrappers share one schema: node-soap
    // reads the whole of it and answers every part.
    const struct {
        const char* iface;
        const char* operation;
        const char* params;
        // The whole response as JSON. In the first case the two fields return in reverse order
        // with the context before each value, so a lost, repeated or mixed-up item shows.
        const char* expected;
    } cases[] = {
        {"WSTransacional", "execute",
         R"({"arg0": {"context": "ctx", "fields": [{"key": "a", "value": "1"}, {"key": "b", "value": "ção"}]}})",
         R"({"return": [{"key": "b", "value": "ctx:ção"}, {"key": "a", "value": "ctx:1"}]})"},
        {"InvoiceCareServicesSoap", "ObterDadosNFe", R"({"userName": "ana", "Password": "x", "chaveNFe": "3519"})",
         R"({"ObterDadosNFeResult": "ana|3519"})"},
        {"SiviraFullWebServiceSoap", "Autenticar", R"({"Login": "joão", "Senha": "s"})",
         R"({"AutenticarResult": {"Id": 4, "Mensagem": "Olá, joão", "Identificador": "s"}})"},
    };
    for (const auto& c : cases) {
        // The checks below are the same for each case; the trace adds the interface's name to
        // their failures.
        SCOPED_TRACE(c.iface);
        std::unique_ptr<DataContract> response;
        try {
            // A SoapError is caught inside the loop, so that one interface's failure does not hide
            // the results of the others.
            response = call(c.iface, c.operation, c.params);
        } catch (const SoapError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        // Both sides pass through QJsonDocument, which sorts the keys, so the order written in the
        // table does not matter: Mensagem may stand before Identificador.
        EXPECT_EQ(QJsonDocument(contractToJson(*response)).toJson(QJsonDocument::Compact).toStdString(),
                  QJsonDocument(json(c.expected)).toJson(QJsonDocument::Compact).toStdString());
    }
}

TEST_F(NodeSoapPeer, FaultOfThePeerIsAnException)
{
    // BuscarCarga without its protocol makes the peer's handler fail.
    try {
        // The empty object leaves the protocolo parameter unset. The call has to throw, otherwise
        // the next line fails the test.
        call("ICargas", "BuscarCarga", "{}");
        FAIL() << "no fault";
    } catch (const SoapFault& fault) {
        // The wording belongs to the peer, so the test asks only that a code and a text were read
        // from the fault.
        EXPECT_FALSE(fault.code().isEmpty());
        EXPECT_FALSE(fault.text().isEmpty());
    }
}

TEST_F(NodeSoapPeer, NodeClientRequestsReadIntoTheSameObjects)
{
    const BindingInterface& cargas = *registry().interfaceNamed(u"ICargas");
    // node-soap takes its arguments in the shape of the XML, with the item element
    // ComponenteAdicional named inside the list. Our JSON below gives the same list as a plain
    // array. The decimals are strings so that JavaScript does not round them.
    const QByteArray sent = nodeRequest("ICargas", "AtualizarValorFrete", R"({
        "protocolo": {"Remetente": null, "protocoloIntegracaoCarga": 77, "Destinatario": {"CPFCNPJ": "9", "Cliente": true}},
        "valorFrete": {"ComponentesAdicionais": {"ComponenteAdicional": [
            {"DescontarValorTotalAReceber": true, "ValorComponente": "0.10"},
            {"DescontarValorTotalAReceber": false, "ValorComponente": "99999999999999999999.99"}]},
          "ValorTotalAReceber": "1.5"}})");
    // The operation is found from the message itself, so its name is checked before it is used to
    // build the expected request.
    auto [op, request] = SoapEnvelope::readRequest(cargas, sent);
    ASSERT_EQ(op->name, QStringLiteral("AtualizarValorFrete"));
    // The same request built here: equal objects write equal XML.
    auto expected = SoapEnvelope::newRequest(*op);
    fillFromJson(*expected, json(R"({
        "protocolo": {"Remetente": null, "protocoloIntegracaoCarga": 77, "Destinatario": {"CPFCNPJ": "9", "Cliente": true}},
        "valorFrete": {"ComponentesAdicionais": [
            {"DescontarValorTotalAReceber": true, "ValorComponente": "0.10"},
            {"DescontarValorTotalAReceber": false, "ValorComponente": "99999999999999999999.99"}],
          "ValorTotalAReceber": "1.5"}})"));
    EXPECT_EQ(SoapEnvelope::writeRequest(cargas, *op, *request), SoapEnvelope::writeRequest(cargas, *op, *expected));
    // Equal XML would not reveal something lost on both sides, so the null and the long decimal
    // are also looked up directly.
    EXPECT_TRUE(request->contract(u"protocolo")->isSpecified(u"Remetente"));
    EXPECT_EQ(request->contract(u"valorFrete")->items(u"ComponentesAdicionais")[1]->decimal(u"ValorComponente")->text(),
              QStringLiteral("99999999999999999999.99"));

    const BindingInterface& cep = *registry().interfaceNamed(u"ISDMCep");
    auto [rpcOp, rpcRequest] = SoapEnvelope::readRequest(
        cep, nodeRequest("ISDMCep", "AS_ApplyUpdates", R"({"ProviderName": "p", "Delta": "d", "MaxErrors": 4, "OwnerData": "o"})"));
    // The same path for an RPC message, whose parts are read without comparing against a request
    // of our own.
    ASSERT_EQ(rpcOp->name, QStringLiteral("AS_ApplyUpdates"));
    EXPECT_EQ(rpcRequest->text(u"ProviderName"), QStringLiteral("p"));
    EXPECT_EQ(rpcRequest->integer(u"MaxErrors"), 4);
    // This parameter is a variant, so the value must arrive as a string inside it.
    EXPECT_EQ(rpcRequest->variant(u"OwnerData"), QVariant(QStringLiteral("o")));
}

TEST_F(NodeSoapPeer, DescribesEveryOperationOfEveryInterfaceWithItsParts)
{
    // One node process loads all fourteen WSDLs.
    QProcess describe;
    describe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    describe.start(node(), {packageDir() + QStringLiteral("/describe.js"), wsdlDir_->path()});
    ASSERT_TRUE(describe.waitForFinished(120000));
    ASSERT_EQ(describe.exitCode(), 0);
    const QJsonObject described = QJsonDocument::fromJson(describe.readAllStandardOutput()).object();
    // The loop below goes through our interfaces only; the equal count rules out an additional one
    // in the peer's list.
    ASSERT_EQ(described.size(), qsizetype(registry().interfaces().size()));
    // node-soap lists a document-style message by its wrapper's elements and
    // an RPC message by its parts: the parameters either way.
    auto names = [](const QJsonValue& v) {
        // A value that is not an array gives an empty list, so a missing entry matches only a
        // message without parts.
        QStringList out;
        for (const QJsonValue& name : v.toArray())
            out.append(name.toString());
        return out;
    };
    for (const BindingInterface* iface : registry().interfaces()) {
        SCOPED_TRACE(iface->name.toStdString());
        const QJsonObject entry = described[iface->name].toObject();
        // Stops the whole test at the first interface the peer could not load and shows the peer's
        // reason.
        ASSERT_FALSE(entry.contains(QStringLiteral("error"))) << entry[QStringLiteral("error")].toString().toStdString();
        const QJsonObject ops = entry[QStringLiteral("operations")].toObject();
        // Catches operations known only to the peer, while the loop catches those known only to
        // us.
        EXPECT_EQ(ops.size(), qsizetype(iface->operations.size()));
        for (const BindingOperation& op : iface->operations) {
            SCOPED_TRACE(op.name.toStdString());
            ASSERT_TRUE(ops.contains(op.name));
            // The names are joined in order, so a changed sequence of parts fails as well as a
            // missing one, and a failure prints both lists in full.
            EXPECT_EQ(names(ops[op.name][QStringLiteral("input")]).join(u',').toStdString(), interop::partNames(*op.request).join(u',').toStdString());
            EXPECT_EQ(names(ops[op.name][QStringLiteral("output")]).join(u',').toStdString(), interop::partNames(*op.response).join(u',').toStdString());
        }
    }
}

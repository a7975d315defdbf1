// SoapClient against a small HTTP server in the test: what goes on the wire
// (action, encoding) and how every kind of failure comes back.
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>

#include "services/BindingRegistry.h"
#include "services/soap/SoapClient.h"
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

// Answers each HTTP request with what the handler returns for it (raw bytes
// of a whole response); an empty answer leaves the client waiting.
class FakeHttpServer {
public:
    using Handler = std::function<QByteArray(const QByteArray& request)>;
    explicit FakeHttpServer(Handler handler)
        : handler_(std::move(handler))
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QByteArray& buffer = buffers_[socket];
                    buffer += socket->readAll();
                    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
                    if (headerEnd < 0)
                        return;
                    qsizetype length = 0;
                    for (const QByteArray& line : buffer.left(headerEnd).split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    if (buffer.size() < headerEnd + 4 + length)
                        return;
                    last = buffer;
                    buffer.clear();
                    const QByteArray answer = handler_(last);
                    if (!answer.isEmpty())
                        socket->write(answer);
                });
            }
        });
    }
    QUrl url(const QString& path = QStringLiteral("/svc")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    QByteArray last;

private:
    Handler handler_;
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

QByteArray http(const char* status, const QByteArray& body, const char* contentType = "text/xml; charset=utf-8")
{
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: " + contentType + "\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

TEST(SoapClient, SendsTheActionInTheInterfacesEncoding)
{
    // The insurance interface speaks ISO-8859-1: its text goes out in it,
    // characters outside it as references, and its answer comes back in it.
    const QByteArray answer = QByteArray(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<S:Body><ns1:averbaCTeResponse xmlns:ns1=\"urn:ATMWebSvr\"><return>ok ") + QByteArray("\xe7\xe3o", 3)
        + "</return></ns1:averbaCTeResponse></S:Body></S:Envelope>";
    FakeHttpServer server([&](const QByteArray&) { return http("200 OK", answer, "text/xml; charset=ISO-8859-1"); });
    SoapClient client(registry(), QStringLiteral("ATMWebSvrPortType"), server.url());
    auto request = client.newRequest(QStringLiteral("averbaCTe"));
    request->setText(u"usuario", QStringLiteral("jo\u00e3o"));
    request->setText(u"xmlCTe", QStringLiteral("<CTe>\u4e2d</CTe>"));
    auto response = client.call(QStringLiteral("averbaCTe"), *request);
    EXPECT_EQ(response->text(u"return"), QStringLiteral("ok \u00e7\u00e3o"));

    EXPECT_TRUE(server.last.contains("SOAPAction: \"urn:ATMWebSvr#averbaCTe\"")) << server.last.toStdString();
    EXPECT_TRUE(server.last.contains("Content-Type: text/xml; charset=ISO-8859-1"));
    EXPECT_TRUE(server.last.contains("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_TRUE(server.last.contains(QByteArray("jo\xe3o", 4)));
    EXPECT_TRUE(server.last.contains("&lt;CTe&gt;&#20013;&lt;/CTe&gt;"));
    EXPECT_TRUE(server.last.contains("soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\""));
    EXPECT_TRUE(server.last.contains("<usuario xsi:type=\"xsd:string\">"));
}

TEST(SoapClient, FailuresBecomeExceptionsWithoutSecrets)
{
    const QByteArray fault = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                             "<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Login inv\xc3\xa1lido</faultstring>"
                             "</soap:Fault></soap:Body></soap:Envelope>";
    const struct {
        const char* name;
        FakeHttpServer::Handler handler;
        const char* expected;
    } cases[] = {
        {"fault", [&](const QByteArray&) { return http("500 Internal Server Error", fault); }, "SOAP fault soap:Client: Login inválido"},
        {"http error", [](const QByteArray&) { return http("404 Not Found", "nope", "text/plain"); }, "HTTP 404"},
        {"no answer", [](const QByteArray&) { return QByteArray(); }, "No answer from"},
        {"redirect loop", [](const QByteArray&) {
             return QByteArray("HTTP/1.1 307 Temporary Redirect\r\nLocation: /svc\r\nContent-Length: 0\r\n\r\n");
         }, "More than 2 redirects"},
        {"too big", [](const QByteArray&) { return http("200 OK", QByteArray(300000, 'x')); }, "larger than 100000 bytes"},
        {"not SOAP", [](const QByteArray&) { return http("200 OK", "<html/>"); }, "not a SOAP 1.1 envelope"},
    };
    for (const auto& c : cases) {
        FakeHttpServer server(c.handler);
        QUrl url = server.url();
        url.setUserName(QStringLiteral("operador"));
        url.setPassword(QStringLiteral("pw-in-url"));
        SoapClient client(registry(), QStringLiteral("SiviraFullWebServiceSoap"), url,
                          SoapClientLimits{.timeoutMs = 500, .maxRedirects = 2, .maxResponseBytes = 100000});
        auto request = client.newRequest(QStringLiteral("Autenticar"));
        request->setText(u"Login", QStringLiteral("operador"));
        request->setText(u"Senha", QStringLiteral("s3nh4-secreta"));
        try {
            client.call(QStringLiteral("Autenticar"), *request);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const SoapError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(c.expected), std::string::npos) << c.name << ": " << text;
            EXPECT_EQ(text.find("s3nh4"), std::string::npos) << c.name << ": " << text;
            EXPECT_EQ(text.find("pw-in-url"), std::string::npos) << c.name << ": " << text;
        }
        if (std::string(c.name) == "fault") {
            EXPECT_TRUE(server.last.contains("<Senha>s3nh4-secreta</Senha>")); // sent, only never shown
        }
    }
}

TEST(SoapClient, RefusesWhatItCannotSendTo)
{
    EXPECT_THROW(SoapClient(registry(), QStringLiteral("INope"), QUrl(QStringLiteral("http://127.0.0.1/"))), SoapError);
    EXPECT_THROW(SoapClient(registry(), QStringLiteral("ICargas"), QUrl(QStringLiteral("file:///etc/passwd"))), SoapError);
    SoapClient client(registry(), QStringLiteral("ICargas"), QUrl(QStringLiteral("http://127.0.0.1:1/")));
    EXPECT_THROW(client.newRequest(QStringLiteral("Nope")), SoapError);
    auto request = client.newRequest(QStringLiteral("BuscarCarga"));
    EXPECT_THROW(client.call(QStringLiteral("BuscarCarga"), *request), SoapTransportError); // connection refused
}

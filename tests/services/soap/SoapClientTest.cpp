// SoapClient against a small HTTP server in the test: what goes on the wire
// (action, encoding) and how every kind of failure comes back.
#include <QElapsedTimer>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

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
                    if (answer.isEmpty())
                        return;
                    // An answer that says so closes the connection once written.
                    const bool close = answer.contains("Connection: close");
                    auto write = [socket, answer, close] {
                        socket->write(answer);
                        if (close)
                            socket->disconnectFromHost();
                    };
                    if (delayMs > 0)
                        QTimer::singleShot(delayMs, socket, write);
                    else
                        write();
                });
            }
        });
    }
    QUrl url(const QString& path = QStringLiteral("/svc")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    QByteArray last;
    int delayMs = 0; // each answer written this much later

private:
    Handler handler_;
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

// Answers every request with head, then the pieces of next() as fast as the
// client takes them (wrapped as chunks when chunked), and counts what it sent.
class StreamingServer {
public:
    StreamingServer(QByteArray head, std::function<QByteArray()> next, bool chunked)
        : head_(std::move(head))
        , next_(std::move(next))
        , chunked_(chunked)
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    if (started_)
                        return;
                    started_ = true;
                    socket->write(head_);
                    pump(socket);
                });
                QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { pump(socket); });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/svc").arg(server_.serverPort())); }
    qint64 sent = 0;

private:
    void pump(QTcpSocket* socket)
    {
        while (!done_ && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024) {
            const QByteArray piece = next_();
            if (piece.isEmpty()) {
                done_ = true;
                if (chunked_)
                    socket->write("0\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            sent += piece.size();
            socket->write(chunked_ ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece);
        }
    }

    QByteArray head_;
    std::function<QByteArray()> next_;
    bool chunked_;
    bool started_ = false;
    bool done_ = false;
    QTcpServer server_;
};

// The answer of averbaCTe with a result of size bytes, a piece at a time.
std::function<QByteArray()> averbaAnswer(qint64 size)
{
    auto left = std::make_shared<qint64>(size);
    auto stage = std::make_shared<int>(0);
    return [left, stage]() -> QByteArray {
        if (*stage == 0) {
            ++*stage;
            return R"(<S:Envelope xmlns:S="http://schemas.xmlsoap.org/soap/envelope/"><S:Body><m:averbaCTeResponse xmlns:m="urn:ATMWebSvr"><return>)";
        }
        if (*left > 0) {
            const qint64 n = std::min<qint64>(*left, 64 * 1024);
            *left -= n;
            return QByteArray(n, 'a');
        }
        if (*stage == 1) {
            ++*stage;
            return "</return></m:averbaCTeResponse></S:Body></S:Envelope>";
        }
        return {};
    };
}

// The pieces of source, gzip-compressed as a stream.
std::function<QByteArray()> gzipped(std::function<QByteArray()> source)
{
    auto stream = std::shared_ptr<z_stream>(new z_stream{}, [](z_stream* z) {
        deflateEnd(z);
        delete z;
    });
    deflateInit2(stream.get(), Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    auto finished = std::make_shared<bool>(false);
    return [stream, source, finished]() -> QByteArray {
        QByteArray out;
        while (out.isEmpty() && !*finished) {
            QByteArray in = source();
            const int flush = in.isEmpty() ? Z_FINISH : Z_NO_FLUSH;
            stream->next_in = reinterpret_cast<Bytef*>(in.data());
            stream->avail_in = uInt(in.size());
            do {
                char buffer[16384];
                stream->next_out = reinterpret_cast<Bytef*>(buffer);
                stream->avail_out = sizeof buffer;
                if (deflate(stream.get(), flush) == Z_STREAM_END)
                    *finished = true;
                out.append(buffer, qsizetype(sizeof buffer - stream->avail_out));
            } while (stream->avail_out == 0);
        }
        return out;
    };
}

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

TEST(SoapClient, AnswerSizeIsLimitedWhateverTheFraming)
{
    // Over the limit, the client stops reading, however long the answer.
    constexpr qint64 limit = 1024 * 1024;
    constexpr qint64 huge = 512 * limit;
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
    enum Framing { Length, Chunked, UntilClose, Gzip, GzipUntilClose };
    const char* names[] = {"length", "chunked", "until close", "gzip chunked", "gzip until close"};
    qint64 envelopeBytes = 0;
    for (auto pieces = averbaAnswer(0);;) {
        const QByteArray piece = pieces();
        if (piece.isEmpty())
            break;
        envelopeBytes += piece.size();
    }
    for (Framing framing : {Length, Chunked, UntilClose, Gzip, GzipUntilClose}) {
        const bool gzip = framing == Gzip || framing == GzipUntilClose;
        // (compressed, a smaller excess will do: it is cheap to send and costly to make)
        for (qint64 size : {limit / 2, gzip ? 64 * limit : huge}) {
            const bool tooBig = size > limit;
            const std::string name = std::string(names[framing]) + (tooBig ? ", too big" : ", fits");
            QByteArray head = ok;
            if (framing == Length)
                head += "Content-Length: " + QByteArray::number(size + envelopeBytes) + "\r\n";
            if (framing == Chunked || framing == Gzip)
                head += "Transfer-Encoding: chunked\r\n";
            if (framing == Gzip || framing == GzipUntilClose)
                head += "Content-Encoding: gzip\r\n";
            head += "Connection: close\r\n\r\n";
            StreamingServer server(head, gzip ? gzipped(averbaAnswer(size)) : averbaAnswer(size),
                                   framing == Chunked || framing == Gzip);
            SoapClient client(registry(), QStringLiteral("ATMWebSvrPortType"), server.url(),
                              SoapClientLimits{.timeoutMs = 60000, .maxResponseBytes = limit});
            auto request = client.newRequest(QStringLiteral("averbaCTe"));
            try {
                auto response = client.call(QStringLiteral("averbaCTe"), *request);
                EXPECT_FALSE(tooBig) << name;
                EXPECT_EQ(response->text(u"return").size(), size) << name;
            } catch (const SoapError& e) {
                EXPECT_TRUE(tooBig) << name << ": " << e.what();
                EXPECT_NE(std::string(e.what()).find("is larger than 1048576 bytes"), std::string::npos)
                    << name << ": " << e.what();
                // Stopped long before the end (how near the limit: see
                // StopsReadingNearTheLimit).
                EXPECT_LT(server.sent, huge / 4) << name;
            }
        }
    }
}

TEST(SoapClient, TimeOutIsTheWholeCallsOverRedirects)
{
    // Every hop answers in time, but the chain does not.
    FakeHttpServer server([](const QByteArray&) {
        return QByteArray("HTTP/1.1 307 Temporary Redirect\r\nLocation: /svc\r\nContent-Length: 0\r\n\r\n");
    });
    server.delayMs = 200;
    SoapClient client(registry(), QStringLiteral("ISDMCep"), server.url(),
                      SoapClientLimits{.timeoutMs = 700, .maxRedirects = 20});
    auto request = client.newRequest(QStringLiteral("ConsultaCep"));
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        client.call(QStringLiteral("ConsultaCep"), *request);
        ADD_FAILURE() << "no time-out";
    } catch (const SoapTransportError& e) {
        EXPECT_NE(std::string(e.what()).find("within 700 ms"), std::string::npos) << e.what();
    }
    EXPECT_LT(elapsed.elapsed(), 2000); // twenty hops of 200 ms would take four seconds
}

TEST(SoapClient, UnreadableAnswersSayWhatFailed)
{
    const struct {
        const char* name;
        QByteArray answer;
        const char* expected;
    } cases[] = {
        {"bad gzip", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: gzip\r\nContent-Length: 20\r\n"
                     "Connection: close\r\n\r\nthis is not gzip....",
         "could not be read"},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                      "10\r\n<S:Envelope xmln",
         "could not be read"},
    };
    for (const auto& c : cases) {
        FakeHttpServer server([&](const QByteArray&) { return c.answer; });
        SoapClient client(registry(), QStringLiteral("ISDMCep"), server.url(), SoapClientLimits{.timeoutMs = 3000});
        auto request = client.newRequest(QStringLiteral("ConsultaCep"));
        try {
            client.call(QStringLiteral("ConsultaCep"), *request);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SoapError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).find("HTTP 200"), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(SoapClient, StopsReadingNearTheLimit)
{
    // What the server got out before the client closed is the limit plus
    // what the buffers on the way hold (the server's queue of 256 KiB, the
    // system's socket buffers, the client's block of 64 KiB): the answer is
    // never read ahead of the check, whatever its framing.
    constexpr qint64 limit = 1024 * 1024;
    constexpr qint64 huge = 1024 * limit;
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
    for (const bool chunked : {true, false}) {
        StreamingServer server(ok + (chunked ? "Transfer-Encoding: chunked\r\n\r\n" : "Connection: close\r\n\r\n"),
                               averbaAnswer(huge), chunked);
        SoapClient client(registry(), QStringLiteral("ATMWebSvrPortType"), server.url(),
                          SoapClientLimits{.timeoutMs = 60000, .maxResponseBytes = limit});
        auto request = client.newRequest(QStringLiteral("averbaCTe"));
        EXPECT_THROW(client.call(QStringLiteral("averbaCTe"), *request), SoapTransportError);
        EXPECT_LT(server.sent, limit + 16 * 1024 * 1024) << (chunked ? "chunked" : "until close");
    }
}

TEST(SoapClient, ReadsEveryFraming)
{
    // Chunks as servers cut them (extensions, sizes in either case, trailers),
    // an interim 100 answer, and credentials in the URL sent once the server
    // asks for them.
    const QByteArray envelope = "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                                "<m:averbaCTeResponse xmlns:m=\"urn:ATMWebSvr\"><return>ok</return>"
                                "</m:averbaCTeResponse></S:Body></S:Envelope>";
    auto chunks = [&](qsizetype cut) {
        return QByteArray::number(cut, 16).toUpper() + ";name=value\r\n" + envelope.left(cut) + "\r\n"
            + QByteArray::number(envelope.size() - cut, 16) + "\r\n" + envelope.mid(cut) + "\r\n0\r\nX-Trailer: 1\r\n\r\n";
    };
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n";
    int asked = 0;
    const struct {
        const char* name;
        FakeHttpServer::Handler handler;
    } cases[] = {
        {"chunks", [&](const QByteArray&) { return ok + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + chunks(45); }},
        {"continue", [&](const QByteArray&) {
             return "HTTP/1.1 100 Continue\r\n\r\n" + http("200 OK", envelope);
         }},
        {"basic", [&](const QByteArray& request) {
             if (!request.contains("Authorization: Basic b3BlcmFkb3I6c2VuaGE=")) {
                 ++asked;
                 return QByteArray("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n"
                                   "Content-Length: 0\r\nConnection: close\r\n\r\n");
             }
             return http("200 OK", envelope);
         }},
    };
    for (const auto& c : cases) {
        FakeHttpServer server(c.handler);
        QUrl url = server.url();
        url.setUserName(QStringLiteral("operador"));
        url.setPassword(QStringLiteral("senha"));
        SoapClient client(registry(), QStringLiteral("ATMWebSvrPortType"), url, SoapClientLimits{.timeoutMs = 3000});
        auto request = client.newRequest(QStringLiteral("averbaCTe"));
        try {
            auto response = client.call(QStringLiteral("averbaCTe"), *request);
            EXPECT_EQ(response->text(u"return"), QStringLiteral("ok")) << c.name;
        } catch (const SoapError& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
    EXPECT_EQ(asked, 1);
}

TEST(SoapClient, RefusesMalformedFraming)
{
    // Framing a server gets wrong is refused, never guessed at, and the head
    // of an answer cannot grow without end.
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n";
    const struct {
        const char* name;
        QByteArray answer;
        const char* expected;
    } cases[] = {
        {"chunk size", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n<S:Envelope/>\r\n0\r\n\r\n", "could not be read"},
        {"chunk end", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\n<S:Envelope/>\r\n0\r\n\r\n", "could not be read"},
        {"length", ok + "Content-Length: -5\r\n\r\n<S:Envelope/>", "could not be read"},
        {"endless head", ok + "X-Filler: " + QByteArray(100 * 1024, 'x') + "\r\n\r\n", "could not be read"},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", "not HTTP"},
    };
    for (const auto& c : cases) {
        FakeHttpServer server([&](const QByteArray&) { return c.answer; });
        SoapClient client(registry(), QStringLiteral("ATMWebSvrPortType"), server.url(), SoapClientLimits{.timeoutMs = 3000});
        auto request = client.newRequest(QStringLiteral("averbaCTe"));
        try {
            client.call(QStringLiteral("averbaCTe"), *request);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SoapTransportError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// A certificate for 127.0.0.1 made for this test only (self-signed, valid
// for a hundred years), and its key.
const char testCertificate[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBjzCCATagAwIBAgIUeNHqZFvihZzDT76G27TLsBdd5q8wCgYIKoZIzj0EAwIw\n"
    "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNzE2NTE1OVoYDzIxMjYxMTIz\n"
    "MTY1MTU5WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
    "PQMBBwNCAARmKqVrASaH03hchS5n5cFr81h5aRQQ1WOOxuHOhJ1nFi810L478I4M\n"
    "p+nHHpjtwa7cOzrdb7qTP6E+c8N9puVRo2QwYjAdBgNVHQ4EFgQUW2u+NCEexWHp\n"
    "5jf7xd7oRAFQcdYwHwYDVR0jBBgwFoAUW2u+NCEexWHp5jf7xd7oRAFQcdYwDwYD\n"
    "VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0cAMEQC\n"
    "ICf0EiTWRrsEbj4L8dLvWalBKY3ck8Jwcu6GCnpm1sc9AiBjcseox1cEyUDsNNAZ\n"
    "slqz/0M2Ks770++UQiG0wDN2aw==\n"
    "-----END CERTIFICATE-----\n";
const char testKey[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgvzbz5a3VbOrdNkH/\n"
    "AjEX8cXN0GyUO3WWsgZr73h3F1ChRANCAARmKqVrASaH03hchS5n5cFr81h5aRQQ\n"
    "1WOOxuHOhJ1nFi810L478I4Mp+nHHpjtwa7cOzrdb7qTP6E+c8N9puVR\n"
    "-----END PRIVATE KEY-----\n";

TEST(SoapClient, PostsOverTls)
{
    // An https endpoint is trusted by its certificate's chain, as anywhere:
    // the same server is refused until its certificate is trusted.
    const QSslCertificate certificate{QByteArray(testCertificate)};
    QSslConfiguration serverConfig = QSslConfiguration::defaultConfiguration();
    serverConfig.setLocalCertificate(certificate);
    serverConfig.setPrivateKey(QSslKey(QByteArray(testKey), QSsl::Ec));
    QSslServer server;
    server.setSslConfiguration(serverConfig);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                // The answer goes once the whole envelope is in.
                const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
                socket->setProperty("request", request);
                if (!request.endsWith("Envelope>"))
                    return;
                const QByteArray body = "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                                        "<m:averbaCTeResponse xmlns:m=\"urn:ATMWebSvr\"><return>sigiloso</return>"
                                        "</m:averbaCTeResponse></S:Body></S:Envelope>";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n"
                              + QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n");
            });
        }
    });
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/svc").arg(server.serverPort()));
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    for (const bool trusted : {false, true}) {
        QSslConfiguration client = original;
        if (trusted)
            client.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(client);
        SoapClient soap(registry(), QStringLiteral("ATMWebSvrPortType"), url, SoapClientLimits{.timeoutMs = 5000});
        auto request = soap.newRequest(QStringLiteral("averbaCTe"));
        try {
            auto response = soap.call(QStringLiteral("averbaCTe"), *request);
            EXPECT_TRUE(trusted);
            EXPECT_EQ(response->text(u"return"), QStringLiteral("sigiloso"));
        } catch (const SoapTransportError& e) {
            EXPECT_FALSE(trusted) << e.what();
            EXPECT_NE(std::string(e.what()).find("SSL handshake failed"), std::string::npos) << e.what();
        }
    }
    QSslConfiguration::setDefaultConfiguration(original);
}

/*
 * Runs both sides of an interop conversation from one test process. LinePeer starts a child
 * process, takes its first line as the sign that it is ready, and then pairs each command written
 * with the next line read. While it waits it runs an event loop, and that loop lets OurSoapServer
 * accept and answer HTTP requests the child makes before it replies. Requests are matched to
 * interfaces through the shared registry, which is filled on first use. LinePeer::start has to
 * succeed before command is used, and a server without a handler answers with a fault.
 */
#include "InteropPeers.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include "services/soap/SoapEnvelope.h"
#include "services/soap/WsdlWriter.h"

using namespace services;
using namespace services::soap;

namespace interop {

BindingRegistry& registry()
{
    // One registry serves the whole process; the check keeps registerAll from running again on
    // later calls.
    static BindingRegistry r{ServiceNamespaces()};
    if (!r.isRegistered())
        r.registerAll();
    return r;
}

// The failure is non-fatal because a value must be returned: after a parse error the test goes on
// with an empty object.
QJsonObject json(const char* text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

QStringList partNames(const BindingType& message)
{
    QStringList names;
    // An unbounded part with an item name appears in the WSDL as that repeated element, so the
    // item name is taken; other parts go by the property's name.
    for (const BindingProperty& p : message.ownProperties)
        names.append((p.flags & FlagUnbounded) && !p.itemName.isEmpty() ? p.itemName : p.name);
    return names;
}

// Returns an empty string on success and stops at the first file that cannot be opened or written.
// Each file is closed at the end of its turn of the loop, so the WSDLs are complete when a peer is
// started on them.
QString writeEveryWsdl(const QString& dir)
{
    for (const BindingInterface* iface : registry().interfaces()) {
        QFile file(QDir(dir).filePath(iface->name + QStringLiteral(".wsdl")));
        if (!file.open(QIODevice::WriteOnly) || file.write(writeWsdl(registry(), *iface)) < 0)
            return file.errorString();
    }
    return {};
}

LinePeer::~LinePeer()
{
    // There is no process if start was not called. Otherwise the peer gets five seconds to end by
    // itself before it is killed, and the last wait lets a killed process be collected before
    // QProcess is destroyed.
    if (process_) {
        process_->closeWriteChannel(); // the peers end with their standard input
        if (!process_->waitForFinished(5000))
            process_->kill();
        process_->waitForFinished(1000);
    }
}

// Returns an empty string when the peer is ready, otherwise the reason. timeoutMs covers only the
// wait for the first line; launching the program has its own ten seconds.
QString LinePeer::start(const QString& program, const QStringList& args, int timeoutMs)
{
    process_ = std::make_unique<QProcess>();
    // The peer's error output goes to the test's own, which keeps standard output for JSON lines
    // alone.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(program, args);
    if (!process_->waitForStarted(10000))
        return QStringLiteral("%1 does not start: %2").arg(program, process_->errorString());
    QByteArray line;
    if (QString error = readLine(line, timeoutMs); !error.isEmpty())
        return error;
    firstLine = QJsonDocument::fromJson(line).object();
    // Text that is not JSON, and also an empty object, counts as not ready, so the first line must
    // be an object with at least one member.
    return firstLine.isEmpty() ? QStringLiteral("the peer said: %1").arg(QString::fromUtf8(line)) : QString();
}

// Gives the next full line without its newline, or returns an error text. Bytes after the newline
// stay in buffer_ for the next call. The single-shot timer sets one deadline for the whole call,
// so output arriving in pieces does not extend it.
QString LinePeer::readLine(QByteArray& line, int timeoutMs)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(process_.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    for (;;) {
        // Output is read before any waiting, since a line may already be there and no further
        // signal would come for it. It is also read before the state check, so the last line of a
        // peer that has just ended is still delivered.
        buffer_ += process_->readAllStandardOutput();
        if (const qsizetype end = buffer_.indexOf('\n'); end >= 0) {
            line = buffer_.left(end);
            buffer_.remove(0, end + 1);
            return {};
        }
        if (process_->state() == QProcess::NotRunning)
            return QStringLiteral("the peer ended (exit code %1)").arg(process_->exitCode());
        if (!timer.isActive())
            return QStringLiteral("the peer did not answer within %1 ms").arg(timeoutMs);
        // Returns on new output, on the peer's end or on the timeout; the next turn of the loop
        // finds out which.
        loop.exec();
    }
}

// Problems are recorded as non-fatal failures. Without an answer the result is an empty object; an
// answer with an "error" member fails the test but is still returned.
QJsonObject LinePeer::command(const QJsonObject& command, int timeoutMs)
{
    if (!process_ || process_->state() != QProcess::Running) {
        ADD_FAILURE() << "the peer is not running";
        return {};
    }
    // Compact JSON escapes newlines inside strings, so the one added here is the only one and
    // marks the end of the command.
    process_->write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    QByteArray line;
    if (QString error = readLine(line, timeoutMs); !error.isEmpty()) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    QJsonObject answer = QJsonDocument::fromJson(line).object();
    if (answer.contains(QStringLiteral("error")))
        ADD_FAILURE() << "the peer failed: " << line.toStdString();
    return answer;
}

OurSoapServer::OurSoapServer()
{
    // No port is given, so the system picks a free one; url() asks the listener for it.
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        // One signal may stand for several waiting connections, so all pending ones are taken.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // A request may arrive in several pieces. The buffer is held by the readyRead handler
            // and so lives as long as that connection.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                // Stays zero without a Content-Length header, and the request then counts as
                // complete at the blank line. The header's name with its colon has 15 characters,
                // so "Content-Length: 12" leaves " 12", which is trimmed to 12.
                qsizetype length = 0;
                for (const QByteArray& line : buffer->left(headerEnd).split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                // The 4 is the blank line's \r\n\r\n; until the whole body is there, the next
                // readyRead continues.
                if (buffer->size() < headerEnd + 4 + length)
                    return;
                const QByteArray request = *buffer;
                buffer->clear();
                answer(socket, request);
            });
        }
    });
}

QUrl OurSoapServer::url(const QString& interfaceName) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(interfaceName));
}

// Takes the interface from the request line: "POST /ICargas HTTP/1.1" gives the path "/ICargas"
// and, without its slash, the name ICargas. An unknown name or an unset handler gives a client
// fault.
void OurSoapServer::answer(QTcpSocket* socket, const QByteArray& request)
{
    const qsizetype headerEnd = request.indexOf("\r\n\r\n");
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]).mid(1) : QString();
    const BindingInterface* iface = registry().interfaceNamed(path);
    bool fault = false;
    QByteArray body;
    if (!iface || !handler_) {
        fault = true;
        body = SoapEnvelope::writeFault(QStringLiteral("soap:Client"), QStringLiteral("no such service"));
    } else {
        // The call comes from a socket signal, and exceptions must not pass through Qt's event
        // loop, so a handler's exception becomes a server fault that the peer can read.
        try {
            body = handler_(*iface, request.mid(headerEnd + 4), fault);
        } catch (const std::exception& e) {
            fault = true;
            body = SoapEnvelope::writeFault(QStringLiteral("soap:Server"), QString::fromUtf8(e.what()));
        }
    }
    // The header has to name the encoding the body was written in, which belongs to the interface;
    // without one the fault is announced as UTF-8.
    const QByteArray charset = iface ? charsetOf(*iface).toLatin1() : QByteArray("UTF-8");
    socket->write(QByteArray(fault ? "HTTP/1.1 500 Internal Server Error" : "HTTP/1.1 200 OK")
                  + "\r\nContent-Type: text/xml; charset=" + charset + "\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Pending bytes are still sent before the socket closes, and the disconnected signal then
    // deletes it.
    socket->disconnectFromHost();
}

} // namespace interop

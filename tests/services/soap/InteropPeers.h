#pragma once
// What the interop tests with independent SOAP stacks share: the registry,
// our WSDLs written to a folder, a peer process spoken to in JSON lines,
// and our side of a SOAP server (our reader and writer behind a small HTTP
// listener), for a peer's client to call.
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <memory>

#include "services/BindingRegistry.h"

namespace interop {

services::BindingRegistry& registry();
// A JSON object written in a test; a parse error fails the test.
QJsonObject json(const char* text);
// The element names of a message's parts as a WSDL reader sees them.
QStringList partNames(const services::BindingType& message);
// Writes INTERFACE.wsdl into dir for every interface of the registry.
QString writeEveryWsdl(const QString& dir);

// A peer process that answers each JSON command line with one JSON line.
// Events are processed while it works, so that servers of this process can
// answer the peer meanwhile.
class LinePeer {
public:
    ~LinePeer();
    // Starts the program; its first line (read into firstLine) says it is ready.
    QString start(const QString& program, const QStringList& args, int timeoutMs);
    QJsonObject command(const QJsonObject& command, int timeoutMs = 60000);
    QJsonObject firstLine;

private:
    QString readLine(QByteArray& line, int timeoutMs);
    std::unique_ptr<QProcess> process_;
    QByteArray buffer_;
};

// Our side as a SOAP server: each POST to /INTERFACE goes to the handler,
// which answers with the HTTP body (a response or a fault envelope, sent
// with status 200 or 500) in the interface's encoding.
class OurSoapServer {
public:
    using Handler = std::function<QByteArray(const services::BindingInterface&, const QByteArray& body, bool& fault)>;
    OurSoapServer();
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    QUrl url(const QString& interfaceName) const;

private:
    void answer(QTcpSocket* socket, const QByteArray& request);
    QTcpServer server_;
    Handler handler_;
};

} // namespace interop

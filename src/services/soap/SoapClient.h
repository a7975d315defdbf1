#pragma once
// A client proxy for any interface of the registry: builds the envelope of an
// operation from its request contract, posts it over HTTP or HTTPS
// (HttpPost) with the operation's SOAP action and the interface's encoding,
// and reads the answer into the operation's response contract (the result,
// then the in-out and out parameters).
//
// The endpoint is the caller's (a setting or an argument; the module holds
// none). Each call waits for its answer, processing events meanwhile, under a
// time-out for the whole call (redirects included), a redirect limit and a
// size limit for the answer (decompressed, whatever its framing). A SOAP fault
// throws SoapFault; no answer, an HTTP error without a fault, too many
// redirects, an answer too big or not SOAP throws SoapTransportError or
// SoapXmlError. No text of these errors holds a parameter value or the
// endpoint's user name and password, and the client logs nothing.
#include <QString>
#include <QUrl>
#include <memory>

#include "services/BindingRegistry.h"
#include "services/DataContract.h"

class QDeadlineTimer;

namespace services::soap {

struct SoapClientLimits {
    int timeoutMs = 30000;
    int maxRedirects = 5;
    qint64 maxResponseBytes = 32 * 1024 * 1024;
};

class SoapClient {
public:
    // Throws SoapError for an unknown interface or an endpoint that is not an
    // http or https URL.
    SoapClient(const BindingRegistry& registry, const QString& interfaceName, const QUrl& endpoint,
               SoapClientLimits limits = {});
    ~SoapClient();
    SoapClient(const SoapClient&) = delete;
    SoapClient& operator=(const SoapClient&) = delete;

    const BindingInterface& interface() const { return *iface_; }
    // The operation, or SoapError when the interface has none of that name.
    const BindingOperation& operation(const QString& name) const;
    // An empty request of the operation, to be filled by part name.
    std::unique_ptr<DataContract> newRequest(const QString& operation) const;
    // Sends the request and returns the answer (see above for the errors).
    std::unique_ptr<DataContract> call(const QString& operation, const DataContract& request);

private:
    struct Answer {
        QByteArray body;
        QUrl redirect; // set when the server redirects
        bool challenged = false; // the server asks for the URL's credentials
    };
    QByteArray post(const BindingOperation& op, const QByteArray& body);
    Answer send(const QUrl& url, const BindingOperation& op, const QByteArray& body, const QDeadlineTimer& deadline,
                const QByteArray& authorization);

    const BindingInterface* iface_;
    QUrl endpoint_;
    SoapClientLimits limits_;
};

} // namespace services::soap

#include "SoapClient.h"

#include <QDeadlineTimer>

#include "HttpPost.h"
#include "SoapEnvelope.h"
#include "SoapErrors.h"

#include <algorithm>
#include <zlib.h>

namespace services::soap {

namespace {

// Decompresses a gzip or deflate answer a block at a time, so that its size
// can be limited as it grows (Qt's own decompression runs ahead of the
// reader by as much as the data allows).
class Inflater {
public:
    explicit Inflater(bool gzip)
        : gzip_(gzip)
    {
    }
    ~Inflater()
    {
        if (started_)
            inflateEnd(&stream_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Appends what input decompresses to into out, stopping once out holds
    // more than limit bytes; false for data that is not what it claims.
    bool feed(QByteArrayView input, QByteArray& out, qint64 limit)
    {
        if (!started_) {
            // deflate is the zlib format, but some servers send it raw.
            int bits = 15 + 32; // zlib or gzip, from the header
            if (!gzip_ && input.size() >= 2
                && !((uchar(input[0]) & 0x0f) == 8 && (uchar(input[0]) * 256 + uchar(input[1])) % 31 == 0))
                bits = -15;
            if (inflateInit2(&stream_, bits) != Z_OK)
                return false;
            started_ = true;
        }
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        stream_.avail_in = uInt(input.size());
        while (stream_.avail_in > 0 && !ended_ && out.size() <= limit) {
            char block[16384];
            stream_.next_out = reinterpret_cast<Bytef*>(block);
            stream_.avail_out = sizeof block;
            const int status = inflate(&stream_, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                return false;
            out.append(block, qsizetype(sizeof block - stream_.avail_out));
            ended_ = status == Z_STREAM_END;
        }
        return true;
    }
    // Whether the data seen so far was cut before the end of its stream.
    bool cut() const { return started_ && !ended_; }

private:
    bool gzip_;
    bool started_ = false;
    bool ended_ = false;
    z_stream stream_{};
};

} // namespace

SoapClient::SoapClient(const BindingRegistry& registry, const QString& interfaceName, const QUrl& endpoint,
                       SoapClientLimits limits)
    : iface_(registry.interfaceNamed(interfaceName))
    , endpoint_(endpoint)
    , limits_(limits)
{
    if (!iface_)
        throw SoapError(QStringLiteral("Unknown interface: %1").arg(interfaceName));
    const QString scheme = endpoint.scheme().toLower();
    if (!endpoint.isValid() || endpoint.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw SoapError(QStringLiteral("The endpoint must be an http or https URL: %1")
                            .arg(endpoint.toDisplayString(QUrl::RemoveUserInfo)));
}

SoapClient::~SoapClient() = default;

const BindingOperation& SoapClient::operation(const QString& name) const
{
    const BindingOperation* op = iface_->operation(name);
    if (!op)
        throw SoapError(QStringLiteral("%1 has no operation %2").arg(iface_->name, name));
    return *op;
}

std::unique_ptr<DataContract> SoapClient::newRequest(const QString& name) const
{
    return SoapEnvelope::newRequest(operation(name));
}

std::unique_ptr<DataContract> SoapClient::call(const QString& name, const DataContract& request)
{
    const BindingOperation& op = operation(name);
    const QByteArray answer = post(op, SoapEnvelope::writeRequest(*iface_, op, request));
    return SoapEnvelope::readResponse(*iface_, op, answer);
}

QByteArray SoapClient::post(const BindingOperation& op, const QByteArray& body)
{
    // Redirects are followed here rather than by Qt, so that every one of
    // them posts the same envelope again and counts against the limit; a
    // redirect from https to http is refused. The time-out is the whole
    // call's, over every redirect.
    const QDeadlineTimer deadline(limits_.timeoutMs);
    QUrl url = endpoint_;
    QByteArray authorization; // sent once the server asks for it
    for (int redirects = 0;; ++redirects) {
        Answer answer = send(url, op, body, deadline, authorization);
        if (answer.challenged) {
            // Credentials in the URL are sent when the server asks for them
            // (Basic), once: a second refusal is the server's answer.
            authorization = "Basic " + (url.userName() + u':' + url.password()).toUtf8().toBase64();
            --redirects;
            continue;
        }
        authorization.clear();
        if (answer.redirect.isEmpty())
            return std::move(answer.body);
        const QString where = url.toDisplayString(QUrl::RemoveUserInfo);
        if (redirects >= limits_.maxRedirects)
            throw SoapTransportError(QStringLiteral("More than %1 redirects from %2").arg(limits_.maxRedirects).arg(where));
        const QUrl next = url.resolved(answer.redirect);
        const QString scheme = next.scheme().toLower();
        if ((scheme != u"http" && scheme != u"https") || (url.scheme().toLower() == u"https" && scheme != u"https"))
            throw SoapTransportError(QStringLiteral("%1 redirects to an address that is not allowed").arg(where));
        // Credentials in the URL go to the endpoint's own host only.
        const bool sameHost = next.host() == url.host() && next.port() == url.port();
        url = next;
        if (sameHost && next.userInfo().isEmpty())
            url.setUserInfo(endpoint_.userInfo());
    }
}

SoapClient::Answer SoapClient::send(const QUrl& url, const BindingOperation& op, const QByteArray& body,
                                    const QDeadlineTimer& deadline, const QByteArray& authorization)
{
    const QString where = url.toDisplayString(QUrl::RemoveUserInfo);
    auto noAnswer = [&] {
        return SoapTransportError(QStringLiteral("No answer from %1 within %2 ms").arg(where).arg(limits_.timeoutMs));
    };
    if (deadline.hasExpired())
        throw noAnswer();
    HttpPost::Fields fields{
        {"Content-Type", QStringLiteral("text/xml; charset=%1").arg(charsetOf(*iface_)).toLatin1()},
        {"SOAPAction", '"' + op.soapAction.toUtf8() + '"'},
        // Compressed answers are decompressed here, a block at a time, so
        // that the limit holds for what they decompress to.
        {"Accept-Encoding", "gzip, deflate"},
        {"User-Agent", "Mozilla/5.0"},
    };
    if (!authorization.isEmpty())
        fields.append({"Authorization", authorization});

    QByteArray answer;
    std::unique_ptr<Inflater> inflater; // set once the head says the answer is compressed
    bool badEncoding = false;
    bool overLimit = false;
    bool challenged = false;
    QString encodingName;
    QUrl redirect;
    auto onHead = [&](const HttpPost::Head& head) {
        const QByteArray location = head.field("location");
        if (head.status >= 300 && head.status < 400 && !location.isEmpty()) {
            redirect = QUrl::fromEncoded(location);
            return false; // its body is of no use
        }
        if (head.status == 401 && authorization.isEmpty() && !url.userName().isEmpty()
            && head.field("www-authenticate").trimmed().toLower().startsWith("basic")) {
            challenged = true;
            return false;
        }
        // A length over the limit is refused before any of the body is read.
        bool ok = false;
        const qint64 length = head.field("content-length").toLongLong(&ok);
        if (ok && length > limits_.maxResponseBytes && head.field("transfer-encoding").isEmpty()) {
            overLimit = true;
            return false;
        }
        encodingName = QString::fromLatin1(head.field("content-encoding")).toLower();
        if (encodingName == u"gzip" || encodingName == u"x-gzip" || encodingName == u"deflate") {
            inflater = std::make_unique<Inflater>(encodingName != u"deflate");
        } else if (!encodingName.isEmpty() && encodingName != u"identity") {
            badEncoding = true;
            return false;
        }
        return true;
    };
    // The answer is taken a block at a time whatever its framing, and the
    // call stops at the first block past the limit.
    auto onBody = [&](QByteArrayView piece) {
        if (inflater) {
            if (!inflater->feed(piece, answer, limits_.maxResponseBytes)) {
                badEncoding = true;
                return false;
            }
        } else {
            answer.append(piece.first(std::min<qint64>(piece.size(), limits_.maxResponseBytes + 1 - answer.size())));
        }
        if (answer.size() > limits_.maxResponseBytes) {
            overLimit = true;
            answer.clear();
            return false;
        }
        return true;
    };
    HttpPost http;
    const HttpPost::Outcome outcome = http.run(url, fields, body, deadline, onHead, onBody);

    if (overLimit)
        throw SoapTransportError(
            QStringLiteral("The answer of %1 is larger than %2 bytes").arg(where).arg(limits_.maxResponseBytes));
    if (outcome == HttpPost::Outcome::TimedOut)
        throw noAnswer();
    if (badEncoding || (inflater && outcome == HttpPost::Outcome::Complete && inflater->cut()))
        throw SoapTransportError(QStringLiteral("The answer of %1 could not be read: its %2 compression is damaged or unknown")
                                     .arg(where, encodingName));
    if (!redirect.isEmpty())
        return {{}, redirect, false};
    if (challenged)
        return {{}, {}, true};
    if (outcome == HttpPost::Outcome::Failed) {
        QString reason = http.errorString();
        for (const QString& secret : {url.password(), url.userName()})
            if (!secret.isEmpty())
                reason.replace(secret, QStringLiteral("***"));
        if (http.headRead()) // the answer began but could not be read to its end
            throw SoapTransportError(QStringLiteral("The answer of %1 could not be read: %2").arg(where, reason));
        throw SoapTransportError(QStringLiteral("%1: %2").arg(where, reason));
    }
    const int status = http.head().status;
    if (status >= 400 && !answer.contains("Envelope"))
        throw SoapTransportError(QStringLiteral("HTTP %1 %2 from %3").arg(status).arg(http.head().reason, where));
    // An answer in ISO-8859-1 without an XML declaration says so only in its header.
    const QString contentType = QString::fromLatin1(http.head().field("content-type")).toLower();
    if (!answer.startsWith("<?xml") && contentType.contains(QLatin1String("iso-8859-1")))
        answer = QString::fromLatin1(answer).toUtf8();
    return {std::move(answer), {}, false};
}

} // namespace services::soap

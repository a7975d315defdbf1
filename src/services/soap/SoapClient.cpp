#include "SoapClient.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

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
    bool feed(const QByteArray& input, QByteArray& out, qint64 limit)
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
    , network_(std::make_unique<QNetworkAccessManager>())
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
    for (int redirects = 0;; ++redirects) {
        Answer answer = send(url, op, body, deadline);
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
                                    const QDeadlineTimer& deadline)
{
    const QString where = url.toDisplayString(QUrl::RemoveUserInfo);
    auto noAnswer = [&] {
        return SoapTransportError(QStringLiteral("No answer from %1 within %2 ms").arg(where).arg(limits_.timeoutMs));
    };
    auto tooBig = [&] {
        return SoapTransportError(
            QStringLiteral("The answer of %1 is larger than %2 bytes").arg(where).arg(limits_.maxResponseBytes));
    };
    if (deadline.hasExpired())
        throw noAnswer();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("text/xml; charset=%1").arg(charsetOf(*iface_)).toLatin1());
    request.setRawHeader("SOAPAction", '"' + op.soapAction.toUtf8() + '"');
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Compressed answers are decompressed here (Qt leaves them alone when
    // the header is the caller's), so that the limit holds for what they
    // decompress to.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");

    std::unique_ptr<QNetworkReply> reply(network_->post(request, body));
    // Qt reads ahead no more than this, so that an answer is taken a block at
    // a time whatever its framing (length, chunks or up to the close) and
    // memory stays near the limit.
    reply->setReadBufferSize(256 * 1024);
    QByteArray answer;
    std::unique_ptr<Inflater> inflater; // set once the headers say the answer is compressed
    bool badEncoding = false;
    QString encodingName;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    bool overLimit = false;
    auto stop = [&] {
        if (!reply->isFinished())
            reply->abort();
        loop.quit();
    };
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        stop();
    });
    auto take = [&] {
        if (overLimit || timedOut || badEncoding)
            return;
        if (inflater) {
            if (!inflater->feed(reply->readAll(), answer, limits_.maxResponseBytes)) {
                badEncoding = true;
                stop();
                return;
            }
        } else {
            answer += reply->read(limits_.maxResponseBytes + 1 - answer.size());
        }
        if (answer.size() > limits_.maxResponseBytes) {
            overLimit = true;
            answer.clear();
            stop();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        // A length over the limit is refused before any of the body is read.
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > limits_.maxResponseBytes && !overLimit) {
            overLimit = true;
            stop();
            return;
        }
        encodingName = QString::fromLatin1(reply->rawHeader("Content-Encoding")).trimmed().toLower();
        if (encodingName == u"gzip" || encodingName == u"x-gzip" || encodingName == u"deflate") {
            inflater = std::make_unique<Inflater>(encodingName != u"deflate");
        } else if (!encodingName.isEmpty() && encodingName != u"identity") {
            badEncoding = true;
            stop();
        }
    });
    QObject::connect(reply.get(), &QIODevice::readyRead, &loop, take);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(std::max<qint64>(1, deadline.remainingTime()));
    if (!reply->isFinished())
        loop.exec();
    take();

    if (overLimit)
        throw tooBig();
    if (timedOut)
        throw noAnswer();
    if (badEncoding || (inflater && reply->error() == QNetworkReply::NoError && inflater->cut()))
        throw SoapTransportError(QStringLiteral("The answer of %1 could not be read: its %2 compression is damaged or unknown")
                                     .arg(where, encodingName));

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400) {
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!location.isEmpty())
            return {{}, location};
    }
    const bool looksLikeSoap = answer.contains("Envelope");
    if (reply->error() != QNetworkReply::NoError && !(status >= 400 && looksLikeSoap)) {
        QString reason = reply->errorString();
        for (const QString& secret : {url.password(), url.userName()})
            if (!secret.isEmpty())
                reason.replace(secret, QStringLiteral("***"));
        if (status >= 400)
            throw SoapTransportError(QStringLiteral("HTTP %1 %2 from %3")
                                         .arg(status)
                                         .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), where));
        if (status > 0) // the answer began but could not be read to its end (cut short, bad compression)
            throw SoapTransportError(QStringLiteral("The answer of %1 could not be read: %2").arg(where, reason));
        throw SoapTransportError(QStringLiteral("%1: %2").arg(where, reason));
    }
    // An answer in ISO-8859-1 without an XML declaration says so only in its header.
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    if (!answer.startsWith("<?xml") && contentType.contains(QLatin1String("iso-8859-1")))
        answer = QString::fromLatin1(answer).toUtf8();
    return {std::move(answer), {}};
}

} // namespace services::soap

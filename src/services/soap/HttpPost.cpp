/*
 * Sends one POST through a Qt socket and reads the answer with a state machine. run() builds the
 * request, connects and waits in a local event loop; arriving bytes go into buffer_, and parse()
 * moves state_ from the status line through the header fields to the body, whose framing
 * startBody() picks. parse() returns true when it needs more bytes and false when reading is over;
 * error_ and state_ then tell run() which outcome that was.
 */
#include "HttpPost.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace services::soap {

namespace {

// The head of an answer, and one line of a chunked body's framing, are never
// longer than this; past it the answer is not HTTP.
constexpr qsizetype maxHeadBytes = 64 * 1024;
constexpr qsizetype maxChunkLineBytes = 4096;

} // namespace

QByteArray HttpPost::Head::field(QByteArrayView name) const
{
    for (const auto& [key, value] : fields)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

HttpPost::Outcome HttpPost::run(const QUrl& url, const Fields& fields, const QByteArray& body,
                                const QDeadlineTimer& deadline, const HeadHandler& onHead, const BodyHandler& onBody)
{
    onHead_ = onHead;
    onBody_ = onBody;
    const bool tls = url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
    std::unique_ptr<QTcpSocket> socket = tls ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
    // The socket holds no more than this from the network: what is beyond it
    // waits in the system's buffers until the answer so far has been taken.
    socket->setReadBufferSize(readBufferBytes);

    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    // The authority would carry user:password@ into the Host field; with the user info cleared it
    // is the host and any explicit port.
    QUrl hostOnly = url;
    hostOnly.setUserInfo({});
    QByteArray request = "POST " + target + " HTTP/1.1\r\nHost: " + hostOnly.authority(QUrl::FullyEncoded).toLatin1()
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n";
    for (const auto& [key, value] : fields)
        request += key + ": " + value + "\r\n";
    request += "\r\n" + body;

    Outcome outcome = Outcome::Failed;
    bool finished = false;
    QEventLoop loop;
    // The first result wins: a timeout, a close or an error that comes after it does not change
    // the outcome.
    auto finish = [&](Outcome result) {
        if (finished)
            return;
        finished = true;
        outcome = result;
        loop.quit();
    };
    auto readSome = [&] {
        // Each block is handed on (and the handlers may stop) before the next is read.
        while (state_ != State::Done && socket->bytesAvailable() > 0) {
            // Drops what parse() has consumed and keeps an unfinished line at the front, so the
            // next block can complete it.
            buffer_.remove(0, bufferPos_);
            bufferPos_ = 0;
            buffer_ += socket->read(readBufferBytes);
            if (!parse()) {
                // fail() leaves a text in error_, so an empty one means the answer ended or a
                // handler refused; state_ is Done only in the first case.
                finish(!error_.isEmpty() ? Outcome::Failed : state_ == State::Done ? Outcome::Complete : Outcome::Stopped);
                return false;
            }
        }
        return true;
    };
    bool handshaking = false; // connected, not yet encrypted
    auto socketError = [&] {
        return handshaking && !socket->errorString().startsWith(u"SSL handshake failed")
            ? QStringLiteral("SSL handshake failed: %1").arg(socket->errorString())
            : socket->errorString();
    };
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] { finish(Outcome::TimedOut); });
    QObject::connect(socket.get(), &QIODevice::readyRead, &loop, readSome);
    // Bytes may still be waiting when the connection closes, so they are parsed first. If that
    // does not settle the outcome, only a body without a known length may end here.
    QObject::connect(socket.get(), &QAbstractSocket::disconnected, &loop, [&] {
        if (!readSome())
            return;
        if (state_ == State::Body && left_ < 0) // an answer framed by the close
            return finish(Outcome::Complete);
        error_ = headRead() ? QStringLiteral("the connection was closed before the end of the answer") : socketError();
        finish(Outcome::Failed);
    });
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return; // the close may end the answer: see disconnected
        error_ = socketError();
        finish(Outcome::Failed);
    });
    if (tls) {
        auto* ssl = static_cast<QSslSocket*>(socket.get());
        QObject::connect(ssl, &QAbstractSocket::connected, &loop, [&] { handshaking = true; });
        QObject::connect(ssl, &QSslSocket::encrypted, &loop, [&] {
            handshaking = false;
            socket->write(request);
        });
        ssl->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    } else {
        QObject::connect(socket.get(), &QAbstractSocket::connected, &loop, [&] { socket->write(request); });
        socket->connectToHost(url.host(), quint16(url.port(80)));
    }
    timer.start(std::max<qint64>(1, deadline.remainingTime()));
    // Connecting may fail at once and call finish() before the loop runs; that quit() would be
    // lost and exec() would wait with nothing left to end it.
    if (!finished)
        loop.exec();
    // abort() can emit signals, and the lambdas refer to locals of this call, so they are
    // disconnected first.
    socket->disconnect(&loop);
    socket->abort();
    return outcome;
}

// A null result means no full line yet and leaves bufferPos_ alone; a blank line, which ends a
// head or the trailer, must come back empty but not null. A bare LF also ends a line.
QByteArray HttpPost::takeLine()
{
    const qsizetype end = buffer_.indexOf('\n', bufferPos_);
    if (end < 0)
        return {};
    QByteArray line = buffer_.mid(bufferPos_, end - bufferPos_);
    headBytes_ += end + 1 - bufferPos_;
    bufferPos_ = end + 1;
    if (line.endsWith('\r'))
        line.chop(1);
    return line.isNull() ? QByteArray("") : line;
}

bool HttpPost::fail(const QString& why)
{
    error_ = why;
    return false;
}

bool HttpPost::parse()
{
    for (;;) {
        const qsizetype available = buffer_.size() - bufferPos_;
        switch (state_) {
        case State::StatusLine:
        case State::Fields: {
            const QByteArray line = takeLine();
            // Complete lines are counted in headBytes_, the unfinished one by available: 60000
            // bytes of lines and 6000 bytes without a line end make 66000, over the limit of
            // 65536.
            if (headBytes_ > maxHeadBytes || (line.isNull() && headBytes_ + available > maxHeadBytes))
                return fail(QStringLiteral("the head of the answer is too long"));
            if (line.isNull())
                return true;
            if (state_ == State::StatusLine) {
                // HTTP/1.1 200 OK
                const QList<QByteArray> parts = line.split(' ');
                bool ok = false;
                head_.status = parts.size() >= 2 ? parts[1].toInt(&ok) : 0;
                if (!line.startsWith("HTTP/") || !ok || head_.status < 100 || head_.status > 999) {
                    head_.status = 0;
                    return fail(QStringLiteral("the answer is not HTTP"));
                }
                // In "HTTP/1.1 404 Not Found" the first two parts are 8 and 3 long, so the reason
                // starts at 8 + 3 + 2 = 13 and keeps its inner space.
                head_.reason = QString::fromLatin1(line.mid(parts[0].size() + parts[1].size() + 2)).trimmed();
                state_ = State::Fields;
            } else if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
                if (!head_.fields.isEmpty()) // a field folded over lines
                    head_.fields.last().second += ' ' + line.trimmed();
            } else if (!line.isEmpty()) {
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    return fail(QStringLiteral("the answer has a malformed header field"));
                head_.fields.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            } else if (head_.status < 200) { // 100 Continue and the like: the answer follows
                // The interim head is dropped and its bytes are no longer counted, so the next
                // head has the whole limit to itself.
                head_ = {};
                headBytes_ = 0;
                state_ = State::StatusLine;
            } else {
                if (!onHead_(head_) || !startBody())
                    return false;
            }
            break;
        }
        case State::Body:
        case State::ChunkData: {
            const qint64 n = left_ < 0 ? available : std::min<qint64>(available, left_);
            if (n > 0) {
                // A view into buffer_, good only during the call, since the next read shifts the
                // buffer. With left_ at 100 and 30 bytes available, 30 are handed on, left_
                // becomes 70 and parse() waits; at -1 it keeps waiting until the close.
                const QByteArrayView piece(buffer_.constData() + bufferPos_, n);
                bufferPos_ += n;
                if (left_ > 0)
                    left_ -= n;
                if (!onBody_(piece))
                    return false;
            }
            if (left_ != 0)
                return true;
            // Set after the handler, so refusing the last piece still counts as Stopped. Chunk
            // data has a line end of its own, which ChunkEnd consumes.
            state_ = state_ == State::Body ? State::Done : State::ChunkEnd;
            break;
        }
        case State::ChunkSize:
        case State::ChunkEnd:
        case State::Trailer: {
            headBytes_ = 0;
            const QByteArray line = takeLine();
            if (line.isNull()) {
                if (available > (state_ == State::Trailer ? maxHeadBytes : maxChunkLineBytes))
                    return fail(QStringLiteral("the answer's chunks are malformed"));
                return true;
            }
            if (state_ == State::ChunkEnd) {
                if (!line.isEmpty())
                    return fail(QStringLiteral("the answer's chunks are malformed"));
                state_ = State::ChunkSize;
            } else if (state_ == State::ChunkSize) {
                const qsizetype semicolon = line.indexOf(';'); // chunk extensions are ignored
                const QByteArray hex = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
                bool ok = false;
                left_ = hex.toLongLong(&ok, 16);
                // "1a;x=y" announces 26 bytes and "0" leads to the trailer. The number parser
                // accepts signs, and "-0" would pass as zero, so signs are refused by their text.
                if (!ok || left_ < 0 || hex.startsWith('-') || hex.startsWith('+'))
                    return fail(QStringLiteral("the answer's chunks are malformed"));
                state_ = left_ == 0 ? State::Trailer : State::ChunkData;
            } else if (line.isEmpty()) {
                state_ = State::Done;
            }
            break;
        }
        case State::Done:
            return false;
        }
    }
}

// The order decides: 204 and 304 have no body whatever their fields say, and a transfer coding
// outranks Content-Length. A coding that does not end in chunked, or neither field, leaves left_
// at -1, so the body runs to the close. A length of 0 goes straight to Done without a call of
// onBody_.
bool HttpPost::startBody()
{
    const QByteArray transfer = head_.field("transfer-encoding").toLower();
    const QByteArray length = head_.field("content-length");
    left_ = -1;
    if (head_.status == 204 || head_.status == 304) {
        state_ = State::Done;
    } else if (transfer.endsWith("chunked")) {
        state_ = State::ChunkSize;
    } else if (!transfer.isEmpty() || length.isEmpty()) {
        state_ = State::Body; // up to the close
    } else {
        bool ok = false;
        left_ = length.toLongLong(&ok);
        if (!ok || left_ < 0 || length.startsWith('+'))
            return fail(QStringLiteral("the answer's Content-Length is not a number"));
        state_ = left_ == 0 ? State::Done : State::Body;
    }
    return true;
}

} // namespace services::soap

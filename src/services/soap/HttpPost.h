#pragma once
// One HTTP/1.1 POST over its own connection (TCP, or TLS for https), with
// the answer's body handed on a piece at a time as it arrives: the caller
// sees every piece before more is read from the socket, whose read buffer is
// bounded, so an answer can be refused at any size whatever its framing
// (Content-Length, chunks, or up to the close). Chunks are decoded here.
//
// Nothing is followed, retried or decompressed: redirects, authentication
// and Content-Encoding are the caller's. An object makes one POST.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

namespace services::soap {

class HttpPost {
public:
    using Fields = QList<QPair<QByteArray, QByteArray>>;
    struct Head {
        int status = 0;
        QString reason;
        Fields fields;
        // The first field of that name (case-insensitive), trimmed; empty when absent.
        QByteArray field(QByteArrayView name) const;
    };
    enum class Outcome {
        Complete, // the whole answer was read
        Stopped,  // a handler returned false
        TimedOut, // the deadline passed first
        Failed,   // no connection, or an answer that could not be read (see errorString)
    };
    // Called once the answer's head is read; false stops reading.
    using HeadHandler = std::function<bool(const Head&)>;
    // Called with each piece of the body (chunks decoded); false stops reading.
    using BodyHandler = std::function<bool(QByteArrayView)>;

    // Bytes held from the socket at a time, whatever the answer's size.
    static constexpr qint64 readBufferBytes = 64 * 1024;

    // Posts body to url (http or https) with fields added to the request's
    // own (Host, Content-Length, Connection) and waits, processing events,
    // for the answer or the deadline.
    Outcome run(const QUrl& url, const Fields& fields, const QByteArray& body, const QDeadlineTimer& deadline,
                const HeadHandler& onHead, const BodyHandler& onBody);

    const Head& head() const { return head_; }
    // Whether the answer's head was read (an error after it is about the body).
    bool headRead() const { return head_.status > 0; }
    // What failed, for Outcome::Failed: the socket's error, or what was wrong with the answer.
    const QString& errorString() const { return error_; }

private:
    enum class State { StatusLine, Fields, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };
    // Consumes what it can of buffer_; false to stop (error_ set when it is a failure).
    bool parse();
    bool startBody();
    bool fail(const QString& why);
    // A line of buffer_ without its CRLF, or a null array when none is complete.
    QByteArray takeLine();

    Head head_;
    QString error_;
    State state_ = State::StatusLine;
    QByteArray buffer_;
    qsizetype bufferPos_ = 0;
    qint64 left_ = -1; // body bytes still to come (-1: up to the close)
    qsizetype headBytes_ = 0; // of the head read so far
    HeadHandler onHead_;
    BodyHandler onBody_;
};

} // namespace services::soap

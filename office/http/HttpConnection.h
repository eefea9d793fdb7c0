#pragma once
// One accepted connection of the plug-in server, handled on its descriptor
// directly: a poll is read, answered and closed without a socket object's
// per-connection set-up (address look-ups, three notifiers, buffers).
// Not thread-safe: the server's thread owns it.

#include "office/http/HttpRequestReader.h"
#include "office/http/HttpResponse.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;

class HttpConnection
{
public:
    HttpConnection(int descriptor, HttpRequestReader::Limits limits, int requestTimeoutMs, int lifetimeMs);
    ~HttpConnection();
    HttpConnection(const HttpConnection &) = delete;
    HttpConnection &operator=(const HttpConnection &) = delete;

    // Reads what has arrived into the reader (bytes after a decided request
    // are dropped). False when the peer has gone before its request was
    // decided, or the socket failed.
    bool readAvailable();

    // The reply to send; sendPending() sends what the socket takes now and
    // is true once all of it went (or the peer has gone, so nothing more
    // can). Otherwise call it again when the socket is writable.
    void setReply(const HttpResponse &response);
    bool sendPending();

    // Closes the descriptor; abort resets the connection instead of
    // letting queued bytes drain.
    void close(bool abort);
    bool isClosed() const { return m_fd < 0; }
    int descriptor() const { return m_fd; }

    // Calls wake, in context's thread, whenever the socket has bytes, until
    // stopped or closed. The context also keeps the notifier from
    // outliving the server.
    void watchReadable(QObject *context, std::function<void()> wake);
    void stopReading();
    // Before another thread takes the connection: its notifier belongs to
    // this one.
    void releaseNotifier();

    // Resets a connection that is not served at all.
    static void refuse(int descriptor);

    HttpRequestReader reader;
    bool answered = false;
    QDeadlineTimer requestDeadline;
    QDeadlineTimer lifetimeDeadline;
    // Since the peer last sent bytes.
    QElapsedTimer silence;

private:

    int m_fd;
    QSocketNotifier *m_read = nullptr;
    QByteArray m_head;
    QByteArray m_body;
    std::shared_ptr<const class HttpBodyFile> m_bodyFile;
    qint64 m_sent = 0;
};

#pragma once

#include "tools/servicehost/HttpMessage.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTcpServer>

#include <functional>
#include <memory>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1: one request per connection, read by
// readHttpRequest (which refuses other hosts, web pages and oversized input).
// Loopback is shared by every local user: peers of another user are turned
// away, and connections are capped in number (the one silent the longest
// makes room for a newcomer) and closed when they idle; the bytes of all
// unfinished requests together have a bound.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    using Respond = std::function<void(const HttpReply &reply)>;
    using Handler = std::function<void(const HttpRequest &request, Respond respond)>;

    struct Limits
    {
        int maxConnections = 32;
        int idleMs = 10000;     // silence while the request is read or the reply taken
        int requestMs = 60000;  // the whole request, from accept
        qint64 bufferedBytes = 96ll * 1024 * 1024;  // all unfinished requests together
    };

    explicit LoopbackHttpServer(QObject *parent = nullptr);

    void setLimits(const Limits &limits) { m_limits = limits; }

    bool listen(quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

private:
    void accept(QTcpSocket *socket);
    // Closes the connection whose request has been silent the longest; false
    // when no request is being read.
    bool closeLongestSilent();

    // Before the server: its sockets leave this set as they are destroyed.
    QSet<QTcpSocket *> m_reading;  // accepted, request not yet complete
    QTcpServer m_server;
    Handler m_handler;
    Limits m_limits;
    std::shared_ptr<int> m_open = std::make_shared<int>(0);
    std::shared_ptr<qint64> m_buffered = std::make_shared<qint64>(0);
    QElapsedTimer m_clock;
};

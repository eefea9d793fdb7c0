#pragma once

#include "tools/servicehost/HttpMessage.h"

#include <QObject>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1: one request per connection, read by
// readHttpRequest (which refuses other hosts, web pages and oversized input).
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    using Respond = std::function<void(const HttpReply &reply)>;
    using Handler = std::function<void(const HttpRequest &request, Respond respond)>;

    explicit LoopbackHttpServer(QObject *parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

private:
    void accept(QTcpSocket *socket);

    QTcpServer m_server;
    Handler m_handler;
};

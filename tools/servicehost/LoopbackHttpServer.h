#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrlQuery>

#include <functional>

class QTcpSocket;

struct HttpRequest
{
    QByteArray method;
    QByteArray target;  // as sent: path and query
    QString path;
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

struct HttpReply
{
    enum Kind { Answer, Hang, Close };
    Kind kind = Answer;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static HttpReply json(int status, const QByteArray &body);
    // {"error": error, "message": message}
    static HttpReply error(int status, const QString &error, const QString &message);
};

// A small HTTP/1.1 server on 127.0.0.1: one request per connection, bodies
// by Content-Length only. Requests for another host or from a web page are
// refused, and so are headers above 64 KiB and bodies above 32 MiB.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    using Respond = std::function<void(const HttpReply &reply)>;
    using Handler = std::function<void(const HttpRequest &request, Respond respond)>;

    static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
    static constexpr qint64 kMaxBodyBytes = 32ll * 1024 * 1024;

    explicit LoopbackHttpServer(QObject *parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

private:
    void accept(QTcpSocket *socket);
    bool hostAllowed(const QByteArray &host) const;

    QTcpServer m_server;
    Handler m_handler;
};

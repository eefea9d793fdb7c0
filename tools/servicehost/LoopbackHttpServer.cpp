#include "tools/servicehost/LoopbackHttpServer.h"

#include "tools/servicehost/HttpRequestReader.h"

#include <QPointer>
#include <QTcpSocket>

#include <memory>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

void writeReply(QTcpSocket *socket, const HttpReply &reply)
{
    if (reply.kind == HttpReply::Hang)
        return;
    if (reply.kind == HttpReply::Close) {
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    socket->disconnectFromHost();
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            accept(socket);
    });
}

bool LoopbackHttpServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void LoopbackHttpServer::accept(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    auto done = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, done] {
        if (*done) {
            socket->readAll();
            return;
        }
        buffer->append(socket->readAll());
        HttpRequestRead read = readHttpRequest(*buffer, port());
        if (read.state == HttpRequestRead::Incomplete)
            return;
        *done = true;
        buffer->clear();
        if (read.state == HttpRequestRead::Refused) {
            writeReply(socket, read.refusal);
            return;
        }
        const HttpRequest &request = read.request;
        QPointer<QTcpSocket> guarded(socket);
        auto respond = [guarded](const HttpReply &reply) {
            if (guarded)
                writeReply(guarded, reply);
        };
        if (m_handler)
            m_handler(request, respond);
        else
            respond(HttpReply::error(404, QStringLiteral("Not Found"), QStringLiteral("No such route")));
    });
}

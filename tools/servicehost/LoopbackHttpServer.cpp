#include "tools/servicehost/LoopbackHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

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

HttpReply HttpReply::json(int status, const QByteArray &body)
{
    HttpReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = body;
    return reply;
}

HttpReply HttpReply::error(int status, const QString &error, const QString &message)
{
    const QJsonObject object{{QStringLiteral("error"), error}, {QStringLiteral("message"), message}};
    return json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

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

bool LoopbackHttpServer::hostAllowed(const QByteArray &host) const
{
    // A page of another site reaching us through a rebound name sends its own host.
    const QByteArray suffix = ':' + QByteArray::number(port());
    for (const QByteArray &name : {QByteArray("127.0.0.1"), QByteArray("localhost"), QByteArray("[::1]")}) {
        if (host == name || host == name + suffix)
            return true;
    }
    return false;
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
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        auto refuse = [socket, done](const HttpReply &reply) {
            *done = true;
            writeReply(socket, reply);
        };
        if (headEnd < 0) {
            if (buffer->size() > kMaxHeaderBytes)
                refuse(HttpReply::error(431, QStringLiteral("Bad Request"), QStringLiteral("Headers too large")));
            return;
        }
        HttpRequest request;
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (first.size() != 3 || !first[2].startsWith("HTTP/1.")) {
            refuse(HttpReply::error(400, QStringLiteral("Bad Request"), QStringLiteral("Malformed request line")));
            return;
        }
        request.method = first[0];
        request.target = first[1];
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon <= 0) {
                refuse(HttpReply::error(400, QStringLiteral("Bad Request"), QStringLiteral("Malformed header")));
                return;
            }
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        if (!hostAllowed(request.headers.value("host"))) {
            refuse(HttpReply::error(403, QStringLiteral("Forbidden"), QStringLiteral("Unknown host")));
            return;
        }
        if (request.headers.contains("origin")) {
            refuse(HttpReply::error(403, QStringLiteral("Forbidden"), QStringLiteral("Requests from web pages are refused")));
            return;
        }
        if (request.headers.contains("transfer-encoding")) {
            refuse(HttpReply::error(411, QStringLiteral("Length Required"), QStringLiteral("Send a Content-Length")));
            return;
        }
        bool ok = true;
        const QByteArray lengthText = request.headers.value("content-length", "0");
        const qint64 length = lengthText.toLongLong(&ok);
        if (!ok || length < 0) {
            refuse(HttpReply::error(400, QStringLiteral("Bad Request"), QStringLiteral("Bad Content-Length")));
            return;
        }
        if (length > kMaxBodyBytes) {
            refuse(HttpReply::error(413, QStringLiteral("Content Too Large"), QStringLiteral("The body is above 32 MiB")));
            return;
        }
        if (buffer->size() < headEnd + 4 + length)
            return;
        request.body = buffer->mid(headEnd + 4, length);
        buffer->clear();
        *done = true;
        const QUrl url(QString::fromUtf8(request.target));
        request.path = url.path();
        request.query = QUrlQuery(url.query());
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

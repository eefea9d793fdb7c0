/*
 * Accepts loopback connections, gathers one request from each, hands it to the handler and writes
 * the reply. A connection is checked for its peer, counted in m_open and listed in m_reading while
 * its request arrives; once the request is complete or refused it leaves that list, so making room
 * for a newcomer cannot cut off an answer. All connections share the count and the m_buffered byte
 * total, and each has one timer that covers reading and then the taking of the reply. Everything
 * hangs on socket signals, so a reply must be given on this object's thread.
 */
#include "tools/servicehost/LoopbackHttpServer.h"

#include "platform/LoopbackSocketOwner.h"
#include "tools/servicehost/HttpRequestReader.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// When a connection last brought bytes, on the server's clock.
const char *const kHeardAt = "tqHeardAt";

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
    case 422: return "Unprocessable Content";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Codes without a case get a phrase by class: 502 gives "Server Error", 418 "Client Error",
    // 302 "OK".
    default: return status >= 500 ? "Server Error" : status >= 400 ? "Client Error" : "OK";
    }
}

// False when nothing was written (a hang, or the connection closed).
bool writeReply(QTcpSocket *socket, const HttpReply &reply)
{
    // A hang leaves the socket open and silent, while a close drops it at once with no bytes sent.
    if (reply.kind == HttpReply::Hang)
        return false;
    if (reply.kind == HttpReply::Close) {
        socket->abort();
        return false;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    // The length is counted from the body here, so handlers need not put it among their headers.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    // Closes only after the pending bytes have gone out; abort() here would lose the reply.
    socket->disconnectFromHost();
    return true;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent)
{
    m_clock.start();
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            accept(socket);
    });
}

bool LoopbackHttpServer::listen(quint16 port)
{
    // Port 0 lets the system choose; port() then tells the number, which the request reader is
    // also given.
    return m_server.listen(QHostAddress::LocalHost, port);
}

bool LoopbackHttpServer::closeLongestSilent()
{
    QTcpSocket *longest = nullptr;
    qint64 heard = 0;
    for (QTcpSocket *socket : std::as_const(m_reading)) {
        const qint64 at = socket->property(kHeardAt).toLongLong();
        if (!longest || at < heard) {
            longest = socket;
            heard = at;
        }
    }
    if (!longest)
        return false;
    // The socket leaves the set now, so a second newcomer cannot pick it again before deleteLater
    // runs. m_open falls only when the socket is destroyed.
    m_reading.remove(longest);
    longest->abort();
    longest->deleteLater();
    return true;
}

void LoopbackHttpServer::accept(QTcpSocket *socket)
{
    // The peer is looked up before anything is read: a TeX compile is
    // nothing to run for another user.
    QString refusal;
    if (!LoopbackSocketOwner::peerIsOurs(socket->peerAddress(), socket->peerPort(), socket->localAddress(),
                                         socket->localPort(), &refusal)) {
        std::fprintf(stderr, "servicehost: %s\n", qUtf8Printable(refusal));
        socket->abort();
        socket->deleteLater();
        return;
    }
    // At the cap the connection silent the longest while its request is read
    // makes room; with every one being answered, the newcomer is turned away.
    if (*m_open >= m_limits.maxConnections && !closeLongestSilent()) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++*m_open;
    m_reading.insert(socket);
    socket->setProperty(kHeardAt, m_clock.elapsed());
    // Connected only after the count went up, so sockets turned away above never lower it. The
    // pointer serves as a key here and is not dereferenced.
    connect(socket, &QObject::destroyed, this, [this, socket, open = m_open] {
        --*open;
        m_reading.remove(socket);
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);

    // One timer closes the connection: the request must come without long
    // silences and within its own time, and the reply must be taken. It
    // stops while the handler works.
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    QElapsedTimer since;
    since.start();
    // A copy, so a later setLimits changes the timing and byte budget of new connections only.
    const Limits limits = m_limits;
    auto rearmReading = [idle, since, limits] {
        // The shorter of the idle time and what is left of the request time. With the defaults, 55
        // s after accept leaves 5 s, not 10; past 60 s the clamp gives 0 and the timer fires at
        // once.
        idle->start(int(std::clamp<qint64>(limits.requestMs - since.elapsed(), 0, limits.idleMs)));
    };
    rearmReading();
    connect(socket, &QTcpSocket::bytesWritten, idle, [idle, limits] {
        if (idle->isActive())
            idle->start(limits.idleMs);
    });

    // The bytes of unfinished requests count against one budget for all
    // connections: many large bodies at once cannot take the memory.
    struct Buffer
    {
        QByteArray bytes;
        std::shared_ptr<qint64> total;
        // A connection that ends in the middle of its request gives its share of the budget back
        // here.
        ~Buffer() { *total -= bytes.size(); }
    };
    auto buffer = std::make_shared<Buffer>(Buffer{{}, m_buffered});
    auto done = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, done, idle, limits, rearmReading] {
        // Bytes after the one request are read and thrown away, so they neither pile up nor start
        // a second request.
        if (*done) {
            socket->readAll();
            return;
        }
        const QByteArray received = socket->readAll();
        socket->setProperty(kHeardAt, m_clock.elapsed());
        QPointer<QTcpSocket> guarded(socket);
        HttpRequestRead read;
        // Checked before appending, so the refused bytes never enter the total; a sum exactly at
        // the limit still passes.
        if (*m_buffered + received.size() > limits.bufferedBytes) {
            read.state = HttpRequestRead::Refused;
            read.refusal = HttpReply::error(503, QStringLiteral("Service Unavailable"),
                                            QStringLiteral("Too much is being sent at once; try again"));
        } else {
            buffer->bytes.append(received);
            *m_buffered += received.size();
            read = readHttpRequest(buffer->bytes, port());
        }
        if (read.state == HttpRequestRead::Incomplete) {
            rearmReading();
            return;
        }
        *done = true;
        *m_buffered -= buffer->bytes.size();
        // Emptied after its size was subtracted, so the destructor later takes off 0 and not the
        // same bytes twice.
        buffer->bytes = QByteArray();
        m_reading.remove(socket);
        idle->stop();
        QPointer<QTimer> guardedIdle(idle);
        // May run long after this slot returns, when the client has gone, hence the guarded
        // pointers. The timer starts again only if a reply was written; after a hang it stays
        // stopped.
        auto respond = [guarded, guardedIdle, limits](const HttpReply &reply) {
            if (guarded && writeReply(guarded, reply) && guardedIdle)
                guardedIdle->start(limits.idleMs);
        };
        if (read.state == HttpRequestRead::Refused) {
            respond(read.refusal);
            return;
        }
        // Refers to a local of this slot: a handler that answers later must copy what it needs.
        const HttpRequest &request = read.request;
        if (m_handler)
            m_handler(request, respond);
        else
            respond(HttpReply::error(404, QStringLiteral("Not Found"), QStringLiteral("No such route")));
    });
}

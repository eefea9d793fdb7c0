/*
 * Listens on the loopback address, decides which sockets to serve and keeps the open connections
 * by id. A connection leaves the table through its finished signal. Pool threads hand in answers
 * with deliver(), which moves them to the server's own thread before the table is read, so the
 * table needs no lock. Ids count up and are not reused, so a late answer cannot reach a newer
 * connection.
 */
#include "tools/wexel/WexelServer.h"

#include "tools/wexel/WexelConnection.h"
#include "platform/LoopbackSocketOwner.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr int kMaxConnections = 64;
constexpr int kAcceptPauseMs = 1000;

} // namespace

WexelServer::WexelServer(const WexelOptions &options, QObject *parent)
    : QObject(parent)
    , opts(options)
    , server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, &WexelServer::onNewConnection);
    // Out of file descriptors the pending connection stays queued and the
    // listener keeps waking: wait a moment before accepting again.
    connect(server, &QTcpServer::acceptError, this, [this] {
        server->pauseAccepting();
        QTimer::singleShot(kAcceptPauseMs, this, [this] { server->resumeAccepting(); });
    });
}

bool WexelServer::listen(QString *error)
{
    if (server->listen(QHostAddress::LocalHost, opts.port))
        return true;
    if (error)
        *error = server->errorString();
    return false;
}

quint16 WexelServer::port() const
{
    // Tells the real port when the option is 0 and the system picks one.
    return server->serverPort();
}

void WexelServer::onNewConnection()
{
    // Several sockets may be waiting, so the queue is emptied; a refused one does not stop the
    // loop.
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        // Loopback is shared by every local user: serve only our own.
        QString refusal;
        if (!LoopbackSocketOwner::peerIsOurs(socket->peerAddress(), socket->peerPort(), socket->localAddress(),
                                             socket->localPort(), &refusal)) {
            QTextStream(stderr) << "tarvequillo-wexel: " << refusal << Qt::endl;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // At the cap the connection idle the longest makes room; with every
        // one compiling, the newcomer is turned away.
        if (connections.size() >= kMaxConnections && !closeLongestIdle()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const quint64 id = nextId++;
        auto *connection = new WexelConnection(this, socket, id);
        connections.insert(id, connection);
        // Deleted later, not here, because finished is emitted from inside the connection's own
        // close().
        connect(connection, &WexelConnection::finished, this, [this](quint64 done) {
            if (WexelConnection *c = connections.take(done))
                c->deleteLater();
        });
    }
}

bool WexelServer::closeLongestIdle()
{
    WexelConnection *longest = nullptr;
    for (WexelConnection *c : std::as_const(connections)) {
        if (c->idle() && (!longest || c->idleSinceMs() > longest->idleSinceMs()))
            longest = c;
    }
    if (!longest)
        return false;
    // Closed after the loop, since finished takes the entry out of the table during this call.
    // That also means the newcomer has its place on return.
    longest->close();
    return true;
}

void WexelServer::deliver(quint64 id, const QByteArray &frame)
{
    // A connection closed in the meantime is no longer found, and its frame is dropped.
    QMetaObject::invokeMethod(this, [this, id, frame] {
        if (WexelConnection *c = connections.value(id))
            c->compileDone(frame);
    }, Qt::QueuedConnection);
}

#include "tools/wexel/WexelServer.h"

#include "tools/wexel/WexelConnection.h"
#include "platform/LoopbackSocketOwner.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

WexelServer::WexelServer(const WexelOptions &options, QObject *parent)
    : QObject(parent)
    , opts(options)
    , server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, &WexelServer::onNewConnection);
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
    return server->serverPort();
}

void WexelServer::onNewConnection()
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        // Loopback is shared by every local user: serve only our own.
        if (!LoopbackSocketOwner::peerIsOurs(socket->peerPort(), server->serverPort())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const quint64 id = nextId++;
        auto *connection = new WexelConnection(this, socket, id);
        connections.insert(id, connection);
        connect(connection, &WexelConnection::finished, this, [this](quint64 done) {
            if (WexelConnection *c = connections.take(done))
                c->deleteLater();
        });
    }
}

void WexelServer::deliver(quint64 id, const QByteArray &frame)
{
    QMetaObject::invokeMethod(this, [this, id, frame] {
        if (WexelConnection *c = connections.value(id))
            c->sendAnswer(frame);
    }, Qt::QueuedConnection);
}

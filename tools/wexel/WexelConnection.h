#pragma once
// One client connection of the stand-in: its session and its renders.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QTcpSocket;
class QTimer;
class WexelServer;
namespace google::protobuf {
class Message;
}

class WexelConnection : public QObject
{
    Q_OBJECT
public:
    WexelConnection(WexelServer *server, QTcpSocket *socket, quint64 id);
    ~WexelConnection() override;

    void sendAnswer(const QByteArray &frame);
    // A compile of this connection ended and its answer is sent.
    void compileDone(const QByteArray &frame);
    // No compile running and nothing received for a while.
    bool idle() const;
    qint64 idleSinceMs() const;
    void close();

signals:
    void finished(quint64 id);

private:
    void onReadyRead();
    void handle(const google::protobuf::Message &message);

    WexelServer *server;
    QTcpSocket *socket;
    QTimer *sessionWait;
    quint64 id;
    QByteArray buffer;
    QString sessionId;
    // Shared with this connection's compiles: closing cancels them.
    std::shared_ptr<std::atomic<bool>> cancelled;
    // Compiles sent to the pool and not yet answered.
    int pending = 0;
    QTimer *idleWait;
    qint64 lastHeardMs = 0;
};

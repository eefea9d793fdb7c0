#pragma once
// The client of the companion LaTeX service TarvequilloWexel on
// 127.0.0.1:9079: one connection, one session kept alive by heartbeats, one
// render in flight and at most one waiting. Every render ends in exactly one
// of renderSucceeded, renderSyntaxError or renderFailed.
#include "services/WexelRenderRequest.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QTcpSocket;
class QTimer;
namespace google::protobuf {
class Message;
}

class TarvequilloWexelClient : public QObject
{
    Q_OBJECT
public:
    using RenderRequest = WexelRenderRequest;

    enum ClientState { Idle = 0, Connecting = 1, SessionRequested = 2, Ready = 3 };

    // Port, timers and the program started on a refused connection. Tests
    // point these at a stand-in on a free port and shorten the waits.
    struct Settings {
        quint16 port = 9079;
        int heartbeatMs = 4000;
        int sessionTimeoutMs = 4000;
        int startupTickMs = 1000;
        int reconnectDelayMs = 1000;
        // Past the companion's own compile limit: a dropped answer must not
        // leave the render waiting for ever.
        int renderTimeoutMs = 60000;
        // Empty: the program beside the application's executable.
        QString companionProgram;
        bool startCompanion = true;
    };
    static Settings &settings();

    explicit TarvequilloWexelClient(QObject *parent = nullptr);
    ~TarvequilloWexelClient() override;

    int clientState() const { return state; }

signals:
    void sessionReady();
    void sessionFailed(const QString &message);
    void renderSucceeded(const QByteArray &content, double baseline);
    void renderSyntaxError(const QStringList &errorLogs);
    void renderFailed(const QString &message);

public slots:
    void connectToWexel();
    void disconnectFromWexel();
    void render(const TarvequilloWexelClient::RenderRequest &request);

private slots:
    void onSocketConnected();
    void onSocketDisconnected();
    void onSocketError();
    void onSocketReadyRead();
    void onSessionRequestTimeout();
    void sendHeartbeat();
    void onRenderTimeout();

private:
    void enterConnecting();
    void tryConnect();
    void onStartupTick(quint64 period);
    void fail(const QString &message);
    void handleMessage(const google::protobuf::Message &message);
    void sendRenderRequest(const RenderRequest &request);
    void abortSocket();
    void sendPendingIfIdle();
    void failRenderInFlight(const QString &message);
    bool startCompanion();
    // The companion could not be reached: why (`reason`, else what is known
    // of its start), and a word on TeX when none is installed.
    QString cannotConnectText(const QString &reason = QString()) const;

    QTcpSocket *socket;
    QTimer *reconnectTimer;
    QTimer *heartbeatTimer;
    QTimer *sessionTimer;
    QTimer *renderTimer;
    QByteArray receiveBuffer;
    int state = Idle;
    bool hasSession = false;
    QString sessionId;
    std::uint64_t nextMessageId = 1;
    std::uint64_t inFlightMessageId = 0;
    bool renderInFlight = false;
    RenderRequest pendingRequest;
    bool hasPendingRequest = false;
    int startupTicks = 0;
    int connectAttempts = 0;
    bool aborting = false;
    // Each Connecting period has its own number, so that a tick chain left
    // over from an earlier period stops instead of counting into this one.
    quint64 connectingPeriod = 0;
    bool companionStartTried = false;
};

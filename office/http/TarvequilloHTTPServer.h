#pragma once
// The loopback HTTP server behind the WPS plug-in: its pages from a web root,
// "/api/health", "/api/log" and the edit sessions ("/api/edit",
// "/api/result", "/api/png/<id>"). One request per connection, no keep-alive.
// Only peers of our own user, and only requests whose Host and Origin name
// this server, are served: other local users, web pages and rebound DNS
// names must not open editor windows.

#include "office/http/HttpEditSession.h"
#include "office/http/HttpRequestReader.h"
#include "office/http/HttpResponse.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include <netinet/in.h>

class HttpConnection;
class HttpReplySender;
class QSocketNotifier;
class QTimer;

class TarvequilloHTTPServer : public QObject
{
    Q_OBJECT
public:
    using EditHandler = std::function<void(const QString &sessionId, const QString &equationInfo, bool display)>;

    struct Limits
    {
        HttpRequestReader::Limits request;
        int requestTimeoutMs = 10000;       // the whole request, from accept
        int connectionLifetimeMs = 60000;   // request and reply together
        int maxConnections = 64;
        qint64 maxBufferedBytes = 64ll * 1024 * 1024;  // all requests not yet decided together
        int maxOpenSessions = 32;
        int maxDoneSessions = 64;
        qint64 doneSessionLifetimeSeconds = 1800;
    };

    explicit TarvequilloHTTPServer(quint16 port, QObject *parent = nullptr);
    ~TarvequilloHTTPServer() override;

    void setWebRoot(const QString &webRoot);
    void setEditHandler(EditHandler handler);
    bool listen();
    void stop();
    quint16 port() const { return m_port; }

    // Ends a session: with its picture, its new record and its baseline, or
    // cancelled. Any thread. False when no such session exists.
    bool completeSession(bool cancelled, const QByteArray &png, const QByteArray &equationData, int baseline,
                         int a, int b, const QString &sessionId);

    // Test seams.
    void setLimitsForTesting(const Limits &limits) { m_limits = limits; }
    void setClockForTesting(std::function<qint64()> secondsSinceEpoch) { m_clock = std::move(secondsSinceEpoch); }
    int openConnectionCount() const;
    int sessionCount() const;

    // The route table, for one complete request (also used by the fuzz target).
    HttpResponse route(const QString &method, const QString &path, const QMap<QString, QString> &query,
                       const QByteArray &body);
    // 403 unless Host and Origin, when present, name this server.
    bool requestFromOurPages(const HttpRequest &request) const;

    static QString mimeTypeForPath(const QString &file);

public slots:
    void cleanupStaleSessions();

private:
    using Connection = std::shared_ptr<HttpConnection>;
    void acceptConnections();
    void serveReadable(const Connection &connection);
    // Drops the undecided request that has been silent the longest; false
    // when every connection is being answered.
    bool dropLongestSilent();
    qint64 bufferedBytes() const;
    void answer(const Connection &connection, const HttpResponse &response);
    void enforceDeadlines();
    void dropConnection(const Connection &connection, bool abort);
    bool peerIsOurUser(const sockaddr_in &peer) const;
    void closeListener();
    qint64 now() const;

    HttpResponse handleHealth() const;
    HttpResponse handleLog(const QByteArray &body) const;
    HttpResponse handleEdit(const QByteArray &body);
    HttpResponse handleResult(const QMap<QString, QString> &query);
    QByteArray resultBody(const HttpEditSession &session, const QString &id) const;
    HttpResponse handlePng(const QString &path);
    HttpResponse serveStaticFile(const QString &path) const;
    void evictDoneSessionsLocked();

    int m_listener = -1;
    QSocketNotifier *m_acceptNotifier = nullptr;
    QTimer *m_sweepTimer;
    QTimer *m_deadlineTimer;
    quint16 m_port;
    QString m_webRoot;
    EditHandler m_editHandler;
    Limits m_limits;
    std::function<qint64()> m_clock;

    mutable QMutex m_sessionMutex;
    QMap<QString, HttpEditSession> m_sessions;
    QHash<HttpConnection *, Connection> m_connections;  // until answered
    std::vector<std::unique_ptr<HttpReplySender>> m_senders;
    size_t m_nextSender = 0;
};

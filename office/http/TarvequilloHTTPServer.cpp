#include "office/http/TarvequilloHTTPServer.h"

#include "office/http/HttpBodyFile.h"
#include "platform/LoopbackSocketOwner.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPluginLog, "tarvequillo.wps.log", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHttpServer, "tarvequillo.http")

struct HttpConnectionState
{
    HttpConnectionState(HttpRequestReader::Limits limits, int requestTimeoutMs, int lifetimeMs)
        : reader(limits), requestDeadline(requestTimeoutMs), lifetimeDeadline(lifetimeMs)
    {
    }
    HttpRequestReader reader;
    bool answered = false;
    QDeadlineTimer requestDeadline;
    QDeadlineTimer lifetimeDeadline;
};

namespace {

constexpr int kSweepIntervalMs = 60000;
// Connection deadlines are checked by one timer: two timers per connection made
// the timer list's sorted insert a large share of a busy poll burst.
constexpr int kDeadlineCheckMs = 50;
constexpr qsizetype kMaxLoggedBytes = 1024;

// Control characters and bytes outside printable ASCII as \xNN, so a log line
// from a page can neither forge lines nor carry terminal escapes.
QString escapedForLog(const QByteArray &text)
{
    QString out;
    for (const char c : text.left(kMaxLoggedBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    if (text.size() > kMaxLoggedBytes)
        out += QStringLiteral("...");
    return out;
}

HttpResponse fixedReply(int status)
{
    HttpResponse response;
    response.status = status;
    return response;
}

HttpResponse refusal(int status)
{
    switch (status) {
    case 403: return HttpResponse::text(403, "forbidden");
    case 408: return HttpResponse::text(408, "request timeout");
    case 413: return HttpResponse::text(413, "request body too large");
    case 431: return HttpResponse::text(431, "request header too large");
    default: return fixedReply(status);
    }
}

} // namespace

TarvequilloHTTPServer::TarvequilloHTTPServer(quint16 port, QObject *parent)
    : QObject(parent)
    , m_tcpServer(new QTcpServer(this))
    , m_sweepTimer(new QTimer(this))
    , m_deadlineTimer(new QTimer(this))
    , m_port(port)
{
    connect(m_deadlineTimer, &QTimer::timeout, this, &TarvequilloHTTPServer::enforceDeadlines);
    m_deadlineTimer->setInterval(kDeadlineCheckMs);
    connect(m_tcpServer, &QTcpServer::newConnection, this, &TarvequilloHTTPServer::onNewConnection);
    connect(m_sweepTimer, &QTimer::timeout, this, &TarvequilloHTTPServer::cleanupStaleSessions);
    m_sweepTimer->setInterval(kSweepIntervalMs);
}

TarvequilloHTTPServer::~TarvequilloHTTPServer()
{
    stop();
}

void TarvequilloHTTPServer::setWebRoot(const QString &webRoot)
{
    m_webRoot = webRoot;
}

void TarvequilloHTTPServer::setEditHandler(EditHandler handler)
{
    m_editHandler = std::move(handler);
}

bool TarvequilloHTTPServer::listen()
{
    if (!m_tcpServer->listen(QHostAddress::LocalHost, m_port)) {
        qCWarning(lcHttpServer, "WPS plug-in server: cannot listen on 127.0.0.1:%u: %s", unsigned(m_port),
                  qPrintable(m_tcpServer->errorString()));
        return false;
    }
    m_port = m_tcpServer->serverPort();
    m_sweepTimer->start();
    return true;
}

void TarvequilloHTTPServer::stop()
{
    m_sweepTimer->stop();
    m_deadlineTimer->stop();
    m_tcpServer->close();
    const auto sockets = m_connections.keys();
    m_connections.clear();
    for (QTcpSocket *socket : sockets)
        socket->disconnectFromHost();
    QMutexLocker lock(&m_sessionMutex);
    m_sessions.clear();
}

int TarvequilloHTTPServer::sessionCount() const
{
    QMutexLocker lock(&m_sessionMutex);
    return int(m_sessions.size());
}

qint64 TarvequilloHTTPServer::now() const
{
    return m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch();
}

bool TarvequilloHTTPServer::peerIsOurUser(const QTcpSocket *socket) const
{
    // Loopback is shared by every local user; an unknown owner is refused.
    return LoopbackSocketOwner::connectionUid(socket->peerPort(), m_tcpServer->serverPort()) == getuid();
}

void TarvequilloHTTPServer::onNewConnection()
{
    while (QTcpSocket *socket = m_tcpServer->nextPendingConnection()) {
        if (m_connections.size() >= m_limits.maxConnections || !peerIsOurUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, &TarvequilloHTTPServer::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, &TarvequilloHTTPServer::onDisconnected);
        auto state = std::make_shared<HttpConnectionState>(m_limits.request, m_limits.requestTimeoutMs,
                                                           m_limits.connectionLifetimeMs);
        m_connections.insert(socket, state);
        if (!m_deadlineTimer->isActive())
            m_deadlineTimer->start();
        // The request is read on a later turn of the event loop, never
        // here: answered inside the accept loop, clients that reconnect at
        // once would keep that loop, and the GUI thread, busy for as long
        // as they poll.
    }
}

// A client that never finishes its request gets 408; one that never reads its
// reply is cut off.
void TarvequilloHTTPServer::enforceDeadlines()
{
    const auto connections = m_connections;
    for (auto it = connections.begin(); it != connections.end(); ++it) {
        QTcpSocket *socket = it.key();
        if (!m_connections.contains(socket))
            continue;
        HttpConnectionState &state = *it.value();
        if (state.lifetimeDeadline.hasExpired())
            dropConnection(socket);
        else if (!state.answered && state.requestDeadline.hasExpired())
            answer(socket, state, refusal(408));
    }
    if (m_connections.isEmpty())
        m_deadlineTimer->stop();
}

void TarvequilloHTTPServer::dropConnection(QTcpSocket *socket)
{
    m_connections.remove(socket);
    socket->abort();
    socket->deleteLater();
}

void TarvequilloHTTPServer::onDisconnected()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (!socket)
        return;
    m_connections.remove(socket);
    socket->deleteLater();
}

void TarvequilloHTTPServer::onReadyRead()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (!socket)
        return;
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    // Keeps the state alive should a handler's event loop drop the connection.
    const std::shared_ptr<HttpConnectionState> state = found.value();
    processBuffer(socket, *state);
}

void TarvequilloHTTPServer::processBuffer(QTcpSocket *socket, HttpConnectionState &state)
{
    // Exactly what has arrived: readAll() would allocate a large buffer
    // (and fault its pages in) for every request of a few dozen bytes.
    const QByteArray bytes = socket->read(socket->bytesAvailable());
    if (state.answered)
        return;
    switch (state.reader.feed(bytes)) {
    case HttpRequestReader::Outcome::NeedMore:
        return;
    case HttpRequestReader::Outcome::Rejected:
        answer(socket, state, refusal(state.reader.rejectStatus()));
        return;
    case HttpRequestReader::Outcome::Complete:
        break;
    }
    const HttpRequest &request = state.reader.request();
    if (!requestFromOurPages(request)) {
        answer(socket, state, refusal(403));
        return;
    }
    // Answered before routing: a handler that spins the event loop must not
    // see this request routed a second time by the next readyRead.
    state.answered = true;
    QPointer<QTcpSocket> guarded(socket);
    const HttpResponse response = route(request.method, request.path, request.query, request.body);
    if (guarded && m_connections.contains(guarded.data()))
        writeAndClose(guarded.data(), response);
}

void TarvequilloHTTPServer::answer(QTcpSocket *socket, HttpConnectionState &state, const HttpResponse &response)
{
    state.answered = true;
    writeAndClose(socket, response);
}

void TarvequilloHTTPServer::writeAndClose(QTcpSocket *socket, const HttpResponse &response)
{
    const QByteArray head = response.head();
    const QByteArray &body = response.body;
    // Head and body go to the kernel in one call, straight from our buffers:
    // the socket's own buffer would copy a picture-sized body once more per
    // request, and send the head alone, waking the client for it, a turn of
    // the event loop before the body.
    qint64 sent = 0;
    const int fd = int(socket->socketDescriptor());
    if (socket->bytesToWrite() == 0 && response.bodyFile && response.bodyFile->size() == body.size()) {
        // A body kept in a file goes with sendfile, the head just before it
        // in the same segments.
        const ssize_t n = ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL | MSG_DONTWAIT | MSG_MORE);
        sent = n > 0 ? n : 0;
        if (sent == head.size())
            sent += response.bodyFile->sendTo(fd, 0);
    } else if (socket->bytesToWrite() == 0) {
        iovec parts[2] = {{const_cast<char *>(head.constData()), size_t(head.size())},
                          {const_cast<char *>(body.constData()), size_t(body.size())}};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = body.isEmpty() ? 1 : 2;
        const ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        sent = n > 0 ? n : 0;
    }
    // What the kernel did not take yet goes out through the socket's buffer.
    if (sent < head.size()) {
        socket->write(head.mid(sent));
        socket->write(body);
    } else if (sent < head.size() + body.size()) {
        socket->write(body.mid(sent - head.size()));
    }
    socket->disconnectFromHost();
}

bool TarvequilloHTTPServer::requestFromOurPages(const HttpRequest &request) const
{
    const QByteArray port = QByteArray::number(m_port);
    for (const QByteArray &host : request.headerValues("Host")) {
        const qsizetype colon = host.lastIndexOf(':');
        const QByteArray name = colon < 0 ? host : host.left(colon);
        if (colon >= 0 && host.mid(colon + 1) != port)
            return false;
        if (name.compare("127.0.0.1") != 0 && name.compare("localhost", Qt::CaseInsensitive) != 0)
            return false;
    }
    for (const QByteArray &origin : request.headerValues("Origin")) {
        if (origin != "http://127.0.0.1:" + port && origin != "http://localhost:" + port)
            return false;
    }
    return true;
}

HttpResponse TarvequilloHTTPServer::route(const QString &method, const QString &path,
                                          const QMap<QString, QString> &query, const QByteArray &body)
{
    if (method == QLatin1String("OPTIONS")) {
        HttpResponse response;
        response.status = 204;
        response.headers = HttpResponse::json(204, {}).headers;
        response.headers.remove(QStringLiteral("Content-Type"));
        return response;
    }
    if (method == QLatin1String("GET") && path == QLatin1String("/api/health"))
        return handleHealth();
    if (method == QLatin1String("POST") && path == QLatin1String("/api/log"))
        return handleLog(body);
    if (method == QLatin1String("POST") && path == QLatin1String("/api/edit"))
        return handleEdit(body);
    if (method == QLatin1String("GET") && path == QLatin1String("/api/result"))
        return handleResult(query);
    if (method == QLatin1String("GET") && path.startsWith(QLatin1String("/api/png/")))
        return handlePng(path);
    if (method == QLatin1String("GET")) {
        HttpResponse file = serveStaticFile(path);
        if (file.status != 0)
            return file;
    }
    return HttpResponse::text(404, "Not found");
}

HttpResponse TarvequilloHTTPServer::handleHealth() const
{
    return HttpResponse::json(200, {{QStringLiteral("ok"), true},
                                    {QStringLiteral("name"), QStringLiteral("Tarvequillo")},
                                    {QStringLiteral("port"), int(m_port)}});
}

HttpResponse TarvequilloHTTPServer::handleLog(const QByteArray &body) const
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        const QJsonValue message = document.object().value(QStringLiteral("msg"));
        if (message.isString())
            qCDebug(lcPluginLog, "%s", qPrintable(escapedForLog(message.toString().toUtf8())));
    }
    return HttpResponse::json(200, {{QStringLiteral("ok"), true}});
}

#include "office/http/TarvequilloHTTPServer.h"

#include "office/http/HttpConnection.h"
#include "office/http/HttpReplySender.h"
#include "platform/LoopbackSocketOwner.h"

#include <QDateTime>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(lcPluginLog, "tarvequillo.wps.log", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHttpServer, "tarvequillo.http")

namespace {

constexpr int kSweepIntervalMs = 60000;
// Connection deadlines are checked by one timer: two timers per connection made
// the timer list's sorted insert a large share of a busy poll burst.
constexpr int kDeadlineCheckMs = 50;
constexpr qsizetype kMaxLoggedBytes = 1024;
// Connections taken per turn of the event loop: each is answered at once,
// so clients that reconnect straight away must not keep the (GUI) thread.
constexpr int kAcceptsPerTurn = 8;
// Larger replies go to the sender's thread at once: delivering them over
// loopback costs the sending thread more than everything else in a poll.
constexpr qsizetype kSendInlineBelow = 64 * 1024;
// Two, as a poll's delivery costs more than accepting and routing it.
constexpr int kSenderThreads = 2;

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
    case 503: return HttpResponse::text(503, "too much is being sent at once");
    default: return fixedReply(status);
    }
}

} // namespace

TarvequilloHTTPServer::TarvequilloHTTPServer(quint16 port, QObject *parent)
    : QObject(parent)
    , m_sweepTimer(new QTimer(this))
    , m_deadlineTimer(new QTimer(this))
    , m_port(port)
{
    for (int i = 0; i < kSenderThreads; ++i)
        m_senders.push_back(std::make_unique<HttpReplySender>());
    connect(m_deadlineTimer, &QTimer::timeout, this, &TarvequilloHTTPServer::enforceDeadlines);
    m_deadlineTimer->setInterval(kDeadlineCheckMs);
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
    closeListener();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const int reuse = 1;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0
        || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(fd, SOMAXCONN) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        qCWarning(lcHttpServer, "WPS plug-in server: cannot listen on 127.0.0.1:%u: %s", unsigned(m_port),
                  std::strerror(error));
        return false;
    }
    m_listener = fd;
    m_port = ntohs(address.sin_port);
    m_acceptNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &TarvequilloHTTPServer::acceptConnections);
    m_sweepTimer->start();
    return true;
}

void TarvequilloHTTPServer::closeListener()
{
    if (m_acceptNotifier) {
        m_acceptNotifier->setEnabled(false);
        m_acceptNotifier->deleteLater();
        m_acceptNotifier = nullptr;
    }
    if (m_listener >= 0)
        ::close(m_listener);
    m_listener = -1;
}

void TarvequilloHTTPServer::stop()
{
    m_sweepTimer->stop();
    m_deadlineTimer->stop();
    closeListener();
    // Replies under way still drain from the kernel's buffer.
    const auto connections = std::exchange(m_connections, {});
    for (const Connection &connection : connections)
        connection->close(false);
    QMutexLocker lock(&m_sessionMutex);
    m_sessions.clear();
}

int TarvequilloHTTPServer::openConnectionCount() const
{
    int count = int(m_connections.size());
    for (const auto &sender : m_senders)
        count += sender->count();
    return count;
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

bool TarvequilloHTTPServer::peerIsOurUser(const sockaddr_in &peer) const
{
    // Loopback is shared by every local user; an unknown owner is refused.
    // The listener is bound to 127.0.0.1, so that is our end of every connection.
    if (peer.sin_family != AF_INET)
        return false;
    const QHostAddress address(ntohl(peer.sin_addr.s_addr));
    QString refusal;
    if (LoopbackSocketOwner::peerIsOurs(address, ntohs(peer.sin_port), QHostAddress(QHostAddress::LocalHost), m_port,
                                        &refusal))
        return true;
    qCWarning(lcHttpServer, "WPS plug-in server: %s", qUtf8Printable(refusal));
    return false;
}

void TarvequilloHTTPServer::acceptConnections()
{
    // A request is usually there by the time its connection is accepted, so
    // it is read and answered right here; the batch is bounded, and the
    // rest waits for the next turn of the event loop.
    for (int taken = 0; taken < kAcceptsPerTurn && m_listener >= 0; ++taken) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(m_listener, reinterpret_cast<sockaddr *>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (!peerIsOurUser(peer)) {
            HttpConnection::refuse(fd);
            continue;
        }
        // Unfinished requests holding every place do not lock the add-in
        // out: the one silent the longest makes room.
        if (openConnectionCount() >= m_limits.maxConnections && !dropLongestSilent()) {
            HttpConnection::refuse(fd);
            continue;
        }
        auto connection = std::make_shared<HttpConnection>(fd, m_limits.request, m_limits.requestTimeoutMs,
                                                           m_limits.connectionLifetimeMs);
        m_connections.insert(connection.get(), connection);
        if (!m_deadlineTimer->isActive())
            m_deadlineTimer->start();
        serveReadable(connection);
    }
}

// A client that never finishes its request gets 408; one that never reads its
// reply is cut off.
void TarvequilloHTTPServer::enforceDeadlines()
{
    const auto connections = m_connections;
    for (const Connection &connection : connections) {
        if (!m_connections.contains(connection.get()))
            continue;
        if (connection->lifetimeDeadline.hasExpired())
            dropConnection(connection, true);
        else if (!connection->answered && connection->requestDeadline.hasExpired())
            answer(connection, refusal(408));
    }
    if (m_connections.isEmpty())
        m_deadlineTimer->stop();
}

void TarvequilloHTTPServer::dropConnection(const Connection &connection, bool abort)
{
    m_connections.remove(connection.get());
    connection->close(abort);
}

bool TarvequilloHTTPServer::dropLongestSilent()
{
    Connection longest;
    for (const Connection &connection : std::as_const(m_connections)) {
        if (!connection->answered && (!longest || connection->silence.elapsed() > longest->silence.elapsed()))
            longest = connection;
    }
    if (!longest)
        return false;
    dropConnection(longest, true);
    return true;
}

qint64 TarvequilloHTTPServer::bufferedBytes() const
{
    qint64 total = 0;
    for (const Connection &connection : m_connections)
        total += connection->reader.bufferedBytes();
    return total;
}

void TarvequilloHTTPServer::serveReadable(const Connection &connection)
{
    if (connection->isClosed())
        return;
    if (!connection->readAvailable()) {
        dropConnection(connection, true);
        return;
    }
    if (connection->answered)
        return;
    switch (connection->reader.outcome()) {
    case HttpRequestReader::Outcome::NeedMore:
        // The bodies on their way share one bound in this process.
        if (bufferedBytes() > m_limits.maxBufferedBytes) {
            answer(connection, refusal(503));
            return;
        }
        connection->watchReadable(this, [this, raw = connection.get()] {
            if (const Connection found = m_connections.value(raw))
                serveReadable(found);
        });
        return;
    case HttpRequestReader::Outcome::Rejected:
        answer(connection, refusal(connection->reader.rejectStatus()));
        return;
    case HttpRequestReader::Outcome::Complete:
        break;
    }
    const HttpRequest &request = connection->reader.request();
    if (!requestFromOurPages(request)) {
        answer(connection, refusal(403));
        return;
    }
    // Answered before routing: a handler that spins the event loop must not
    // see this request routed a second time when more bytes arrive.
    connection->answered = true;
    connection->stopReading();
    const HttpResponse response = route(request.method, request.path, request.query, request.body);
    if (m_connections.contains(connection.get()))
        answer(connection, response);
}

void TarvequilloHTTPServer::answer(const Connection &connection, const HttpResponse &response)
{
    connection->answered = true;
    m_connections.remove(connection.get());
    connection->setReply(response);
    if (response.body.size() < kSendInlineBelow && connection->sendPending()) {
        connection->close(false);
        return;
    }
    connection->releaseNotifier();
    m_senders[m_nextSender++ % m_senders.size()]->take(connection);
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

// The edit-session routes of the plug-in server and their table.
#include "office/http/TarvequilloHTTPServer.h"

#include "office/http/HttpBodyFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRandomGenerator64>

namespace {

// 32 lower-case hex digits from the securely seeded generator.
QString newSessionId()
{
    QString id;
    // The shift binds tighter than the mask, so each round takes bits 24 to 31 of a fresh number.
    // Padding to two digits keeps a byte such as 7 as "07", which holds the id at a fixed 32
    // characters.
    for (int i = 0; i < 16; ++i)
        id += QStringLiteral("%1").arg(QRandomGenerator64::global()->generate() >> 24 & 0xFF, 2, 16,
                                       QLatin1Char('0'));
    return id;
}

HttpResponse failure(int status, const QString &error)
{
    return HttpResponse::json(status, {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}});
}

} // namespace

// Registers the session first and calls the handler second, so a handler that finishes the edit at
// once already finds its id in the table. A missing or wrongly typed field is no error:
// equationInfo becomes empty and display false.
HttpResponse TarvequilloHTTPServer::handleEdit(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return failure(400, QStringLiteral("invalid json"));
    const QJsonObject object = document.object();
    HttpEditSession session;
    session.equationInfo = object.value(QStringLiteral("equationInfo")).toString();
    session.display = object.value(QStringLiteral("display")).toBool();
    session.createdAt = now();
    const QString id = newSessionId();
    {
        // Counting and inserting share one lock, so two requests cannot both take the last place.
        // The lock ends before the handler is called, because completeSession takes the same
        // mutex.
        QMutexLocker lock(&m_sessionMutex);
        // Every open session holds a window on the desktop: keep them few.
        const auto open = std::count_if(m_sessions.cbegin(), m_sessions.cend(),
                                        [](const HttpEditSession &s) { return !s.done; });
        // With a limit of 3, the third open edit is accepted and the fourth gets 503. Done
        // sessions do not count here; evictDoneSessionsLocked bounds those.
        if (open >= m_limits.maxOpenSessions)
            return failure(503, QStringLiteral("too many open edits"));
        m_sessions.insert(id, session);
    }
    if (m_editHandler)
        m_editHandler(id, session.equationInfo, session.display);
    return HttpResponse::json(200, {{QStringLiteral("ok"), true},
                                    {QStringLiteral("session"), id},
                                    {QStringLiteral("editorUrl"),
                                     QStringLiteral("http://127.0.0.1:%1/editor?session=%2").arg(m_port).arg(id)}});
}

// Answers a poll without changing the session, so a finished result can be fetched repeatedly
// until the session is removed. The JSON was built once by completeSession and is only handed out
// here.
HttpResponse TarvequilloHTTPServer::handleResult(const QMap<QString, QString> &query)
{
    const QString id = query.value(QStringLiteral("session"));
    QMutexLocker lock(&m_sessionMutex);
    const auto found = m_sessions.constFind(id);
    if (found == m_sessions.cend())
        return failure(404, QStringLiteral("session not found"));
    // This refers into the table, so the lock must be held until the reply has taken what it
    // needs.
    const HttpEditSession &session = *found;
    if (!session.done)
        return HttpResponse::json(200, {{QStringLiteral("ok"), true}, {QStringLiteral("done"), false}});
    HttpResponse response = HttpResponse::jsonBytes(200, session.resultBody);
    // The reply shares ownership of the file, which therefore outlives an eviction of the session
    // while the reply is still being sent.
    response.bodyFile = session.resultFile;
    return response;
}

QByteArray TarvequilloHTTPServer::resultBody(const HttpEditSession &session, const QString &id) const
{
    // The URL is given only when handlePng would find a picture. A cancelled session reports empty
    // pngUrl, pngBase64 and equationInfo, while its baseline is sent either way.
    const bool picture = !session.cancelled && !session.png.isEmpty();
    return QJsonDocument(
               QJsonObject{
                   {QStringLiteral("ok"), true},
                   {QStringLiteral("done"), true},
                   {QStringLiteral("cancelled"), session.cancelled},
                   {QStringLiteral("pngUrl"),
                    picture ? QStringLiteral("http://127.0.0.1:%1/api/png/%2").arg(m_port).arg(id) : QString()},
                   {QStringLiteral("pngBase64"),
                    session.cancelled ? QString() : QString::fromLatin1(session.png.toBase64())},
                   {QStringLiteral("equationInfo"), session.cancelled ? QString() : session.equationInfo},
                   {QStringLiteral("baseline"), session.baseline}})
        .toJson(QJsonDocument::Compact);
}

HttpResponse TarvequilloHTTPServer::handlePng(const QString &path)
{
    // The prefix "/api/png/" has nine characters, so "/api/png/ab12" yields "ab12". The route
    // calls this only for paths with that prefix.
    const QString id = path.mid(9);
    QMutexLocker lock(&m_sessionMutex);
    const auto found = m_sessions.find(id);
    if (found == m_sessions.end() || found->cancelled || found->png.isEmpty())
        return HttpResponse::text(404, "png not found");
    // Copied before the erase, which destroys the entry. A served picture ends its session: a
    // later request for the picture or the result gets 404.
    const QByteArray png = found->png;
    m_sessions.erase(found);
    lock.unlock();
    HttpResponse response;
    response.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("image/png"));
    response.headers.insert(QStringLiteral("Access-Control-Allow-Origin"), QStringLiteral("*"));
    response.headers.insert(QStringLiteral("Cache-Control"), QStringLiteral("no-store"));
    response.body = png;
    return response;
}

// Stores the outcome and prepares the reply that later polls receive. Returns false if the session
// is no longer in the table, for instance after stop has cleared it.
bool TarvequilloHTTPServer::completeSession(bool cancelled, const QByteArray &png, const QByteArray &equationData,
                                            int baseline, int a, int b, const QString &sessionId)
{
    QMutexLocker lock(&m_sessionMutex);
    const auto found = m_sessions.find(sessionId);
    if (found == m_sessions.end())
        return false;
    HttpEditSession &session = *found;
    session.done = true;
    session.completedAt = now();
    session.cancelled = cancelled;
    session.baseline = baseline;
    session.renderA = a;
    session.renderB = b;
    if (!cancelled)
        session.png = png;
    // Without new data the equationInfo given to handleEdit stays, and the client gets its own
    // text back.
    if (!equationData.isEmpty()) {
        session.equationData = equationData;
        session.equationInfo = QString::fromLatin1(equationData.toBase64());
    }
    // Must follow all the assignments above, since resultBody reads them from the session; the
    // file in turn is made from the finished body.
    session.resultBody = resultBody(session, sessionId);
    session.resultFile = HttpBodyFile::holding(session.resultBody);
    // The eviction may erase this very session, for example with a limit of 0, so the reference
    // must not be used after it.
    evictDoneSessionsLocked();
    return true;
}

// The caller holds m_sessionMutex. Each pass counts the done sessions and removes the one
// completed first, until the limit is met: with a limit of 2 and completion times 10, 20 and 30,
// the session of time 10 goes.
void TarvequilloHTTPServer::evictDoneSessionsLocked()
{
    for (;;) {
        qsizetype done = 0;
        auto oldest = m_sessions.end();
        for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
            if (!it->done)
                continue;
            ++done;
            // On equal times the one met first is kept as the oldest; end() stands for none found
            // yet.
            if (oldest == m_sessions.end() || it->completedAt < oldest->completedAt)
                oldest = it;
        }
        if (done <= m_limits.maxDoneSessions)
            return;
        m_sessions.erase(oldest);
    }
}

void TarvequilloHTTPServer::cleanupStaleSessions()
{
    QMutexLocker lock(&m_sessionMutex);
    const qint64 current = now();
    // Open sessions stay: their window may still export into them.
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        // The comparison is strict: with a lifetime of 600, a session completed at 1000 survives a
        // sweep at 1600 and goes at 1601. As the sweep timer fires once a minute, it may stay
        // somewhat longer than its lifetime.
        if (it->done && current - it->completedAt > m_limits.doneSessionLifetimeSeconds)
            it = m_sessions.erase(it);
        else
            ++it;
    }
}

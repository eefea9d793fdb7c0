/*
 * Runs the COM server for the equation objects and keeps track of the edits they ask for until an
 * answer goes back. requestOleEdit creates a client, enters the edit in m_pendingEdits by key and
 * in m_liveObjects by object, then passes the data to editDataHandler. The edit ends through
 * sendResult with a framed picture, or through finishEdit or the failure callback with an empty
 * answer. These routes clear the entries and release the client with deleteLater. setApplication
 * has to come before start, which fails without an application.
 */
#include "office/TarvequilloOleServer.h"

#include "office/MathFontCheck.h"
#include "office/OleBridge.h"
#include "office/OleServerModule.h"
#include "office/ServerTrayIcon.h"
#include "office/TarvequilloEquationObject.h"
#include "platform/PrimaryInstanceGuard.h"
#include "proto/TypedMessageFrame.h"
#include "render/LatexRenderBridge.h"

#include <QObject>

#include <string>

namespace {

uint64_t g_nextMessageId = 1;

} // namespace

QString TarvequilloOleClient::clientIdFor(const TarvequilloEquationObject *object)
{
    // An object at address 0x1f40 gets "ole-1f40". The id is unique only while the object lives,
    // because a later object can reuse the address.
    return QStringLiteral("ole-%1").arg(quint64(reinterpret_cast<quintptr>(object)), 0, 16);
}

TarvequilloOleServer::TarvequilloOleServer(QObject *parent)
    : TarvequilloServer(parent)
{
}

TarvequilloOleServer::~TarvequilloOleServer() = default;

void TarvequilloOleServer::setApplication(QObject *application)
{
    m_application = application;
}

void TarvequilloOleServer::setEmbeddingMode(bool embedded)
{
    m_embedded = embedded;
}

void TarvequilloOleServer::setOpenMainWindowHandler(std::function<void()> handler)
{
    m_openMainWindow = std::move(handler);
}

uint64_t TarvequilloOleServer::nextMessageId()
{
    // Only reads the counter; sendResult advances it when it numbers a message.
    return g_nextMessageId;
}

bool TarvequilloOleServer::start()
{
    // The bridge is set before the COM server starts, so it is in place when the first request
    // comes in.
    if (!m_application || !setOleBridge(m_application, this))
        return false;
    if (!initComServer())
        return false;
    startOleMessagePump(m_application);
    if (!startComServer())
        return false;
    m_started = true;
    pumpOleMessages();
    // The result is not used here: a failed font check does not stop the server, and
    // requestOleEdit checks again before it opens an edit.
    checkMathFontFiles();
    LatexRenderBridge::instance().startBackgroundInit({});
    // A server the user started runs until the tray's exit; one that an
    // office program started ends by the delayed shutdown after its last
    // object, so it holds no reference of its own.
    if (!m_embedded)
        holdServerProcess();
    // In embedding mode the tray gets an empty function, even if a main window handler was set.
    createServerTrayIcon(m_application, this, m_embedded ? std::function<void()>() : m_openMainWindow);
    return true;
}

void TarvequilloOleServer::stop()
{
    removeServerTrayIcon();
    m_openMainWindow = nullptr;
    if (m_started) {
        // The reference is given back once, however often stop runs.
        releaseServerProcess();
        stopComServer();
        m_started = false;
    }
    PrimaryInstanceGuard::release();
}

bool TarvequilloOleServer::refuseEdit(TarvequilloEquationObject *object, const QString &error)
{
    // The object waits for one answer to its request; without it the object
    // stays editing and the process stays alive.
    deliverResultToComObject(object, false, {}, {}, error, 0);
    return false;
}

bool TarvequilloOleServer::requestOleEdit(TarvequilloEquationObject *object, const QByteArray &data)
{
    if (!object)
        return false;
    if (!m_application || !editDataHandler)
        return refuseEdit(object);

    if (auto live = m_liveObjects.constFind(object); live != m_liveObjects.cend()) {
        // The object already has an open editor, which is activated instead of a second one being
        // opened. The new data is not used; the running edit still owes the answer.
        if (live->client && activateEditorHandler) {
            activateEditorHandler(live->equationId, live->client.data());
            return true;
        }
        if (live->client)
            return false;  // its open edit still answers the object
        // The edit's client is gone, so the edit has ended: the entries are stale.
        m_pendingEdits.remove(TarvequilloOleClient::clientIdFor(object) + QLatin1Char('-') + live->equationId);
        // Removed after the key above was built, since that key reads the equation id through
        // live. This request is refused, but with both entries gone the object's next one can
        // start a new edit.
        m_liveObjects.remove(object);
        return refuseEdit(object);
    }

    QString message;
    if (!checkMathFontFiles(&message))
        return refuseEdit(object, message.isEmpty() ? QObject::tr("Tarvequillo bootstrap failed.") : message);

    auto *client = new TarvequilloOleClient(this);
    client->clientId = TarvequilloOleClient::clientIdFor(object);
    client->comObject = object;
    const QString equationId = QString::fromLatin1(kEquationId);
    // Both entries go in before editDataHandler runs, because the handler may finish or fail
    // within the call, and sendResult and completeEditWithoutResult ignore an edit that is not
    // pending. Client "ole-1f40" gets the key "ole-1f40-edit".
    m_pendingEdits.insert(editKey(client, equationId), PendingEdit{object, false});
    m_liveObjects.insert(object, LiveObject{client, equationId});

    const QPointer<TarvequilloClient> guarded(client);
    const QPointer<TarvequilloOleServer> self(this);
    // The success callback is empty because the result comes through sendResult. The failure
    // callback may come late, so it checks that server and client still exist.
    editDataHandler(equationId, data, client, [] {}, [self, guarded, equationId] {
        if (self && guarded)
            self->completeEditWithoutResult(guarded.data(), equationId);
    });
    return true;
}

bool TarvequilloOleServer::requestOleActivate(TarvequilloEquationObject *object)
{
    if (!object || !m_application)
        return false;
    const auto live = m_liveObjects.constFind(object);
    // Activation does not open an editor: without a running edit it returns false.
    if (live == m_liveObjects.cend() || !live->client || !activateEditorHandler)
        return false;
    activateEditorHandler(live->equationId, live->client.data());
    return true;
}

void TarvequilloOleServer::sendResult(const QString &equationId, const OvexIM::Node::Equation &equation,
                                      const QByteArray &content, uint32_t baseline, uint32_t, uint32_t,
                                      TarvequilloClient *client, const QByteArray &meta)
{
    auto *oleClient = dynamic_cast<TarvequilloOleClient *>(client);
    if (!oleClient)
        return;
    const QString key = editKey(oleClient, equationId);
    const auto pending = m_pendingEdits.find(key);
    if (pending == m_pendingEdits.end() || !pending->comObject)
        return;
    // Set before the delivery, so a finishEdit that comes in meanwhile sees the edit as answered
    // and sends no empty answer after it.
    pending->resultDelivered = true;
    TarvequilloEquationObject *object = pending->comObject;

    QByteArray record = meta;
    // Without a ready record the equation itself is serialized; the partial form also accepts
    // unset required fields. If that fails too, the message goes out without meta.
    if (record.isEmpty()) {
        std::string bytes;
        if (equation.SerializePartialToString(&bytes))
            record = QByteArray(bytes.data(), qsizetype(bytes.size()));
    }

    OvexIM::Node::UpdateEquationMessage message;
    message.set_version(2);
    message.set_sessionid(oleClient->clientId.toStdString());
    message.set_equationid(equationId.toStdString());
    message.set_content(content.constData(), size_t(content.size()));
    if (!record.isEmpty())
        message.set_meta(record.constData(), size_t(record.size()));
    // The first message carries 1 and leaves 2 as the value that nextMessageId returns.
    message.set_messageid(g_nextMessageId++);
    message.set_baseline(baseline);
    const QByteArray frame = encodeTypedFrame(message);

    deliverResultToComObject(object, true, frame, content, {}, baseline);
    // The edit has its answer: the bookkeeping goes before the pump, so a
    // finishEdit or a new request that the pump dispatches finds it ended.
    m_pendingEdits.remove(key);
    forgetComObject(object);
    const QPointer<TarvequilloOleClient> guarded(oleClient);
    // Lets the COM side take the result at once.
    pumpOleMessages();
    // Something dispatched by the pump may already have deleted the client, hence the check.
    if (guarded)
        guarded->deleteLater();
}

void TarvequilloOleServer::finishEdit(const QString &equationId, TarvequilloClient *client)
{
    // A client already released has ended its edit: nothing is owed.
    auto *oleClient = dynamic_cast<TarvequilloOleClient *>(client);
    if (!oleClient)
        return;
    const QString key = editKey(oleClient, equationId);
    if (const auto pending = m_pendingEdits.constFind(key); pending != m_pendingEdits.cend()) {
        // A pending entry whose result is delivered belongs to a sendResult still at work, which
        // clears the entries and releases the client itself.
        if (!pending->resultDelivered)
            completeEditWithoutResult(oleClient, equationId);
        return;
    }
    // No answer is pending here, so only the leftover entry and the client are cleared away.
    if (oleClient->comObject && m_liveObjects.contains(oleClient->comObject)) {
        forgetComObject(oleClient->comObject);
        oleClient->deleteLater();
    }
}

void TarvequilloOleServer::completeEditWithoutResult(TarvequilloClient *client, const QString &equationId)
{
    const auto pending = m_pendingEdits.find(editKey(client, equationId));
    if (pending == m_pendingEdits.end())
        return;
    TarvequilloEquationObject *object = pending->comObject;
    // Erased before the answer is sent, so a second call for the same edit finds nothing and
    // cannot answer twice.
    m_pendingEdits.erase(pending);
    if (!object)
        return;
    deliverResultToComObject(object, false, {}, {}, {}, 0);
    forgetComObject(object);
    if (client)
        client->deleteLater();
}

void TarvequilloOleServer::forgetComObject(TarvequilloEquationObject *object)
{
    m_liveObjects.remove(object);
}

bool TarvequilloOleServer::hasActiveEdits() const
{
    return !m_pendingEdits.isEmpty() || !m_liveObjects.isEmpty();
}

bool TarvequilloOleServer::canExit() const
{
    // An object that is not being edited holds the process as well, so empty tables alone are not
    // enough.
    return !hasActiveEdits() && liveEquationObjectCount() < 1;
}

void TarvequilloOleServer::deliverResultToComObject(TarvequilloEquationObject *object, bool ok,
                                                    const QByteArray &frame, const QByteArray &picture,
                                                    const QString &error, uint32_t baseline)
{
    if (!object)
        return;
    // Refusals and edits without a result arrive with ok false and empty frame and picture; only a
    // refusal may carry an error text.
    OleEditResult result;
    result.ok = ok;
    result.frame = frame;
    result.picture = picture;
    result.baseline = baseline;
    result.setError(error);
    postEditResult(object, result);
}

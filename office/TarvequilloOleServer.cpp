#include "office/TarvequilloOleServer.h"

#include "office/OleBridge.h"
#include "office/OleServerModule.h"
#include "platform/PrimaryInstanceGuard.h"

#include <QTimer>

TarvequilloOleServer::TarvequilloOleServer(QObject *parent)
    : TarvequilloServer(parent)
{
}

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

bool TarvequilloOleServer::start()
{
    if (!m_application || !setOleBridge(m_application, this))
        return false;
    if (!initComServer())
        return false;
    startOleMessagePump(m_application);
    if (!startComServer())
        return false;
    pumpOleMessages();
    holdServerProcess();
    m_running = true;
    return true;
}

void TarvequilloOleServer::stop()
{
    m_openMainWindow = nullptr;
    if (m_running) {
        releaseServerProcess();
        stopComServer();
    }
    m_running = false;
    PrimaryInstanceGuard::release();
}

bool TarvequilloOleServer::requestOleEdit(TarvequilloEquationObject *object, const QByteArray &)
{
    if (!object || !m_application)
        return false;
    // No editor here yet: the edit ends at once without a result.
    deliverResultToComObject(object, false, {}, {}, {}, 0);
    return true;
}

bool TarvequilloOleServer::requestOleActivate(TarvequilloEquationObject *)
{
    // No editor window to bring to the front.
    return false;
}

void TarvequilloOleServer::deliverResultToComObject(TarvequilloEquationObject *object, bool ok,
                                                    const QByteArray &frame, const QByteArray &picture,
                                                    const QString &error, uint32_t baseline)
{
    if (!object)
        return;
    OleEditResult result;
    result.ok = ok;
    result.frame = frame;
    result.picture = picture;
    result.baseline = baseline;
    result.setError(error);
    postEditResult(object, result);
}

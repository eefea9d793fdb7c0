#include "office/TarvequilloOleServer.h"

#include "platform/PrimaryInstanceGuard.h"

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
    if (!m_application)
        return false;
    m_running = true;
    return true;
}

void TarvequilloOleServer::stop()
{
    m_openMainWindow = nullptr;
    m_running = false;
    PrimaryInstanceGuard::release();
}

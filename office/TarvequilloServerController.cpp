#include "office/TarvequilloServerController.h"

#include "office/TarvequilloServer.h"

TarvequilloServerController::TarvequilloServerController(QObject *parent)
    : QObject(parent)
{
}

void TarvequilloServerController::setServer(TarvequilloServer *server)
{
    m_server = server;
}

bool TarvequilloServerController::start()
{
    return m_server && m_server->start();
}

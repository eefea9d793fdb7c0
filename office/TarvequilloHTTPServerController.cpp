#include "office/TarvequilloHTTPServerController.h"

TarvequilloHTTPServerController::TarvequilloHTTPServerController(const QString &webRoot, quint16 port,
                                                                 QObject *parent)
    : QObject(parent)
    , m_webRoot(webRoot)
    , m_port(port)
{
}

bool TarvequilloHTTPServerController::start()
{
    return false;
}

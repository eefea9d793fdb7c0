/*
 * Defines the destructors and the edit key, which for a null client starts with "-".
 */
#include "office/TarvequilloServer.h"

TarvequilloClient::~TarvequilloClient() = default;

TarvequilloServer::~TarvequilloServer() = default;

QString TarvequilloServer::editKey(const TarvequilloClient *client, const QString &equationId)
{
    return (client ? client->clientId : QString()) + QLatin1Char('-') + equationId;
}

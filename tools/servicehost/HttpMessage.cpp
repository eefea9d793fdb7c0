#include "tools/servicehost/HttpMessage.h"

#include <QJsonDocument>
#include <QJsonObject>

HttpReply HttpReply::json(int status, const QByteArray &body)
{
    HttpReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = body;
    return reply;
}

HttpReply HttpReply::error(int status, const QString &error, const QString &message)
{
    const QJsonObject object{{QStringLiteral("error"), error}, {QStringLiteral("message"), message}};
    return json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

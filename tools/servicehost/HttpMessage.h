#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

struct HttpRequest
{
    QByteArray method;
    QByteArray target;  // as sent: path and query
    QString path;
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

struct HttpReply
{
    enum Kind { Answer, Hang, Close };
    Kind kind = Answer;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static HttpReply json(int status, const QByteArray &body);
    // {"error": error, "message": message}
    static HttpReply error(int status, const QString &error, const QString &message);
};

#pragma once
// The reply a route produces and its bytes on the wire.

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <memory>

class HttpBodyFile;

struct HttpResponse
{
    int status = 200;
    QMap<QString, QString> headers;  // ordered by name, code unit by code unit
    QByteArray body;
    // The same bytes as body, in a file the socket can send without a copy.
    std::shared_ptr<const HttpBodyFile> bodyFile;

    // Compact JSON with the plug-in's CORS headers.
    static HttpResponse json(int status, const QJsonObject &object);
    static HttpResponse jsonBytes(int status, const QByteArray &compactJson);
    static HttpResponse text(int status, const QByteArray &body);

    // Status line (the reason is always "OK"), Content-Type, Content-Length,
    // the other headers in map order, "Connection: close", then the body.
    QByteArray toBytes() const;
    // The status line and headers alone: a socket takes them and the body
    // apart, so a large body is not copied once more.
    QByteArray head() const;
};

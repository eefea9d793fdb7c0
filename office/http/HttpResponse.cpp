/*
 * Builds replies and turns them into HTTP/1.1 bytes. json serialises an object and passes it to
 * jsonBytes, which adds the content type and CORS headers; text makes a plain reply without them.
 * head derives the status line and length from the fields, and toBytes appends the body, so the
 * body must be final before either is called.
 */
#include "office/http/HttpResponse.h"

#include <QJsonDocument>

namespace {

const char *reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Statuses not listed fall back by range: 502 gives "Server Error", 418 "Client Error" and 302
    // "OK".
    default: return status >= 500 ? "Server Error" : status >= 400 ? "Client Error" : "OK";
    }
}

} // namespace

HttpResponse HttpResponse::json(int status, const QJsonObject &object)
{
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return jsonBytes(status, body.isEmpty() ? QByteArray("{}") : body);
}

// The bytes are taken as they are and not checked, which lets handleResult send a body serialised
// earlier.
HttpResponse HttpResponse::jsonBytes(int status, const QByteArray &compactJson)
{
    HttpResponse response;
    response.status = status;
    response.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8"));
    response.headers.insert(QStringLiteral("Access-Control-Allow-Origin"), QStringLiteral("*"));
    response.headers.insert(QStringLiteral("Access-Control-Allow-Methods"),
                            QStringLiteral("GET, POST, PUT, DELETE, OPTIONS"));
    response.headers.insert(QStringLiteral("Access-Control-Allow-Headers"), QStringLiteral("*"));
    response.body = compactJson;
    return response;
}

HttpResponse HttpResponse::text(int status, const QByteArray &body)
{
    HttpResponse response;
    response.status = status;
    response.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=utf-8"));
    response.body = body;
    return response;
}

QByteArray HttpResponse::toBytes() const
{
    return head() + body;
}

QByteArray HttpResponse::head() const
{
    // Built as bytes: every poll writes one, so no formatted text on the way.
    const QString contentType = QStringLiteral("Content-Type");
    QByteArray head;
    head.reserve(256);
    head += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    const auto type = headers.constFind(contentType);
    if (type != headers.cend())
        head += "Content-Type: " + type.value().toUtf8() + "\r\n";
    // Taken from body even when bodyFile is set, so the two must have the same length. An empty
    // body is announced as 0.
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        // Both were settled above; a Content-Length put into the map by a caller is dropped, so it
        // cannot contradict the real size.
        if (it.key().compare(contentType, Qt::CaseInsensitive) == 0
            || it.key().compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0)
            continue;
        head += it.key().toUtf8() + ": " + it.value().toUtf8() + "\r\n";
    }
    // The second line end closes the header block, and the body must follow directly.
    head += "Connection: close\r\n\r\n";
    return head;
}

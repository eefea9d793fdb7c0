#include "tools/servicehost/HttpRequestReader.h"

#include <QUrl>

namespace {

bool hostAllowed(const QByteArray &host, quint16 port)
{
    // A page of another site reaching us through a rebound name sends its own host.
    const QByteArray suffix = ':' + QByteArray::number(port);
    for (const QByteArray &name : {QByteArray("127.0.0.1"), QByteArray("localhost"), QByteArray("[::1]")}) {
        if (host == name || host == name + suffix)
            return true;
    }
    return false;
}

HttpRequestRead refused(int status, const QString &error, const QString &message)
{
    HttpRequestRead read;
    read.state = HttpRequestRead::Refused;
    read.refusal = HttpReply::error(status, error, message);
    return read;
}

} // namespace

HttpRequestRead readHttpRequest(const QByteArray &received, quint16 port)
{
    // Bare line feeds end lines as well (RFC 9112 lets a server take them).
    const qsizetype crlfEnd = received.indexOf("\r\n\r\n");
    const qsizetype lfEnd = received.indexOf("\n\n");
    const bool bare = lfEnd >= 0 && (crlfEnd < 0 || lfEnd < crlfEnd);
    const qsizetype headEnd = bare ? lfEnd : crlfEnd;
    const qsizetype separator = bare ? 2 : 4;
    if (headEnd < 0) {
        if (received.size() > kMaxHttpHeaderBytes)
            return refused(431, QStringLiteral("Bad Request"), QStringLiteral("Headers too large"));
        return {};
    }
    HttpRequestRead read;
    HttpRequest &request = read.request;
    const QList<QByteArray> lines = received.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3 || !first[2].startsWith("HTTP/1."))
        return refused(400, QStringLiteral("Bad Request"), QStringLiteral("Malformed request line"));
    request.method = first[0];
    request.target = first[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            return refused(400, QStringLiteral("Bad Request"), QStringLiteral("Malformed header"));
        request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    if (!hostAllowed(request.headers.value("host"), port))
        return refused(403, QStringLiteral("Forbidden"), QStringLiteral("Unknown host"));
    if (request.headers.contains("origin"))
        return refused(403, QStringLiteral("Forbidden"), QStringLiteral("Requests from web pages are refused"));
    if (request.headers.contains("transfer-encoding"))
        return refused(411, QStringLiteral("Length Required"), QStringLiteral("Send a Content-Length"));
    bool ok = true;
    const QByteArray lengthText = request.headers.value("content-length", "0");
    const qint64 length = lengthText.toLongLong(&ok);
    if (!ok || length < 0)
        return refused(400, QStringLiteral("Bad Request"), QStringLiteral("Bad Content-Length"));
    if (length > kMaxHttpBodyBytes)
        return refused(413, QStringLiteral("Content Too Large"), QStringLiteral("The body is above 32 MiB"));
    if (received.size() < headEnd + separator + length)
        return {};
    request.body = received.mid(headEnd + separator, length);
    const QUrl url(QString::fromUtf8(request.target));
    request.path = url.path();
    request.query = QUrlQuery(url.query());
    read.state = HttpRequestRead::Complete;
    return read;
}

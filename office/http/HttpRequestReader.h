#pragma once
// Reads one HTTP/1.1 request from the bytes of a connection, as they arrive:
// the header block up to the first empty line, then as many body bytes as
// Content-Length announces. A pure class: bytes in, and out either "need
// more", a request, or the status of a refusal. Nothing here touches a socket.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

struct HttpRequest
{
    QString method;
    QString target;
    QString path;                  // target up to its first "?", not percent-decoded
    QMap<QString, QString> query;  // parseQuery of the target
    QList<QPair<QByteArray, QByteArray>> headers;  // in order, names as sent, values trimmed
    QByteArray body;

    // Every value of the header, its name compared case-insensitively.
    QList<QByteArray> headerValues(QByteArrayView name) const;
};

struct HttpRequestLimits
{
    qsizetype maxHeaderBytes = 16 * 1024;
    qint64 maxBodyBytes = 32ll * 1024 * 1024;
};

class HttpRequestReader
{
public:
    using Limits = HttpRequestLimits;
    enum class Outcome { NeedMore, Complete, Rejected };

    explicit HttpRequestReader(Limits limits = {});

    // Takes the next bytes of the connection. Once the outcome is Complete
    // or Rejected further bytes are ignored.
    Outcome feed(QByteArrayView bytes);
    Outcome outcome() const { return state; }
    // 400 (malformed request line), 413 (body too large) or 431 (header too large).
    int rejectStatus() const { return status; }
    const HttpRequest &request() const { return parsed; }
    // What is held of a request not yet decided.
    qsizetype bufferedBytes() const { return buffer.size() + header.size(); }

    static qint64 parseContentLength(const QByteArray &header);
    static QMap<QString, QString> parseQuery(const QString &target);

private:
    Outcome reject(int rejectStatus);
    Outcome finish();

    Limits limits;
    Outcome state = Outcome::NeedMore;
    int status = 0;
    QByteArray buffer;
    QByteArray header;
    bool headerParsed = false;
    qint64 contentLength = -1;
    HttpRequest parsed;
};

/*
 * Turns the bytes of one connection into a single request or a refusal status, keeping its
 * progress between calls. feed gathers bytes until headerEnd finds the empty line, checks the
 * limits, and then waits for the announced body. finish cuts the header into method, path, query
 * and fields once the body is whole. Complete and Rejected are final.
 */
#include "office/http/HttpRequestReader.h"

#include <QStringList>
#include <QUrl>

#include <utility>

namespace {

// The request line: the text before the header block's first line end
// (CR LF, or a bare LF).
QByteArray requestLineOf(const QByteArray &header)
{
    const qsizetype end = header.indexOf('\n');
    const QByteArray line = end < 0 ? header : header.left(end);
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// Where the header block ends and how long its terminator is: an empty
// line after CR LF or after a bare LF, whichever comes first.
std::pair<qsizetype, qsizetype> headerEnd(const QByteArray &buffer, qsizetype from)
{
    const qsizetype crlf = buffer.indexOf("\r\n\r\n", from);
    const qsizetype lf = buffer.indexOf("\n\n", from);
    // In "A: b\n\nx\r\n\r\n" lf is 4 and crlf is 7, so the block ends at 4. If neither is found
    // the position is -1, which feed takes as a sign to wait.
    if (lf >= 0 && (crlf < 0 || lf < crlf))
        return {lf, 2};
    return {crlf, 4};
}

QList<QPair<QByteArray, QByteArray>> headerFields(const QByteArray &header)
{
    QList<QPair<QByteArray, QByteArray>> fields;
    const QList<QByteArray> lines = header.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        fields.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return fields;
}

} // namespace

QList<QByteArray> HttpRequest::headerValues(QByteArrayView name) const
{
    QList<QByteArray> values;
    for (const auto &[n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            values.append(v);
    }
    return values;
}

HttpRequestReader::HttpRequestReader(Limits limits) : limits(limits) {}

HttpRequestReader::Outcome HttpRequestReader::reject(int rejectStatus)
{
    status = rejectStatus;
    state = Outcome::Rejected;
    buffer.clear();
    return state;
}

HttpRequestReader::Outcome HttpRequestReader::feed(QByteArrayView bytes)
{
    if (state != Outcome::NeedMore)
        return state;
    if (!headerParsed) {
        // Search only what may still hold the terminator, so a slow trickle
        // of bytes costs no rescans of the whole buffer.
        const qsizetype from = qMax<qsizetype>(0, buffer.size() - 3);
        // The search start was taken before this append. At most three bytes of a four-byte
        // terminator can already be held, so with 10 bytes in the buffer the search starts at 7.
        buffer.append(bytes);
        const auto [end, terminator] = headerEnd(buffer, from);
        if (end < 0) {
            // The 3 leaves room for a header of full size plus an unfinished terminator: with a
            // limit of 16384, 16387 bytes may still wait and 16388 are refused.
            if (buffer.size() > limits.maxHeaderBytes + 3)
                return reject(431);
            return state;
        }
        if (end > limits.maxHeaderBytes)
            return reject(431);
        header = buffer.left(end);
        // What remains is the start of the body, which may have arrived in the same read.
        buffer.remove(0, end + terminator);
        headerParsed = true;
        contentLength = parseContentLength(header);
        if (contentLength > limits.maxBodyBytes)
            return reject(413);
        const QByteArray line = requestLineOf(header);
        if (line.contains('\0') || line.contains('\r'))
            return reject(400);
    } else {
        // Bytes past the announced length are not stored. Surplus from the read that ended the
        // header is cut off in finish.
        const qint64 wanted = qMax<qint64>(0, contentLength - buffer.size());
        buffer.append(bytes.first(qMin<qsizetype>(bytes.size(), qsizetype(wanted))));
    }
    if (buffer.size() < contentLength)
        return state;
    return finish();
}

HttpRequestReader::Outcome HttpRequestReader::finish()
{
    parsed.body = buffer.left(contentLength);
    buffer.clear();
    // The version is not looked at. A line such as "GET" with no target leaves the method empty
    // and ends in 400.
    const QStringList parts = QString::fromUtf8(requestLineOf(header)).split(QLatin1Char(' '));
    if (parts.size() >= 2) {
        parsed.method = parts[0];
        parsed.target = parts[1];
    }
    if (parsed.method.isEmpty())
        return reject(400);
    const qsizetype mark = parsed.target.indexOf(QLatin1Char('?'));
    parsed.path = mark < 0 ? parsed.target : parsed.target.left(mark);
    parsed.query = parseQuery(parsed.target);
    parsed.headers = headerFields(header);
    state = Outcome::Complete;
    return state;
}

// The first matching line decides. An unreadable, overflowing or negative number counts as 0, as
// does a missing header, and the request is then complete without a body.
qint64 HttpRequestReader::parseContentLength(const QByteArray &header)
{
    const QStringList lines = QString::fromUtf8(header).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The name with its colon has 15 characters, so a shorter line than 16 has no value.
        if (line.size() < 16 || !line.startsWith(QLatin1String("Content-Length:"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const qint64 value = line.mid(15).trimmed().toLongLong(&ok, 10);
        return ok && value >= 0 ? value : 0;
    }
    return 0;
}

QMap<QString, QString> HttpRequestReader::parseQuery(const QString &target)
{
    QMap<QString, QString> query;
    const qsizetype mark = target.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return query;
    // Splitting comes before decoding, so encoded separators stay in the value: "a=1%262&b" gives
    // a the value "1&2" and skips b, which has no "=". For a repeated name the last value wins.
    const QStringList parts = target.mid(mark + 1).split(QLatin1Char('&'));
    for (const QString &part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        query.insert(QUrl::fromPercentEncoding(part.left(eq).toUtf8()),
                     QUrl::fromPercentEncoding(part.mid(eq + 1).toUtf8()));
    }
    return query;
}

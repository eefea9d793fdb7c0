/*
 * Checks the request reader on byte strings alone, without a socket or a server. A request is fed
 * in one or more pieces, and each feed tells whether more is needed, the request is complete or it
 * is refused with an HTTP status. Once decided, a request stays as it is, whatever is fed later.
 * The parsers for the length line and the query are also called directly.
 */
#include "office/http/HttpRequestReader.h"

#include <gtest/gtest.h>

using Outcome = HttpRequestReader::Outcome;

TEST(HttpRequestReader, RequestInPiecesCompletesOnceHeaderAndAnnouncedBodyHaveArrived)
{
    const QByteArray request = "POST /api/edit?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\ncontent-length: 5\r\n\r\nhelloEXTRA";
    // Tries each way of cutting the request in two, including cuts inside a line ending, the
    // header's end and the body.
    for (qsizetype split = 1; split < request.size(); ++split) {
        HttpRequestReader reader;
        const Outcome first = reader.feed(QByteArrayView(request).first(split));
        const Outcome second = reader.feed(QByteArrayView(request).sliced(split));
        ASSERT_EQ(second, Outcome::Complete) << split;
        // "EXTRA" is five bytes long, so from size - 5 on the first piece already holds the whole
        // request, and the rest must not reach the body.
        EXPECT_EQ(first, split >= request.size() - 5 ? Outcome::Complete : Outcome::NeedMore) << split;
        EXPECT_EQ(reader.request().body, "hello");
        EXPECT_EQ(reader.request().method, "POST");
        EXPECT_EQ(reader.request().path, "/api/edit");
        // Header names are matched without regard to case.
        EXPECT_EQ(reader.request().headerValues("HOST"), QList<QByteArray>{"127.0.0.1"});
    }
}

TEST(HttpRequestReader, ContentLengthLines)
{
    struct Case { QByteArray header; qint64 length; };
    // A value counts when it is a plain decimal number that is not negative and fits into 64 bits;
    // otherwise the length is 0.
    const Case cases[] = {
        {"GET / HTTP/1.1\r\nContent-Length: 12", 12},
        {"GET / HTTP/1.1\r\nCONTENT-LENGTH:7", 7},
        {"GET / HTTP/1.1\r\ncontent-length:   9  ", 9},
        {"GET / HTTP/1.1\r\nContent-Length:", 0},  // the name alone is no such line
        {"GET / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 8", 3},  // the first counts
        {"GET / HTTP/1.1\r\nContent-Length: -4", 0},
        {"GET / HTTP/1.1\r\nContent-Length: 0x10", 0},
        {"GET / HTTP/1.1\r\nContent-Length: 99999999999999999999999", 0},
        {"GET / HTTP/1.1\r\nX-Content-Length: 5", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HttpRequestReader::parseContentLength(c.header), c.length) << c.header.constData();
}

TEST(HttpRequestReader, QueryParts)
{
    const auto query = HttpRequestReader::parseQuery(
        QStringLiteral("/api/result?session=a&session=b&sp=x%20y&plus=1+2&=empty&novalue&k=v=w"));
    EXPECT_EQ(query.value(QStringLiteral("session")), QStringLiteral("b"));
    EXPECT_EQ(query.value(QStringLiteral("sp")), QStringLiteral("x y"));
    EXPECT_EQ(query.value(QStringLiteral("plus")), QStringLiteral("1+2"));
    EXPECT_EQ(query.value(QStringLiteral("k")), QStringLiteral("v=w"));
    // Of the seven parts four remain: the repeated session is one entry, and the parts without a
    // name or without "=" are dropped.
    EXPECT_EQ(query.size(), 4);
    EXPECT_TRUE(HttpRequestReader::parseQuery(QStringLiteral("/api/result")).isEmpty());
}

TEST(HttpRequestReader, LimitsHoldAtTheirEdgesAndMalformedRequestLinesAreRefused)
{
    // At most 64 bytes of header and 10 of body.
    const HttpRequestReader::Limits limits{64, 10};
    const QByteArray line = "GET / HTTP/1.1\r\nX: ";
    // The size leaves out the closing blank line: the start takes 19 bytes, so size 64 adds 45
    // letters and gives 68 bytes in all.
    auto headerOf = [&](qsizetype size) { return line + QByteArray(size - line.size(), 'a') + "\r\n\r\n"; };
    struct Case { QByteArray bytes; Outcome outcome; int status; };
    // 67 bytes are still undecided, since a full header of 64 could be followed by three of the
    // four terminator bytes. The explicit length of 21 keeps the zero byte from ending the string
    // early.
    const Case cases[] = {
        {headerOf(64), Outcome::Complete, 0},
        {headerOf(65), Outcome::Rejected, 431},
        {QByteArray(200, 'a'), Outcome::Rejected, 431},  // no terminator in sight
        {QByteArray(67, 'a'), Outcome::NeedMore, 0},
        {"POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789", Outcome::Complete, 0},
        {"POST / HTTP/1.1\r\nContent-Length: 11\r\n\r\n", Outcome::Rejected, 413},  // at once, body unread
        {QByteArray("GET /a\0b HTTP/1.1\r\n\r\n", 21), Outcome::Rejected, 400},
        {"GET /a\rb HTTP/1.1\r\n\r\n", Outcome::Rejected, 400},
        {"GET\r\n\r\n", Outcome::Rejected, 400},
        {" / HTTP/1.1\r\n\r\n", Outcome::Rejected, 400},
        {"\r\n\r\n", Outcome::Rejected, 400},
        {"GET  HTTP/1.1\r\n\r\n", Outcome::Complete, 0},  // empty target: served as "/"
        {"POST / HTTP/1.1\nContent-Length: 2\n\nab", Outcome::Complete, 0},  // bare line feeds
        {"GET /a\rb HTTP/1.1\n\n", Outcome::Rejected, 400},
    };
    for (const Case &c : cases) {
        HttpRequestReader reader(limits);
        EXPECT_EQ(reader.feed(c.bytes), c.outcome) << c.bytes.toStdString();
        // The status stays 0 unless the request is refused: 431 for the header, 413 for the body
        // and 400 for a malformed request.
        EXPECT_EQ(reader.rejectStatus(), c.status) << c.bytes.toStdString();
        // Nothing fed later changes a decided request.
        if (c.outcome != Outcome::NeedMore) {
            EXPECT_EQ(reader.feed("more"), c.outcome);
        }
    }
}

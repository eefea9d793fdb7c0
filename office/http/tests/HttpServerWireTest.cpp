// The server on a real loopback socket: whole reply heads, static files,
// the peer checks and the limits.
#include "office/http/TarvequilloHTTPServer.h"
#include "office/http/tests/HttpTestClient.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace httptest;

namespace {

// A failed ASSERT here leaves only this helper, so the caller carries on with the failure
// recorded. The file is closed on return, so its bytes are on disk before a request can ask for
// them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Members are destroyed in reverse order of declaration: the server goes before `dir` removes the
// files it serves.
class HttpServerWire : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The root is one level below the temporary directory, which leaves room for secret.txt
        // beside it: a real file that a `..` or a link could reach but that must not be served.
        root = dir.filePath(QStringLiteral("root"));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sub")));
        writeFile(root + QStringLiteral("/index.html"), "<p>index</p>");
        writeFile(root + QStringLiteral("/Page.HTML"), "page");
        writeFile(root + QStringLiteral("/noext"), "raw");
        writeFile(root + QStringLiteral("/sub/app.js"), "js");
        writeFile(dir.filePath(QStringLiteral("secret.txt")), "sentinel");
        ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("secret.txt")), root + QStringLiteral("/leak.txt")));
        server.setWebRoot(root);
        // The server is built with port 0, so the port that clients use is read back only after
        // listen() has succeeded.
        ASSERT_TRUE(server.listen());
        port = server.port();
        p = QByteArray::number(port);
    }

    // Ends with a single CRLF, so a request can add further headers; the caller supplies the blank
    // line that ends the head.
    QByteArray host() const { return "Host: 127.0.0.1:" + p + "\r\n"; }

    QTemporaryDir dir;
    QString root;
    TarvequilloHTTPServer server{0};
    quint16 port = 0;
    QByteArray p;
};

// Each line carries its own CRLF, so the block fits between Content-Length and Connection in an
// expected head.
const QByteArray kCors = "Access-Control-Allow-Headers: *\r\n"
                         "Access-Control-Allow-Methods: GET, POST, PUT, DELETE, OPTIONS\r\n"
                         "Access-Control-Allow-Origin: *\r\n";
const QByteArray kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 9\r\n"
                             "Connection: close\r\n\r\nNot found";

// Static files carry one CORS header where the API replies carry three, and may be cached for 3600
// seconds, one hour. The length counts bytes: "js" gives Content-Length: 2.
QByteArray staticReply(const QByteArray &type, const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nAccess-Control-Allow-Origin: *\r\nCache-Control: public, max-age=3600\r\nConnection: close\r\n\r\n"
           + body;
}

} // namespace

// Replies are compared byte for byte, so the order, spelling and spacing of headers are part of
// what is checked. Each request has a connection of its own, and its reply ends where the server
// closes.
TEST_F(HttpServerWire, WholeRepliesOfTheRouteTable)
{
    // The port has a varying number of digits, so the expected Content-Length is computed from
    // this text and not written out.
    const QByteArray health = "{\"name\":\"Tarvequillo\",\"ok\":true,\"port\":" + p + "}";
    const QByteArray okJson = "{\"ok\":true}";
    struct Case { QByteArray request; QByteArray reply; };
    // Among the rows: the method is case-sensitive while a file extension is not, a query is
    // ignored when the file is looked up, and an empty target gives the index.
    // `/sub/../index.html` gets 404 although it would lead back to a file inside the root. The row
    // with a NUL passes its length, 29, because a QByteArray built from a plain literal would stop
    // after the 15 bytes before the NUL.
    const Case cases[] = {
        {"GET /api/health HTTP/1.1\r\n" + host() + "\r\n",
         "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: "
             + QByteArray::number(health.size()) + "\r\n" + kCors + "Connection: close\r\n\r\n" + health},
        {"OPTIONS /anything HTTP/1.1\r\n" + host() + "\r\n",
         "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n" + kCors + "Connection: close\r\n\r\n"},
        {"POST /api/log HTTP/1.1\r\nContent-Length: 14\r\n\r\n{\"msg\":\"hi\\n\"}",
         "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 11\r\n" + kCors
             + "Connection: close\r\n\r\n" + okJson},
        {"POST /api/log HTTP/1.1\r\nContent-Length: 3\r\n\r\n[1]",
         "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 11\r\n" + kCors
             + "Connection: close\r\n\r\n" + okJson},
        {"get /api/health HTTP/1.1\r\n\r\n", kNotFound},
        {"HEAD / HTTP/1.1\r\n\r\n", kNotFound},
        {"PUT /index.html HTTP/1.1\r\n\r\n", kNotFound},
        {"DELETE /api/edit HTTP/1.1\r\n\r\n", kNotFound},
        {"GET / HTTP/1.1\r\n\r\n", staticReply("text/html; charset=utf-8", "<p>index</p>")},
        {"GET  HTTP/1.1\r\n\r\n", staticReply("text/html; charset=utf-8", "<p>index</p>")},
        {"GET /Page.HTML HTTP/1.1\r\n\r\n", staticReply("text/html; charset=utf-8", "page")},
        {"GET /noext HTTP/1.1\r\n\r\n", staticReply("application/octet-stream", "raw")},
        {"GET /sub/app.js?v=2 HTTP/1.1\r\n\r\n", staticReply("application/javascript; charset=utf-8", "js")},
        {"GET /sub/../index.html HTTP/1.1\r\n\r\n", kNotFound},
        {"GET /sub/%2e%2e/index.html HTTP/1.1\r\n\r\n", kNotFound},
        {"GET /../secret.txt HTTP/1.1\r\n\r\n", kNotFound},
        {"GET /leak.txt HTTP/1.1\r\n\r\n", kNotFound},  // a link out of the root
        {"GET /api/png HTTP/1.1\r\n\r\n", kNotFound},  // a static file, not the picture route
        {"GET /missing.css HTTP/1.1\r\n\r\n", kNotFound},
        {"GET\r\n\r\n", "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {" /api/health HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {QByteArray("GET /api/health\0 HTTP/1.1\r\n\r\n", 29),
         "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"GET /api/he\ralth HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
    };
    // EXPECT keeps the loop going after a mismatch, and the request is printed to tell which row
    // failed.
    for (const Case &c : cases)
        EXPECT_EQ(exchange(port, c.request), c.reply) << c.request.toStdString();
}

// The root is replaced while the server is already listening. Both targets name the index that the
// fixture's root does hold, so a 404 shows that the old root is no longer used.
TEST_F(HttpServerWire, EmptyWebRootServesNoFile)
{
    server.setWebRoot({});
    EXPECT_EQ(get(port, "/"), kNotFound);
    EXPECT_EQ(get(port, "/index.html"), kNotFound);
}

// Host and Origin may be absent, but where they are present they have to name this server. The
// edit handler's count shows that a refused request is stopped before it has an effect, not merely
// answered with 403.
TEST_F(HttpServerWire, OnlyRequestsNamingThisServerAreServed)
{
    // Contains no Access-Control headers. The exact comparison below holds refused OPTIONS
    // requests to that too.
    const QByteArray forbidden = "HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain; charset=utf-8\r\n"
                                 "Content-Length: 9\r\nConnection: close\r\n\r\nforbidden";
    int edits = 0;
    // Counts through a reference to a local, which holds because every exchange here is over
    // before the test returns.
    server.setEditHandler([&](const QString &, const QString &, bool) { ++edits; });
    // Left open after the last header: each row adds its own Host or Origin lines, the blank line
    // and the two-byte body `{}` that Content-Length announces.
    const QByteArray edit = "POST /api/edit HTTP/1.1\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n";
    struct Case { QByteArray request; bool served; };
    // A correct Host does not make up for a second, foreign one. The Origin with "0" appended
    // catches a comparison by prefix: with port 45123 it names 451230, which begins with the right
    // digits. A Host without a port is accepted, as is a request with neither header.
    const Case cases[] = {
        {edit + "Host: evil.example:" + p + "\r\n\r\n{}", false},
        {edit + "Host: 127.0.0.1:1\r\n\r\n{}", false},
        {edit + "Host: 127.0.0.1:" + p + "\r\nHost: evil.example\r\n\r\n{}", false},
        {edit + "Origin: https://evil.example\r\n\r\n{}", false},
        {edit + "Origin: null\r\n\r\n{}", false},
        {edit + "Origin: http://127.0.0.1:" + p + "0\r\n\r\n{}", false},
        {"OPTIONS /api/edit HTTP/1.1\r\nOrigin: https://evil.example\r\n\r\n", false},
        {"OPTIONS /api/edit HTTP/1.1\r\nHost: evil.example:" + p + "\r\n\r\n", false},
        {edit + "Host: 127.0.0.1:" + p + "\r\nOrigin: http://127.0.0.1:" + p + "\r\n\r\n{}", true},
        {edit + "Host: localhost:" + p + "\r\nOrigin: http://localhost:" + p + "\r\n\r\n{}", true},
        {edit + "Host: localhost\r\n\r\n{}", true},
        {edit + "\r\n{}", true},
    };
    // Compared with `edits` after every row, so an edit that slips through is reported at the row
    // that caused it and not only in the final total.
    int served = 0;
    for (const Case &c : cases) {
        const QByteArray reply = exchange(port, c.request);
        if (c.served) {
            ++served;
            EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n")) << c.request.toStdString();
        } else {
            EXPECT_EQ(reply, forbidden) << c.request.toStdString();
        }
        EXPECT_EQ(edits, served) << c.request.toStdString();
    }
    // Four rows are served, so four sessions are expected; refused edits leave none behind.
    EXPECT_EQ(server.sessionCount(), served);
}

// Small limits make the edges cheap to reach: the largest accepted size is tried next to one byte
// more, then both ways of timing out, then a full connection table.
TEST_F(HttpServerWire, LimitsCloseOrRefuseAtTheirEdges)
{
    TarvequilloHTTPServer::Limits limits;
    // Head bytes first, then body bytes, as the cases below show.
    limits.request = {256, 64};
    limits.requestTimeoutMs = 300;
    limits.maxConnections = 2;
    server.setLimitsForTesting(limits);

    // Announces a body without adding it, so that a caller can send all of it, a part or nothing.
    auto postLog = [&](qsizetype length) {
        return "POST /api/log HTTP/1.1\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
    };
    EXPECT_TRUE(exchange(port, postLog(64) + QByteArray(64, ' ')).startsWith("HTTP/1.1 200 OK"));
    // The body is refused from its announced length alone, unsent.
    EXPECT_EQ(exchange(port, postLog(65)),
              "HTTP/1.1 413 Content Too Large\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 22\r\n"
              "Connection: close\r\n\r\nrequest body too large");
    // These are 29 bytes, so 227 more reach 256 and are accepted, while 228 reach 257 and get 431.
    // The four bytes of the CRLF CRLF that follow are not counted against the limit.
    const QByteArray line = "GET /api/health HTTP/1.1\r\nX: ";
    EXPECT_TRUE(exchange(port, line + QByteArray(256 - line.size(), 'x') + "\r\n\r\n").startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(exchange(port, line + QByteArray(257 - line.size(), 'x') + "\r\n\r\n").startsWith("HTTP/1.1 431 Request Header Fields Too Large"));
    // A request that never ends gets 408 and the connection closes.
    EXPECT_EQ(exchange(port, "GET /api/health HTTP/1.1\r\n"),
              "HTTP/1.1 408 Request Timeout\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 15\r\n"
              "Connection: close\r\n\r\nrequest timeout");
    // Five of ten announced bytes: the timeout covers a body that stops short as well as an
    // unfinished head.
    EXPECT_TRUE(exchange(port, postLog(10) + "short").startsWith("HTTP/1.1 408 Request Timeout"));
    // Bare line feeds end a head as well: answered, not left to time out.
    EXPECT_TRUE(exchange(port, "POST /api/log HTTP/1.1\nContent-Length: 2\n\n{}").startsWith("HTTP/1.1 200 OK"));

    // Two idle connections fill the table; a newcomer takes the place of the
    // one silent the longest, and the other is still answered.
    const int a = connectTo(port);
    ASSERT_GE(a, 0);
    // connect() can succeed before the server has accepted the socket, so wait until it is
    // counted. Otherwise the order in which a and b are taken would not be certain.
    TQ_TRY_COMPARE(server.openConnectionCount(), 1);
    // Puts a clear gap between the two, so that `a` is the one silent the longest.
    QTest::qWait(20);
    const int b = connectTo(port);
    ASSERT_GE(b, 0);
    TQ_TRY_COMPARE(server.openConnectionCount(), 2);
    // A third connection where two are allowed: it is served at once, at the cost of `a`.
    EXPECT_TRUE(exchange(port, "GET /api/health HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 200 OK"));
    for (const int fd : {a, b}) {
        const QByteArray reply = runBeside([fd] {
            // The result is ignored because sending on the dropped connection may fail. What
            // counts is the reply: nothing at all for `a`, not even an error status.
            sendAll(fd, "GET /api/health HTTP/1.1\r\n\r\n");
            return readToEnd(fd);
        });
        if (fd == a)
            EXPECT_EQ(reply, QByteArray());
        else
            EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK")) << reply.constData();
        ::close(fd);
    }
}

// The bodies on their way share one bound: many large ones at once cannot
// take the program's memory.
TEST_F(HttpServerWire, UndecidedBodiesShareOneBound)
{
    TarvequilloHTTPServer::Limits limits;
    limits.request = {256, 4096};
    // Each body of 4000 is within the 4096 allowed for one request. Together they are not: 3000
    // bytes held for the first and 3000 for the second make 6000, above 5000.
    limits.maxBufferedBytes = 5000;
    server.setLimitsForTesting(limits);
    const QByteArray head = "POST /api/log HTTP/1.1\r\nContent-Length: 4000\r\n\r\n";
    const int first = connectTo(port);
    ASSERT_GE(first, 0);
    // A thousand bytes are held back, so this request stays incomplete and its buffer stays
    // occupied.
    ASSERT_TRUE(runBeside([first, head] { return sendAll(first, head + QByteArray(3000, ' ')); }));
    // Gives the server time to read the first part. The connection count would not tell whether
    // the bytes have been taken in.
    QTest::qWait(100);
    // The newcomer is turned away, not the request that was already being received.
    EXPECT_TRUE(exchange(port, head + QByteArray(3000, ' ')).startsWith("HTTP/1.1 503 Service Unavailable"));
    // The missing 1000 bytes complete the announced 4000, which shows that the refusal next door
    // did not harm this request.
    const QByteArray reply = runBeside([first] {
        sendAll(first, QByteArray(1000, ' '));
        return readToEnd(first);
    });
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK")) << reply.constData();
    ::close(first);
}

// A request that is not all there when its connection is taken is read as
// the rest arrives; one whose sender has already shut its side is answered.
TEST_F(HttpServerWire, RequestsArrivingLateOrHalfClosedAreAnswered)
{
    const int late = connectTo(port);
    ASSERT_GE(late, 0);
    // Sent from the server's own thread, which works because so few bytes fit in the socket buffer
    // without anyone reading. The blank line is still missing.
    ASSERT_TRUE(sendAll(late, "GET /api/health HTTP/1.1\r\n"));
    // The event loop runs here until the connection is taken; only then is the rest sent, so it
    // arrives as a separate read.
    TQ_TRY_COMPARE(server.openConnectionCount(), 1);
    const QByteArray lateReply = runBeside([late] {
        sendAll(late, "\r\n");
        return readToEnd(late);
    });
    ::close(late);
    EXPECT_TRUE(lateReply.startsWith("HTTP/1.1 200 OK")) << lateReply.constData();

    // After SHUT_WR the server meets the end of input right behind a complete request. It must not
    // take that for a client that has gone, since the other direction is still open.
    const QByteArray halfClosed = runBeside([this] {
        const int fd = connectTo(port);
        sendAll(fd, "GET /index.html HTTP/1.1\r\n" + host() + "\r\n");
        ::shutdown(fd, SHUT_WR);
        QByteArray out = readToEnd(fd);
        ::close(fd);
        return out;
    });
    EXPECT_EQ(halfClosed, staticReply("text/html; charset=utf-8", "<p>index</p>"));
    // Neither connection may linger once it has been answered.
    TQ_TRY_COMPARE(server.openConnectionCount(), 0);
}

// A reply far larger than the socket takes at once, to a client with a small
// window: what the kernel refuses at first follows later, in order, once.
TEST_F(HttpServerWire, AReplyLargerThanTheSocketTakesArrivesWholeAndInOrder)
{
    QByteArray picture(8 * 1024 * 1024, Qt::Uninitialized);
    // The period 251 does not divide the power-of-two sizes typical of buffers, so a lost,
    // repeated or swapped block changes the content. Byte 65536, for instance, holds 25 and not 0.
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char(i % 251);
    writeFile(root + QStringLiteral("/big.png"), picture);
    const QByteArray reply = runBeside([this] {
        const int fd = connectTo(port);
        int size = 64 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        sendAll(fd, "GET /big.png HTTP/1.1\r\n" + host() + "\r\n");
        QByteArray out = readToEnd(fd);
        ::close(fd);
        return out;
    });
    // A plain comparison inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of picture on
    // a mismatch.
    EXPECT_TRUE(reply == staticReply("image/png", picture)) << "reply of " << reply.size() << " bytes";
}

TEST_F(HttpServerWire, AConnectionThatNeverReadsItsReplyIsCutOff)
{
    TarvequilloHTTPServer::Limits limits;
    // The request arrives complete, so it is the lifetime of the connection that has to end this
    // one.
    limits.connectionLifetimeMs = 300;
    server.setLimitsForTesting(limits);
    // Far more than the socket buffers are expected to hold, so part of the reply stays waiting in
    // the server.
    writeFile(root + QStringLiteral("/big.png"), QByteArray(16 * 1024 * 1024, 'p'));
    const int fd = connectTo(port);
    ASSERT_GE(fd, 0);
    int size = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    ASSERT_TRUE(sendAll(fd, "GET /big.png HTTP/1.1\r\n\r\n"));
    // Wait for 1 first: the count is also 0 before the connection is taken, and the next line
    // would then pass without testing anything.
    TQ_TRY_COMPARE(server.openConnectionCount(), 1);
    TQ_TRY_COMPARE(server.openConnectionCount(), 0);
    ::close(fd);
}

// A server going away while a reply is still under way ends that connection
// rather than waiting for a client that does not read.
TEST_F(HttpServerWire, AServerGoingAwayEndsRepliesUnderWay)
{
    writeFile(root + QStringLiteral("/big.png"), QByteArray(16 * 1024 * 1024, 'p'));
    // A server of its own, because the test has to destroy it midway and the fixture's lives until
    // the test is over.
    auto local = std::make_unique<TarvequilloHTTPServer>(0);
    local->setWebRoot(root);
    ASSERT_TRUE(local->listen());
    const int fd = connectTo(local->port());
    ASSERT_GE(fd, 0);
    int size = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    ASSERT_TRUE(sendAll(fd, "GET /big.png HTTP/1.1\r\n\r\n"));
    // The connection has to be taken before the server goes, or there would be no reply to
    // interrupt.
    TQ_TRY_COMPARE(local->openConnectionCount(), 1);
    local.reset();
    // Can run on this thread, as no server is needed any more: it drains what the kernel had
    // already received and stops at the close or reset.
    const QByteArray reply = readToEnd(fd);
    ::close(fd);
    EXPECT_LT(reply.size(), 16 * 1024 * 1024);  // reset, whatever had arrived
}

// At file scope because a Qt message handler is a plain function pointer, so the lambda that fills
// this cannot capture anything.
static QStringList warningsSeen;

// A taken port fails with one warning; once the server on it stops, another
// takes the port and serves.
TEST_F(HttpServerWire, ATakenPortFailsWithOneWarningAndIsFreeOnceItsServerStops)
{
    warningsSeen.clear();
    // Messages of other types are swallowed while this handler is installed. It is removed before
    // the first assertion, since an ASSERT that returned early would leave it in place for later
    // tests.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &,
                                                                const QString &text) {
        if (type == QtWarningMsg)
            warningsSeen << text;
    });
    TarvequilloHTTPServer second(port);
    const bool listened = second.listen();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(listened);
    ASSERT_EQ(warningsSeen.size(), 1);
    // Only the beginning is compared; the text after the last colon gives the reason and is left
    // open.
    const QString expected = QStringLiteral("WPS plug-in server: cannot listen on 127.0.0.1:%1: ").arg(port);
    EXPECT_TRUE(warningsSeen[0].startsWith(expected)) << warningsSeen[0].toStdString();
    server.stop();
    // The same object listens again, so a failed attempt must not leave it unusable.
    ASSERT_TRUE(second.listen());
    EXPECT_TRUE(get(port, "/api/health").startsWith("HTTP/1.1 200 OK"));
}

// A client under another user id connects over loopback and must get no byte of a reply, nor leave
// a session.
TEST_F(HttpServerWire, PeersOfAnotherUserAreClosed)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // The system's own interpreter: one under root's home is closed to nobody.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    // Changing to another user id needs root, so the test is skipped elsewhere.
    if (::getuid() != 0 || setpriv.isEmpty() || python.isEmpty())
        GTEST_SKIP() << "needs root, setpriv and python3";
    // Prints how many bytes came back. A reset counts as the end of the data, but the connect
    // stands outside the `try`: if it fails, nothing is printed and the comparison with "0" fails,
    // so a server that cannot be reached does not pass.
    const QString script = QStringLiteral(
        "import socket\n"
        "s = socket.create_connection(('127.0.0.1', %1))\n"
        "s.settimeout(10)\n"
        "data = b''\n"
        "try:\n"
        "    s.sendall(b'GET /api/health HTTP/1.1\\r\\n\\r\\n')\n"
        "    while True:\n"
        "        chunk = s.recv(4096)\n"
        "        if not chunk: break\n"
        "        data += chunk\n"
        "except OSError:\n"
        "    pass\n"
        "print(len(data))\n").arg(port);
    QProcess process;
    process.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), python, QStringLiteral("-c"), script});
    // Waits with the event loop running, which the server in this process needs to handle the
    // client; QProcess::waitForFinished() would block it. The 20 seconds exceed the script's own
    // socket timeout of 10.
    TQ_TRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 20000);
    EXPECT_EQ(process.readAllStandardOutput().trimmed(), "0") << process.readAllStandardError().constData();
    EXPECT_EQ(server.sessionCount(), 0);
}

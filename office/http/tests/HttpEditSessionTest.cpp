// Edit sessions over the wire: "/api/edit", "/api/result", "/api/png/",
// completion from another thread, the sweep on a test clock and the caps.
#include "office/http/TarvequilloHTTPServer.h"
#include "office/http/tests/HttpTestClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

using namespace httptest;

namespace {

// One call of the edit handler. The tests compare the size of the list of these to tell whether a
// request reached the handler or was refused before it.
struct Opened
{
    QString id;
    QString equationInfo;
    bool display = false;
};

// Runs a real server on loopback with a settable clock and a recording edit handler. Each test
// gets a fresh server, so sessions and changed limits do not carry over.
class HttpEditSessions : public testing::Test
{
protected:
    void SetUp() override
    {
        // Server time stands still until a test adds seconds to clock, so ages can be checked to
        // the second without waiting.
        server.setClockForTesting([this] { return clock.load(); });
        server.setEditHandler([this](const QString &id, const QString &info, bool display) {
            opened.append({id, info, display});
        });
        // A fatal failure in SetUp makes gtest skip the test body, so no test talks to a port that
        // was never opened.
        ASSERT_TRUE(server.listen());
        // The server is built with port 0, which lets the system choose a free one. The number is
        // therefore read after listen() has succeeded.
        port = server.port();
        p = QByteArray::number(port);
    }

    // Returns an empty string when the reply carries no session, as a refused edit does. The caps
    // test relies on this.
    QString startEdit(const QByteArray &body = R"({"equationInfo":"AAAA","display":true})")
    {
        const QJsonObject reply = QJsonDocument::fromJson(bodyOf(post(port, "/api/edit", body))).object();
        return reply.value(QStringLiteral("session")).toString();
    }

    QByteArray result(const QString &id) { return bodyOf(get(port, "/api/result?session=" + id.toLatin1())); }

    // From a worker thread, as a render job would.
    bool completeFromWorker(bool cancelled, const QByteArray &png, const QByteArray &data, int baseline,
                            const QString &id)
    {
        bool found = false;
        std::thread worker([&] { found = server.completeSession(cancelled, png, data, baseline, 7, 9, id); });
        worker.join();
        return found;
    }

    // In seconds; the start value is arbitrary, as the tests work with differences. Declared
    // before server, so it is destroyed after it and outlives the clock function that reads it.
    std::atomic<qint64> clock{1'000'000};
    TarvequilloHTTPServer server{0};
    QList<Opened> opened;
    quint16 port = 0;
    QByteArray p;
};

} // namespace

TEST_F(HttpEditSessions, EditOpensASessionThroughTheHandlerAndRepliesWithItsId)
{
    const QByteArray reply = post(port, "/api/edit", R"({"equationInfo":"AAAA","display":true})");
    // The handler has already run when the reply arrives, so no waiting is needed. The assertion
    // is fatal because the next lines index the list.
    ASSERT_EQ(opened.size(), 1);
    const QByteArray id = opened[0].id.toLatin1();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(opened[0].id).hasMatch());
    EXPECT_EQ(opened[0].equationInfo, QStringLiteral("AAAA"));
    EXPECT_TRUE(opened[0].display);
    // Compared byte for byte, with the members in alphabetical order, the order in which
    // QJsonObject keeps its keys.
    const QByteArray body = "{\"editorUrl\":\"http://127.0.0.1:" + p + "/editor?session=" + id
                            + "\",\"ok\":true,\"session\":\"" + id + "\"}";
    EXPECT_EQ(bodyOf(reply), body);
    EXPECT_EQ(result(opened[0].id), R"({"done":false,"ok":true})");

    // Wrong member types open a session with empty info and display false.
    startEdit(R"({"equationInfo":42,"display":"yes"})");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].equationInfo, QString());
    EXPECT_FALSE(opened[1].display);
}

TEST_F(HttpEditSessions, RepliesOfEachState)
{
    // Four sessions for four endings: picture and record, cancelled, record without picture, and
    // picture without record.
    const QString done = startEdit();
    const QString cancelled = startEdit();
    const QString empty = startEdit();
    const QString noData = startEdit();
    // Eight signature bytes and the five of "image" make 13, the Content-Length expected of the
    // picture reply below.
    const QByteArray png("\x89PNG\r\n\x1a\nimage", 13);
    const QByteArray record("\x08\x03\x12\x01x", 5);
    ASSERT_TRUE(completeFromWorker(false, png, record, 17, done));
    ASSERT_TRUE(completeFromWorker(true, png, record, 0, cancelled));
    ASSERT_TRUE(completeFromWorker(false, {}, record, 3, empty));
    ASSERT_TRUE(completeFromWorker(false, png, {}, 5, noData));
    EXPECT_FALSE(completeFromWorker(false, png, record, 1, QStringLiteral("0123456789abcdef0123456789abcdef")));

    const QByteArray d = done.toLatin1();
    // Polling a done session does not end it: the picture is still there to be fetched afterwards.
    EXPECT_EQ(result(done), "{\"baseline\":17,\"cancelled\":false,\"done\":true,\"equationInfo\":\""
                                + record.toBase64() + "\",\"ok\":true,\"pngBase64\":\"" + png.toBase64()
                                + "\",\"pngUrl\":\"http://127.0.0.1:" + p + "/api/png/" + d + "\"}");
    // This session was completed with a picture and a record too, but cancelling wins: neither of
    // them reaches the client.
    EXPECT_EQ(result(cancelled),
              R"({"baseline":0,"cancelled":true,"done":true,"equationInfo":"","ok":true,"pngBase64":"","pngUrl":""})");
    // Without a picture the URL is empty as well, so the client is not sent to an address that
    // would answer 404.
    EXPECT_EQ(result(empty), "{\"baseline\":3,\"cancelled\":false,\"done\":true,\"equationInfo\":\""
                                 + record.toBase64() + R"(","ok":true,"pngBase64":"","pngUrl":""})");
    // Completed without a new record, the session gives back the equationInfo it was opened with.
    EXPECT_TRUE(result(noData).contains("\"equationInfo\":\"AAAA\""));

    const QByteArray pngNotFound = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain; charset=utf-8\r\n"
                                   "Content-Length: 13\r\nConnection: close\r\n\r\npng not found";
    EXPECT_EQ(get(port, "/api/png/" + d),
              "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 13\r\n"
              "Access-Control-Allow-Origin: *\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n"
                  + png);
    // A picture is served once. The first fetch also ends the session, which is why polling it
    // further down answers "session not found".
    EXPECT_EQ(get(port, "/api/png/" + d), pngNotFound);
    EXPECT_EQ(get(port, "/api/png/" + cancelled.toLatin1()), pngNotFound);
    EXPECT_EQ(get(port, "/api/png/" + empty.toLatin1()), pngNotFound);
    EXPECT_EQ(get(port, "/api/png/" + d.toUpper()), pngNotFound);

    const QByteArray notFound = R"({"error":"session not found","ok":false})";
    EXPECT_EQ(result(done), notFound);
    // A poll that names no session gets the same answer as one naming an unknown session.
    EXPECT_EQ(bodyOf(get(port, "/api/result")), notFound);
    EXPECT_TRUE(get(port, "/api/result").startsWith("HTTP/1.1 404 Not Found\r\n"));
    EXPECT_EQ(bodyOf(post(port, "/api/edit", "not json")), R"({"error":"invalid json","ok":false})");
    EXPECT_TRUE(post(port, "/api/edit", "[]").startsWith("HTTP/1.1 400 Bad Request\r\n"));
    // Still the four edits from the top: neither malformed body reached the handler.
    EXPECT_EQ(opened.size(), 4);
}

// With time counted from the start, the session is done at 100 s and swept at 1900 s, when its age
// is 1800 s, and at 1901 s, when it is 1801 s and goes. Counted from its opening, it would already
// be too old at the first sweep.
TEST_F(HttpEditSessions, SweepDropsDoneSessionsHalfAnHourAfterCompletionAndNeverOpenOnes)
{
    const QString open = startEdit();
    const QString done = startEdit();
    clock += 100;
    ASSERT_TRUE(completeFromWorker(false, "png", {}, 1, done));
    clock += 1800;
    // Called directly, so that the sweep happens at exactly this clock value and not when a timer
    // fires.
    server.cleanupStaleSessions();
    EXPECT_TRUE(result(done).contains("\"done\":true"));  // exactly 1800 s: stays
    clock += 1;
    server.cleanupStaleSessions();
    EXPECT_EQ(result(done), R"({"error":"session not found","ok":false})");
    clock += 100000;
    server.cleanupStaleSessions();
    EXPECT_EQ(result(open), R"({"done":false,"ok":true})");
    // More than 28 hours of clock time after it was opened, the edit can still be completed: a
    // user may leave an editor window open that long.
    EXPECT_TRUE(server.completeSession(false, "png", {}, 1, 0, 0, open));
}

TEST_F(HttpEditSessions, OpenAndDoneSessionsAreCapped)
{
    TarvequilloHTTPServer::Limits limits;
    limits.maxOpenSessions = 3;
    limits.maxDoneSessions = 2;
    // The server is already listening, yet the new limits hold for the edits that follow. Fields
    // not set here keep their defaults.
    server.setLimitsForTesting(limits);
    QStringList ids;
    for (int i = 0; i < 3; ++i)
        ids << startEdit();
    EXPECT_EQ(post(port, "/api/edit", "{}"),
              "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 42\r\n"
              "Access-Control-Allow-Headers: *\r\nAccess-Control-Allow-Methods: GET, POST, PUT, DELETE, OPTIONS\r\n"
              "Access-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n"
              R"({"error":"too many open edits","ok":false})");
    // The refused edit must not reach the handler, or an editor window would open for a session
    // that does not exist.
    EXPECT_EQ(opened.size(), 3);
    // Done sessions free their place; past two done, the oldest goes.
    for (const QString &id : ids) {
        // Gives each completion its own second, so that it is clear which done session is the
        // oldest.
        clock += 1;
        ASSERT_TRUE(completeFromWorker(true, {}, {}, 0, id));
    }
    // The third completion makes three done sessions where two are allowed, so the first one
    // completed is dropped.
    EXPECT_EQ(result(ids[0]), R"({"error":"session not found","ok":false})");
    EXPECT_TRUE(result(ids[1]).contains("\"cancelled\":true"));
    EXPECT_EQ(server.sessionCount(), 2);
    // None of the three counts as open any more, so a new edit is accepted although the done
    // sessions are at their cap.
    EXPECT_FALSE(startEdit().isEmpty());
}

TEST_F(HttpEditSessions, StopDropsEverySession)
{
    const QString id = startEdit();
    server.stop();
    EXPECT_EQ(server.sessionCount(), 0);
    // An editor that finishes after stop() is told that its session is gone.
    EXPECT_FALSE(server.completeSession(true, {}, {}, 0, 0, 0, id));
}

// A done result far larger than the socket takes at once: a poller gone
// before reading it leaves the server running, and the next poller, reading
// slowly, gets every byte of it once and in order.
TEST_F(HttpEditSessions, LargeResultSurvivesAPollerGoneEarlyAndArrivesWhole)
{
    const QString id = startEdit();
    QByteArray png(6 * 1024 * 1024, Qt::Uninitialized);
    // The pattern repeats every 253 bytes, which divides no power of two. A block of such a size
    // lost or sent twice would shift the rest and show in the comparison.
    for (qsizetype i = 0; i < png.size(); ++i)
        png[i] = char(i % 253);
    ASSERT_TRUE(completeFromWorker(false, png, "record", 4, id));
    const QByteArray poll = "GET /api/result?session=" + id.toLatin1() + " HTTP/1.1\r\n\r\n";

    // The server works through socket notifiers on this thread, so blocking client calls have to
    // run beside it. This poller closes its socket with the reply unread.
    runBeside([&] {
        const int fd = connectTo(port);
        sendAll(fd, poll);
        ::close(fd);
        return 0;
    });
    const QByteArray reply = runBeside([&] {
        const int fd = connectTo(port);
        // A small receive buffer makes the kernel take less at a time, so the server has to send
        // the reply in many parts.
        int size = 64 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        sendAll(fd, poll);
        QByteArray out = readToEnd(fd);
        ::close(fd);
        return out;
    });
    const QByteArray json = "{\"baseline\":4,\"cancelled\":false,\"done\":true,\"equationInfo\":\""
                            + QByteArray("record").toBase64() + "\",\"ok\":true,\"pngBase64\":\"" + png.toBase64()
                            + "\",\"pngUrl\":\"http://127.0.0.1:" + p + "/api/png/" + id.toLatin1() + "\"}";
    const QByteArray cors = "Access-Control-Allow-Headers: *\r\n"
                            "Access-Control-Allow-Methods: GET, POST, PUT, DELETE, OPTIONS\r\n"
                            "Access-Control-Allow-Origin: *\r\n";
    // The Base64 picture alone is 8 MiB, so a mismatch prints just the size of the reply.
    EXPECT_TRUE(reply
                == "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: "
                       + QByteArray::number(json.size()) + "\r\n" + cors + "Connection: close\r\n\r\n" + json)
        << "reply of " << reply.size() << " bytes";
    // Waited for, because the client can see the end of its reply before the server has let go of
    // the connection. The abandoned first poll must be released too.
    TQ_TRY_COMPARE(server.openConnectionCount(), 0);
}

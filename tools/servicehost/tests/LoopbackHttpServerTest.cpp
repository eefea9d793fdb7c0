/*
 * Drives a loopback HTTP server over real sockets and checks whom it serves, whom it closes and
 * with which status line. Server and client sockets share the test's thread, so every wait has to
 * run the event loop; a blocking wait would keep the server from answering. A test sets its
 * handler if it needs its own, starts the server with limits, then connects and watches the
 * socket's state and the count of requests that reached the handler.
 */
#include "services/tests/ServiceTestSupport.h"
#include "tools/servicehost/LoopbackHttpServer.h"

#include <QProcess>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <unistd.h>

namespace {

class LoopbackHttpServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        serviceTestApplication();
        server.setHandler([this](const HttpRequest &, const LoopbackHttpServer::Respond &respond) {
            ++served;
            HttpReply reply;
            reply.body = "ok";
            respond(reply);
        });
    }
    void start(const LoopbackHttpServer::Limits &limits)
    {
        // The limits are in place before the first connection can arrive. Port 0 lets the system
        // pick a free port, so tests can run side by side.
        server.setLimits(limits);
        ASSERT_TRUE(server.listen(0));
    }
    QByteArray request() const
    {
        // The Host header names the port really in use, so this may only be called once the server
        // listens.
        return "GET /x HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n\r\n";
    }
    std::unique_ptr<QTcpSocket> connectToServer() const
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, server.port());
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns
        // nothing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }, 10000));
        return socket;
    }
    static bool closedByServer(QTcpSocket &socket, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
    // True when a fresh connection gets its request answered.
    bool answered()
    {
        // The reply may come in pieces and is collected until the body is there or the server
        // hangs up, so a refusal ends the wait early. It relies on a handler that answers "ok",
        // and with the fixture's own handler each success adds one to the count.
        auto socket = connectToServer();
        socket->write(request());
        QByteArray reply;
        (void)QTest::qWaitFor([&] {
            reply += socket->readAll();
            return reply.contains("\r\n\r\nok") || socket->state() == QAbstractSocket::UnconnectedState;
        }, 10000);
        return reply.startsWith("HTTP/1.1 200");
    }

    LoopbackHttpServer server;
    int served = 0;
};

TEST_F(LoopbackHttpServerTest, PeersOfAnotherUserAreTurnedAway)
{
    // Only root may switch the child process to another user id.
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    start({});
    QProcess other;
    // The child sends a complete request as user 65534 and prints one word for what happened. A
    // reset is caught before OSError, its base class, which is left to cover the timeout as
    // "open". The request's line ends are escaped so that they stay inside the Python literal.
    other.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                 QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
                 QStringLiteral("import socket\n"
                                "c = socket.create_connection(('127.0.0.1', %1)); c.settimeout(10)\n"
                                "c.sendall(b'%2')\n"
                                "try:\n    print('closed' if c.recv(1) == b'' else 'answered', flush=True)\n"
                                "except ConnectionResetError:\n    print('closed', flush=True)\n"
                                "except OSError:\n    print('open', flush=True)\n")
                     .arg(server.port())
                     .arg(QString::fromLatin1(request().replace("\r\n", "\\r\\n")))});
    // The server answers on this thread: wait while serving events.
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.canReadLine(); }, 30000));
    EXPECT_EQ(other.readLine().trimmed(), "closed");
    EXPECT_EQ(served, 0);
    other.waitForFinished(10000);
    // The same server still answers the user it runs as, so the refusal above was not a server
    // that had stopped.
    EXPECT_TRUE(answered());
}

TEST_F(LoopbackHttpServerTest, AtTheCapTheLongestSilentMakesRoom)
{
    // Both time limits are a minute, far beyond the ten seconds of the waits, so a connection
    // closed here was closed by the cap.
    start({.maxConnections = 2, .idleMs = 60000, .requestMs = 60000});
    auto first = connectToServer();
    auto second = connectToServer();
    // The pauses put the two apart: when the newcomer arrives, the first has been silent for about
    // 100 ms and the second, having sent three bytes, for about 50.
    QTest::qWait(50);
    second->write("GET");
    QTest::qWait(50);
    // Two connections holding their places do not lock a newcomer out.
    EXPECT_TRUE(answered());
    EXPECT_TRUE(closedByServer(*first));
    EXPECT_EQ(second->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(served, 1);
}

TEST_F(LoopbackHttpServerTest, WhileEveryConnectionIsAnsweredNewcomersAreClosed)
{
    std::vector<LoopbackHttpServer::Respond> held;
    // Keeps the respond callbacks without calling them, so both requests stay in the state of
    // being answered.
    server.setHandler([&held](const HttpRequest &, const LoopbackHttpServer::Respond &respond) { held.push_back(respond); });
    start({.maxConnections = 2, .idleMs = 60000, .requestMs = 60000});
    auto a = connectToServer();
    auto b = connectToServer();
    a->write(request());
    b->write(request());
    // Both requests must have reached the handler before the third connects. Until then a
    // connection could still count as silent and be closed to make room.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 2; }, 10000));
    auto third = connectToServer();
    EXPECT_TRUE(closedByServer(*third));
    EXPECT_EQ(a->state(), QAbstractSocket::ConnectedState);
}

TEST_F(LoopbackHttpServerTest, UnfinishedBodiesShareOneBudget)
{
    // Each body of 3000 bytes fits the budget of 4096 alone. The 2000 bytes held for the first and
    // the 2500 of the second make 4500, so the second is refused.
    start({.maxConnections = 8, .idleMs = 60000, .requestMs = 60000, .bufferedBytes = 4096});
    const QByteArray head = "POST /x HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) +
                            "\r\nContent-Length: 3000\r\n\r\n";
    auto a = connectToServer();
    a->write(head + QByteArray(2000, 'a'));
    // Gives the server time to take in the first body's bytes, so that it is the second that goes
    // over.
    QTest::qWait(100);
    auto b = connectToServer();
    b->write(head + QByteArray(2500, 'b'));
    QByteArray refusal;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        refusal += b->readAll();
        return b->state() == QAbstractSocket::UnconnectedState;
    }, 10000));
    EXPECT_TRUE(refusal.startsWith("HTTP/1.1 503 Service Unavailable")) << refusal.constData();
    // The first goes on and is served; its bytes leave the budget.
    a->write(QByteArray(1000, 'a'));
    QByteArray reply;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        reply += a->readAll();
        return reply.contains("\r\n\r\nok");
    }, 10000));
    EXPECT_TRUE(answered());
}

TEST_F(LoopbackHttpServerTest, StatusLinesAndBareLineFeeds)
{
    int status = 200;
    // The status is captured by reference: changing the variable between exchanges changes the
    // next reply.
    server.setHandler([&status](const HttpRequest &, const LoopbackHttpServer::Respond &respond) {
        HttpReply reply;
        reply.status = status;
        respond(reply);
    });
    start({.maxConnections = 8, .idleMs = 60000, .requestMs = 60000});
    const auto exchange = [this](const QByteArray &bytes) {
        auto socket = connectToServer();
        socket->write(bytes);
        QByteArray reply;
        (void)QTest::qWaitFor([&] {
            reply += socket->readAll();
            return socket->state() == QAbstractSocket::UnconnectedState;
        }, 5000);
        return reply.left(reply.indexOf('\r'));
    };
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(server.port());
    // Lines ended by a bare line feed are accepted in the request, while the reply still uses
    // carriage returns, which is where the status line is cut.
    EXPECT_EQ(exchange("GET /x HTTP/1.1\n" + host + "\n\n"), "HTTP/1.1 200 OK");
    status = 422;
    EXPECT_EQ(exchange(request()), "HTTP/1.1 422 Unprocessable Content");
    // 418 gets the general phrase of its class, where 422 has one of its own.
    status = 418;
    EXPECT_EQ(exchange(request()), "HTTP/1.1 418 Client Error");
}

TEST_F(LoopbackHttpServerTest, IdleConnectionsAreClosed)
{
    start({.maxConnections = 8, .idleMs = 300, .requestMs = 60000});
    auto silent = connectToServer();
    auto halfway = connectToServer();
    // Ten bytes, "GET /x HTT": a request begun but not finished is no protection from the idle
    // limit.
    halfway->write(request().left(10));
    EXPECT_TRUE(closedByServer(*silent));
    EXPECT_TRUE(closedByServer(*halfway));

    // A request dripped in short of the idle time still ends at the whole
    // request's limit.
    LoopbackHttpServer strict;
    strict.setLimits({.maxConnections = 8, .idleMs = 60000, .requestMs = 300});
    ASSERT_TRUE(strict.listen(0));
    QTcpSocket drip;
    drip.connectToHost(QHostAddress::LocalHost, strict.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return drip.state() == QAbstractSocket::ConnectedState; }, 10000));
    // The condition itself writes a byte about every 50 ms, so the idle time of a minute never
    // runs out and only the 300 ms for the whole request can end the connection.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        drip.write("G");
        QTest::qWait(50);
        return drip.state() == QAbstractSocket::UnconnectedState;
    }, 10000));
    EXPECT_EQ(served, 0);
}

} // namespace

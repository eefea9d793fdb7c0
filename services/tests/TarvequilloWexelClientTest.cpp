#include "services/TarvequilloWexelClient.h"
#include "cmake/TqQtWait.h"
#include "tools/wexel/testing/WexelStandIn.h"
#include "tools/wexel/testing/TexSandboxGuard.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString kPreamble = QStringLiteral("\\documentclass{article}");

// Every outcome of the client, in order.
struct Outcomes {
    // The spies record only from their construction on, so an Outcomes must exist before the
    // client is asked to do anything.
    explicit Outcomes(TarvequilloWexelClient &client)
        : succeeded(&client, &TarvequilloWexelClient::renderSucceeded)
        , syntax(&client, &TarvequilloWexelClient::renderSyntaxError)
        , failed(&client, &TarvequilloWexelClient::renderFailed)
        , sessionFailed(&client, &TarvequilloWexelClient::sessionFailed)
    {
    }
    // Counts the three ways a render can end. A session failure is left out, because it belongs to
    // no render.
    int renders() const { return int(succeeded.size() + syntax.size() + failed.size()); }
    // Waits until at least n renders have ended, but returns true only for exactly n. A render
    // reported twice by then therefore fails the test instead of passing unnoticed.
    bool waitRenders(int n, int ms = 120000)
    {
        (void)QTest::qWaitFor([&] { return renders() >= n; }, ms);
        return renders() == n;
    }
    // Gives the text of the latest failure, or an empty string if there was none, so a test can
    // print it without checking first.
    QString failure() const { return failed.isEmpty() ? QString() : failed.last().at(0).toString(); }
    QSignalSpy succeeded, syntax, failed, sessionFailed;
};

class WexelClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A copy of the whole settings is taken, as TearDown assigns it back. Without that, the
        // values one test sets would reach the next.
        saved = TarvequilloWexelClient::settings();
        auto &s = TarvequilloWexelClient::settings();
        // Short times bring retries and timeouts within a test's reach. The render limit stays at
        // a minute, since real compiles have to fit into it.
        s.heartbeatMs = 200;
        s.sessionTimeoutMs = 1500;
        s.startupTickMs = 300;
        s.reconnectDelayMs = 100;
        s.renderTimeoutMs = 60000;
        // With this off, a refused connection does not launch a process. The tests about starting
        // the companion turn it on themselves.
        s.startCompanion = false;
    }
    void TearDown() override { TarvequilloWexelClient::settings() = saved; }

    static TarvequilloWexelClient::RenderRequest request(const char *body = "x", int engine = 1)
    {
        TarvequilloWexelClient::RenderRequest r;
        r.preamble = kPreamble;
        r.body = QString::fromLatin1(body);
        r.engineType = engine;
        return r;
    }

    TarvequilloWexelClient::Settings saved;
};

int countRenders(const QString &trace, quint64 id)
{
    // The line break ends the number: without it, messageID=1 would also match 10 or 12.
    return int(trace.count(QStringLiteral("TWLRenderEquationWithLatexMessage messageID=%1\n").arg(id)));
}

} // namespace

TEST_F(WexelClientTest, RendersNumberedAcrossReconnectionsAndKeepsOnlyTheLastWaiting)
{
    TQ_REQUIRE_TEX_SANDBOX();
    WexelStandIn standIn({QStringLiteral("--trace")});
    ASSERT_NE(standIn.port, 0);
    TarvequilloWexelClient::settings().port = standIn.port;
    TarvequilloWexelClient client;
    Outcomes out(client);
    // No connect call comes first: a render on an idle client opens the connection and the session
    // by itself.
    client.render(request("\\frac{a}{b}"));
    ASSERT_TRUE(out.waitRenders(1));
    ASSERT_EQ(out.succeeded.size(), 1);
    EXPECT_TRUE(out.succeeded[0][0].toByteArray().startsWith("%PDF"));
    EXPECT_GT(out.succeeded[0][1].toDouble(), 0);

    // Three renders while one is in flight: only the last one follows.
    client.render(request("a"));
    client.render(request("b+\\foo"));
    client.render(request("c+\\foo"));
    client.render(request("d+\\nosuch"));
    // The three endings are the fraction, a and d. The skipped b and c contain an undefined
    // command, so either of them would have added a second syntax error to the one expected below.
    ASSERT_TRUE(out.waitRenders(3));
    // Lets events that are already pending run, so that a surplus signal would be counted in the
    // next check.
    QTest::qWait(0);
    EXPECT_EQ(out.renders(), 3);
    ASSERT_EQ(out.syntax.size(), 1);
    // The second line of the log names the place in the body. value(1) gives an empty string for a
    // shorter list, so the check fails without reading past the end.
    EXPECT_EQ(out.syntax[0][0].toStringList().value(1), "body l.1 d+\\nosuch");

    // After a reconnection the numbers go on.
    client.disconnectFromWexel();
    client.render(request("y"));
    ASSERT_TRUE(out.waitRenders(4));
    // The trace comes from another process and can lag behind the answer, so the last number is
    // awaited before the text is examined.
    ASSERT_TRUE(standIn.waitForTrace(QStringLiteral("messageID=4\n")));
    const QString trace = standIn.trace();
    // The numbers belong to the fraction, a, d and y, in that order. As d has 3 and y has 4, the
    // replaced b and c used up no number, and the reconnection did not start again at 1.
    for (quint64 id : {1, 2, 3, 4})
        EXPECT_EQ(countRenders(trace, id), 1) << id << trace.toStdString();
    EXPECT_EQ(countRenders(trace, 5), 0);
    EXPECT_TRUE(trace.contains("TWLHeartBeatMessage"));
    EXPECT_EQ(out.sessionFailed.size(), 0);
}

TEST_F(WexelClientTest, EveryFaultEndsEachRenderOnce)
{
    TQ_REQUIRE_TEX_SANDBOX();
    // A null expected means that the render succeeds. An empty string means that it fails with
    // some text which is not fixed, and any other string is the complete failure text.
    struct Case {
        const char *fault;
        const char *expected;  // start of the failure text; empty for success
    };
    const Case cases[] = {
        {"refuse-session", "Failed to establish TarvequilloWexel session."},
        {"silent-session", "Session ID request timed out. Confirm TarvequilloWexel is running."},
        {"drop-session", ""},  // the socket's own text
        {"drop-render", ""},
        {"bad-payload", "Compile failed (server internal error)."},
        {"missing-field", "Compile failed (server internal error)."},
        {"short-length", "Compile failed (server internal error)."},
        {"wrong-id", "Compile failed (server internal error)."},
        {"over-length", "Connection to TarvequilloWexel was lost."},
        {"unknown-frame", nullptr},
        {"slow=300", nullptr},
    };
    // Past a compile's time here; the dropped answers wait this long.
    TarvequilloWexelClient::settings().renderTimeoutMs = 10000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        WexelStandIn standIn({QStringLiteral("--fault"), QString::fromLatin1(c.fault)});
        ASSERT_NE(standIn.port, 0);
        TarvequilloWexelClient::settings().port = standIn.port;
        TarvequilloWexelClient client;
        Outcomes out(client);
        client.render(request());
        ASSERT_TRUE(out.waitRenders(1, 60000));
        // A little more time after the first ending, so that a second one for the same render
        // would be noticed.
        QTest::qWait(50);
        EXPECT_EQ(out.renders(), 1);
        // While a render is waiting, a session fault is reported through that render and not also
        // as a session failure.
        EXPECT_EQ(out.sessionFailed.size(), 0);
        if (!c.expected) {
            EXPECT_EQ(out.succeeded.size(), 1);
        } else {
            ASSERT_EQ(out.failed.size(), 1);
            // Looks at the first character, which is the terminating zero for the empty string.
            if (*c.expected)
                EXPECT_EQ(out.failure(), c.expected);
            else
                EXPECT_FALSE(out.failure().isEmpty());
        }
    }
}

TEST_F(WexelClientTest, FailuresWithoutARenderGoToTheSession)
{
    WexelStandIn standIn({QStringLiteral("--fault"), QStringLiteral("refuse-session")});
    TarvequilloWexelClient::settings().port = standIn.port;
    TarvequilloWexelClient client;
    Outcomes out(client);
    // Connects without a render. The same fault that ends a render in the cases above must now
    // come out as a session failure, with the same text.
    client.connectToWexel();
    TQ_TRY_COMPARE_WITH_TIMEOUT(out.sessionFailed.size(), 1, 30000);
    EXPECT_EQ(out.sessionFailed[0][0].toString(), "Failed to establish TarvequilloWexel session.");
    EXPECT_EQ(out.renders(), 0);
}

TEST_F(WexelClientTest, ConnectionLostWhileIdleSaysNothing)
{
    // Held by pointer so that the test can end the server in the middle, while the client is still
    // alive.
    auto standIn = std::make_unique<WexelStandIn>();
    TarvequilloWexelClient::settings().port = standIn->port;
    TarvequilloWexelClient client;
    Outcomes out(client);
    QSignalSpy ready(&client, &TarvequilloWexelClient::sessionReady);
    client.connectToWexel();
    // The session must be ready before the server goes away; otherwise the loss would count as a
    // failed start and be reported.
    TQ_TRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 30000);
    standIn.reset();
    // Reaching Idle shows that the client has noticed the loss. Checking the counts earlier would
    // prove nothing.
    TQ_TRY_COMPARE_WITH_TIMEOUT(client.clientState(), int(TarvequilloWexelClient::Idle), 30000);
    EXPECT_EQ(out.renders() + int(out.sessionFailed.size()), 0);
}

TEST_F(WexelClientTest, NobodyListeningFailsWithTheConnectText)
{
    const quint16 port = closedLoopbackPort();
    auto &s = TarvequilloWexelClient::settings();
    s.port = port;
    s.startupTickMs = 5000;  // the attempts, not the ticks, end this one
    // With 10 ms between attempts they run out quickly, long before the first start-up tick at
    // 5000 ms.
    s.reconnectDelayMs = 10;
    TarvequilloWexelClient client;
    Outcomes out(client);
    client.render(request());
    ASSERT_TRUE(out.waitRenders(1, 30000));
    EXPECT_TRUE(out.failure().startsWith(
        QStringLiteral("TarvequilloWexel, the LaTeX service Tarvequillo starts on this computer (127.0.0.1:%1), could "
                       "not be started: ").arg(port)))
        << out.failure().toStdString();

    // The start-up ticks end a period whose attempts go on.
    s.startupTickMs = 20;
    // The proportions are now reversed: ticks of 20 ms use up the start-up period before a second
    // attempt at 5000 ms, so the other failure text is due.
    s.reconnectDelayMs = 5000;
    TarvequilloWexelClient ticking;
    Outcomes ticked(ticking);
    ticking.render(request());
    ASSERT_TRUE(ticked.waitRenders(1, 30000));
    EXPECT_EQ(ticked.failure(), "Cannot start TarvequilloWexel. Confirm the app is installed.");
}

TEST_F(WexelClientTest, ACompanionThatEndsAtItsStartIsExplained)
{
    // A companion that cannot listen, with TeX found or not.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("companion"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes one line to its error output and ends with code 1. Both must turn up in
    // the client's failure text.
    script.write("#!/bin/sh\necho 'tarvequillo-wexel: cannot listen on 127.0.0.1: taken' >&2\nexit 1\n");
    // Closed before it is run, since the text has to reach the disk and Linux refuses to execute a
    // file that is open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    const QString noTex = QStringLiteral("\n\nTeX is not installed (no xelatex, lualatex or pdflatex was found): install "
                                         "the Debian package texlive-xetex.");
    for (const bool withTex : {true, false}) {
        SCOPED_TRACE(withTex);
        // An unusable PATH hides every TeX engine from the search, which must add the hint about
        // installing TeX. The script still runs, because it names /bin/sh in full and echo is
        // built into the shell. The other round is left out where xelatex is missing, as the hint
        // would then appear there too.
        if (!withTex)
            qputenv("PATH", "/nonexistent");
        else if (QStandardPaths::findExecutable(QStringLiteral("xelatex")).isEmpty())
            continue;
        auto &s = TarvequilloWexelClient::settings();
        s.port = closedLoopbackPort();
        s.startCompanion = true;
        s.companionProgram = program;
        s.startupTickMs = 5000;
        TarvequilloWexelClient client;
        Outcomes out(client);
        client.render(request());
        const bool done = out.waitRenders(1, 30000);
        // PATH is restored before the assertion, which leaves the test at once on failure and
        // would otherwise hand the changed value on to later tests.
        qputenv("PATH", path);
        ASSERT_TRUE(done);
        EXPECT_EQ(out.failure(),
                  QStringLiteral("TarvequilloWexel, the LaTeX service Tarvequillo starts on this computer (127.0.0.1:%1), "
                                 "could not be started: it ended with exit code 1 (tarvequillo-wexel: cannot listen on "
                                 "127.0.0.1: taken).%2")
                      .arg(s.port)
                      .arg(withTex ? QString() : noTex));
    }
}

TEST_F(WexelClientTest, ARefusedConnectionStartsTheCompanionOrFailsAtOnce)
{
    TQ_REQUIRE_TEX_SANDBOX();
    // The missing program first: a started companion would still be running.
    const std::pair<const char *, bool> cases[] = {{"/nonexistent/tarvequillo-wexel", false}, {TQ_WEXEL_EXE, true}};
    for (const auto &[program, starts] : cases) {
        SCOPED_TRACE(program);
        auto &s = TarvequilloWexelClient::settings();
        // A port without a listener makes the first connection fail by refusal, which is what sets
        // off the start of the companion.
        s.port = closedLoopbackPort();
        s.startCompanion = true;
        s.companionProgram = QString::fromLatin1(program);
        // Longer than the 4000 ms allowed for the missing program, so a failure within that time
        // cannot come from a start-up tick.
        s.startupTickMs = 5000;
        // The companion's own start-up time: a slow machine or an instrumented
        // build needs seconds, more than the fixture's quick retries allow.
        s.reconnectDelayMs = TarvequilloWexelClient::Settings{}.reconnectDelayMs;
        TarvequilloWexelClient client;
        Outcomes out(client);
        client.render(request());
        // Without the program the failure comes before the first retry.
        ASSERT_TRUE(out.waitRenders(1, starts ? 120000 : 4000));
        if (starts)
            EXPECT_EQ(out.succeeded.size(), 1) << out.failure().toStdString();
        else
            EXPECT_EQ(out.failure(), "Cannot start TarvequilloWexel. Confirm the app is installed.");
    }
}

TEST_F(WexelClientTest, ListenersOfOtherUsersAreNotTalkedTo)
{
    // Only root may start a process as another user, so the test is skipped for everyone else.
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    QProcess other;
    // The listener prints its port, flushed at once because a pipe would hold it back, then
    // accepts one connection and stays silent. A client that spoke to it would fail only when the
    // session request ran out after 1500 ms. The render must end within 1000 ms, so the port's
    // owner has to be what decides.
    const QString port = runAsNobody(other, QStringLiteral(
        "import socket, time\n"
        "s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(); print(s.getsockname()[1], flush=True)\n"
        "c, _ = s.accept(); time.sleep(30)\n"));
    ASSERT_FALSE(port.isEmpty());
    TarvequilloWexelClient::settings().port = quint16(port.toUInt());
    TarvequilloWexelClient client;
    Outcomes out(client);
    client.render(request());
    // Well before the session request would time out.
    ASSERT_TRUE(out.waitRenders(1, 1000));
    EXPECT_TRUE(out.failure().contains(QStringLiteral("could not be started: the port is held by a program of another "
                                                      "user.")))
        << out.failure().toStdString();
    // The listener would sleep for up to 30 seconds more. It is killed and awaited, so that the
    // QProcess is not destroyed while its process still runs.
    other.kill();
    other.waitForFinished();
}

TEST_F(WexelClientTest, ServerErrorsCarryTheCompanionsExplanation)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent"));
    WexelStandIn standIn({}, env);
    TarvequilloWexelClient::settings().port = standIn.port;
    TarvequilloWexelClient client;
    Outcomes out(client);
    // Engine 3 is LuaLaTeX, so the second line of the failure must name lualatex and its package,
    // not one of the other engines.
    client.render(request("x", 3));
    ASSERT_TRUE(out.waitRenders(1));
    EXPECT_EQ(out.failure(), "Compile failed (server internal error).\n"
                             "lualatex was not found; install the Debian package texlive-luatex.");
}

/*
 * Starts the real service as a child process for each test and speaks its framed protobuf protocol
 * over loopback TCP. The usual path is a WexelStandIn for the port, a RawClient on it, openSession
 * for the id, renderRequest with that id, then receive for the answer. Answers carry the request's
 * message id, which lets tests match them when several are under way. Where no answer can show the
 * effect, the tests watch the socket state, the trace on stderr or the job folders in the
 * temporary directory.
 */
#include "proto/Schemas.h"
#include "proto/TypedMessageFrame.h"
#include "tools/wexel/testing/WexelStandIn.h"
#include "tools/wexel/testing/TexSandboxGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

namespace msg = TarvequilloWexel::Message;
using Answer = msg::TWLRenderEquationWithLatexMessageReponse;

namespace {

const char *kPreamble = "\\documentclass{article}\n\\usepackage{amsmath}";

// A raw protocol client over a blocking socket.
class RawClient
{
public:
    explicit RawClient(quint16 port)
    {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        connected = socket.waitForConnected(10000);
    }

    // The tests run no event loop, so the flush hands the bytes to the system now instead of at
    // some later wait.
    void send(const google::protobuf::Message &message)
    {
        socket.write(encodeTypedFrame(message));
        socket.flush();
    }

    // Returns the next message of type T, or null on timeout or a closed connection. Complete
    // frames of other types are dropped on the way, so a caller must ask for messages in the order
    // it expects them.
    template<typename T>
    std::unique_ptr<T> receive(int timeoutMs = 120000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            if (auto m = decodeTypedFrame(buffer)) {
                if (auto *typed = dynamic_cast<T *>(m.get())) {
                    // Ownership moves to the returned pointer only after the cast succeeded;
                    // without the release both pointers would delete the message.
                    m.release();
                    return std::unique_ptr<T>(typed);
                }
                continue;
            }
            // Reached only when the buffer holds no complete frame, so a reply already buffered is
            // returned even if the connection has closed. Waits last up to 1 s, so the limit can
            // be overrun: with 1500 ms and a silent service, the checks fall at about 0, 1000 and
            // 2000 ms, and the last one gives up.
            if (clock.elapsed() > timeoutMs || socket.state() != QAbstractSocket::ConnectedState)
                return nullptr;
            if (socket.waitForReadyRead(1000))
                buffer += socket.readAll();
        }
    }

    // An empty string stands for no reply as well as for a refused session.
    QString openSession()
    {
        msg::TWLRequestSessionIDMessage request;
        request.set_version(1);
        request.set_clientname("test");
        send(request);
        const auto reply = receive<msg::TWLResponseSessionIDMessage>();
        return reply && reply->status() == msg::TWLResponseSessionIDMessage::Success
                   ? QString::fromStdString(reply->sessionid())
                   : QString();
    }

    bool waitClosed()
    {
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return true;
        // The state is looked at again because a wait can return false when the socket is already
        // closed.
        return socket.waitForDisconnected(30000) || socket.state() == QAbstractSocket::UnconnectedState;
    }

    QTcpSocket socket;
    // Bytes received but not yet decoded. They stay between calls, since one read can bring
    // several frames or part of one.
    QByteArray buffer;
    bool connected = false;
};

// Builds a valid request that tests then spoil one field at a time. The task id follows from the
// message id: 41 gives "task-41".
msg::TWLRenderEquationWithLatexMessage renderRequest(const QString &session, const char *body, quint64 id)
{
    msg::TWLRenderEquationWithLatexMessage r;
    r.set_version(1);
    r.set_sessionid(session.toStdString());
    r.set_taskid("task-" + std::to_string(id));
    r.set_preamble(kPreamble);
    r.set_body(body);
    r.set_mode(msg::TWLRenderEquationWithLatexMessage::Display);
    r.mutable_color()->set_red(0);
    r.mutable_color()->set_green(0);
    r.mutable_color()->set_blue(0);
    r.set_fontsize(12);
    r.set_format(msg::TWLRenderEquationWithLatexMessage::PDF);
    r.set_leftmargin(0);
    r.set_topmargin(0);
    r.set_rightmargin(0);
    r.set_bottommargin(0);
    r.set_enginetype(msg::TWLRenderEquationWithLatexMessage::PdfLaTeX);
    r.set_messageid(id);
    return r;
}

} // namespace

TEST(WexelStandIn, TwoConnectionsCompilingAtOnceAreBothAnswered)
{
    TQ_REQUIRE_TEX_SANDBOX();
    WexelStandIn standIn;
    ASSERT_NE(standIn.port, 0);
    RawClient a(standIn.port);
    RawClient b(standIn.port);
    ASSERT_TRUE(a.connected && b.connected);
    const QString sa = a.openSession();
    const QString sb = b.openSession();
    ASSERT_FALSE(sa.isEmpty());
    ASSERT_NE(sa, sb);
    // Both requests go out before either answer is read, so the compiles can overlap. One body is
    // valid and the other is not, which would expose answers sent to the wrong connection.
    a.send(renderRequest(sa, "\\frac{a}{b}", 41));
    b.send(renderRequest(sb, "x+\\foo", 42));
    const auto ra = a.receive<Answer>();
    const auto rb = b.receive<Answer>();
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->status(), Answer::Success);
    EXPECT_EQ(ra->messageid(), 41u);
    EXPECT_EQ(ra->taskid(), "task-41");
    EXPECT_EQ(ra->sessionid(), sa.toStdString());
    EXPECT_EQ(ra->content().substr(0, 4), "%PDF");
    EXPECT_GT(ra->baseline(), 0);
    EXPECT_EQ(rb->status(), Answer::SyntaxError);
    EXPECT_EQ(rb->messageid(), 42u);
    ASSERT_EQ(rb->errorlog_size(), 2);
    EXPECT_EQ(rb->errorlog(0), "! Undefined control sequence.");
}

TEST(WexelStandIn, RefusedRequestsAreAnsweredWithoutTeX)
{
    // No sandbox guard is needed, as these requests are refused before TeX would run. The trace is
    // switched on for the last check.
    WexelStandIn standIn({QStringLiteral("--trace")});
    RawClient c(standIn.port);
    const QString session = c.openSession();
    auto blank = renderRequest(session, "  ", 1);
    c.send(blank);
    auto answer = c.receive<Answer>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status(), Answer::SyntaxError);
    EXPECT_EQ(answer->errorlog(0), "Equation body is empty; cannot render.");

    auto png = renderRequest(session, "x", 2);
    png.set_format(msg::TWLRenderEquationWithLatexMessage::PNG);
    c.send(png);
    answer = c.receive<Answer>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status(), Answer::ServerInterlnalError);
    EXPECT_EQ(answer->messageid(), 2u);

    auto nan = renderRequest(session, "x", 3);
    // NaN makes every ordered comparison false, so a check written as "too small or too large"
    // would let it through.
    nan.set_fontsize(std::numeric_limits<double>::quiet_NaN());
    c.send(nan);
    answer = c.receive<Answer>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status(), Answer::SyntaxError);
    EXPECT_TRUE(standIn.waitForTrace("received TarvequilloWexel.Message.TWLRenderEquationWithLatexMessage messageID=3"));
}

TEST(WexelStandIn, MissingTeXNamesProgramAndPackage)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the child gets this PATH. It holds no bwrap either, yet the answer has to name the
    // missing engine.
    env.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent"));
    WexelStandIn standIn({}, env);
    RawClient c(standIn.port);
    auto request = renderRequest(c.openSession(), "x", 5);
    // Differs from the engine renderRequest sets, so the program and package in the message must
    // follow the request.
    request.set_enginetype(msg::TWLRenderEquationWithLatexMessage::XeLaTeX);
    c.send(request);
    const auto answer = c.receive<Answer>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status(), Answer::ServerInterlnalError);
    ASSERT_EQ(answer->errorlog_size(), 1);
    EXPECT_EQ(answer->errorlog(0), "xelatex was not found; install the Debian package texlive-xetex.");
}

TEST(WexelStandIn, OversizedOrBrokenFramesCloseTheConnection)
{
    WexelStandIn standIn;
    // One byte over 1 MiB, then a tiny length. Only the four length bytes are sent, for example 00
    // 10 00 01 for 1048577, so the service must close without ever getting a body.
    for (quint32 length : {quint32(1024 * 1024 + 1), quint32(5)}) {
        RawClient c(standIn.port);
        ASSERT_FALSE(c.openSession().isEmpty());
        QByteArray header(4, '\0');
        qToBigEndian(length, header.data());
        c.socket.write(header);
        c.socket.flush();
        EXPECT_TRUE(c.waitClosed()) << length;
    }
    // The service itself goes on.
    RawClient after(standIn.port);
    EXPECT_FALSE(after.openSession().isEmpty());
}

TEST(WexelStandIn, PeersOfOtherUsersAreTurnedAway)
{
    // Changing to another uid with setpriv takes root.
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    WexelStandIn standIn;
    QProcess other;
    // Without the check the service would wait 10 s for a session request.
    const QString seen = runAsNobody(other, QStringLiteral(
        "import socket\n"
        "c = socket.create_connection(('127.0.0.1', %1)); c.settimeout(5)\n"
        "try:\n    print('closed' if c.recv(1) == b'' else 'data', flush=True)\n"
        "except ConnectionResetError:\n    print('closed', flush=True)\n"
        "except OSError:\n    print('open', flush=True)\n").arg(standIn.port));
    // The script's 5 s timeout is an OSError and prints "open", so a close that came only after
    // the 10 s wait would not pass. A reset counts as closed, and its handler stands first because
    // it is a kind of OSError too.
    EXPECT_EQ(seen, "closed");
    EXPECT_TRUE(standIn.waitForTrace(QStringLiteral("refused the connection from 127.0.0.1:")));
    EXPECT_TRUE(standIn.trace().contains(QStringLiteral("another user (uid 65534"))) << standIn.trace().toStdString();
    other.waitForFinished(10000);
}

TEST(WexelStandIn, ClosingTheConnectionCancelsItsCompile)
{
    // The limit of 60 s is twice the 30 s allowed below for the folder to vanish, so running out
    // of time cannot pass for cancelling.
    WexelStandIn standIn({QStringLiteral("--time-limit"), QStringLiteral("60")});
    {
        RawClient c(standIn.port);
        c.send(renderRequest(c.openSession(), "\\def\\x{\\x}\\x", 1));
        // Wait for the request to reach the service, then hang up.
        QElapsedTimer clock;
        clock.start();
        // The folder name carries the service's pid, so jobs of other processes are not counted.
        // Its appearance shows that the job has begun.
        while (!QDir::temp().entryList({QStringLiteral("tarvequillo-texjob-%1-*").arg(standIn.process.processId())},
                                       QDir::Dirs).size()
               && clock.elapsed() < 60000)
            c.socket.waitForReadyRead(50);
    }
    // The client went out of scope just above, which closed its socket; from here the folder's
    // removal is the sign that the job was stopped.
    QElapsedTimer clock;
    clock.start();
    while (QDir::temp().entryList({QStringLiteral("tarvequillo-texjob-%1-*").arg(standIn.process.processId())},
                                  QDir::Dirs).size()
           && clock.elapsed() < 30000)
        standIn.process.waitForReadyRead(50);
    EXPECT_LT(clock.elapsed(), 30000);
}

// A render must carry its own connection's session, and one connection may
// have only a few compiles waiting: the rest are answered at once.
TEST(WexelStandIn, SessionsBelongToTheirConnectionAndQueuesAreBounded)
{
    // The fault holds each compile back for two seconds, which keeps the queue full while the
    // refusals are read.
    WexelStandIn standIn({QStringLiteral("--fault"), QStringLiteral("slow=2000")});
    ASSERT_NE(standIn.port, 0);
    RawClient a(standIn.port);
    RawClient b(standIn.port);
    const QString sa = a.openSession();
    const QString sb = b.openSession();
    ASSERT_FALSE(sa.isEmpty() || sb.isEmpty());

    // The session is valid but was given to the other connection, so a check that it merely exists
    // would not be enough.
    a.send(renderRequest(sb, "x", 7));
    auto foreign = a.receive<Answer>(5000);
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->messageid(), 7u);
    EXPECT_EQ(foreign->status(), Answer::ServerInterlnalError);
    ASSERT_EQ(foreign->errorlog_size(), 1);
    EXPECT_EQ(foreign->errorlog(0), "The session is not this connection's.");

    // Six requests against room for four: 11 to 14 are taken, 15 and 16 are refused.
    for (quint64 id = 11; id <= 16; ++id)
        a.send(renderRequest(sa, "x", id));
    // The compiles wait two seconds: the two beyond the bound come first.
    for (quint64 id : {15u, 16u}) {
        // receive hands out answers in order of arrival, so finding 15 and 16 first shows that
        // refusals do not wait behind the queue.
        auto refused = a.receive<Answer>(1500);
        ASSERT_TRUE(refused) << id;
        EXPECT_EQ(refused->messageid(), id);
        ASSERT_EQ(refused->errorlog_size(), 1);
        EXPECT_EQ(refused->errorlog(0), "Too many renders are waiting on this connection.");
    }
    int answered = 0;
    // The four accepted renders may come in any order and with any status, so this part does not
    // depend on a working TeX.
    while (auto later = a.receive<Answer>(60000)) {
        EXPECT_LE(later->messageid(), 14u);
        if (++answered == 4)
            break;
    }
    EXPECT_EQ(answered, 4);
}

// At the connection cap the one idle the longest makes room for a newcomer.
TEST(WexelStandIn, ConnectionsAreCappedAndTheLongestIdleMakesRoom)
{
    WexelStandIn standIn;
    ASSERT_NE(standIn.port, 0);
    std::vector<std::unique_ptr<RawClient>> clients;
    // The clients connect one after another and then stay silent, so clients[0] has been idle the
    // longest once all 64 are in.
    for (int i = 0; i < 64; ++i) {
        clients.push_back(std::make_unique<RawClient>(standIn.port));
        ASSERT_FALSE(clients.back()->openSession().isEmpty()) << i;
    }
    RawClient newcomer(standIn.port);
    EXPECT_FALSE(newcomer.openSession().isEmpty());
    // The newcomer is the 65th connection. Only the first client has to give way; the second, next
    // in idle order, keeps its place.
    EXPECT_TRUE(clients.front()->waitClosed());
    EXPECT_EQ(clients[1]->socket.state(), QAbstractSocket::ConnectedState);
}

// Ended by a signal in the middle of a compile, the service stops the compile
// and leaves no job folder behind.
TEST(WexelStandIn, AnEndingSignalMidCompileRemovesTheJobFolder)
{
    TQ_REQUIRE_TEX_SANDBOX();
    // Each signal gets a fresh service and temporary folder, so nothing left by one round can
    // affect the next.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Moves the service's temporary directory into this test's own folder, so the name pattern
        // below needs no pid.
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        // Ten minutes is far longer than the waits below, so the job cannot end through its time
        // limit.
        WexelStandIn standIn({QStringLiteral("--time-limit"), QStringLiteral("600")}, env);
        ASSERT_NE(standIn.port, 0) << sig;
        const QDir folder(temp.path());
        const auto jobFolders = [&] {
            return folder.entryList({QStringLiteral("tarvequillo-texjob-*")}, QDir::Dirs | QDir::Hidden);
        };
        RawClient c(standIn.port);
        // TeX loops until it is stopped.
        c.send(renderRequest(c.openSession(), "\\def\\x{\\x}\\x", 1));
        QElapsedTimer clock;
        clock.start();
        while (jobFolders().isEmpty() && clock.elapsed() < 60000)
            c.socket.waitForReadyRead(50);
        // Without a folder at this point, the check for an empty directory at the end would pass
        // without proving anything.
        ASSERT_EQ(jobFolders().size(), 1) << sig;
        ::kill(pid_t(standIn.process.processId()), sig);
        ASSERT_TRUE(standIn.process.waitForFinished(30000)) << sig;
        // A process killed by the signal's default action would report a crash exit. A normal exit
        // with code 0 shows that the service caught the signal and left through the end of main,
        // where jobs are stopped and waited for.
        EXPECT_EQ(standIn.process.exitStatus(), QProcess::NormalExit) << sig;
        EXPECT_EQ(standIn.process.exitCode(), 0) << sig;
        EXPECT_TRUE(jobFolders().isEmpty()) << sig << " " << jobFolders().join(u' ').toStdString();
    }
}

/*
 * Runs the service clients against loopback listeners and compares what the callbacks got with
 * what the listeners recorded. The fixture writes token, addresses and a canned reply before a
 * test, which may then change the reply, the limits or the settings before it sends. Callbacks
 * fill an Outcome by reference through the event loop, so a test has to wait, mostly with settle,
 * before that Outcome leaves scope. The client without a token answers by signals, which
 * remoteRenderFailure reduces to one string. A last test, compiled where a service host program is
 * given, checks that a request to a quiet address starts it.
 */
#include "ServiceTestSupport.h"

#include "services/AccessTokenSource.h"
#include "services/LaTeXEngineRenderClient.h"
#include "services/LaTeXParserClient.h"
#include "services/LaTeXRemoteRenderClient.h"
#include "services/LaTeXVantirRenderClient.h"
#include "services/MTEFParserClient.h"
#include "services/ServiceRequest.h"
#include "services/VisualEquationCloudClient.h"
#include "tools/wexel/testing/WexelStandIn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Collects what one request delivered. The callbacks below keep a reference to it, so it must
// outlive the request.
struct Outcome
{
    // Counts successes and errors together: 1 means that exactly one of the two callbacks ran, and
    // ran once.
    int calls = 0;
    // An error does not clear this again, so a success followed by an error shows up in calls, not
    // here.
    bool ok = false;
    ServiceRenderResult result;
    // Filled by both kinds of success, so tests can compare the body without knowing which kind of
    // client answered.
    QByteArray bytes;
    QString title;
    QString text;
};

std::function<void(const ServiceRenderResult &)> onResult(Outcome &o)
{
    return [&o](const ServiceRenderResult &r) { ++o.calls, o.ok = true, o.result = r, o.bytes = r.content; };
}
std::function<void(const QByteArray &)> onBytes(Outcome &o)
{
    return [&o](const QByteArray &b) { ++o.calls, o.ok = true, o.bytes = b; };
}
ServiceErrorCallback onError(Outcome &o)
{
    return [&o](const QString &title, const QString &text) { ++o.calls, o.title = title, o.text = text; };
}

// What the token-less client reported for one render: the first failure,
// or "sent" when the service's reply came back as something else.
QString remoteRenderFailure()
{
    LaTeXRemoteRenderClient remote;
    QString seen;
    QObject::connect(&remote, &LaTeXRemoteRenderClient::renderFailed, &remote,
                     [&seen](const QString &text) { seen = text; });
    QObject::connect(&remote, &LaTeXRemoteRenderClient::renderSucceeded, &remote,
                     [&seen] { seen = QStringLiteral("sent"); });
    LaTeXRemoteRenderClient::RenderRequest request;
    request.body = QStringLiteral("\\frac{a}{b}");
    remote.render(request);
    // An empty failure text cannot be told from silence here: it would run out the 20 seconds and
    // come back as "no answer".
    if (!QTest::qWaitFor([&] { return !seen.isEmpty(); }, 20000))
        return QStringLiteral("no answer");
    return seen;
}

class AuthorizedServiceClients : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the settings are touched: a QSettings made without arguments finds
        // its file through the application's organization and name.
        serviceTestApplication();
        pointServicesAt(responder.base());
        QSettings().setValue(QStringLiteral("services/tokenType"), QStringLiteral("Bearer"));
        QSettings().setValue(QStringLiteral("services/token"), QStringLiteral("t0ken"));
        responder.reply = CannedReply{};
        responder.reply.body = "picture";
    }
    // The limits belong to no fixture object, so a short one set by a test would stay in force for
    // the tests after it.
    void TearDown() override { resetServiceLimits(); }

    void renderPng(Outcome &o, double scale = 1)
    {
        // Format 0 is PNG. The body "view-state" is what the tests later look for in the recorded
        // request.
        LaTeXVantirRenderClient::instance().renderContent("view-state", 0, scale, onResult(o), onError(o), nullptr);
    }
    // Waits until the request's manager is gone: by then any late second
    // delivery would have happened.
    static void settle(QObject &client, Outcome &o)
    {
        // These are EXPECTs, so a failed wait does not leave the calling test: its remaining
        // lines, such as restoring a settings path, still run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return o.calls > 0; }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.findChildren<QNetworkAccessManager *>().isEmpty(); }, 20000));
        QCoreApplication::processEvents();
        EXPECT_EQ(o.calls, 1);
    }

    LoopbackResponder responder;
};

TEST_F(AuthorizedServiceClients, SendsThePostWithTheTokenAndTheBytesUnchanged)
{
    // An empty type is a valid setting too. The header is then expected to be " t0ken", with the
    // joining space kept in front.
    for (const QString &type : {QStringLiteral("Bearer"), QString()}) {
        QSettings().setValue(QStringLiteral("services/tokenType"), type);
        Outcome o;
        renderPng(o);
        settle(LaTeXVantirRenderClient::instance(), o);
        ASSERT_TRUE(o.ok) << "type '" << type.toStdString() << "': " << o.title.toStdString() << " / " << o.text.toStdString();
        // The responder lives through both rounds and keeps adding to its list, so the last entry
        // is the one this round sent.
        const RecordedRequest &r = responder.requests.last();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.headers.value("authorization"), (type + QStringLiteral(" t0ken")).toUtf8());
        EXPECT_EQ(r.headers.value("content-type"), "application/octet-stream");
        EXPECT_EQ(r.body, "view-state");
        EXPECT_EQ(o.bytes, "picture");
    }
}

// Pins the path and the query of each operation, including the order of the query items. The scale
// is written with six significant digits, so 1.3333333 travels as 1.33333.
TEST_F(AuthorizedServiceClients, EachOperationPostsToItsServiceWithItsQuery)
{
    struct Case
    {
        std::function<void(Outcome &)> call;
        QByteArray target;
    };
    // Three blanks are content, not an empty input: the parser client must neither refuse nor trim
    // them.
    const QByteArray blanks = "   ";
    const Case cases[] = {
        {[](Outcome &o) { LaTeXVantirRenderClient::instance().renderContent("v", 0, 1.3333333, onResult(o), onError(o), nullptr); },
         "/latexViewState/render?format=png&scaleFactor=1.33333&baseDPI=72&dpi=1200"},
        {[](Outcome &o) { LaTeXEngineRenderClient::instance().renderPdfContent("p", 1, 2, onResult(o), onError(o), nullptr); },
         "/pdfRender/render?format=svg&scaleFactor=2&baseDPI=72&dpi=1200"},
        {[](Outcome &o) { VisualEquationCloudClient::instance().renderViewState("v", 2, 0.5, onResult(o), onError(o), nullptr); },
         "/visualViewState/render?format=emf&scaleFactor=0.5&baseDPI=72&dpi=1200"},
        {[](Outcome &o) { VisualEquationCloudClient::instance().convertTQData("d", 4, onBytes(o), onError(o), nullptr); },
         "/tqdataConvert/render?format=omathml"},
        {[](Outcome &o) { VisualEquationCloudClient::instance().convertTQData("d", 3, onBytes(o), onError(o), nullptr); },
         "/tqdataConvert/render?format=latex"},
        {[blanks](Outcome &o) { LaTeXParserClient::instance().parse(blanks, onBytes(o), onError(o)); }, "/latexParse/render"},
        {[](Outcome &o) { MTEFParserClient::instance().parse("m", true, onBytes(o), onError(o)); }, "/mtefParse/render?format=tqdata"},
        {[](Outcome &o) { MTEFParserClient::instance().parse("m", false, onBytes(o), onError(o)); }, "/mtefParse/render?format=latex"},
    };
    // Headers of the reply never reach the byte results.
    responder.reply.headers = {{"X-Baseline", "7"}, {"a", "3"}};
    for (const Case &c : cases) {
        Outcome o;
        c.call(o);
        // A plain wait instead of settle, because the cases go to different clients and settle
        // needs to know which one to watch.
        ASSERT_TRUE(QTest::qWaitFor([&] { return o.calls > 0; }, 20000)) << c.target.constData();
        EXPECT_TRUE(o.ok) << c.target.constData();
        EXPECT_EQ(responder.requests.last().target, c.target);
        EXPECT_EQ(o.bytes, "picture");
    }
    // Index 5 is the sixth case, the one that parses the blanks. This holds as long as each case
    // sends exactly one request, so a case inserted before it moves the index.
    EXPECT_EQ(responder.requests[5].body, blanks);
}

// Input errors are delivered inside the call itself. That is why calls is checked right after it,
// with no wait in between.
TEST_F(AuthorizedServiceClients, BadInputFailsAtOnceAndSendsNothing)
{
    struct Case
    {
        std::function<void(Outcome &)> call;
        const char *title;
        const char *text;
    };
    // The first case is wrong twice, with format 3 and an empty body. The expected text shows that
    // the format is checked first.
    const Case cases[] = {
        {[](Outcome &o) { LaTeXVantirRenderClient::instance().renderContent("", 3, 1, onResult(o), onError(o), nullptr); },
         "UnSupport Equation Format", "Only Support PNG, SVG, EMF"},
        {[](Outcome &o) { LaTeXEngineRenderClient::instance().renderPdfContent("", 0, 1, onResult(o), onError(o), nullptr); },
         "Empty Equation", "Equation is empty"},
        {[](Outcome &o) { VisualEquationCloudClient::instance().renderViewState("v", 3, 1, onResult(o), onError(o), nullptr); },
         "UnSupport Equation Format", "Only Support PNG, SVG, EMF"},
        {[](Outcome &o) { VisualEquationCloudClient::instance().convertTQData("d", 0, onBytes(o), onError(o), nullptr); },
         "UnSupport Equation Format", "Only Support LaTeX, MathML"},
        {[](Outcome &o) { VisualEquationCloudClient::instance().convertTQData("", 3, onBytes(o), onError(o), nullptr); },
         "Empty Equation", "Equation is empty"},
        {[](Outcome &o) { LaTeXParserClient::instance().parse("", onBytes(o), onError(o)); }, "Empty Content",
         "LaTeX content is empty"},
        {[](Outcome &o) { MTEFParserClient::instance().parse("", true, onBytes(o), onError(o)); }, "Empty Content",
         "MTEF content is empty"},
    };
    for (const Case &c : cases) {
        Outcome o;
        c.call(o);
        EXPECT_EQ(o.calls, 1) << c.text;
        EXPECT_EQ(o.title, QString::fromLatin1(c.title));
        EXPECT_EQ(o.text, QString::fromLatin1(c.text));
    }
    // A connection would only be noticed by the event loop, so it gets a turn before the count is
    // trusted to be zero.
    QCoreApplication::processEvents();
    EXPECT_EQ(responder.connections, 0);
}

// Sends the same request again and again and changes just the reply, to fix how status, headers
// and body map to a result or to a title and a text.
TEST_F(AuthorizedServiceClients, RepliesBecomeOneResultOrOneError)
{
    struct Case
    {
        int status;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool ok;
        QString title;  // for a success: the expected "baseline|offset|a|b"
        QString text;   // "*" stands for the reply's own error string
    };
    // Status 200 with a body is the one success here; 202 is an error although it lies in the 2xx
    // range, and so is an empty 200. Numbers that are missing, not finite, negative or unreadable
    // become 0. For errors, "error" gives the title and "message" the text, each with its own
    // default. The first 500 sends the default text as its message and still expects the reply's
    // own error string, while the 401 keeps "Bad token".
    const Case cases[] = {
        {200, {{"X-Baseline", "12.5"}, {"X-Baseline-Offset", "3.25"}, {"a", "40"}, {"b", "20"}}, "png", true,
         "12.5|3.25|40|20", {}},
        {200, {}, "png", true, "0|0|0|0", {}},
        {200, {{"X-Baseline", "nan"}, {"X-Baseline-Offset", "inf"}, {"a", "-5"}, {"b", "x1"}}, "png", true,
         "0|0|0|0", {}},
        {200, {}, "", false, "Unknown Error", "Please try again"},
        {202, {}, R"({"error":"Busy"})", false, "Busy", "Please try again"},
        {202, {}, R"({"message":"Later"})", false, "Unknown Error", "Later"},
        {202, {}, R"(["error","message"])", false, "Unknown Error", "Please try again"},
        {401, {}, R"({"error":"Unauthorized","message":"Bad token"})", false, "Unauthorized", "Bad token"},
        {500, {}, R"({"error":"Crash","message":"Please try again"})", false, "Crash", "*"},
        {500, {}, "not json", false, "Unknown Error", "*"},
        // A redirect is an answer, never followed.
        {307, {{"Location", "http://127.0.0.1:1/elsewhere"}}, "", false, "Unknown Error", "Please try again"},
    };
    for (const Case &c : cases) {
        responder.reply.status = c.status;
        responder.reply.headers = c.headers;
        responder.reply.body = c.body;
        Outcome o;
        renderPng(o);
        settle(LaTeXVantirRenderClient::instance(), o);
        EXPECT_EQ(o.ok, c.ok) << c.status << " " << c.body.constData();
        if (c.ok) {
            const auto &r = o.result;
            // Joins the four numbers so that one string comparison covers them: 12.5, 3.25, 40 and
            // 20 give "12.5|3.25|40|20".
            EXPECT_EQ(QStringLiteral("%1|%2|%3|%4").arg(r.baseline).arg(r.baselineOffset).arg(r.a).arg(r.b), c.title);
            EXPECT_EQ(r.content, c.body);
        } else {
            EXPECT_EQ(o.title, c.title) << c.status;
            if (c.text == QLatin1String("*")) {
                // The wording comes from the network library and may differ between versions, so
                // the test asks just for some text other than the default.
                EXPECT_FALSE(o.text.isEmpty());
                EXPECT_NE(o.text, QStringLiteral("Please try again"));
            } else {
                EXPECT_EQ(o.text, c.text) << c.status;
            }
        }
    }
}

// A 307 keeps the method and the body, so following it would post the view state to the second
// address. The second listener is real, so a followed redirect would show as a connection there.
TEST_F(AuthorizedServiceClients, RedirectsAreNotFollowed)
{
    LoopbackResponder elsewhere;
    responder.reply.status = 307;
    responder.reply.headers = {{"Location", elsewhere.base(QStringLiteral("/steal")).toEncoded()}};
    Outcome o;
    renderPng(o);
    settle(LaTeXVantirRenderClient::instance(), o);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(elsewhere.connections, 0);
}

TEST_F(AuthorizedServiceClients, TimeLimitsReportATimeOutOnce)
{
    responder.reply.kind = CannedReply::Hang;
    const QString expected = QStringLiteral("Request timed out. Please check your network connection.");
    // One limit is short and the other long, then the reverse, so each has to end the hanging
    // request by itself. Both must lead to the same title and text.
    for (auto [watchdog, transfer] : {std::pair{300, 20000}, std::pair{20000, 300}}) {
        setServiceLimitsForTesting(watchdog, transfer, 64 << 20);
        Outcome o;
        renderPng(o);
        settle(LaTeXVantirRenderClient::instance(), o);
        EXPECT_EQ(o.title, QStringLiteral("Network Error")) << watchdog;
        EXPECT_EQ(o.text, expected) << watchdog;
    }
}

// The limit is 4096 bytes and the body 65536, sixteen times as much. The client must report an
// error and not hand over the part that had arrived.
TEST_F(AuthorizedServiceClients, AnOversizedReplyIsCutOff)
{
    setServiceLimitsForTesting(20000, 20000, 4096);
    responder.reply.body = QByteArray(64 * 1024, 'x');
    Outcome o;
    MTEFParserClient::instance().parse("m", true, onBytes(o), onError(o));
    settle(MTEFParserClient::instance(), o);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.title, QStringLiteral("Network Error"));
}

// The hanging request starts first and the quick one must not wait for it, nor end it. They use
// different clients, so settle can watch the manager of one while the other is still busy.
TEST_F(AuthorizedServiceClients, TwoRequestsInFlightAnswerSeparately)
{
    LoopbackResponder slow;
    slow.reply.kind = CannedReply::Hang;
    // The watchdog of 500 ms ends the hanging request. The quick one has to finish within that
    // time, or the check that hanging has no calls yet would fail.
    setServiceLimitsForTesting(500, 20000, 64 << 20);
    // Written after SetUp has pointed the services at the fixture's responder, so it moves the PDF
    // service alone.
    QSettings().setValue(QStringLiteral("services/pdfRenderUrl"), slow.base(QStringLiteral("/pdf")).toString());
    Outcome hanging, quick;
    LaTeXEngineRenderClient::instance().renderPdfContent("p", 0, 1, onResult(hanging), onError(hanging), nullptr);
    renderPng(quick);
    settle(LaTeXVantirRenderClient::instance(), quick);
    EXPECT_TRUE(quick.ok);
    EXPECT_EQ(hanging.calls, 0);
    settle(LaTeXEngineRenderClient::instance(), hanging);
    EXPECT_EQ(hanging.title, QStringLiteral("Network Error"));
}

// Here something does listen, so the request gets past the check for a running service and fails
// on the connection. The title is therefore "Unknown Error" and not the "Network Error" of a
// refusal made before sending.
TEST_F(AuthorizedServiceClients, AServiceThatIsDownGivesTheConnectionError)
{
    responder.reply.kind = CannedReply::Close;
    Outcome o;
    renderPng(o);
    settle(LaTeXVantirRenderClient::instance(), o);
    EXPECT_EQ(o.title, QStringLiteral("Unknown Error"));
    EXPECT_NE(o.text, QStringLiteral("Please try again"));
}

TEST_F(AuthorizedServiceClients, AListenerOfOursOnTheIPv6LoopbackIsServed)
{
    LoopbackResponder responder6(QHostAddress::LocalHostIPv6);
    // A machine may have IPv6 switched off; then there is nothing to test, which is not a failure.
    if (!responder6.isListening())
        GTEST_SKIP() << "no IPv6 here";
    responder6.reply.body = "picture";
    pointServicesAt(responder6.base());
    Outcome o;
    renderPng(o);
    settle(LaTeXVantirRenderClient::instance(), o);
    EXPECT_TRUE(o.ok) << o.title.toStdString() << " / " << o.text.toStdString();
    // Exactly one: whatever is done to find out who listens must not show up as a request of its
    // own.
    ASSERT_EQ(responder6.requests.size(), 1);
    EXPECT_EQ(responder6.requests[0].headers.value("authorization"), "Bearer t0ken");
    // The reply is no render document, so the request itself is what counts.
    remoteRenderFailure();
    EXPECT_EQ(responder6.requests.size(), 2);
}

// Another user could start listening between the check and the connect, so
// a service that nothing listens on at the check gets nothing.
TEST_F(AuthorizedServiceClients, NothingIsSentWhereNothingListens)
{
    // Two kinds of quiet address are built from these: a port without a listener, and the
    // responder's port on a loopback address it is not bound to.
    const QString closed = QString::number(closedPort());
    const QString open = QString::number(responder.base().port());
    struct Case {
        QString authority;
        QString shown;
    };
    // The responder listens on 127.0.0.1 alone: its port is quiet elsewhere.
    const Case cases[] = {
        {QStringLiteral("127.0.0.1:") + closed, QStringLiteral("127.0.0.1:") + closed},
        {QStringLiteral("localhost:") + closed, QStringLiteral("127.0.0.1:") + closed},
        {QStringLiteral("[::1]:") + closed, QStringLiteral("[::1]:") + closed},
        {QStringLiteral("[::1]:") + open, QStringLiteral("[::1]:") + open},
        {QStringLiteral("127.0.0.2:") + open, QStringLiteral("127.0.0.2:") + open},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.authority.toStdString());
        pointServicesAt(QUrl(QStringLiteral("http://") + c.authority));
        const QString expected =
            QStringLiteral("The service at %1 is not running; nothing was sent to it.").arg(c.shown);
        Outcome o;
        renderPng(o);
        settle(LaTeXVantirRenderClient::instance(), o);
        EXPECT_EQ(o.title, QStringLiteral("Network Error"));
        EXPECT_EQ(o.text, expected);
        // The client without a token must refuse with the same words, so the rule protects the
        // content as well as the token.
        EXPECT_EQ(remoteRenderFailure(), expected);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(responder.connections, 0);
}

// A listener that runs under another account must get no bytes, whichever way it is bound. Each
// case tries the client with the token on the case's host, then the one without on "localhost".
TEST_F(AuthorizedServiceClients, NothingIsSentToAListenerOfAnotherUser)
{
    // Starting a process under another account takes root rights, so an ordinary run skips this
    // test.
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    struct Case {
        const char *bind;
        const char *host; // the token client's; the other asks for "localhost"
        bool takesIPv4;
    };
    // Bound to loopback, to every IPv4 address or to every address: each
    // takes a connect to 127.0.0.1; every address and ::1 take one to ::1.
    const Case cases[] = {
        {"socket.socket(); s.bind(('127.0.0.1', 0))", "127.0.0.1", true},
        {"socket.socket(); s.bind(('0.0.0.0', 0))", "127.0.0.1", true},
        {"socket.socket(socket.AF_INET6); s.bind(('::', 0))", "[::1]", true},
        {"socket.socket(socket.AF_INET6); s.bind(('::1', 0))", "[::1]", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bind);
        QProcess other;
        // Tells of every connection that brought bytes (a probe for a running
        // service brings none).
        const QString port = runAsNobody(
            other, QStringLiteral("import socket\n"
                                  "s = %1; s.listen(); print(s.getsockname()[1], flush=True)\n"
                                  "while True:\n"
                                  "    c, _ = s.accept(); c.settimeout(2)\n"
                                  "    try:\n        d = c.recv(65536)\n    except OSError:\n        d = b''\n"
                                  "    if d:\n        print('received', flush=True)\n"
                                  "    c.close()\n")
                       .arg(QLatin1String(c.bind)));
        // The script prints its port before it accepts anything. An empty string means that it
        // never got that far, and the checks below would prove nothing.
        ASSERT_FALSE(port.isEmpty());
        auto refusal = [&port](const char *host) {
            return QStringLiteral("The service at %1:%2 does not run under your user account; nothing was sent to it.")
                .arg(QLatin1String(host), port);
        };

        pointServicesAt(QUrl(QStringLiteral("http://%1:%2").arg(QLatin1String(c.host), port)));
        Outcome o;
        renderPng(o);
        settle(LaTeXVantirRenderClient::instance(), o);
        EXPECT_EQ(o.title, QStringLiteral("Network Error"));
        EXPECT_EQ(o.text, refusal(c.host));

        pointServicesAt(QUrl(QStringLiteral("http://localhost:%1").arg(port)));
        EXPECT_EQ(
            remoteRenderFailure(),
            c.takesIPv4
                ? refusal("127.0.0.1")
                : QStringLiteral("The service at 127.0.0.1:%1 is not running; nothing was sent to it.").arg(port));

        // Output of the script arrives late, so it gets up to half a second to report bytes. When
        // all is well nothing comes, and each case spends that time waiting.
        other.waitForReadyRead(500);
        EXPECT_FALSE(other.readAllStandardOutput().contains("received"));
        // The script loops forever and has to be killed. Waiting for its end keeps the QProcess
        // from being destroyed while its child still runs.
        other.kill();
        other.waitForFinished();
    }
}

TEST(ServiceTokenPolicy, TheTokenTravelsOnlyOverHttpsOrToThisComputer)
{
    struct Case
    {
        const char *url;
        QString token;
        bool allowed;
    };
    const Case cases[] = {
        {"https://render.example.com/render", QStringLiteral("t"), true},
        {"https://10.1.2.3/render", QStringLiteral("t"), true},
        {"http://127.0.0.1:9080/render", QStringLiteral("t"), true},
        {"http://127.8.9.10/render", QStringLiteral("t"), true},
        {"http://[::1]:9080/render", QStringLiteral("t"), true},
        {"http://LocalHost/render", QStringLiteral("t"), true},
        {"http://render.example.com/render", QStringLiteral("t"), false},
        {"http://10.0.0.1/render", QStringLiteral("t"), false},
        {"http://127.0.0.1.example.com/render", QStringLiteral("t"), false},
        {"ftp://127.0.0.1/render", QStringLiteral("t"), false},
        {"https://render.example.com/render", QStringLiteral("t\r\nX-Evil: 1"), false},
        {"http://127.0.0.1/render", QStringLiteral("t\n"), false},
    };
    for (const Case &c : cases) {
        QString text;
        EXPECT_EQ(serviceTokenMayTravel(QUrl(QString::fromLatin1(c.url)), QStringLiteral("Bearer"), c.token, text),
                  c.allowed)
            << c.url;
        // The reason must be filled exactly when the token is refused; callers can then show it
        // without a second check.
        EXPECT_EQ(text.isEmpty(), c.allowed) << c.url;
    }
}

TEST_F(AuthorizedServiceClients, ARefusedTokenFailsBeforeAnythingIsSent)
{
    // A documentation address: the request must never be attempted.
    QSettings().setValue(QStringLiteral("services/latexViewStateUrl"), QStringLiteral("http://192.0.2.1/render"));
    Outcome o;
    renderPng(o);
    // No wait before this check: the refusal comes within the call. The client having no network
    // manager afterwards shows that no request was left running.
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.title, QStringLiteral("Network Error"));
    EXPECT_TRUE(LaTeXVantirRenderClient::instance().findChildren<QNetworkAccessManager *>().isEmpty());
}

TEST_F(AuthorizedServiceClients, AMissingTokenIsMadeOnceAndKeptPrivate)
{
    QSettings().remove(QStringLiteral("services/token"));
    QString type, first, second;
    // Two calls with no stored token: the first has to make one and the second has to return the
    // same, or two requests would carry different tokens.
    AccessTokenSource::currentToken(type, first);
    AccessTokenSource::currentToken(type, second);
    EXPECT_EQ(type, QStringLiteral("Bearer"));
    EXPECT_EQ(first.size(), 64);
    EXPECT_EQ(first, second);
    // The token sits in this file in plain text, so neither the group nor others may read it.
    EXPECT_EQ(QFile::permissions(QSettings().fileName()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

// Settings that cannot be written keep no token: saying so beats two
// processes that each made up their own and refuse each other.
TEST_F(AuthorizedServiceClients, SettingsThatCannotBeWrittenAreNamed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = QSettings().fileName();
    // A folder where the file should be: not even root can write it.
    const QString blocked = folder.filePath(QFileInfo(file).dir().dirName() + QLatin1Char('/') + QFileInfo(file).fileName());
    ASSERT_TRUE(QDir().mkpath(blocked));
    // Affects just the QSettings objects made from now on. They look into the new place, where the
    // token written by SetUp does not exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QString type, token;
    AccessTokenSource::currentToken(type, token);
    EXPECT_TRUE(token.isEmpty());
    // The same failure seen through a client: it must name the settings file and not send a
    // request with an empty token.
    Outcome o;
    renderPng(o);
    settle(LaTeXVantirRenderClient::instance(), o);
    // The path holds for the whole process, so it is put back before the temporary folder goes.
    // The settings file lies in a folder of its own below the root, hence the step up with "/..".
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QFileInfo(file).dir().absolutePath() + QStringLiteral("/.."));
    EXPECT_EQ(o.title, QStringLiteral("Authorization Failed"));
    EXPECT_TRUE(o.text.startsWith(QStringLiteral("The settings file %1 cannot be written").arg(blocked)))
        << o.text.toStdString();
}

} // namespace

#ifdef TQ_SERVICEHOST_EXE
#include "services/ServiceHostLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>

namespace {

// Nothing runs at the address when the request is made, so an answer can only come from a program
// started because of it.
TEST(ServiceHostLauncher, ARequestToAQuietLoopbackAddressStartsTheStandIn)
{
    serviceTestApplication();
    int port = 0;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of this block,
        // which leaves a number that nobody listens on.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    pointServicesAt(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    setServiceHostFolderForTesting(QFileInfo(QStringLiteral(TQ_SERVICEHOST_EXE)).absolutePath());
    Outcome o;
    // The stand-in reads no MTEF: its 501 proves that it answered.
    MTEFParserClient::instance().parse("m", true, onBytes(o), onError(o));
    ASSERT_TRUE(QTest::qWaitFor([&] { return o.calls > 0; }, 20000));
    // Cleared as soon as the answer is there, so that later requests to quiet addresses do not
    // start the program from this folder.
    setServiceHostFolderForTesting(QString());
    EXPECT_EQ(o.title, QStringLiteral("Not Supported"));
    // The started program hangs below the application object. Exactly one is expected, and it is
    // ended here so that it does not run on after the test.
    const auto children = QCoreApplication::instance()->findChildren<QProcess *>();
    ASSERT_EQ(children.size(), 1);
    children.first()->kill();
    children.first()->waitForFinished(5000);
}

} // namespace
#endif

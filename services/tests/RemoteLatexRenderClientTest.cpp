/*
 * Runs the remote render client against a loopback HTTP responder and checks both what it sends
 * and which signal each reply leads to. The fixture writes the responder's address into the
 * settings, and a test sets the canned reply before it renders. A fresh client then makes one
 * request, its signals are noted as text, and that text is compared as a whole. What was sent is
 * read afterwards from the responder's list of requests.
 */
#include "ServiceTestSupport.h"

#include "services/LaTeXRemoteRenderClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What one render reported: "ok <baseline> <bytes>", "syntax <lines joined by |>" or "failed <text>".
class Outcome
{
public:
    // The lambdas keep a pointer to this object while the client is their context, so an Outcome
    // must stay in place for as long as the client may emit.
    explicit Outcome(LaTeXRemoteRenderClient &client)
    {
        QObject::connect(&client, &LaTeXRemoteRenderClient::renderSucceeded, &client,
                         [this](const QByteArray &pdf, double baseline) {
                             // The number is written in its shortest form, so a baseline of 0
                             // reads "0" and 3.5 reads "3.5".
                             add(QStringLiteral("ok %1 ").arg(baseline) + QString::fromUtf8(pdf));
                         });
        QObject::connect(&client, &LaTeXRemoteRenderClient::renderSyntaxError, &client,
                         [this](const QStringList &lines) { add(QStringLiteral("syntax ") + lines.join(QLatin1Char('|'))); });
        QObject::connect(&client, &LaTeXRemoteRenderClient::renderFailed, &client,
                         [this](const QString &text) { add(QStringLiteral("failed ") + text); });
    }
    QStringList seen;

private:
    void add(const QString &s) { seen.append(s); }
};

LaTeXRemoteRenderClient::RenderRequest frac()
{
    LaTeXRemoteRenderClient::RenderRequest r;
    r.body = QStringLiteral("\\frac{a}{b}");
    r.engineType = QStringLiteral("pdflatex");
    r.equationMode = QStringLiteral("display");
    return r;
}

class RemoteLatexRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The address must be in the settings before a test renders. The time limit is static and
        // outlasts a test, so it is put back to 0 here in case an earlier test left its 300 ms.
        pointServicesAt(responder.base());
        LaTeXRemoteRenderClient::setTimeLimitForTesting(0);
    }
    QString renderOnce(const LaTeXRemoteRenderClient::RenderRequest &request = frac())
    {
        LaTeXRemoteRenderClient client;
        Outcome outcome(client);
        client.render(request);
        // The wait runs the event loop, which serves the client and the responder alike. It ends
        // at the first signal or after 20 seconds.
        if (!QTest::qWaitFor([&] { return !outcome.seen.isEmpty(); }, 20000))
            return QStringLiteral("no answer");
        // If the client reported more than once by now, the parts are joined with a slash and the
        // comparison with a single outcome fails.
        return outcome.seen.join(QStringLiteral(" / "));
    }

    LoopbackResponder responder;
};

TEST_F(RemoteLatexRender, SendsTheRequestDocumentWithoutAToken)
{
    // The content is Base64 for the %PDF expected below. The reply names no baseline, which must
    // be reported as 0.
    responder.reply.body = R"({"status":"success","format":"pdf","content":"JVBERg=="})";
    LaTeXRemoteRenderClient::RenderRequest request = frac();
    request.color = QColor(255, 0, 0);
    request.preamble = QStringLiteral("\\usepackage{amsmath}");
    request.leftMargin = 1.5f;
    EXPECT_EQ(renderOnce(request), QStringLiteral("ok 0 %PDF"));
    const RecordedRequest &sent = responder.requests.last();
    EXPECT_EQ(sent.target, "/latexRenderApi/api/latexrender");
    EXPECT_EQ(sent.headers.value("content-type"), "application/json");
    EXPECT_EQ(sent.headers.value("accept"), "application/json");
    // The responder stores header names in lower case, so the lookup has to use lower case too;
    // otherwise this check would pass whatever was sent.
    EXPECT_FALSE(sent.headers.contains("authorization"));
    const QJsonObject doc = QJsonDocument::fromJson(sent.body).object();
    EXPECT_EQ(doc.value(QStringLiteral("body")).toString(), request.body);
    EXPECT_EQ(doc.value(QStringLiteral("preamble")).toString(), request.preamble);
    EXPECT_EQ(doc.value(QStringLiteral("format")).toString(), QStringLiteral("pdf"));
    EXPECT_EQ(doc.value(QStringLiteral("locale")).toString(), QStringLiteral("zh_cn"));
    EXPECT_EQ(doc.value(QStringLiteral("engineType")).toString(), QStringLiteral("pdflatex"));
    EXPECT_EQ(doc.value(QStringLiteral("fontSize")).toDouble(), 12.0);
    EXPECT_EQ(doc.value(QStringLiteral("margin")).toObject().value(QStringLiteral("left")).toDouble(), 1.5);
    const QJsonObject colour = doc.value(QStringLiteral("color")).toObject();
    EXPECT_EQ(colour.value(QStringLiteral("red")).toDouble(), 1.0);
    EXPECT_EQ(colour.value(QStringLiteral("green")).toDouble(), 0.0);

    // With alpha 0 the premultiplied channels are all 0, whatever the colour: for green, 200/255 ×
    // 0 = 0. The document is built directly here, without a request.
    QJsonObject clear =
        QJsonDocument::fromJson(LaTeXRemoteRenderClient::requestDocument([] {
            auto r = frac();
            r.color = QColor(10, 200, 30, 0);
            return r;
        }())).object().value(QStringLiteral("color")).toObject();
    EXPECT_EQ(clear.value(QStringLiteral("red")).toDouble() + clear.value(QStringLiteral("green")).toDouble() +
                  clear.value(QStringLiteral("blue")).toDouble(),
              0.0);
}

TEST_F(RemoteLatexRender, ABlankBodyIsRefusedAndNothingIsSent)
{
    auto request = frac();
    request.body = QStringLiteral(" \n\t \n");
    EXPECT_EQ(renderOnce(request), QStringLiteral("failed Equation body is empty; cannot render."));
    // A connection made by mistake would be counted only once the event loop has run, so pending
    // events are handled before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(responder.connections, 0);
}

TEST_F(RemoteLatexRender, RepliesBecomeOneSignal)
{
    // The status here is the HTTP status. The status inside the JSON body is a separate value, and
    // both decide the outcome.
    struct Case
    {
        int status;
        QByteArray body;
        QString expected;
    };
    // The format is compared without regard to case, must be present and must be pdf. A line break
    // inside the Base64 text is accepted. In errorLogs an entry that is not a string becomes an
    // empty line, hence the trailing bar after the 7. With no log lines the message is used, and a
    // fixed text if that is empty too. In a detail list, the number and the empty msg are skipped
    // and the rest joined by line breaks.
    const Case cases[] = {
        {200, R"({"status":"success","format":"PDF","content":"JVBERi0x\n","baseline":3.5})", "ok 3.5 %PDF-1"},
        {200, R"({"status":"success","format":"pdf","encoding":"raw","content":"%PDF-raw"})", "ok 0 %PDF-raw"},
        {200, R"({"status":"success","format":"pdf","encoding":"BASE64","content":"JVBERg=="})", "ok 0 %PDF"},
        {200, R"({"status":"success","format":"png","content":"JVBERg=="})", "failed Remote server did not return valid PDF content."},
        {200, R"({"status":"success","content":"JVBERg=="})", "failed Remote server did not return valid PDF content."},
        {200, R"({"status":1.5,"format":"pdf","content":"JVBERg=="})", "ok 0 %PDF"},
        {200, R"({"status":"1","errorLogs":["! Missing } inserted.",7]})", "syntax ! Missing } inserted.|"},
        {200, R"({"status":"syntax_error","errorLogs":[],"message":""})", "syntax LaTeX syntax error"},
        {200, R"({"status":"syntaxError","message":"l.3 bad"})", "syntax l.3 bad"},
        {200, R"({"status":"oops","message":""})", "failed "},
        {200, R"({"status":5})", "failed Remote server internal error."},
        {200, R"({"status":5,"detail":[{"msg":"first"},{"msg":"second"},3,{"msg":""}]})", "failed first\nsecond"},
        // Error statuses show the service's own words.
        {422, R"({"detail":"Body is not LaTeX"})", "failed Body is not LaTeX"},
        {500, R"({"message":"Compiler crashed"})", "failed Compiler crashed"},
        {503, R"({})", "failed Remote server returned HTTP 503."},
        {200, "not json", "failed Invalid response from remote server."},
        {200, "[1,2]", "failed Invalid response from remote server."},
    };
    for (const Case &c : cases) {
        // The responder reads its reply only when it answers, so one responder serves all cases as
        // long as the reply is set before the render starts.
        responder.reply.status = c.status;
        responder.reply.body = c.body;
        EXPECT_EQ(renderOnce(), c.expected) << c.body.constData();
    }
}

TEST_F(RemoteLatexRender, UnreachableAndSilentServersAreReportedAsSuch)
{
    responder.reply.kind = CannedReply::Close;
    // Only the start is compared, because the socket's own error text follows it.
    EXPECT_TRUE(renderOnce().startsWith(QStringLiteral("failed Cannot connect to remote server: ")));
    responder.reply.kind = CannedReply::Hang;
    // The limit is cut to 300 ms to keep the test short. The expected message is a fixed text and
    // names 120 seconds whatever limit is set.
    LaTeXRemoteRenderClient::setTimeLimitForTesting(300);
    EXPECT_EQ(renderOnce(), QStringLiteral("failed Remote rendering timed out after 120 seconds. Please try again."));
}

} // namespace

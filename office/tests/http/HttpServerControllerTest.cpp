// The plug-in's controller with real windows: a loopback client plays the
// plug-in, the render stand-in makes the pictures.
#include "TqTestPaths.h"
#include "office/TarvequilloHTTPServerController.h"

#include "ui/tests/ProcessSandbox.h"
#include "ui/tests/TestApplication.h"
#include "office/window/tests/AlertRecorder.h"
#include "ui/TarvequilloBusyOverlay.h"
#include "cmake/TqQtWait.h"
#include "office/http/TarvequilloHTTPServer.h"
#include "office/http/tests/HttpTestClient.h"
#include "office/tests/RenderStandIn.h"
#include "office/window/OfficeEquationEditorWindow.h"
#include "proto/Schemas.h"
#include "services/TarvequilloWexelClient.h"
#include "tools/wexel/testing/WexelStandIn.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/EquationPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"
#include "tools/wexel/testing/TexSandboxGuard.h"

#include <QDialog>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace httptest;

namespace {

class StandIn : public RenderStandIn
{
public:
    StandIn() : RenderStandIn(QStringLiteral(TQ_SERVICEHOST_EXE)) {}
};

// The form the plug-in sends: the record's bytes in Base64. This serialisation expects the
// required fields to be set; a test that wants an incomplete record has to use the partial form
// instead.
QByteArray info(const OvexIM::Node::Equation &record)
{
    return QByteArray::fromStdString(record.SerializeAsString()).toBase64();
}

OvexIM::Node::Equation record(int version, const char *latex)
{
    OvexIM::Node::Equation equation;
    equation.set_version(version);
    equation.set_latex(latex);
    return equation;
}

// Runs a controller with its HTTP server for each test. A test posts an edit, receives a session
// id, and uses that id both to find the window inside the process and to ask for the result over
// HTTP, as the plug-in would.
class HttpServerController : public testing::Test
{
protected:
    void SetUp() override
    {
        testApplication();
        controller = std::make_unique<TarvequilloHTTPServerController>(QString(), 0);
        // The server has to be listening before the port is read back on the next line. A failure
        // here also keeps the test body from running.
        ASSERT_TRUE(controller->start());
        port = controller->port();
    }

    QString edit(const QByteArray &equationInfo)
    {
        // The text is pasted into the JSON without escaping, so it must hold no quotes or
        // backslashes. Base64 meets that, and so does the deliberately bad input of the first
        // test.
        const QByteArray reply = post(port, "/api/edit", "{\"equationInfo\":\"" + equationInfo + "\"}");
        const QString id = QJsonDocument::fromJson(bodyOf(reply)).object().value(QStringLiteral("session")).toString();
        // The window opens on a turn after the reply.
        (void)QTest::qWaitFor([&] { return controller->windowForSession(id) != nullptr; }, 20000);
        return id;
    }

    // Asks once and returns the parsed reply. A reply that is no JSON object gives an empty
    // object, in which "done" reads as false, so a test that expects false also checks the window
    // or session in another way.
    QJsonObject result(const QString &id)
    {
        return QJsonDocument::fromJson(bodyOf(get(port, "/api/result?session=" + id.toLatin1()))).object();
    }

    // Held by pointer so that a test can destroy the controller while its windows are still open.
    std::unique_ptr<TarvequilloHTTPServerController> controller;
    quint16 port = 0;
};

// Looks through all descendants by C++ type, so the overlay is found at any depth.
bool hasOverlay(QWidget *window)
{
    for (QWidget *child : window->findChildren<QWidget *>())
        if (dynamic_cast<TarvequilloBusyOverlay::OverlayWidget *>(child))
            return true;
    return false;
}

} // namespace

// Whatever cannot be read as a record must open an empty LaTeX window instead of refusing the
// edit. The windows stay open together, which is what makes them cascade.
TEST_F(HttpServerController, WindowsOfConcurrentSessionsCascadeAndUnusableInfoOpensANewEquation)
{
    OvexIM::Node::Equation withoutLatex;
    withoutLatex.set_version(4);  // lacks the required LaTeX: not a record
    // Each input fails at a later step: nothing at all, text that is not Base64, Base64 of bytes
    // that are no record, and a record without its LaTeX. The last has version 4, so LaTeX mode
    // shows that the whole record was dropped, not just the missing field.
    const QByteArray infos[] = {"", "not base64!", QByteArray("garbage bytes").toBase64(),
                                QByteArray::fromStdString(withoutLatex.SerializePartialAsString()).toBase64()};
    QList<QPointer<OfficeEquationEditorWindow>> windows;
    for (const QByteArray &equationInfo : infos) {
        const QString id = edit(equationInfo);
        ASSERT_FALSE(id.isEmpty());
        OfficeEquationEditorWindow *window = controller->windowForSession(id);
        ASSERT_NE(window, nullptr);
        windows.append(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->mode(), EquationEditorMode::LaTeX) << equationInfo.constData();
        ASSERT_NE(window->latexInstantPage(), nullptr);
        EXPECT_EQ(window->latexInstantPage()->previewPanel()->latexText(), QString());
        EXPECT_TRUE(window->isEditorEmpty());
    }
    // Each further window moves by 32 pixels both ways: (80, 60), (112, 92), (144, 124).
    EXPECT_EQ(windows[0]->pos(), QPoint(80, 60));
    EXPECT_EQ(windows[1]->pos(), QPoint(112, 92));
    EXPECT_EQ(windows[2]->pos(), QPoint(144, 124));
    // The default record is black with the default math font.
    EXPECT_EQ(windows[0]->latexInstantPage()->previewPanel()->serializedEquation().isEmpty(), false);
    // Deleting a window skips its close handling, so no export question can appear.
    for (const auto &window : windows)
        delete window;
}

TEST_F(HttpServerController, ClosingWithoutExportCancelsTheSession)
{
    const QString id = edit(info(record(3, "x")));
    QPointer<OfficeEquationEditorWindow> window = controller->windowForSession(id);
    ASSERT_TRUE(window);
    // An open window is reported as not done, which tells the plug-in to keep asking.
    EXPECT_EQ(result(id).value(QStringLiteral("done")).toBool(), false);
    {
        AlertRecorder no(QDialog::Rejected);
        // Without a result there would be no question to answer with no, so the close waits for
        // the first render.
        TQ_TRY_VERIFY_WITH_TIMEOUT(window->hasExportableResult(), 60000);
        window->close();
    }
    TQ_TRY_VERIFY(window.isNull());
    // The session outlives its window: the plug-in must still be able to learn that the edit was
    // cancelled.
    const QJsonObject done = result(id);
    EXPECT_TRUE(done.value(QStringLiteral("done")).toBool());
    EXPECT_TRUE(done.value(QStringLiteral("cancelled")).toBool());
}

TEST_F(HttpServerController, LatexEquationExportsThroughTheStandInAndThePluginFetchesItOnce)
{
    StandIn standIn;
    ASSERT_NE(standIn.port, 0);
    const QString id = edit(info(record(3, "\\frac{a}{b}")));
    QPointer<OfficeEquationEditorWindow> window = controller->windowForSession(id);
    ASSERT_TRUE(window);
    TQ_TRY_VERIFY_WITH_TIMEOUT(window->hasExportableResult(), 60000);
    QApplication::processEvents();
    // With the variable set, a picture of the editor is saved to that path; the test's outcome
    // does not depend on it.
    if (const char *shot = std::getenv("TQ_HTTP_EDITOR_SCREENSHOT"))
        window->grab().save(QString::fromLocal8Bit(shot));

    // The stand-in is down: the export fails with the client's text, the
    // window and the session stay, linked.
    standIn.stop();
    {
        AlertRecorder yes(QDialog::Accepted);
        window->close();
        // Two alerts, the question and then the failure, mark the point where the failed export is
        // over.
        TQ_TRY_COMPARE_WITH_TIMEOUT(yes.shown.size(), 2, 30000);
        EXPECT_EQ(yes.shown[0], QStringLiteral("Export Equation | Are you sure you want to export this equation?"));
        EXPECT_TRUE(yes.shown[1].startsWith(QStringLiteral("Export Failed | "))) << yes.shown[1].toStdString();
        EXPECT_GT(yes.shown[1].size(), QStringLiteral("Export Failed | ").size());
    }
    ASSERT_FALSE(window.isNull());
    // The flag and the overlay must both be gone, or the window could not be used for the second
    // attempt below.
    EXPECT_FALSE(window->isExportInProgress());
    EXPECT_FALSE(hasOverlay(window));
    EXPECT_EQ(controller->windowForSession(id), window.data());
    // A failed export must not finish the session, since the plug-in would then stop waiting for
    // the retry.
    EXPECT_FALSE(result(id).value(QStringLiteral("done")).toBool());

    // Back up: close, yes, exported.
    standIn.start();
    ASSERT_NE(standIn.port, 0);
    {
        AlertRecorder yes(QDialog::Accepted);
        window->close();
        TQ_TRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
        EXPECT_EQ(yes.shown.size(), 1);
    }
    const QJsonObject done = result(id);
    EXPECT_TRUE(done.value(QStringLiteral("done")).toBool());
    EXPECT_FALSE(done.value(QStringLiteral("cancelled")).toBool());
    // Above zero here and below the picture's height further down: the baseline is counted in
    // picture rows and has to lie inside the picture.
    EXPECT_GT(done.value(QStringLiteral("baseline")).toInt(), 0);
    OvexIM::Node::Equation exported;
    const QByteArray data = QByteArray::fromBase64(done.value(QStringLiteral("equationInfo")).toString().toLatin1());
    ASSERT_TRUE(exported.ParseFromArray(data.constData(), int(data.size())));
    EXPECT_EQ(exported.version(), 3);
    EXPECT_EQ(exported.latex(), "\\frac{a}{b}");

    const QString url = done.value(QStringLiteral("pngUrl")).toString();
    // The address holds the port in use and the session id, so each session's picture has its own
    // address.
    EXPECT_EQ(url, QStringLiteral("http://127.0.0.1:%1/api/png/%2").arg(port).arg(id));
    const QByteArray png = bodyOf(get(port, "/api/png/" + id.toLatin1()));
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    EXPECT_LT(done.value(QStringLiteral("baseline")).toInt(), image.height());
    // Looks for one pixel more than half opaque, alpha above 128 of 255. A picture that decodes
    // but is fully transparent would pass the other checks. Both loops stop at the first hit.
    bool ink = false;
    for (int y = 0; y < image.height() && !ink; ++y)
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qAlpha(image.pixel(x, y)) > 128;
    EXPECT_TRUE(ink);
    // The first request used the picture up; asking again gives a plain text answer instead of a
    // PNG.
    EXPECT_EQ(bodyOf(get(port, "/api/png/" + id.toLatin1())), "png not found");
}

TEST_F(HttpServerController, EngineExportReportsTheBaselineInPictureRowsAndNeverBelowZero)
{
    StandIn standIn;
    ASSERT_NE(standIn.port, 0);
    const QString id = edit(info(record(5, "x")));
    QPointer<OfficeEquationEditorWindow> window = controller->windowForSession(id);
    ASSERT_TRUE(window);
    ASSERT_EQ(window->mode(), EquationEditorMode::LaTeXEngine);
    LaTeXEnginePanel *engine = window->latexEnginePage();
    ASSERT_NE(engine, nullptr);

    // No compiled result yet: nothing to export, the session stays open.
    {
        AlertRecorder alerts(QDialog::Accepted);
        // Raises the export request directly instead of closing the window, so the controller
        // itself has to notice that there is nothing to export.
        emit window->exportRequested(window);
        EXPECT_EQ(alerts.shown, QStringList{QStringLiteral("Export Failed | Cannot export this equation yet.")});
    }
    // The refusal leaves window and session linked, so the compile below can still be exported
    // into the same session.
    EXPECT_EQ(controller->windowForSession(id), window.data());
    EXPECT_FALSE(result(id).value(QStringLiteral("done")).toBool());

    // A compiled page whose baseline lies below zero.
    QFile pdf(QStringLiteral(TQ_SOURCE_DIR "/office/tests/http/data/x.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Hands the panel a finished PDF through its slot, so no TeX run is needed. The slot is found
    // by name and argument types, and a mismatch stops the test here.
    ASSERT_TRUE(QMetaObject::invokeMethod(engine, "onWexelRenderSucceeded", Q_ARG(QByteArray, pdf.readAll()),
                                          Q_ARG(double, -4.0)));
    ASSERT_TRUE(engine->hasRenderedOutput());
    {
        AlertRecorder yes(QDialog::Accepted);
        window->close();
        TQ_TRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
    }
    const QJsonObject done = result(id);
    EXPECT_FALSE(done.value(QStringLiteral("cancelled")).toBool());
    // The baseline of -4.0 is reported as 0, because a picture has no rows below zero.
    EXPECT_EQ(done.value(QStringLiteral("baseline")).toInt(), 0);
    EXPECT_FALSE(done.value(QStringLiteral("pngBase64")).toString().isEmpty());
    OvexIM::Node::Equation exported;
    const QByteArray data = QByteArray::fromBase64(done.value(QStringLiteral("equationInfo")).toString().toLatin1());
    ASSERT_TRUE(exported.ParseFromArray(data.constData(), int(data.size())));
    EXPECT_EQ(exported.version(), 5);
}

TEST_F(HttpServerController, EngineEquationCompiledByTheCompanionExportsItsPicture)
{
    // Stands before anything is started, as the test compiles real TeX and depends on the sandbox
    // for it.
    TQ_REQUIRE_TEX_SANDBOX();
    StandIn standIn;
    WexelStandIn companion;
    ASSERT_NE(companion.port, 0);
    // A copy, taken because settings() gives access to values shared by the whole process. They
    // are put back after the export so that later tests see the old ones.
    const TarvequilloWexelClient::Settings saved = TarvequilloWexelClient::settings();
    TarvequilloWexelClient::settings().port = companion.port;
    // The companion already runs on the port set above, so the client must use it and not start
    // one of its own.
    TarvequilloWexelClient::settings().startCompanion = false;

    const QString id = edit(info(record(5, "\\frac{a}{b}")));
    QPointer<OfficeEquationEditorWindow> window = controller->windowForSession(id);
    ASSERT_TRUE(window);
    LaTeXEnginePanel *engine = window->latexEnginePage();
    ASSERT_NE(engine, nullptr);
    auto *toolBar = engine->findChild<QFrame *>(QStringLiteral("latexEngineToolBar"));
    ASSERT_NE(toolBar, nullptr);
    toolBar->findChildren<QComboBox *>().at(0)->setCurrentIndex(1);  // the local companion
    auto *render = engine->findChild<QPushButton *>(QStringLiteral("latexEngineRenderButton"));
    ASSERT_NE(render, nullptr);
    // Goes through the button, so the path from the chosen engine to the companion and back is
    // covered, unlike in the test before, which supplies the PDF itself.
    render->click();
    // The limit is two minutes because a TeX run takes far longer than the other waits here.
    TQ_TRY_VERIFY_WITH_TIMEOUT(engine->hasRenderedOutput(), 120000);
    EXPECT_TRUE(engine->renderedOutput().startsWith("%PDF"));
    {
        AlertRecorder yes(QDialog::Accepted);
        window->close();
        TQ_TRY_VERIFY_WITH_TIMEOUT(window.isNull(), 60000);
    }
    TarvequilloWexelClient::settings() = saved;

    const QJsonObject done = result(id);
    ASSERT_TRUE(done.value(QStringLiteral("done")).toBool());
    EXPECT_FALSE(done.value(QStringLiteral("cancelled")).toBool());
    // The picture comes inside the reply as Base64, so it needs no second request.
    const QImage png = QImage::fromData(QByteArray::fromBase64(done.value(QStringLiteral("pngBase64")).toString().toLatin1()));
    ASSERT_FALSE(png.isNull());
    EXPECT_GT(done.value(QStringLiteral("baseline")).toInt(), 0);
    EXPECT_LT(done.value(QStringLiteral("baseline")).toInt(), png.height());
    OvexIM::Node::Equation exported;
    const QByteArray data = QByteArray::fromBase64(done.value(QStringLiteral("equationInfo")).toString().toLatin1());
    ASSERT_TRUE(exported.ParseFromArray(data.constData(), int(data.size())));
    EXPECT_EQ(exported.version(), 5);
    // The engine's own record (body, settings and the PDF) travels in data.
    EXPECT_TRUE(QByteArray::fromStdString(exported.data()).contains("\\frac{a}{b}"));
}

// The session disappears between the render and the export. The user must be told and must keep
// the window, since the equation has nowhere else to go.
TEST_F(HttpServerController, ExportIntoASessionThatIsGoneKeepsTheWindow)
{
    StandIn standIn;
    const QString id = edit(info(record(3, "y")));
    QPointer<OfficeEquationEditorWindow> window = controller->windowForSession(id);
    ASSERT_TRUE(window);
    TQ_TRY_VERIFY_WITH_TIMEOUT(window->hasExportableResult(), 60000);
    controller->server()->stop();  // every session dropped
    AlertRecorder yes(QDialog::Accepted);
    window->close();
    // The export question still appears, because the loss of the session shows up when the result
    // is delivered.
    TQ_TRY_COMPARE_WITH_TIMEOUT(yes.shown.size(), 2, 30000);
    EXPECT_EQ(yes.shown[1], QStringLiteral("Export Failed | The document no longer waits for this equation."));
    EXPECT_FALSE(window.isNull());
    // Deleted directly: another close would ask again, and the recorder would answer yes to an
    // export that cannot succeed.
    delete window;
}

TEST_F(HttpServerController, ControllerGoingAwayClosesItsWindowsWithoutAsking)
{
    const QString id = edit(info(record(3, "z")));
    QPointer<OfficeEquationEditorWindow> window = controller->windowForSession(id);
    ASSERT_TRUE(window);
    TQ_TRY_VERIFY_WITH_TIMEOUT(window->hasExportableResult(), 60000);
    // The recorder is there to prove silence: with a result ready, an ordinary close would ask,
    // and that question would be listed here.
    AlertRecorder alerts(QDialog::Accepted);
    // Destroys the controller with its window still open. The window may go a little later, so the
    // next line waits for it.
    controller.reset();
    TQ_TRY_VERIFY(window.isNull());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(HttpServerController, PluginProtocolUnderNodePlacesTheExportedPicture)
{
    // An empty path means node is not installed, and the test is skipped instead of failing.
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        GTEST_SKIP() << "needs node";
    StandIn standIn;
    ASSERT_NE(standIn.port, 0);
    QProcess client;
    // The script gets the plug-in's protocol file, the server's address and the record, so the
    // plug-in's own code does the talking. It runs as a separate process while this one keeps
    // handling events and serves it.
    client.start(node, {QStringLiteral(TQ_SOURCE_DIR "/office/tests/http/protocol_client.js"),
                        QStringLiteral(TQ_SOURCE_DIR "/resources/TarvequilloPluginForWPS/tarvequillo-protocol.js"),
                        QStringLiteral("http://127.0.0.1:%1").arg(port),
                        QString::fromLatin1(info(record(3, "x^2")))});
    // The session appears once the script's first request has arrived, so this also waits for node
    // to start.
    TQ_TRY_COMPARE_WITH_TIMEOUT(controller->server()->sessionCount(), 1, 20000);
    QPointer<OfficeEquationEditorWindow> window;
    // The session id is known to the script but not to this process, so the window is found among
    // the top-level widgets. The condition is evaluated again on each try until a visible editor
    // turns up.
    TQ_TRY_VERIFY_WITH_TIMEOUT([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<OfficeEquationEditorWindow *>(top); w && w->isVisible())
                window = w;
        return !window.isNull();
    }(), 20000);
    TQ_TRY_VERIFY_WITH_TIMEOUT(window->hasExportableResult(), 60000);
    {
        AlertRecorder yes(QDialog::Accepted);
        window->close();
        TQ_TRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
    }
    // The script ends after it has fetched the result, so its output is complete when it is read
    // below.
    TQ_TRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, 20000);
    const QByteArray out = client.readAllStandardOutput();
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    // The default is true, so output that is not JSON, or lacks the field, fails here and is
    // printed.
    ASSERT_FALSE(result.value(QStringLiteral("cancelled")).toBool(true)) << out.constData();
    EXPECT_EQ(controller->server()->sessionCount(), 0);  // fetched once, so ended
    const QJsonObject place = result.value(QStringLiteral("placement")).toObject();
    // The stand-in writes the picture's resolution, so its size in points
    // is the formula's, whatever the screen's scale.
    EXPECT_GT(place.value(QStringLiteral("widthPt")).toDouble(), 0);
    // The part below the baseline must be smaller than the whole height, or the picture would hang
    // entirely under the line of text.
    EXPECT_GT(place.value(QStringLiteral("heightPt")).toDouble(), place.value(QStringLiteral("lowerPt")).toDouble());
    EXPECT_GE(place.value(QStringLiteral("lowerPt")).toDouble(), 0);
    EXPECT_GT(result.value(QStringLiteral("fetchedBytes")).toInt(), 0);
    OvexIM::Node::Equation exported;
    const QByteArray data = QByteArray::fromBase64(result.value(QStringLiteral("equationInfo")).toString().toLatin1());
    ASSERT_TRUE(exported.ParseFromArray(data.constData(), int(data.size())));
    EXPECT_EQ(exported.latex(), "x^2");
}

// Starts the real program and talks to it from outside, so it covers the start-up and the fixed
// port that the other tests avoid.
TEST(TarvequilloProgram, AnswersThePluginOnItsPortAndServesItsPages)
{
    // Run alone under a lock (see office/CMakeLists.txt): the port is fixed.
    if (!std::getenv("TQ_PROGRAM_PORT_TEST"))
        GTEST_SKIP() << "runs as office_http_program_port";
    // Supplies the environment the program is started with, in place of the one this test runs in.
    ProcessSandbox sandbox;
    QProcess program;
    program.setProcessEnvironment(sandbox.environment());
    program.start(QStringLiteral(TQ_TARVEQUILLO_EXE));
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray health;
    // Asks again until an answer with a body arrives, because the process can be running before it
    // listens. The assignment inside the condition keeps the last answer for the comparison below.
    TQ_TRY_VERIFY_WITH_TIMEOUT(
        (health = bodyOf(exchange(9077, "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1:9077\r\n\r\n"))).size() > 0, 30000);
    // Compared as exact bytes, so the order of the fields and the absence of spaces count as well.
    EXPECT_EQ(health, R"({"name":"Tarvequillo","ok":true,"port":9077})");
    const QByteArray ribbon = exchange(9077, "GET /ribbon.xml HTTP/1.1\r\nHost: 127.0.0.1:9077\r\n\r\n");
    EXPECT_TRUE(ribbon.startsWith("HTTP/1.1 200 OK\r\nContent-Type: application/xml; charset=utf-8\r\n"));
    EXPECT_TRUE(bodyOf(ribbon).contains("label=\"Tarvequillo\""));
    // Ends the program without a regular shutdown, then waits so that it is gone before the
    // process object is destroyed.
    program.kill();
    program.waitForFinished(5000);
}

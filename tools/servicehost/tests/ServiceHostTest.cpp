/*
 * Starts a real servicehost process and drives it through the program's own render and parse
 * clients, or over a bare socket for requests those clients would not send. An engine inside the
 * test process typesets formulas, giving both the view state to send and a reference picture to
 * compare the answer with. The fixture starts a fresh host for each of its tests and points the
 * service settings at it; a test that starts another host must point them again, or the clients
 * keep talking to the first. Client answers arrive through the event loop, so tests wait for them
 * before looking at results.
 */
#include "TqTestPaths.h"
#include "RenderedPictures.h"
#include "ServiceHostProcess.h"

#include "services/AccessTokenSource.h"
#include "services/LaTeXEngineRenderClient.h"
#include "services/LaTeXRemoteRenderClient.h"
#include "tools/servicehost/LatexRenderJob.h"
#include "services/LaTeXVantirRenderClient.h"
#include "services/MTEFParserClient.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXRender.h"
#include "tools/wexel/testing/TexSandboxGuard.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<LaTeXEngine> engine()
{
    // Built on the first call and shared by the whole process, so the fonts and resources are
    // loaded once.
    static std::shared_ptr<LaTeXEngine> e = [] {
        auto created = LaTeXEngine::instance();
        const std::string tinos = "/usr/share/fonts/truetype/croscore/Tinos-";
        // The environment variable wins over the path compiled in. It may be unset, and a
        // std::string must not be built from a null pointer.
        const char *src = std::getenv("TQ_SOURCE_DIR");
        const std::string folder = std::string(src ? src : TQ_SOURCE_DIR) + "/build-resources/latex";
        created->init(folder, tinos + "Regular.ttf", tinos + "Bold.ttf", tinos + "Italic.ttf", tinos + "BoldItalic.ttf");
        return created;
    }();
    return e;
}

// An empty viewState marks a formula that could not be typeset; callers that need a real state
// check for it.
struct Typeset
{
    QByteArray viewState;
    QImage reference;  // drawn by the engine itself on white
};

// Pixels per point of the service's PNG at a scale factor: print resolution.
double printScale(double scale) { return scale * 300 / 72; }

Typeset typeset(const std::wstring &latex, double scale = printScale(1))
{
    Typeset t;
    auto [render, error, message] = engine()->render({.latex = latex, .textSize = 20});
    if (error || !render)
        return t;
    // The state is exported before the insets are grown below, so the bytes sent to the service do
    // not carry that change.
    std::vector<uint8_t> bytes;
    engine()->exportViewState(render, bytes);
    // The exported picture is grown to hold all the ink; so is the reference.
    render->fitInsetsToInk(engine()->context());
    t.viewState = QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    // Rounded up so that a partial pixel is not cut off, and at least 1 so that the surface has a
    // size. A width of 30.1 points at 300 / 72 is 125.4 pixels and becomes 126.
    auto surface = gfx::Surface::makeRaster(std::max(1, int(std::ceil(render->getWidth() * scale))),
                                            std::max(1, int(std::ceil(render->getHeight() * scale))));
    {
        gfx::Canvas canvas(*surface);
        // Opaque white, to match what onWhite does to the service's pictures.
        canvas.clear(0xFFFFFFFFu);
        Graphics2D_cairo g(&canvas, 0);
        g.scale(scale, scale);
        engine()->draw(render, g, 0, 0);
    }
    const auto png = surface->encodePng();
    t.reference = QImage::fromData(png.data(), int(png.size()), "PNG").convertToFormat(QImage::Format_RGB32);
    return t;
}

// The ink measures look at grey values and ignore alpha, so transparent black would count as ink.
// Painting over white first turns transparency into brightness.
QImage onWhite(const QByteArray &png)
{
    const QImage image = QImage::fromData(png, "PNG");
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    // The temporary painter is gone at the end of this statement, so painting has ended before the
    // image is returned.
    QPainter(&white).drawImage(0, 0, image);
    return white;
}





// Format 0 asks for PNG, 1 for SVG and 2 for EMF. A failure or a timeout comes back as ok being
// false with a text in error.
Rendered renderThrough(const QByteArray &viewState, int format, double scale)
{
    return awaitRendered([&](RenderSuccess ok, RenderFailure failed) {
        LaTeXVantirRenderClient::instance().renderContent(viewState, format, scale, ok, failed, nullptr);
    });
}

bool isEmf(const QByteArray &bytes)
{
    // Keeps every read below in range: the highest fixed offset used is 83, and the last record is
    // looked for 20 bytes before the end.
    if (bytes.size() < 108)
        return false;
    // Each byte goes through quint8 first, since a plain char may be negative and would spread its
    // sign over the higher bits.
    auto u32 = [&bytes](qsizetype at) {
        return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16 |
               quint32(quint8(bytes[at + 3])) << 24;
    };
    // EMR_HEADER first, its " EMF" signature, EMR_EOF last.
    if (u32(0) != 1 || bytes.mid(40, 4) != " EMF" || u32(bytes.size() - 20) != 14)
        return false;
    // The drawing (bounds, reference pixels) lies inside the frame (0.01 mm).
    const double perHundredth = double(u32(72)) / (double(u32(80)) * 100.0);
    const double frameRight = double(qint32(u32(32))) * perHundredth;
    const double frameBottom = double(qint32(u32(36))) * perHundredth;
    // Only the right and bottom edges are compared, with one pixel of slack for rounding.
    return qint32(u32(16)) <= frameRight + 1 && qint32(u32(20)) <= frameBottom + 1;
}

// A status of 0 means that no connection was made or no status could be read.
struct RawReply
{
    int status = 0;
    QByteArray body;
};

// A request written by hand, for what a well-behaved client never sends.
RawReply rawRequest(int port, const QByteArray &head, const QByteArray &body = {})
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    RawReply reply;
    if (!socket.waitForConnected(5000))
        return reply;
    // Each line of head already ends in a line break, so the one added here is the empty line that
    // closes the headers.
    socket.write(head + "\r\n" + body);
    QByteArray all;
    // Ends when the server closes the connection or stays silent for ten seconds. A server that
    // keeps the connection open costs that full wait.
    while (socket.waitForReadyRead(10000))
        all += socket.readAll();
    all += socket.readAll();
    // The code follows the nine characters of "HTTP/1.1 ".
    reply.status = all.mid(9, 3).toInt();
    reply.body = all.mid(all.indexOf("\r\n\r\n") + 4);
    return reply;
}

// The host runs with the same settings folder, so the token read here is the one it expects.
QByteArray tokenHeader()
{
    QString type, token;
    AccessTokenSource::currentToken(type, token);
    return (type + QLatin1Char(' ') + token).toUtf8();
}

class ServiceHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running. The host's output is printed
        // because it may tell why no port was obtained.
        ASSERT_GT(host.port, 0) << host.allOutput().constData();
        host.pointServicesHere();
    }
    ServiceHostProcess host;
};

TEST_F(ServiceHostTest, ViewStatesOfEveryBoxKindDrawAsTheEngineDraws)
{
    const wchar_t *formulas[] = {
        L"\\frac{a}{b}",      L"\\sqrt[3]{x+1}",         L"\\color{red}{x}+y", L"\\scalebox{2}{z}",
        L"\\rotatebox{30}{AB}", L"\\fbox{ab}",            L"\\ovalbox{ab}",     L"\\shadowbox{ab}",
        L"\\rule{2em}{0.5em}", L"\\text{Text and } x^2", L"\\overline{xy}",     L"\\begin{pmatrix}1&2\\\\3&4\\end{pmatrix}",
    };
    for (const wchar_t *latex : formulas) {
        const std::string name = QString::fromWCharArray(latex).toStdString();
        const Typeset t = typeset(latex);
        ASSERT_FALSE(t.viewState.isEmpty()) << name;
        const Rendered one = renderThrough(t.viewState, 0, 1);
        ASSERT_TRUE(one.ok) << name << " " << one.error.toStdString();
        // Decoded twice on purpose: the image painted over white is a new one and does not carry
        // the resolution stamp, which is read from this one.
        const QImage stamped = QImage::fromData(one.result.content, "PNG");
        const QImage picture = onWhite(one.result.content);
        // At print resolution, stamped with it, the engine's picture with a
        // clear edge around its ink.
        EXPECT_NEAR(stamped.dotsPerMeterX(), 300 / 0.0254, 1) << name;
        EXPECT_GE(picture.width(), t.reference.width()) << name;
        EXPECT_GE(picture.height(), t.reference.height()) << name;
        // The clear edge may add at most three points in height, 12.5 pixels at this resolution.
        EXPECT_LE(picture.height(), t.reference.height() + 3 * printScale(1)) << name;
        // Outlines filled against the engine's hinted glyphs: the same ink.
        EXPECT_NEAR(darkness(picture) / darkness(t.reference), 1.0, 0.12) << name;
        // Only pixels darker than mid-grey count, so faint antialiased rims do not widen the
        // boxes. The four pixels allowed are just under one point.
        const QRect got = inkBox(picture), want = inkBox(t.reference);
        EXPECT_NEAR(got.width(), want.width(), 4) << name;
        EXPECT_NEAR(got.height(), want.height(), 4) << name;
        EXPECT_GE(got.left(), 2) << name;
        EXPECT_GE(got.top(), 2) << name;
        // right() is the last column inside the box, so two clear columns remain: in a picture 100
        // wide the ink may reach column 97, leaving 98 and 99.
        EXPECT_LT(got.right(), picture.width() - 2) << name;
        EXPECT_LT(got.bottom(), picture.height() - 2) << name;
        if (qEnvironmentVariableIsSet("TQ_DUMP")) {
            static int n = 0;
            picture.save(QStringLiteral("/tmp/vs_%1_got.png").arg(n));
            // The counter goes up only here, so both pictures of a formula get the same number.
            t.reference.save(QStringLiteral("/tmp/vs_%1_ref.png").arg(n++));
        }
        EXPECT_GT(inkPixels(picture), 0) << name;
        EXPECT_EQ(one.result.a, quint32(picture.width())) << name;
        EXPECT_GT(one.result.baseline, 0) << name;

        const Rendered two = renderThrough(t.viewState, 0, 2);
        ASSERT_TRUE(two.ok) << name;
        const QImage doubled = QImage::fromData(two.result.content, "PNG");
        // Whole pixels are counted at each scale, so the double can be off by one: 42.2 rounded up
        // is 43, but 84.4 is 85, not 86.
        EXPECT_NEAR(doubled.width(), 2 * picture.width(), 1) << name;
        EXPECT_NEAR(doubled.height(), 2 * picture.height(), 1) << name;
        // The baseline is not a whole number of pixels, so it has to double almost exactly.
        EXPECT_NEAR(two.result.baseline, 2 * one.result.baseline, 0.01) << name;
    }
}

TEST_F(ServiceHostTest, SvgHasPathsAndEmfIsAMetafile)
{
    const Typeset t = typeset(L"\\frac{a}{b}");
    const Rendered svg = renderThrough(t.viewState, 1, 1);
    ASSERT_TRUE(svg.ok) << svg.error.toStdString();
    EXPECT_TRUE(QSvgRenderer(svg.result.content).isValid());
    // A valid SVG could still be empty; a path element shows that something is drawn.
    EXPECT_TRUE(svg.result.content.contains("<path"));
    const Rendered emf = renderThrough(t.viewState, 2, 1);
    ASSERT_TRUE(emf.ok) << emf.error.toStdString();
    EXPECT_TRUE(isEmf(emf.result.content));
}

// A PDF of one page in the given body, made by pdflatex.
QByteArray pdfOf(const QByteArray &body)
{
    QTemporaryDir dir;
    QFile tex(dir.filePath(QStringLiteral("f.tex")));
    if (!tex.open(QIODevice::WriteOnly))
        return {};
    tex.write("\\documentclass{standalone}\\begin{document}" + body + "\\end{document}\n");
    tex.close();
    QProcess latex;
    latex.setWorkingDirectory(dir.path());
    // Nonstop mode keeps pdflatex from waiting for keyboard input after an error, which would use
    // up the whole timeout.
    latex.start(QStringLiteral("pdflatex"), {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("-no-shell-escape"), QStringLiteral("f.tex")});
    latex.waitForFinished(60000);
    // The exit code is not looked at: whether a PDF exists decides. Without one the result is
    // empty, and callers test for the %PDF signature.
    QFile pdfFile(dir.filePath(QStringLiteral("f.pdf")));
    return pdfFile.open(QIODevice::ReadOnly) ? pdfFile.readAll() : QByteArray();
}

// The scale is fixed at 2, which the expected 600 dpi in the test below depends on.
Rendered renderPdf(const QByteArray &pdf, int format)
{
    return awaitRendered([&](RenderSuccess ok, RenderFailure failed) {
        LaTeXEngineRenderClient::instance().renderPdfContent(pdf, format, 2, ok, failed, nullptr);
    });
}

// Each picture of a page draws its ink, the metafile too (read back by an
// outside reader); a page without ink is the service's error, never an
// empty picture reported as made.
TEST_F(ServiceHostTest, APdfFirstPageBecomesEachPicture)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdflatex")).isEmpty())
        GTEST_SKIP() << "pdflatex is not installed";
    const QByteArray pdf = pdfOf("$\\displaystyle\\sum_{k=1}^{n}\\frac{a}{b}$");
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const Rendered png = renderPdf(pdf, 0);
    ASSERT_TRUE(png.ok) << png.error.toStdString();
    EXPECT_GT(inkPixels(onWhite(png.result.content)), 0);
    const Rendered svg = renderPdf(pdf, 1);
    ASSERT_TRUE(svg.ok) << svg.error.toStdString();
    EXPECT_TRUE(QSvgRenderer(svg.result.content).isValid());
    // The PNG at print resolution times the scale of 2: the page's points times 600 / 72.
    const QImage raster = QImage::fromData(png.result.content, "PNG");
    // The view box is in points, so a page 30 points wide should give 250 pixels.
    EXPECT_NEAR(raster.width(), QSvgRenderer(svg.result.content).viewBoxF().width() * 600 / 72, 2);
    EXPECT_NEAR(raster.dotsPerMeterX() * 0.0254, 600, 1);
    // No value means that the outside program is not installed and the check is left out; a null
    // image means that it could not read the SVG, which is a failure.
    if (const auto outside = svgOfOutsideReader(svg.result.content, 2)) {
        ASSERT_FALSE(outside->isNull());
        EXPECT_GT(inkPixels(*outside), 30);
    }
    const Rendered emf = renderPdf(pdf, 2);
    ASSERT_TRUE(emf.ok) << emf.error.toStdString();
    EXPECT_TRUE(isEmf(emf.result.content));
    // The sum, the limits and the fraction's letters and bar at least.
    EXPECT_GE(emfDrawingRecords(emf.result.content), 7);
    if (const auto outside = inkOfOutsideReader(emf.result.content, QStringLiteral("emf"))) {
        EXPECT_GT(*outside, 30);
    }

    // A phantom takes up room but prints nothing, so the page has a size and no ink.
    const QByteArray blank = pdfOf("\\phantom{x}");
    ASSERT_TRUE(blank.startsWith("%PDF"));
    for (int format : {1, 2}) {
        const Rendered nothing = renderPdf(blank, format);
        EXPECT_FALSE(nothing.ok) << format;
        EXPECT_FALSE(nothing.error.isEmpty()) << format;
    }
}

TEST_F(ServiceHostTest, RefusesWhatItShouldNotServe)
{
    const QByteArray hostLine = "Host: 127.0.0.1:" + QByteArray::number(host.port) + "\r\n";
    const QByteArray token = "Authorization: " + tokenHeader() + "\r\n";
    const QByteArray target = "POST /latexViewState/render?format=png HTTP/1.1\r\n";
    // The length always fits the body passed in, so a damaged body arrives as a complete request
    // and is refused for its content.
    auto withBody = [](const QByteArray &body) { return "Content-Length: " + QByteArray::number(body.size()) + "\r\n"; };
    // A real view state, so that cases about the token, the host or the origin have nothing else
    // wrong with them.
    const QByteArray good = typeset(L"x").viewState;
    QByteArray deep;
    // Each turn adds 25 bytes, 10000 in all. That is far below the length used for the size case,
    // so the refusal expected is 400 and not 413.
    for (int i = 0; i < 400; ++i)
        deep += QByteArray::fromHex("0a") + QByteArray(16, '\0') + QByteArray::fromHex("0000803f0000803f");
    // A genuine header in front means that the refusal has to come from the box that follows it.
    const QByteArray header = good.left(22);  // text size, colour, insets
    struct Case
    {
        const char *name;
        QByteArray head;
        QByteArray body;
        int status;
    };
    // Missing or wrong tokens give 401, a foreign host or origin 403, an excessive length 413 and
    // bad content 400. The size case sends no body, so the announced length alone must be enough.
    // The last case shows that the shared header lines are accepted when nothing is wrong.
    const Case cases[] = {
        {"no token", target + hostLine + withBody(good), good, 401},
        {"wrong token", target + hostLine + "Authorization: Bearer nope\r\n" + withBody(good), good, 401},
        {"another host", target + "Host: evil.example:80\r\n" + token + withBody(good), good, 403},
        {"a web page", target + hostLine + "Origin: http://evil.example\r\n" + token + withBody(good), good, 403},
        {"too large", target + hostLine + token + "Content-Length: 40000000\r\n", {}, 413},
        {"cut short", target + hostLine + token + withBody(good.left(good.size() - 3)), good.left(good.size() - 3), 400},
        {"extra bytes", target + hostLine + token + withBody(good + "x"), good + "x", 400},
        {"unknown box", target + hostLine + token + withBody(header + "\x06"), header + "\x06", 400},
        {"nested too deep", target + hostLine + token + withBody(header + deep), header + deep, 400},
        {"scale out of range",
         "POST /latexViewState/render?format=png&scaleFactor=1000 HTTP/1.1\r\n" + hostLine + token + withBody(good), good, 400},
        {"a LaTeX view state to the visual route",
         "POST /visualViewState/render?format=png HTTP/1.1\r\n" + hostLine + token + withBody(good), good, 400},
        {"served", target + hostLine + token + withBody(good), good, 200},
    };
    for (const Case &c : cases) {
        const RawReply reply = rawRequest(host.port, c.head, c.body);
        EXPECT_EQ(reply.status, c.status) << c.name;
        if (c.status == 401) {
            EXPECT_TRUE(reply.body.contains("\"error\"") && reply.body.contains("\"message\"")) << c.name;
        }
    }
}

TEST_F(ServiceHostTest, EchoHandsBackTheBytesAndTheQuery)
{
    ServiceHostProcess echo({QStringLiteral("--fault"), QStringLiteral("echo")});
    ASSERT_GT(echo.port, 0);
    // The fixture has already pointed the services at its own host; from here on the clients talk
    // to this one.
    echo.pointServicesHere();
    // The length is given because the first byte is zero and would end a C string at once. The 13
    // are the twelve bytes written and the literal's closing zero.
    const QByteArray mtef("\x00\x01 blanks  \xff", 13);
    QByteArray got;
    bool done = false;
    // Both callbacks set done, so a failure ends the wait at once and shows as got staying empty.
    MTEFParserClient::instance().parse(mtef, false, [&](const QByteArray &b) { got = b, done = true; },
                                       [&](const QString &, const QString &) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    EXPECT_EQ(got, mtef);
    const Rendered r = renderThrough("vs", 0, 1.5);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.result.baseline, 12.5);
    EXPECT_EQ(r.result.b, 20u);
}

TEST_F(ServiceHostTest, NoLogOfEitherSideHoldsTheToken)
{
    // Turns on all logging in the host process; the filter rules set below do the same for this
    // process.
    ServiceHostProcess chatty({}, {QStringLiteral("QT_LOGGING_RULES=*=true")});
    ASSERT_GT(chatty.port, 0);
    chatty.pointServicesHere();
    // Static because the message handler must be a plain function pointer, so its lambda cannot
    // capture a local variable.
    static QByteArray clientLog;
    QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        clientLog += text.toUtf8() + '\n';
    });
    const Rendered r = renderThrough(typeset(L"x").viewState, 0, 1);
    // The handler and the rules are put back before any assertion can leave the test, so a failure
    // here does not affect later tests.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QString type, token;
    AccessTokenSource::currentToken(type, token);
    EXPECT_FALSE(clientLog.contains(token.toUtf8()));
    // Covers standard output and standard error together, from the start of the process.
    EXPECT_FALSE(chatty.allOutput().contains(token.toUtf8()));
}

} // namespace

namespace {

TEST_F(ServiceHostTest, LatexCompilesWithEachEngineAndReportsItsErrors)
{
    TQ_REQUIRE_TEX_SANDBOX();
    struct Case
    {
        const char *engine;
        const char *body;
        const char *expected;  // "pdf" or the start of the first log line
    };
    // The colon belongs to the service's word for LuaLaTeX. The last body leaves a brace open to
    // force an error, and TeX begins its error lines with an exclamation mark.
    const Case cases[] = {
        {"pdflatex", "\\frac{a}{b}", "pdf"},
        {"xelatex", "\\frac{a}{b}", "pdf"},
        {"lualatex:", "\\frac{a}{b}", "pdf"},
        {"pdflatex", "\\frac{a}{", "!"},
    };
    for (const Case &c : cases) {
        // The colon is removed only to look up the program; the request below sends the word
        // unchanged. Engines that are not installed are passed over.
        if (QStandardPaths::findExecutable(QString::fromLatin1(c.engine).remove(QLatin1Char(':'))).isEmpty())
            continue;
        LaTeXRemoteRenderClient client;
        QByteArray pdf;
        double baseline = -1;
        QStringList logs;
        QString failure;
        bool done = false;
        // Success, syntax error and failure each have a signal, and all three end the wait. Which
        // variable was filled then tells them apart.
        QObject::connect(&client, &LaTeXRemoteRenderClient::renderSucceeded, [&](const QByteArray &p, double b) {
            pdf = p, baseline = b, done = true;
        });
        QObject::connect(&client, &LaTeXRemoteRenderClient::renderSyntaxError, [&](const QStringList &l) { logs = l, done = true; });
        QObject::connect(&client, &LaTeXRemoteRenderClient::renderFailed, [&](const QString &m) { failure = m, done = true; });
        LaTeXRemoteRenderClient::RenderRequest request;
        request.engineType = QString::fromLatin1(c.engine);
        request.equationMode = QStringLiteral("display");
        request.body = QString::fromLatin1(c.body);
        client.render(request);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000)) << c.engine;
        // A formula that TeX rejects must arrive as a syntax error with its log, not as a failure
        // of the service.
        EXPECT_TRUE(failure.isEmpty()) << c.engine << " " << failure.toStdString();
        // Wrapped in a QByteArray because == on two char pointers would compare addresses, not
        // text.
        if (QByteArray(c.expected) == "pdf") {
            EXPECT_TRUE(pdf.startsWith("%PDF")) << c.engine;
            EXPECT_GT(baseline, 0) << c.engine;
        } else {
            ASSERT_FALSE(logs.isEmpty()) << c.engine;
            EXPECT_TRUE(logs.first().startsWith(QLatin1String(c.expected))) << logs.first().toStdString();
        }
    }
}

// Ended by a signal in the middle of a compile (the program ends it so at
// its exit), the stand-in stops the compile and leaves no job folder behind.
TEST(ServiceHostProcess, AnEndingSignalMidCompileRemovesTheJobFolder)
{
    TQ_REQUIRE_TEX_SANDBOX();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // With its temporary folder set to one of the test's own, only this host's job folders can
    // appear there. The host is declared after the folder, so it is stopped before the folder is
    // deleted.
    ServiceHostProcess host({}, {QStringLiteral("TMPDIR=") + temp.path()});
    ASSERT_GT(host.port, 0) << host.allOutput().constData();
    host.pointServicesHere();
    const QDir folder(temp.path());
    // Reads the folder afresh at each call, hidden entries included, so it can be used for
    // polling.
    const auto jobFolders = [&] {
        return folder.entryList({QStringLiteral("tarvequillo-texjob-*")}, QDir::Dirs | QDir::Hidden);
    };
    LaTeXRemoteRenderClient client;
    LaTeXRemoteRenderClient::RenderRequest request;
    request.engineType = QStringLiteral("pdflatex");
    request.equationMode = QStringLiteral("display");
    // TeX loops until it is stopped.
    request.body = QStringLiteral("\\def\\x{\\x}\\x");
    client.render(request);
    // A job folder shows that the job has begun. Without this wait the signal could come too
    // early, and the empty list at the end would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !jobFolders().isEmpty(); }, 60000)) << host.allOutput().constData();
    ::kill(pid_t(host.process.processId()), SIGTERM);
    ASSERT_TRUE(host.process.waitForFinished(30000));
    // A process killed by the signal itself would be reported as crashed. A normal exit means that
    // it caught SIGTERM and ended on its own, which gives it the chance to clean up.
    EXPECT_EQ(host.process.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(jobFolders().isEmpty()) << jobFolders().join(u' ').toStdString();
}

TEST(LatexRenderRequest, TheApiWordsBecomeAFormula)
{
    texjob::Formula formula;
    QString error;
    // Needs no host, since the conversion is called directly. The colour names only red and the
    // margin only top, so objects with some parts left out must be accepted.
    const QJsonObject request{{QStringLiteral("engineType"), QStringLiteral("lualatex:")},
                              {QStringLiteral("equationMode"), QStringLiteral("align")},
                              {QStringLiteral("body"), QStringLiteral("x&=1")},
                              {QStringLiteral("fontSize"), 14.0},
                              {QStringLiteral("color"), QJsonObject{{QStringLiteral("red"), 0.5}}},
                              {QStringLiteral("margin"), QJsonObject{{QStringLiteral("top"), 2.0}}}};
    ASSERT_TRUE(LatexRenderJobs::formulaFromRequest(request, formula, error));
    EXPECT_EQ(formula.engine, texjob::Engine::LuaLaTeX);
    EXPECT_EQ(formula.mode, texjob::FormulaMode::Align);
    EXPECT_EQ(formula.fontSize, 14.0);
    EXPECT_EQ(formula.red, 0.5);
    EXPECT_EQ(formula.topMargin, 2.0);
    // The request has no preamble, so this one is supplied by the conversion.
    EXPECT_TRUE(formula.preamble.startsWith(QLatin1String("\\documentclass{article}")));
    // The engine word has to match exactly: without its colon, in another case or empty, it is
    // refused.
    for (const char *engine : {"lualatex", "LaTeX", ""}) {
        // A copy of the request accepted above, so the engine word is the only reason for a
        // refusal.
        QJsonObject wrong = request;
        wrong.insert(QStringLiteral("engineType"), QString::fromLatin1(engine));
        EXPECT_FALSE(LatexRenderJobs::formulaFromRequest(wrong, formula, error)) << engine;
    }
}

} // namespace

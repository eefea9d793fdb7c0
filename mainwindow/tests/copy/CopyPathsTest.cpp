/*
 * Checks what copying a formula leaves on the clipboard and which alert the copy ends in, from the
 * raw clipboard functions up to whole editor panels. The panel tests hand a PDF to an engine page,
 * start a copy and wait for the alert log to grow, since that is the sign that the copy has ended;
 * only then do they read the clipboard. The clipboard, the alert runner, the service addresses in
 * the settings and the service limits are shared by the whole process. A test therefore sets what
 * it depends on, and app() has to run before anything that needs the application.
 */
#include "export/FormulaClipboard.h"
#include "workspace/LaTeXEngineFormulaCopy.h"
#include "export/PdfFirstPage.h"
#include "editor/frontend/VisualEquationFormulaCopy.h"
#include "ui/AlertDialogRunner.h"
#include "ui/TarvequilloBusyOverlay.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "gfx/Canvas.h"
#include "gfx/Path.h"
#include "gfx/Surface.h"
#include "workspace/LaTeXEnginePanel.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "services/LaTeXEngineRenderClient.h"
#include "services/ServiceRequest.h"
#include "services/tests/ServiceTestSupport.h"
#include "tools/servicehost/testing/ServiceHostStart.h"

#include <QNetworkAccessManager>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

// Built on the first call and returned by later ones. QApplication keeps references to argc and
// argv, so they are static too. The folder and the application are never deleted, so the settings
// folder stays in place for as long as the tests run.
QApplication &app()
{
    static QTemporaryDir *settingsDir = new QTemporaryDir;
    static int argc = 1;
    static char name[] = "app_export_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = [] {
        // Settings and the access token of the tests stay in a folder of their own.
        ::setenv("XDG_CONFIG_HOME", settingsDir->path().toLocal8Bit().constData(), 1);
        // The variable is set before the application exists, so settings opened later already
        // resolve to the temporary folder. The two names below also decide which settings file a
        // plain QSettings opens.
        auto *created = new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
        QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));
        return created;
    }();
    return *instance;
}

// The stand-in on a free port, with every service pointed at it.
class StandIn
{
public:
    // Starts the host process and then writes its port into the settings, so the application must
    // already exist. The arguments go to the host unchanged, as with the fault that makes it hang.
    explicit StandIn(const QStringList &arguments = {})
    {
        port = startServiceHost(process, QStringLiteral(TQ_SERVICEHOST_EXE), arguments);
        pointAt(port);
    }
    ~StandIn()
    {
        // Waiting after the kill lets the process end before its QProcess is destroyed. The
        // settings are not put back, so a later test that needs a service has to point at one
        // itself.
        process.kill();
        process.waitForFinished(5000);
    }
    // Every service at 127.0.0.1:port (a closed port stands for a service that is down).
    static void pointAt(int port)
    {
        QSettings settings;
        // Each name is used twice: pdfRender is stored under services/pdfRenderUrl, and its
        // address ends in /pdfRender.
        for (const char *name : {"latexViewState", "pdfRender", "visualViewState", "tqdataConvert"})
            settings.setValue(QStringLiteral("services/%1Url").arg(QLatin1String(name)),
                              QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(QLatin1String(name)));
    }
    QProcess process;
    int port = 0;
};

// Searches all descendants, visible or not. An overlay waiting for its deferred deletion still
// counts, so callers that expect none flush those deletions first.
bool hasOverlay(QWidget &window)
{
    for (QWidget *child : window.findChildren<QWidget *>())
        if (dynamic_cast<TarvequilloBusyOverlay::OverlayWidget *>(child))
            return true;
    return false;
}

struct Alert
{
    QString title;
    QString text;
};

// Records every alert instead of showing it.
class AlertLog
{
public:
    // The runner reads both labels by object name and returns at once, so no dialog blocks the
    // test. A label that is not found gives an empty string.
    AlertLog()
    {
        setAlertDialogRunner([this](QDialog &dialog) {
            auto label = [&dialog](const char *name) {
                auto *l = dialog.findChild<QLabel *>(QLatin1String(name));
                return l ? l->text() : QString();
            };
            alerts.append({label("tarvequilloAlertTitle"), label("tarvequilloAlertMessage")});
            return 0;
        });
    }
    // The runner holds a pointer to this log, so it must be cleared before the log goes away.
    ~AlertLog() { setAlertDialogRunner({}); }
    QList<Alert> alerts;
};

// A page with an oval `inset` (a fraction of each side) from its edges.
QByteArray pdfOfPage(double widthPt, double heightPt, double inset = 0.25)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    {
        // The inset is taken off both sides: a 60 x 30 page with 0.25 gets an oval at (15, 7.5)
        // that measures 30 x 15. With 0 the oval touches all four edges. The block ends the canvas
        // and then the surface before the file is read back.
        auto surface = gfx::Surface::makePdf(path.toStdString(), widthPt, heightPt);
        // Some ink: the service refuses a page that draws nothing.
        gfx::Canvas canvas(*surface);
        gfx::Path p;
        p.addOval(gfx::RectF::fromXYWH(widthPt * inset, heightPt * inset, widthPt * (1 - 2 * inset),
                                       heightPt * (1 - 2 * inset)));
        canvas.drawPath(p, gfx::Paint());
        surface->finish();
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A real PNG encoded in memory, so that code which decodes it before copying accepts it.
QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each test gets a fresh log, and the clipboard starts with a known text. Finding "before" there
// at the end shows that a failed copy did not touch it.
class CopyPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }
    AlertLog log;
};

// At one pixel per point 100.4 gives 100 and 20.5 gives 21, while 0.3 would round to 0 and is
// raised to 1. The 12000 x 50 page has only 600,000 pixels, so its width alone refuses it; 7000 x
// 7000 is refused for its 49 million. A refused page yields no bytes, which load as a null image
// of size 0 x 0.
TEST(PdfFirstPage, OnePixelPerPointRoundedAndBounded)
{
    app();
    struct Case
    {
        double w, h;
        int pw, ph;  // 0: no image
    };
    const Case cases[] = {
        {100.4, 20.5, 100, 21},
        {0.3, 0.3, 1, 1},
        {12000, 50, 0, 0},   // too wide
        {7000, 7000, 0, 0},  // too many pixels
    };
    for (const Case &c : cases) {
        const QImage image = QImage::fromData(renderPdfFirstPageToPng(pdfOfPage(c.w, c.h)), "PNG");
        EXPECT_EQ(image.width(), c.pw) << c.w;
        EXPECT_EQ(image.height(), c.ph) << c.w;
    }
    // A header cut short, another file type, and a proper header with no document behind it.
    for (const QByteArray &bad : {QByteArray("%PDF"), QByteArray("GIF89a and more"),
                                  QByteArray("%PDF-1.4\nnot really a document")})
        EXPECT_TRUE(renderPdfFirstPageToPng(bad).isEmpty()) << bad.constData();
}

TEST_F(CopyPaths, PngGoesOnTheClipboardTwiceAndUndecodableBytesChangeNothing)
{
    // Both entries must equal the input byte for byte, so the PNG is passed on and not encoded
    // again.
    const QByteArray png = pngBytes();
    putImageOnClipboard(png, 0, nullptr);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->data(QStringLiteral("image/png")), png);
    EXPECT_EQ(mime->data(QStringLiteral("PNG")), png);
    ASSERT_EQ(log.alerts.size(), 1);
    EXPECT_EQ(log.alerts[0].text, QStringLiteral("Formula image copied to clipboard"));

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    putImageOnClipboard("not a png", 0, nullptr);
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
    EXPECT_EQ(log.alerts.last().text, QStringLiteral("Formula Image is empty"));
}

TEST_F(CopyPaths, EachFormatHasItsOwnClipboardEntryAndEveryPictureItsPng)
{
    struct Case
    {
        int format;
        QStringList mimes;  // empty: plain text
        const char *alert;
    };
    const Case cases[] = {
        {0, {QStringLiteral("image/png"), QStringLiteral("PNG")}, "Formula image copied to clipboard"},
        {1, {QStringLiteral("image/svg+xml"), QStringLiteral("image/png"), QStringLiteral("PNG")},
         "Formula image copied to clipboard"},
        {2, {QStringLiteral("image/x-emf"), QStringLiteral("image/png"), QStringLiteral("PNG")},
         "Formula image copied to clipboard"},
        {3, {}, "LaTeX copied to clipboard"},
        {4, {}, "MathML copied to clipboard"},
    };
    // The dash and the sum sign lie outside ASCII, so the text formats also prove that UTF-8
    // survives the trip.
    const QByteArray bytes = QStringLiteral("\\frac{a}{b} — ∑").toUtf8();
    const QByteArray png = pngBytes();
    for (const Case &c : cases) {
        // For formats 1 and 2 the picture bytes are plain LaTeX text, yet the copy must succeed:
        // only the PNG beside them has to decode.
        if (c.mimes.isEmpty())
            putFormulaOnClipboard(bytes, c.format, nullptr);
        else
            putPictureOnClipboard(c.format == 0 ? png : bytes, c.format, png, nullptr);
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(mime);
        if (!c.mimes.isEmpty()) {
            // The comparison includes the order, so the picture's own format comes ahead of its
            // PNG entries.
            EXPECT_EQ(mime->formats(), c.mimes) << c.format;
            EXPECT_EQ(mime->data(c.mimes.first()), c.format == 0 ? png : bytes);
            EXPECT_EQ(mime->data(QStringLiteral("image/png")), png);
        } else {
            EXPECT_EQ(clipboardText().toUtf8(), bytes);
        }
        EXPECT_EQ(log.alerts.last().text, QString::fromLatin1(c.alert));
    }
    // Format 5 lies just past the last known one and must not even raise an alert.
    const int before = int(log.alerts.size());
    putFormulaOnClipboard(bytes, 5, nullptr);
    EXPECT_EQ(log.alerts.size(), before);

    // Without a PNG that decodes an SVG or EMF copy changes nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The first call brings a PNG that does not decode, the second has no way to pass one; both
    // must end in the same alert.
    for (int format : {1, 2}) {
        putPictureOnClipboard(bytes, format, "not a png", nullptr);
        putFormulaOnClipboard(bytes, format, nullptr);
        EXPECT_EQ(clipboardText(), QStringLiteral("before"));
        EXPECT_EQ(log.alerts.last().text, QStringLiteral("Formula Image is empty"));
    }
}

TEST_F(CopyPaths, ServiceErrorsFallBackToTheProductNameAndTheTitle)
{
    // An empty title is replaced by the product name, and an empty message by the title.
    showServiceErrorAlert(nullptr, QString(), QStringLiteral("Connection refused"));
    showServiceErrorAlert(nullptr, QStringLiteral("Network Error"), QString());
    ASSERT_EQ(log.alerts.size(), 2);
    EXPECT_EQ(log.alerts[0].title, QStringLiteral("Tarvequillo"));
    EXPECT_EQ(log.alerts[0].text, QStringLiteral("Connection refused"));
    EXPECT_EQ(log.alerts[1].title, QStringLiteral("Network Error"));
    EXPECT_EQ(log.alerts[1].text, QStringLiteral("Network Error"));
}

TEST_F(CopyPaths, NothingToCopyWarnsWithoutAnOverlay)
{
    // Three cases in turn: an engine panel without a formula, the same panel with a formula but no
    // compiled result, and an empty visual editor. The alerts are checked without running the
    // event loop, so each must be raised inside the call. The panels are declared after their
    // parent and so are destroyed before it.
    QWidget parent;
    LaTeXEnginePanel engine(&parent);
    LaTeXEngineFormulaCopy::copyToClipboard(&engine, PictureFormat::Png, &parent);
    engine.insertLatex(QStringLiteral("\\frac{a}{b}"));
    LaTeXEngineFormulaCopy::copyToClipboard(&engine, PictureFormat::Svg, &parent);
    VisualEquationEditorPanel visual(&parent);
    VisualEquationFormulaCopy::copyToClipboard(&visual, VisualEquationOutputLatex, &parent);
    ASSERT_EQ(log.alerts.size(), 3);
    EXPECT_EQ(log.alerts[0].text, QStringLiteral("Equation content is empty"));
    EXPECT_EQ(log.alerts[1].text, QStringLiteral("Formula Image is empty"));
    EXPECT_EQ(log.alerts[2].text, QStringLiteral("Equation content is empty"));
    EXPECT_FALSE(hasOverlay(parent));
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
}

// The engine page with a compiled result, in a window of its own.
struct EnginePage
{
    // Needs both steps, since a formula without a result ends a copy in "Formula Image is empty".
    // The slot is invoked by name, so its name and argument types must match the panel's; a
    // mismatch shows up only at run time.
    explicit EnginePage(const QByteArray &pdf)
    {
        window = new QWidget;
        panel = new LaTeXEnginePanel(window);
        panel->insertLatex(QStringLiteral("\\frac{a}{b}"));
        // As a finished remote compile hands its PDF to the page.
        QMetaObject::invokeMethod(panel, "onRemoteRenderSucceeded", Q_ARG(QByteArray, pdf), Q_ARG(double, 0));
        window->show();
    }
    // The panel is a child of the window and is deleted with it.
    ~EnginePage() { delete window; }
    QWidget *window;
    LaTeXEnginePanel *panel;
};

// The engine's PNG as the other pages give theirs: at print resolution, with
// a clear point around ink that reaches the page's edge.
TEST_F(CopyPaths, EnginePngIsTheFirstPageAtPrintResolution)
{
    // 100.4 pt x 300 / 72 is 418.3 and 20.5 pt is 85.4, hence 418 x 85. One point is 4.17 pixels,
    // which takes five whole pixels to cover, hence 10 more in each direction.
    const struct
    {
        double inset;
        QSize size;
    } cases[] = {
        {0.25, QSize(418, 85)},           // 100.4 x 20.5 pt at 300 dpi, ink well inside
        {0.0, QSize(418 + 10, 85 + 10)},  // ink on every edge: five pixels more on each side
    };
    for (const auto &c : cases) {
        EnginePage page(pdfOfPage(100.4, 20.5, c.inset));
        // The log keeps growing across the two cases, so the wait compares with the count taken
        // before this copy.
        const qsizetype before = log.alerts.size();
        LaTeXEngineFormulaCopy::copyToClipboard(page.panel, PictureFormat::Png, page.panel);
        EXPECT_TRUE(hasOverlay(*page.window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.alerts.size() > before; }, 10000));
        EXPECT_EQ(log.alerts.last().text, QStringLiteral("Formula image copied to clipboard"));
        const QImage image =
            QImage::fromData(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), "PNG");
        EXPECT_EQ(image.size(), c.size) << c.inset;
        // PNG stores the resolution as whole pixels per metre: 300 dpi becomes 11811, which
        // converts back to 299.9994, so an exact comparison would fail.
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300, 0.5);
        EXPECT_NEAR(image.dotsPerMeterY() * 0.0254, 300, 0.5);
        // qRgb has full alpha, so the border must be opaque white and not merely transparent.
        for (int x = 0; x < image.width(); ++x)
            for (int y : {0, image.height() - 1})
                ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << c.inset << " at " << x << "," << y;
        for (int y = 0; y < image.height(); ++y)
            for (int x : {0, image.width() - 1})
                ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << c.inset << " at " << x << "," << y;
        // The wait ends as soon as the alert is logged, when the overlay's deletion may still be
        // queued. This carries it out before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(hasOverlay(*page.window));
    }
}

TEST_F(CopyPaths, EnginePngOfSomethingElseThanAPdfIsEmpty)
{
    // The page takes the bytes as a result without complaint; the failure appears only when the
    // copy tries to draw them.
    EnginePage page("not a pdf at all");
    LaTeXEngineFormulaCopy::copyToClipboard(page.panel, PictureFormat::Png, page.panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.alerts.isEmpty(); }, 10000));
    EXPECT_EQ(log.alerts[0].text, QStringLiteral("Formula Image is empty"));
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
}

TEST_F(CopyPaths, APanelClosedBeforeItsPictureIsReadyEndsSilently)
{
    // With a host that never answers, the SVG request is sure to be still open when its panel is
    // deleted. The short limits must be set before the copy starts, and they let it time out soon.
    StandIn hanging({QStringLiteral("--fault"), QStringLiteral("hang")});
    setServiceLimitsForTesting(300, 20000, 64 << 20);
    auto *png = new EnginePage(pdfOfPage(50, 50));
    LaTeXEngineFormulaCopy::copyToClipboard(png->panel, PictureFormat::Png, png->panel);
    delete png;
    auto *svg = new EnginePage(pdfOfPage(50, 50));
    LaTeXEngineFormulaCopy::copyToClipboard(svg->panel, PictureFormat::Svg, svg->panel);
    delete svg;
    // Both answers come (the raster, then the time-out) and neither speaks.
    QThreadPool::globalInstance()->waitForDone(10000);
    // Results from worker threads reach this thread as posted events. Delivering them here gives a
    // wrong alert the chance to land in the log before it is checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return LaTeXEngineRenderClient::instance().findChildren<QNetworkAccessManager *>().isEmpty(); }, 20000));
    QCoreApplication::processEvents();
    resetServiceLimits();
    EXPECT_TRUE(log.alerts.isEmpty());
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
}

TEST_F(CopyPaths, EngineSvgAndEmfComeFromTheStandIn)
{
    StandIn standIn;
    // A port of 0 would mean that the host did not start, and the waits below would be pointless.
    ASSERT_GT(standIn.port, 0);
    EnginePage page(pdfOfPage(60, 30));
    LaTeXEngineFormulaCopy::copyToClipboard(page.panel, PictureFormat::Svg, page.panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.alerts.isEmpty(); }, 30000));
    EXPECT_EQ(log.alerts.last().text, QStringLiteral("Formula image copied to clipboard"));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/svg+xml")).contains("<svg"));
    // The PNG beside it is the page at print resolution.
    const auto png = [] {
        return QImage::fromData(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), "PNG");
    };
    // 60 pt x 300 / 72 is 250 and 30 pt is 125. The oval stays clear of the edges, so no margin is
    // added.
    EXPECT_EQ(png().size(), QSize(250, 125));
    LaTeXEngineFormulaCopy::copyToClipboard(page.panel, PictureFormat::Emf, page.panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.alerts.size() == 2; }, 30000));
    // An EMF header carries the signature " EMF" at byte 40, so this tells a real metafile from
    // arbitrary bytes.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/x-emf")).mid(40, 4), " EMF");
    EXPECT_EQ(png().size(), QSize(250, 125));
}

TEST_F(CopyPaths, AServiceThatIsDownOrSilentLeavesTheClipboardAlone)
{
    EnginePage page(pdfOfPage(60, 30));
    // Nothing listens on this port, so the copy must fail with an alert that names it.
    const int closed = closedPort();
    StandIn::pointAt(closed);
    LaTeXEngineFormulaCopy::copyToClipboard(page.panel, PictureFormat::Svg, page.panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.alerts.isEmpty(); }, 30000));
    EXPECT_EQ(log.alerts[0].title, QStringLiteral("Network Error"));
    EXPECT_EQ(log.alerts[0].text,
              QStringLiteral("The service at 127.0.0.1:%1 is not running; nothing was sent to it.").arg(closed));

    // Starting this host points the services away from the closed port, so the second copy reaches
    // a process that accepts it but stays silent.
    StandIn hanging({QStringLiteral("--fault"), QStringLiteral("hang")});
    setServiceLimitsForTesting(300, 20000, 64 << 20);
    LaTeXEngineFormulaCopy::copyToClipboard(page.panel, PictureFormat::Emf, page.panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.alerts.size() == 2; }, 30000));
    resetServiceLimits();
    EXPECT_EQ(log.alerts[1].title, QStringLiteral("Network Error"));
    EXPECT_EQ(log.alerts[1].text, QStringLiteral("Request timed out. Please check your network connection."));
    // Neither failure may have replaced the text set before the test.
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(hasOverlay(*page.window));
}

} // namespace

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
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "services/LaTeXEngineRenderClient.h"
#include "tools/servicehost/testing/ServiceHostStart.h"
#include "services/ServiceRequest.h"

#include <QNetworkAccessManager>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

QApplication &app()
{
    static QTemporaryDir *settingsDir = new QTemporaryDir;
    static int argc = 1;
    static char name[] = "app_export_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = [] {
        // Settings and the access token of the tests stay in a folder of their own.
        ::setenv("XDG_CONFIG_HOME", settingsDir->path().toLocal8Bit().constData(), 1);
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
    explicit StandIn(const QStringList &arguments = {})
    {
        port = startServiceHost(process, QStringLiteral(TQ_SERVICEHOST_EXE), arguments);
        pointAt(port);
    }
    ~StandIn()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    // Every service at 127.0.0.1:port (a closed port stands for a service that is down).
    static void pointAt(int port)
    {
        QSettings settings;
        for (const char *name : {"latexViewState", "pdfRender", "visualViewState", "tqdataConvert"})
            settings.setValue(QStringLiteral("services/%1Url").arg(QLatin1String(name)),
                              QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(QLatin1String(name)));
    }
    QProcess process;
    int port = 0;
};

// A port that nothing listens on.
int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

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
    ~AlertLog() { setAlertDialogRunner({}); }
    QList<Alert> alerts;
};

QByteArray pdfOfPage(double widthPt, double heightPt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    {
        auto surface = gfx::Surface::makePdf(path.toStdString(), widthPt, heightPt);
        // Some ink: the service refuses a page that draws nothing.
        gfx::Canvas canvas(*surface);
        gfx::Path p;
        p.addOval(gfx::RectF::fromXYWH(widthPt / 4, heightPt / 4, widthPt / 2, heightPt / 2));
        canvas.drawPath(p, gfx::Paint());
        surface->finish();
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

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
    for (const QByteArray &bad : {QByteArray("%PDF"), QByteArray("GIF89a and more"),
                                  QByteArray("%PDF-1.4\nnot really a document")})
        EXPECT_TRUE(renderPdfFirstPageToPng(bad).isEmpty()) << bad.constData();
}

TEST_F(CopyPaths, PngGoesOnTheClipboardTwiceAndUndecodableBytesChangeNothing)
{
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

TEST_F(CopyPaths, EachFormatHasItsOwnClipboardEntry)
{
    struct Case
    {
        int format;
        const char *mime;  // nullptr: plain text
        const char *alert;
    };
    const Case cases[] = {
        {1, "image/svg+xml", "Formula image copied to clipboard"},
        {2, "image/x-emf", "Formula image copied to clipboard"},
        {3, nullptr, "LaTeX copied to clipboard"},
        {4, nullptr, "MathML copied to clipboard"},
    };
    const QByteArray bytes = QStringLiteral("\\frac{a}{b} — ∑").toUtf8();
    for (const Case &c : cases) {
        putFormulaOnClipboard(bytes, c.format, nullptr);
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(mime);
        if (c.mime) {
            EXPECT_EQ(mime->formats(), QStringList{QString::fromLatin1(c.mime)});
            EXPECT_EQ(mime->data(QString::fromLatin1(c.mime)), bytes);
        } else {
            EXPECT_EQ(clipboardText().toUtf8(), bytes);
        }
        EXPECT_EQ(log.alerts.last().text, QString::fromLatin1(c.alert));
    }
    const int before = int(log.alerts.size());
    putFormulaOnClipboard(bytes, 5, nullptr);
    EXPECT_EQ(log.alerts.size(), before);
}

TEST_F(CopyPaths, ServiceErrorsFallBackToTheProductNameAndTheTitle)
{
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
    QWidget parent;
    LaTeXEnginePanel engine(&parent);
    LaTeXEngineFormulaCopy::copyToClipboard(&engine, LaTeXEngineOutputFormat::PNG, &parent);
    engine.insertLatex(QStringLiteral("\\frac{a}{b}"));
    LaTeXEngineFormulaCopy::copyToClipboard(&engine, LaTeXEngineOutputFormat::SVG, &parent);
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
    explicit EnginePage(const QByteArray &pdf)
    {
        window = new QWidget;
        panel = new LaTeXEnginePanel(window);
        panel->insertLatex(QStringLiteral("\\frac{a}{b}"));
        // As a finished remote compile hands its PDF to the page.
        QMetaObject::invokeMethod(panel, "onRemoteRenderSucceeded", Q_ARG(QByteArray, pdf), Q_ARG(double, 0));
        window->show();
    }
    ~EnginePage() { delete window; }
    QWidget *window;
    LaTeXEnginePanel *panel;
};

TEST_F(CopyPaths, EnginePngIsTheFirstPageAtOnePixelPerPoint)
{
    EnginePage page(pdfOfPage(100.4, 20.5));
    LaTeXEngineFormulaCopy::copyToClipboard(page.panel, LaTeXEngineOutputFormat::PNG, page.panel);
    EXPECT_TRUE(hasOverlay(*page.window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.alerts.isEmpty(); }, 10000));
    EXPECT_EQ(log.alerts[0].text, QStringLiteral("Formula image copied to clipboard"));
    const QImage image = QImage::fromData(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(image.size(), QSize(100, 21));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(hasOverlay(*page.window));
}

TEST_F(CopyPaths, EnginePngOfSomethingElseThanAPdfIsEmpty)
{
    EnginePage page("not a pdf at all");
    LaTeXEngineFormulaCopy::copyToClipboard(page.panel, LaTeXEngineOutputFormat::PNG, page.panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.alerts.isEmpty(); }, 10000));
    EXPECT_EQ(log.alerts[0].text, QStringLiteral("Formula Image is empty"));
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
}

TEST_F(CopyPaths, APanelClosedBeforeItsPictureIsReadyEndsSilently)
{
    StandIn hanging({QStringLiteral("--fault"), QStringLiteral("hang")});
    setServiceLimitsForTesting(300, 20000, 64 << 20);
    auto *png = new EnginePage(pdfOfPage(50, 50));
    LaTeXEngineFormulaCopy::copyToClipboard(png->panel, LaTeXEngineOutputFormat::PNG, png->panel);
    delete png;
    auto *svg = new EnginePage(pdfOfPage(50, 50));
    LaTeXEngineFormulaCopy::copyToClipboard(svg->panel, LaTeXEngineOutputFormat::SVG, svg->panel);
    delete svg;
    // Both answers come (the raster, then the time-out) and neither speaks.
    QThreadPool::globalInstance()->waitForDone(10000);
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
    ASSERT_GT(standIn.port, 0);
    EnginePage page(pdfOfPage(60, 30));
    LaTeXEngineFormulaCopy::copyToClipboard(page.panel, LaTeXEngineOutputFormat::SVG, page.panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.alerts.isEmpty(); }, 30000));
    EXPECT_EQ(log.alerts.last().text, QStringLiteral("Formula image copied to clipboard"));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/svg+xml")).contains("<svg"));
    LaTeXEngineFormulaCopy::copyToClipboard(page.panel, LaTeXEngineOutputFormat::EMF, page.panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.alerts.size() == 2; }, 30000));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/x-emf")).mid(40, 4), " EMF");
}

TEST_F(CopyPaths, AServiceThatIsDownOrSilentLeavesTheClipboardAlone)
{
    EnginePage page(pdfOfPage(60, 30));
    StandIn::pointAt(closedPort());
    LaTeXEngineFormulaCopy::copyToClipboard(page.panel, LaTeXEngineOutputFormat::SVG, page.panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.alerts.isEmpty(); }, 30000));
    EXPECT_EQ(log.alerts[0].title, QStringLiteral("Unknown Error"));
    EXPECT_EQ(log.alerts[0].text, QStringLiteral("Connection refused"));

    StandIn hanging({QStringLiteral("--fault"), QStringLiteral("hang")});
    setServiceLimitsForTesting(300, 20000, 64 << 20);
    LaTeXEngineFormulaCopy::copyToClipboard(page.panel, LaTeXEngineOutputFormat::EMF, page.panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.alerts.size() == 2; }, 30000));
    resetServiceLimits();
    EXPECT_EQ(log.alerts[1].title, QStringLiteral("Network Error"));
    EXPECT_EQ(log.alerts[1].text, QStringLiteral("Request timed out. Please check your network connection."));
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(hasOverlay(*page.window));
}

} // namespace

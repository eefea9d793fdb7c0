/*
 * Checks what the copy functions leave on the clipboard and which alert they raise, without
 * opening a dialog. AlertLog takes the place of the dialog runner, and the CopyPaths fixture puts
 * a known text on the clipboard before each test, so an untouched clipboard can be recognised. The
 * PDF test stands apart: it feeds generated pages and broken bytes to the renderer and looks at
 * the size of the resulting image.
 */
#include "app/export/FormulaClipboard.h"
#include "app/export/LaTeXEngineFormulaCopy.h"
#include "app/export/PdfFirstPage.h"
#include "app/export/VisualEquationFormulaCopy.h"
#include "app/widgets/AlertDialogRunner.h"
#include "app/widgets/TarvequilloBusyOverlay.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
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
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds the application on first use and keeps it until the process ends. QApplication holds a
// reference to argc and uses argv for its whole life, so both are static too.
QApplication &app()
{
    static int argc = 1;
    static char name[] = "app_export_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = new QApplication(argc, argv);
    return *instance;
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
        // The runner captures this, so the log must stay at one address and outlive every alert
        // raised while it is installed. Returning 0 ends the alert at once, with no event loop.
        setAlertDialogRunner([this](QDialog &dialog) {
            auto label = [&dialog](const char *name) {
                auto *l = dialog.findChild<QLabel *>(QLatin1String(name));
                // A label that is not found reads as empty text, so a renamed object name shows up
                // as a failed comparison rather than a crash.
                return l ? l->text() : QString();
            };
            alerts.append({label("tarvequilloAlertTitle"), label("tarvequilloAlertMessage")});
            return 0;
        });
    }
    // Takes away the runner before the list it writes to is gone.
    ~AlertLog() { setAlertDialogRunner({}); }
    QList<Alert> alerts;
};

// Makes a one-page PDF of the given size in points and returns its bytes; the folder and file
// vanish on return.
QByteArray pdfOfPage(double widthPt, double heightPt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    {
        // The inner scope destroys the surface before the file is read back, so nothing of it is
        // still being written.
        auto surface = gfx::Surface::makePdf(path.toStdString(), widthPt, heightPt);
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
        // A marker text: tests that expect no copy check that it is still there.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }
    // Built before SetUp and destroyed after the test body, so each test starts with an empty
    // list.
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
    // 100.4 rounds down to 100 and 20.5 up to 21, while 0.3 would round to 0 and is raised to 1.
    // The 12000 by 50 page has only 600,000 pixels, so its side alone rules it out; 7000 by 7000
    // has shorter sides but 49 million pixels.
    const Case cases[] = {
        {100.4, 20.5, 100, 21},
        {0.3, 0.3, 1, 1},
        {12000, 50, 0, 0},   // too wide
        {7000, 7000, 0, 0},  // too many pixels
    };
    for (const Case &c : cases) {
        // Empty output decodes to a null image of size 0 by 0, which is how the refused pages
        // match their row.
        const QImage image = QImage::fromData(renderPdfFirstPageToPng(pdfOfPage(c.w, c.h)), "PNG");
        EXPECT_EQ(image.width(), c.pw) << c.w;
        EXPECT_EQ(image.height(), c.ph) << c.w;
    }
    // A bare header, another file type, and a proper header followed by junk: a check of the first
    // bytes alone would let the last one through.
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
    // The same bytes are offered under a second name, for programs that ask for it instead of the
    // MIME type.
    EXPECT_EQ(mime->data(QStringLiteral("PNG")), png);
    ASSERT_EQ(log.alerts.size(), 1);
    EXPECT_EQ(log.alerts[0].text, QStringLiteral("Formula image copied to clipboard"));

    // The first copy replaced the marker, so it is set again before the failing one.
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
    // The dash and the sum sign are outside ASCII, so a wrong text encoding would change the bytes
    // compared below.
    const QByteArray bytes = QStringLiteral("\\frac{a}{b} — ∑").toUtf8();
    for (const Case &c : cases) {
        putFormulaOnClipboard(bytes, c.format, nullptr);
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(mime);
        if (c.mime) {
            // Compares the whole list, so an entry left from the previous format or an extra text
            // entry fails as well.
            EXPECT_EQ(mime->formats(), QStringList{QString::fromLatin1(c.mime)});
            EXPECT_EQ(mime->data(QString::fromLatin1(c.mime)), bytes);
        } else {
            EXPECT_EQ(clipboardText().toUtf8(), bytes);
        }
        EXPECT_EQ(log.alerts.last().text, QString::fromLatin1(c.alert));
    }
    const int before = int(log.alerts.size());
    // A format number outside the known ones must raise no alert.
    putFormulaOnClipboard(bytes, 5, nullptr);
    EXPECT_EQ(log.alerts.size(), before);
}

TEST_F(CopyPaths, ServiceErrorsFallBackToTheProductNameAndTheTitle)
{
    // An empty title becomes the product name; an empty message repeats the title, so the alert is
    // never blank.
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
    LaTeXEngineFormulaCopy::copyToClipboard(&engine, LaTeXEngineOutputPng, &parent);
    // Now there is source but no rendered image, so the second alert differs from the first.
    engine.insertLatex(QStringLiteral("\\frac{a}{b}"));
    LaTeXEngineFormulaCopy::copyToClipboard(&engine, LaTeXEngineOutputSvg, &parent);
    VisualEquationEditorPanel visual(&parent);
    VisualEquationFormulaCopy::copyToClipboard(&visual, VisualEquationOutputLatex, &parent);
    ASSERT_EQ(log.alerts.size(), 3);
    EXPECT_EQ(log.alerts[0].text, QStringLiteral("Equation content is empty"));
    EXPECT_EQ(log.alerts[1].text, QStringLiteral("Formula Image is empty"));
    EXPECT_EQ(log.alerts[2].text, QStringLiteral("Equation content is empty"));
    // findChildren searches the whole tree below the parent, so an overlay placed inside one of
    // the panels is found too.
    for (QWidget *child : parent.findChildren<QWidget *>())
        EXPECT_FALSE(dynamic_cast<TarvequilloBusyOverlay::OverlayWidget *>(child));
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
}

} // namespace

// What another program reads from the X clipboard after a copy: each format's
// targets, fetched with xclip. Needs a real X server (xvfb-run); skipped
// without one.

#include "export/FormulaClipboard.h"
#include "ui/AlertDialogRunner.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "workspace/LatexInstantFormulaCopy.h"
#include "workspace/tests/x11/XclipTargets.h"
#include "tools/servicehost/testing/ServiceHostStart.h"
#include "workspace/EquationPreviewPanel.h"
#include "render/LatexRenderBridge.h"

#include <gtest/gtest.h>

namespace {

// Puts formulas on the X clipboard from this process and reads them back through a separate xclip
// process, so the checks cover what actually crosses the X server. The application is created
// once, on the first SetUp, with its settings redirected to a temporary folder. The fixture then
// replaces the alert dialogs with a recorder. One test feeds prepared bytes straight to the
// clipboard functions; the other goes from typed LaTeX through a local service process and the
// panel to the copy, using the recorded alerts to know when each copy has ended.
QApplication *app()
{
    static QTemporaryDir *settingsDir = new QTemporaryDir;
    // QApplication keeps a reference to argc and uses argv for its whole life, so these are static
    // rather than locals.
    static int argc = 1;
    static char name[] = "app_export_clipboard_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = [] () -> QApplication * {
        // Constructing QApplication without a reachable display ends the process, so a null result
        // lets SetUp skip instead. The null is kept too: the lambda runs only once.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return nullptr;
        ::setenv("XDG_CONFIG_HOME", settingsDir->path().toLocal8Bit().constData(), 1);
        auto *created = new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
        QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));
        return created;
    }();
    return instance;
}

class ClipboardTargets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!app() || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "needs an X server and xclip";
        // Returning 0 without running the dialog keeps a copy from blocking on a click nobody will
        // make. Dialogs lacking this label leave no entry in alerts.
        setAlertDialogRunner([this](QDialog &dialog) {
            if (auto *message = dialog.findChild<QLabel *>(QStringLiteral("tarvequilloAlertMessage")))
                alerts.append(message->text());
            return 0;
        });
    }
    // The runner captures this fixture, so it must be cleared before the fixture is destroyed.
    void TearDown() override { setAlertDialogRunner({}); }
    QStringList alerts;
};

TEST_F(ClipboardTargets, OtherProgramsReadEachFormat)
{
    QImage image(30, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(3, 3, qRgb(0, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    putImageOnClipboard(png, 0, nullptr);
    for (const char *target : {"image/png", "PNG"}) {
        const QByteArray got = readClipboardTarget(target);
        EXPECT_EQ(got, png) << target;
        EXPECT_EQ(QImage::fromData(got, "PNG").size(), QSize(30, 12)) << target;
    }

    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><path d=\"M0 0L10 10\"/></svg>";
    // The PNG goes along with the SVG, and both targets must be readable from the one copy.
    putPictureOnClipboard(svg, 1, png, nullptr);
    EXPECT_TRUE(QSvgRenderer(readClipboardTarget("image/svg+xml")).isValid());
    EXPECT_EQ(readClipboardTarget("image/png"), png);

    // The explicit length 4 keeps the zero bytes, which a plain C string would lose. The marker
    // starts at offset 4 + 36 = 40, and the whole is 104 bytes.
    const QByteArray emf = QByteArray("\x01\0\0\0", 4) + QByteArray(36, '\0') + " EMF" + QByteArray(60, '\0');
    putPictureOnClipboard(emf, 2, png, nullptr);
    EXPECT_EQ(readClipboardTarget("image/x-emf"), emf);
    EXPECT_EQ(readClipboardTarget("image/png"), png);

    // Non-ASCII symbols make a wrong text encoding show up as differing bytes.
    const QByteArray latex = QStringLiteral("\\frac{α}{β} ≤ ∑").toUtf8();
    putFormulaOnClipboard(latex, 3, nullptr);
    EXPECT_EQ(readClipboardTarget("UTF8_STRING"), latex);
    EXPECT_EQ(readClipboardTarget("text/plain;charset=utf-8"), latex);
}

TEST_F(ClipboardTargets, ATypedFormulaCopiesThroughTheStandIn)
{
    QProcess host;
    const int port = startServiceHost(host, QStringLiteral(TQ_SERVICEHOST_EXE));
    ASSERT_GT(port, 0);
    QSettings().setValue(QStringLiteral("services/latexViewStateUrl"),
                         QStringLiteral("http://127.0.0.1:%1/latexViewState").arg(port));

    EquationPreviewPanel panel;
    panel.resize(800, 400);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_TRUE(QTest::qWaitFor([] { return LatexRenderBridge::instance().isReady(); }, 60000));
    panel.setLatex(QStringLiteral("\\frac{a}{b}"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.hasRenderableContent(); }, 30000));

    LatexInstantFormulaCopy::copyToClipboard(&panel, PictureFormat::Png, &panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 30000));
    EXPECT_EQ(alerts.first(), QStringLiteral("Formula image copied to clipboard"));
    const QImage image = QImage::fromData(readClipboardTarget("image/png"), "PNG");
    ASSERT_FALSE(image.isNull());
    // A decoded image could still be blank, so this counts pixels with alpha of 129 or more.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(ink, 0);

    LatexInstantFormulaCopy::copyToClipboard(&panel, PictureFormat::Svg, &panel);
    // The first copy's alert is still in the list, so the second copy has ended at size 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2; }, 30000));
    EXPECT_TRUE(readClipboardTarget("image/svg+xml").contains("<path"));
    // A failed ASSERT returns before this; the QProcess destructor then kills the host.
    host.kill();
    host.waitForFinished(5000);
}

} // namespace

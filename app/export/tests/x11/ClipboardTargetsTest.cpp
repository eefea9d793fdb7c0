// What another program reads from the X clipboard after a copy: each format's
// targets, fetched with xclip. Needs a real X server (xvfb-run); skipped
// without one.

#include "app/export/FormulaClipboard.h"
#include "app/widgets/AlertDialogRunner.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives null when DISPLAY is unset or empty, because creating a QApplication without a display
// would abort the process. The choice is made once and kept for all later calls.
QApplication *app()
{
    static int argc = 1;
    static char name[] = "app_export_clipboard_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : new QApplication(argc, argv);
    return instance;
}

// The bytes of one clipboard target as another process reads them.
QByteArray readTarget(const char *target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), QString::fromLatin1(target)});
    // Our event loop must run to serve the request.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000))
        xclip.kill();
    // A failed xclip run reads as empty bytes, so a target that is not offered fails the
    // comparison in the test.
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}

class ClipboardTargets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // app() is tested first; the fixture uses the application only when it exists.
        if (!app() || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "needs an X server and xclip";
        // Ends each alert at once; a modal dialog would wait for a user.
        setAlertDialogRunner([](QDialog &) { return 0; });
    }
    void TearDown() override { setAlertDialogRunner({}); }
};

TEST_F(ClipboardTargets, OtherProgramsReadEachFormat)
{
    QImage image(30, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // One opaque black pixel on a transparent ground, so the image is not uniform.
    image.setPixel(3, 3, qRgb(0, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    putImageOnClipboard(png, 0, nullptr);
    for (const char *target : {"image/png", "PNG"}) {
        const QByteArray got = readTarget(target);
        // The bytes must match exactly; the decoded size then shows that the other process
        // received a usable PNG.
        EXPECT_EQ(got, png) << target;
        EXPECT_EQ(QImage::fromData(got, "PNG").size(), QSize(30, 12)) << target;
    }

    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><path d=\"M0 0L10 10\"/></svg>";
    putImageOnClipboard(svg, 1, nullptr);
    // Parsing the result shows that the SVG arrived whole.
    EXPECT_TRUE(QSvgRenderer(readTarget("image/svg+xml")).isValid());

    // The explicit length keeps the zero bytes, which would otherwise end the string. The parts
    // are 4 + 36 + 4 + 60 = 104 bytes long, with " EMF" at offset 40.
    const QByteArray emf = QByteArray("\x01\0\0\0", 4) + QByteArray(36, '\0') + " EMF" + QByteArray(60, '\0');
    putImageOnClipboard(emf, 2, nullptr);
    EXPECT_EQ(readTarget("image/x-emf"), emf);

    const QByteArray latex = QStringLiteral("\\frac{α}{β} ≤ ∑").toUtf8();
    putFormulaOnClipboard(latex, 3, nullptr);
    // Both text targets must give the same UTF-8; the Greek letters would expose a conversion to
    // Latin-1.
    EXPECT_EQ(readTarget("UTF8_STRING"), latex);
    EXPECT_EQ(readTarget("text/plain;charset=utf-8"), latex);
}

} // namespace

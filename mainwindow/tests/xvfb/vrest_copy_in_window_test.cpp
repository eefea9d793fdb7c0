// The visual page's copy button in the main window on the test run's X
// server: a/b + sqrt(x) built from the palette, copied in each output format
// through the rendering stand-in and read back as another program reads the
// clipboard (xclip); LaTeX pasted with Ctrl+V parses into constructs. With
// TQ_SCREENSHOT_DIR set it also keeps the window's pictures.
#include "editor/construct/Fraction.h"
#include "editor/construct/Root.h"
#include "editor/frontend/VisualEquationToolBar.h"
#include "editor/view/Construct.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "mainwindow/tests/xvfb/PaletteWindowTest.h"
#include "tools/servicehost/testing/ServiceHostStart.h"
#include "ui/AlertDialogRunner.h"
#include "workspace/tests/x11/XclipTargets.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kFractionsRoots = 11; // group12

// Another program owns the clipboard with this text.
bool offerText(const QByteArray &text)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!xclip.waitForStarted(10000))
        return false;
    xclip.write(text);
    xclip.closeWriteChannel();
    // xclip stays in the background to serve the selection.
    return QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000) && xclip.exitCode() == 0;
}

uint32_t littleEndian32(const QByteArray &bytes, qsizetype at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.constData() + at, 4);
    return v;
}

class CopyInWindowTest : public PaletteWindowTest
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "needs xclip";
        PaletteWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // The stand-in on a port of its own; the window's settings point there.
        const int port = startServiceHost(host, QStringLiteral(TQ_SERVICEHOST_EXE));
        ASSERT_GT(port, 0);
        QSettings settings;
        for (const char *name : {"visualViewState", "tqdataConvert", "latexParse"})
            settings.setValue(QStringLiteral("services/%1Url").arg(QLatin1String(name)),
                              QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(QLatin1String(name)));
        setAlertDialogRunner([this](QDialog &dialog) {
            if (auto *message = dialog.findChild<QLabel *>(QStringLiteral("tarvequilloAlertMessage")))
                alerts.append(message->text());
            return 0;
        });
    }

    void TearDown() override
    {
        setAlertDialogRunner({});
        PaletteWindowTest::TearDown();
        host.kill();
        host.waitForFinished(5000);
    }

    // a/b + sqrt(x), from the palette and the keys.
    void buildFractionPlusRoot()
    {
        pickItem(kFractionsRoots, 0);
        type(QStringLiteral("a"));
        key(Qt::Key_Down);
        type(QStringLiteral("b"));
        key(Qt::Key_Right);
        type(QStringLiteral("+"));
        pickItem(kFractionsRoots, 5);
        type(QStringLiteral("x"));
    }

    // The copy button with the format chosen; the alert it ends with.
    QString copyAs(int format)
    {
        VisualEquationToolBar *bar = window->visualToolBar();
        bar->formatCombo()->setCurrentIndex(format);
        const qsizetype before = alerts.size();
        bar->copyButton()->click();
        if (!QTest::qWaitFor([&] { return alerts.size() > before; }, 30000))
            return QStringLiteral("no alert");
        return alerts.last();
    }

    // The constructs of the first line, in order.
    std::vector<std::shared_ptr<View>> lineConstructs() const
    {
        std::vector<std::shared_ptr<View>> out;
        for (auto t = scene->rootPile->row(0)->firstText(); t; t = t->nextConstruct() ? t->nextConstruct()->nextText() : nullptr)
            if (t->nextConstruct())
                out.push_back(t->nextConstruct());
        return out;
    }

    QProcess host;
    QStringList alerts;
};

TEST_F(CopyInWindowTest, EachFormatReachesTheClipboard)
{
    buildFractionPlusRoot();
    ASSERT_EQ(lineConstructs().size(), 2u);
    saveScreenshot(QStringLiteral("copy-built.png"));

    ASSERT_EQ(copyAs(0), QStringLiteral("Formula image copied to clipboard"));
    const QImage png = QImage::fromData(readClipboardTarget("image/png"), "PNG");
    ASSERT_FALSE(png.isNull());
    int ink = 0;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            ink += qAlpha(png.pixel(x, y)) > 128;
    EXPECT_GT(ink, 30);
    // A fraction beside a root: wider than tall.
    EXPECT_GT(png.width(), png.height());
    if (const QByteArray dir = qgetenv("TQ_SCREENSHOT_DIR"); !dir.isEmpty())
        png.scaled(png.size() * 8).save(QString::fromLocal8Bit(dir) + QStringLiteral("/copy-as-png.png"));

    ASSERT_EQ(copyAs(1), QStringLiteral("Formula image copied to clipboard"));
    const QByteArray svg = readClipboardTarget("image/svg+xml");
    EXPECT_TRUE(svg.contains("<path"));
    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid());
    EXPECT_GT(renderer.defaultSize().width(), renderer.defaultSize().height());

    ASSERT_EQ(copyAs(2), QStringLiteral("Formula image copied to clipboard"));
    const QByteArray emf = readClipboardTarget("image/x-emf");
    ASSERT_GT(emf.size(), 108);
    EXPECT_EQ(littleEndian32(emf, 0), 1u);                        // EMR_HEADER
    EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
    EXPECT_EQ(littleEndian32(emf, 48), uint32_t(emf.size()));      // the header's byte count
    EXPECT_EQ(littleEndian32(emf, emf.size() - 20), 14u);         // EMR_EOF last

    ASSERT_EQ(copyAs(3), QStringLiteral("LaTeX copied to clipboard"));
    EXPECT_EQ(readClipboardTarget("UTF8_STRING"), QByteArray("\\frac{a}{b}+\\sqrt{x}"));

    ASSERT_EQ(copyAs(4), QStringLiteral("MathML copied to clipboard"));
    const QByteArray omml = readClipboardTarget("UTF8_STRING");
    EXPECT_TRUE(omml.startsWith("<m:oMath xmlns:m=")) << omml.constData();
    EXPECT_TRUE(omml.contains("<m:f>")) << omml.constData();
    EXPECT_TRUE(omml.contains("<m:rad>")) << omml.constData();
}

TEST_F(CopyInWindowTest, PastedLatexParsesIntoConstructsAndBrokenLatexStaysText)
{
    ASSERT_TRUE(offerText("\\frac{a}{b}+\\sqrt{x}"));
    key(Qt::Key_V, Qt::ControlModifier);
    TQ_TRY_VERIFY(lineConstructs().size() == 2u);
    const auto constructs = lineConstructs();
    EXPECT_TRUE(std::dynamic_pointer_cast<EquationConstruct::Fraction>(constructs[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<EquationConstruct::SquareRoot>(constructs[1]));
    saveScreenshot(QStringLiteral("paste-latex.png"));

    ASSERT_TRUE(offerText("\\frac{a}{"));
    key(Qt::Key_End);
    key(Qt::Key_V, Qt::ControlModifier);
    const std::shared_ptr<Text> last = scene->rootPile->row(0)->lastText();
    TQ_TRY_VERIFY(last->plainText().find(u"\\frac{a}{") != std::u16string::npos);
    EXPECT_EQ(lineConstructs().size(), 2u);
}

} // namespace

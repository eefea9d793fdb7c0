// What users take away: a few formulas in each of the three modes, copied in
// every format the mode offers through the window's own copy buttons, read
// back from the clipboard as another program reads it (xclip) and checked
// with outside readers: rsvg-convert for SVG, LibreOffice for EMF, pdflatex
// for LaTeX (the same picture as the formula typed), and LibreOffice Writer
// for a .docx of every picture and Office MathML equation. Pictures hold all
// their ink with a clear edge; every picture copy offers a PNG at print
// resolution.
#include "cmake/TqQtWait.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/frontend/VisualEquationToolBar.h"
#include "mainwindow/EquationEditorWindow.h"
#include "mainwindow/tests/xvfb/WriterRoundTrip.h"
#include "tools/servicehost/testing/ServiceHostStart.h"
#include "tools/wexel/testing/TexSandboxGuard.h"
#include "ui/AlertDialogRunner.h"
#include "ui/tests/TestApplication.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/EquationPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"
#include "workspace/tests/x11/XclipTargets.h"

#include <QComboBox>
#include <QDialog>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Each formula with what Writer's formula text holds of it.
const struct
{
    const char *latex;
    const char *inWriter;
} kFormulas[] = {
    {"\\frac{a}{y}", "over"},
    {"x_{i}^{2}+f^{2}", "^"},
    {"\\sum_{k=1}^{n} k", "sum"},
    {"\\sqrt{x+1}", "sqrt"},
    {"\\begin{pmatrix}a&b\\\\c&d\\end{pmatrix}", "matrix"},
};

enum class Mode { Latex = 0, Engine = 1, Visual = 2 };

const char *modeName(Mode mode)
{
    return mode == Mode::Latex ? "LaTeX" : mode == Mode::Engine ? "engine" : "visual";
}

// A picture on white.
QImage onWhite(const QImage &image)
{
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter(&white).drawImage(0, 0, image);
    return white;
}

int inkPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

bool inkOnEdge(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1) &&
                qGray(image.pixel(x, y)) < 250)
                return true;
    return false;
}

// A program run on bytes in a folder; its standard output, or nothing.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments, const QByteArray &input = {},
                              const QString &folder = {})
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return std::nullopt;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

QImage svgAsRsvgDrawsIt(const QByteArray &svg)
{
    const auto png = run(QStringLiteral("rsvg-convert"),
                         {QStringLiteral("--zoom"), QStringLiteral("4"), QStringLiteral("--dpi-x"), QStringLiteral("72"),
                          QStringLiteral("--dpi-y"), QStringLiteral("72"), QStringLiteral("--background-color"),
                          QStringLiteral("white"), QStringLiteral("--format"), QStringLiteral("png")},
                         svg);
    return png ? QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGB32) : QImage();
}

// The ink LibreOffice draws of a metafile.
int emfInkInLibreOffice(const QByteArray &emf)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("copy.emf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(emf) != emf.size())
        return 0;
    file.close();
    if (!run(QStringLiteral("soffice"),
             {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
              QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("png"),
              QStringLiteral("--outdir"), dir.path(), file.fileName()}))
        return 0;
    const QImage page = onWhite(QImage(dir.filePath(QStringLiteral("copy.png"))));
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            n += qGray(page.pixel(x, y)) < 200;
    return n;
}

// A formula typeset by pdflatex at 600 dpi, trimmed to its ink; null when it
// does not compile.
QImage typesetByPdflatex(const QByteArray &latex)
{
    QTemporaryDir dir;
    QFile tex(dir.filePath(QStringLiteral("f.tex")));
    if (!tex.open(QIODevice::WriteOnly))
        return {};
    tex.write("\\documentclass[border=2pt]{standalone}\\usepackage{amsmath,amssymb,mathtools,xcolor,cancel}"
              "\\begin{document}$\\displaystyle " + latex + "$\\end{document}\n");
    tex.close();
    if (!run(QStringLiteral("pdflatex"), {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("-halt-on-error"),
                                          QStringLiteral("-no-shell-escape"), QStringLiteral("f.tex")},
             {}, dir.path()) ||
        !run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("600"),
                                          QStringLiteral("-singlefile"), QStringLiteral("f.pdf"), QStringLiteral("f")},
             {}, dir.path()))
        return {};
    const QImage page = QImage(dir.filePath(QStringLiteral("f.png"))).convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return page.copy(box);
}

// How two pdflatex pictures of one formula differ, empty when they match:
// the same size within two pixels at 600 dpi and, laid onto each other, no
// more than 1 % of the ink farther than a pixel from the other's ink.
QString pictureDifference(const QImage &a, const QImage &b)
{
    if (std::abs(a.width() - b.width()) > 2 || std::abs(a.height() - b.height()) > 2)
        return QStringLiteral("%1 x %2 against %3 x %4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    const QImage c = b.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const auto inked = [](const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    const auto inkNear = [&](const QImage &image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.rect().contains(x + dx, y + dy) && inked(image, x + dx, y + dy))
                    return true;
        return false;
    };
    int ink = 0, stray = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            ink += inked(a, x, y);
            stray += (inked(a, x, y) && !inkNear(c, x, y)) + (inked(c, x, y) && !inkNear(a, x, y));
        }
    if (stray > ink / 100)
        return QStringLiteral("%1 of %2 ink pixels apart").arg(stray).arg(ink);
    return {};
}

// Every script of an Office MathML equation has a base that holds something.
bool everyScriptHasABase(const QByteArray &omml)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(omml.constData(), size_t(omml.size())) != tinyxml2::XML_SUCCESS)
        return false;
    bool ok = true;
    struct Walker : tinyxml2::XMLVisitor
    {
        bool &ok;
        explicit Walker(bool &o) : ok(o) {}
        bool VisitEnter(const tinyxml2::XMLElement &e, const tinyxml2::XMLAttribute *) override
        {
            const std::string name = e.Name();
            if (name == "m:sSup" || name == "m:sSub" || name == "m:sSubSup") {
                const tinyxml2::XMLElement *base = e.FirstChildElement("m:e");
                ok = ok && base && base->FirstChildElement();
            }
            return true;
        }
    } walker(ok);
    doc.Accept(&walker);
    return ok;
}

class CopiesInWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *program : {"xclip", "rsvg-convert", "soffice", "pdflatex", "pdftoppm"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                GTEST_SKIP() << "needs " << program;
        testApplication();
        const int port = startServiceHost(host, QStringLiteral(TQ_SERVICEHOST_EXE));
        ASSERT_GT(port, 0);
        QSettings settings;
        for (const char *name : {"latexViewState", "pdfRender", "visualViewState", "tqdataConvert", "latexParse",
                                 "latexRenderApi"})
            settings.setValue(QStringLiteral("services/%1Url").arg(QLatin1String(name)),
                              QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(QLatin1String(name)));
        setAlertDialogRunner([this](QDialog &dialog) {
            if (auto *message = dialog.findChild<QLabel *>(QStringLiteral("tarvequilloAlertMessage")))
                alerts.append(message->text());
            return 0;
        });
        window = std::make_unique<EquationEditorWindow>();
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        setAlertDialogRunner({});
        window.reset();
        host.kill();
        host.waitForFinished(5000);
    }

    void showMode(Mode mode)
    {
        const auto tabs = window->findChildren<QPushButton *>(QStringLiteral("equationModeTab"));
        ASSERT_EQ(tabs.size(), 3);
        QTest::mouseClick(tabs.at(int(mode)), Qt::LeftButton);
    }

    // The formula entered as a user enters it in the mode: typed into the
    // LaTeX pages (the engine's compiled), pasted into the visual editor.
    void enter(Mode mode, const QByteArray &latex)
    {
        showMode(mode);
        switch (mode) {
        case Mode::Latex: {
            window->latexInstantPage()->textEdit()->setPlainText(QString::fromUtf8(latex));
            TQ_TRY_VERIFY(window->latexInstantPage()->previewPanel()->hasRenderableContent());
            break;
        }
        case Mode::Engine: {
            LaTeXEnginePanel *page = window->latexEnginePage();
            ASSERT_NE(page, nullptr);
            auto *body = page->findChild<QWidget *>(QStringLiteral("latexEngineBodyEditor"));
            ASSERT_NE(body, nullptr);
            auto *edit = body->findChild<QPlainTextEdit *>();
            ASSERT_NE(edit, nullptr);
            edit->setPlainText(QString::fromUtf8(latex));
            auto *render = page->findChild<QPushButton *>(QStringLiteral("latexEngineRenderButton"));
            ASSERT_NE(render, nullptr);
            // The page keeps the last formula's output until the new one comes.
            const QByteArray before = page->renderedOutput();
            render->click();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return page->hasRenderedOutput() && page->renderedOutput() != before; }, 120000))
                << latex.constData();
            break;
        }
        case Mode::Visual: {
            VisualEquationEditorPanel *page = window->visualPage();
            ASSERT_NE(page, nullptr);
            page->editorWidget()->setFocus();
            // Everything there goes; the formula comes in through the clipboard.
            QTest::keyClick(page->editorWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(page->editorWidget(), Qt::Key_Delete);
            ASSERT_TRUE(offerText(latex));
            // The window learns of the new owner through its event loop.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return QGuiApplication::clipboard()->text() == QString::fromUtf8(latex); }, 10000));
            QTest::keyClick(page->editorWidget(), Qt::Key_V, Qt::ControlModifier);
            TQ_TRY_VERIFY(!page->isEmpty());
            QTest::qWait(200);
            break;
        }
        }
    }

    // Another program owns the clipboard with this text.
    static bool offerText(const QByteArray &text)
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        if (!xclip.waitForStarted(10000))
            return false;
        xclip.write(text);
        xclip.closeWriteChannel();
        return QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000) && xclip.exitCode() == 0;
    }

    // The page's format list and copy button.
    std::pair<QComboBox *, QToolButton *> copyControls(Mode mode) const
    {
        if (mode == Mode::Visual)
            return {window->visualToolBar()->formatCombo(), window->visualToolBar()->copyButton()};
        QWidget *page = mode == Mode::Latex ? static_cast<QWidget *>(window->latexInstantPage())
                                            : static_cast<QWidget *>(window->latexEnginePage());
        QComboBox *formats = nullptr;
        for (QComboBox *combo : page->findChildren<QComboBox *>())
            if (combo->count() == 3 && combo->itemText(1).compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0)
                formats = combo;
        QToolButton *copy = nullptr;
        for (QToolButton *button : page->findChildren<QToolButton *>())
            if (button->toolTip() == QLatin1String("Copy formula image"))
                copy = button;
        return {formats, copy};
    }

    // Copies in the format; the alert the copy ends with.
    QString copyAs(Mode mode, int format)
    {
        const auto [formats, copy] = copyControls(mode);
        if (!formats || !copy)
            return QStringLiteral("no copy controls");
        formats->setCurrentIndex(format);
        const qsizetype before = alerts.size();
        copy->click();
        if (!QTest::qWaitFor([&] { return alerts.size() > before; }, 60000))
            return QStringLiteral("no alert");
        return alerts.last();
    }

    QProcess host;
    QStringList alerts;
    std::unique_ptr<EquationEditorWindow> window;
};

TEST_F(CopiesInWindowTest, EveryCopyOfEveryModeIsRightSharpAndWhole)
{
    TQ_REQUIRE_TEX_SANDBOX();
    // What office programs take, for one document through Writer at the end.
    std::vector<writertest::Item> items;
    std::vector<std::string> itemNames;
    int equations = 0;
    const auto keep = [&](const std::string &what, const char *kind, const QByteArray &bytes, QSizeF points) {
        items.push_back({QLatin1String(kind), bytes, points});
        itemNames.push_back(what + " " + kind);
    };
    for (Mode mode : {Mode::Latex, Mode::Engine, Mode::Visual}) {
        for (const auto &formula : kFormulas) {
            const std::string what = std::string(modeName(mode)) + " " + formula.latex;
            enter(mode, formula.latex);
            if (HasFatalFailure())
                return;

            // Every picture copy offers its PNG: print resolution, stamped so
            // that documents place it at its size, all its ink inside a clear edge.
            const auto checkPng = [&](const char *copy) {
                const QByteArray pngBytes = readClipboardTarget("image/png");
                const QImage stamped = QImage::fromData(pngBytes, "PNG");
                EXPECT_FALSE(stamped.isNull()) << what << " " << copy;
                if (stamped.isNull())
                    return QByteArray();
                const QImage png = onWhite(stamped);
                EXPECT_GT(inkPixels(png), 20) << what << " " << copy;
                EXPECT_FALSE(inkOnEdge(png)) << what << " " << copy;
                EXPECT_NEAR(stamped.dotsPerMeterX() * 0.0254, 300, 1) << what << " " << copy;
                return pngBytes;
            };
            ASSERT_EQ(copyAs(mode, 0), QStringLiteral("Formula image copied to clipboard")) << what;
            const QByteArray pngBytes = checkPng("png");
            const QImage stamped = QImage::fromData(pngBytes, "PNG");
            ASSERT_FALSE(stamped.isNull()) << what;
            keep(what, "png", pngBytes, QSizeF(stamped.size()) / (300.0 / 72));

            ASSERT_EQ(copyAs(mode, 1), QStringLiteral("Formula image copied to clipboard")) << what;
            const QByteArray svgBytes = readClipboardTarget("image/svg+xml");
            const QImage svg = svgAsRsvgDrawsIt(svgBytes);
            ASSERT_FALSE(svg.isNull()) << what;
            EXPECT_GT(inkPixels(svg), 20) << what;
            EXPECT_FALSE(inkOnEdge(svg)) << what;
            keep(what, "svg", svgBytes, QSizeF(svg.size()) / 4.0);
            // The same picture: the PNG beside it as large as the PNG copy.
            EXPECT_EQ(QImage::fromData(checkPng("svg"), "PNG").size(), stamped.size()) << what;

            ASSERT_EQ(copyAs(mode, 2), QStringLiteral("Formula image copied to clipboard")) << what;
            const QByteArray emf = readClipboardTarget("image/x-emf");
            EXPECT_GT(emfInkInLibreOffice(emf), 5) << what;
            keep(what, "emf", emf, writertest::emfFramePoints(emf));
            EXPECT_EQ(QImage::fromData(checkPng("emf"), "PNG").size(), stamped.size()) << what;

            if (mode != Mode::Visual)
                continue;
            ASSERT_EQ(copyAs(mode, 3), QStringLiteral("LaTeX copied to clipboard")) << what;
            const QByteArray latex = readClipboardTarget("UTF8_STRING");
            // pdflatex typesets it to the picture it makes of the formula
            // typed, and the default faces need no commands.
            const QImage copied = typesetByPdflatex(latex);
            ASSERT_FALSE(copied.isNull()) << what << " copied as " << latex.constData();
            const QImage original = typesetByPdflatex(formula.latex);
            ASSERT_FALSE(original.isNull()) << what;
            EXPECT_EQ(pictureDifference(original, copied), QString()) << what << " copied as " << latex.constData();
            EXPECT_FALSE(latex.contains("\\mathit") || latex.contains("\\mathrm")) << latex.constData();

            ASSERT_EQ(copyAs(mode, 4), QStringLiteral("MathML copied to clipboard")) << what;
            const QByteArray omml = readClipboardTarget("UTF8_STRING");
            EXPECT_TRUE(everyScriptHasABase(omml)) << what << " " << omml.constData();
            keep(what, "omml", omml, {});
            ++equations;
        }
    }

    // Put into a document as an office program places them, Writer shows
    // every picture and takes every equation as a formula.
    const writertest::ReadBack back = writertest::throughWriter(items);
    ASSERT_TRUE(back.error.isEmpty()) << back.error.toStdString();
    ASSERT_EQ(back.pages.size(), items.size()) << "a page for each copy";
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_GT(inkPixels(back.pages[i]), 5) << itemNames[i] << " on Writer's page";
    ASSERT_EQ(back.formulas.size(), equations) << "Writer takes equations as formulas only with libreoffice-math";
    for (int i = 0; i < equations; ++i)
        EXPECT_TRUE(back.formulas.at(i).contains(QLatin1String(kFormulas[i].inWriter)))
            << kFormulas[i].latex << " read by Writer as " << back.formulas.at(i).toStdString();
}

} // namespace

/*
 * Compiles real formulas with compileFormula and judges the answers from outside: pdfinfo gives
 * the page size, pdftoppm the pixels and pdftotext the words. Other tests check that unusable
 * values and a missing engine are reported in the answer. The last two feed short hand-written
 * logs to firstTexError and baselineFromLog and need neither TeX nor a sandbox. The helpers at the
 * top build a default formula and read a PDF back.
 */
#include "tools/wexel/core/FormulaCompiler.h"
#include "tools/wexel/core/TexErrorLog.h"
#include "tools/wexel/testing/TexSandboxGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace texjob;
using namespace std::chrono_literals;

namespace {

// Five lines long; the error test below counts on that when it appends a sixth.
const QString kPreamble = QStringLiteral("\\documentclass[10pt]{article}\n\\usepackage[usenames]{color} \n"
                                         "\\usepackage{amssymb} \n\\usepackage{amsmath} \n\\usepackage[utf8]{inputenc}");

// The fields not set here keep their defaults: display mode, black, 12 pt and no margins.
Formula formula(const QString &body, Engine engine = Engine::PdfLaTeX)
{
    Formula f;
    f.preamble = kPreamble;
    f.body = body;
    f.engine = engine;
    return f;
}

// Page size in PDF points, from pdfinfo.
QSizeF pageSize(const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                       .match(QString::fromUtf8(info.readAllStandardOutput()));
    // Without a match the size is invalid, -1 by -1, so the checks for a minimum width or height
    // fail instead of passing unnoticed.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QImage firstPage(const QByteArray &pdf)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("p.pdf")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    // At 72 dots per inch one pixel is one PDF point, so pixel positions can be compared with
    // margins directly. With -singlefile the output is p.png, without a page number in its name.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                                   QStringLiteral("-singlefile"), file.fileName(),
                                                   dir.filePath(QStringLiteral("p"))});
    // The image is loaded into memory here, before the folder is removed on return.
    return QImage(dir.filePath(QStringLiteral("p.png")));
}

} // namespace

TEST(FormulaCompiler, EveryEngineCompilesAFraction)
{
    TQ_REQUIRE_TEX_SANDBOX();
    for (Engine engine : {Engine::PdfLaTeX, Engine::XeLaTeX, Engine::LuaLaTeX}) {
        const FormulaAnswer a = compileFormula(formula(QStringLiteral("\\frac{a}{b}"), engine), 60s);
        ASSERT_EQ(a.status, FormulaAnswer::Success) << programName(engine).toStdString() << a.errorLog.join('\n').toStdString();
        EXPECT_TRUE(a.pdf.startsWith("%PDF"));
        const QSizeF page = pageSize(a.pdf);
        // The page is the formula alone: a fraction at 12 pt is small.
        EXPECT_GT(page.width(), 3);
        EXPECT_LT(page.width(), 30);
        // The baseline is measured down from the top of the page. The denominator hangs below it,
        // so it must lie inside the page and not at its bottom edge.
        EXPECT_GT(a.baseline, 5);
        EXPECT_LT(a.baseline, page.height());
    }
}

TEST(FormulaCompiler, EveryModeCompiles)
{
    TQ_REQUIRE_TEX_SANDBOX();
    // Display has to come before Inline: its page height is stored and then compared with that of
    // the same sum set inline.
    const std::pair<FormulaMode, const char *> cases[] = {
        {FormulaMode::Display, "\\sum_{i=1}^n i"},
        {FormulaMode::Inline, "\\sum_{i=1}^n i"},
        {FormulaMode::Text, "plain text"},
        {FormulaMode::Eqnarray, "a &=& b \\\\ c &=& d"},
        {FormulaMode::Align, "a &= b \\\\ c &= d"},
    };
    double displayHeight = 0;
    for (const auto &[mode, body] : cases) {
        Formula f = formula(QString::fromLatin1(body));
        f.mode = mode;
        const FormulaAnswer a = compileFormula(f, 60s);
        ASSERT_EQ(a.status, FormulaAnswer::Success) << body << a.errorLog.join('\n').toStdString();
        const QSizeF page = pageSize(a.pdf);
        if (mode == FormulaMode::Display)
            displayHeight = page.height();
        if (mode == FormulaMode::Inline) {
            EXPECT_LT(page.height(), displayHeight);  // limits beside, not above
        }
        if (mode == FormulaMode::Align || mode == FormulaMode::Eqnarray) {
            // Lines are set 12 * 1.2 = 14.4 pt apart, so a page higher than 20 points needs the
            // second row.
            EXPECT_GT(page.height(), 20);  // two rows
        }
    }
}

TEST(FormulaCompiler, MarginsColourAndSizeShapeThePage)
{
    TQ_REQUIRE_TEX_SANDBOX();
    // Margins of a few points leave the ink room of its own.
    const auto withMargins = [](double left, double right, double top, double bottom) {
        Formula f = formula(QStringLiteral("x"));
        f.leftMargin = left, f.rightMargin = right, f.topMargin = top, f.bottomMargin = bottom;
        return f;
    };
    // The reference page, with 3 points on each side; the sizes below are compared with it, so the
    // width of the letter itself need not be known.
    const QSizeF bare = pageSize(compileFormula(withMargins(3, 3, 3, 3), 60s).pdf);
    Formula f = withMargins(10, 20, 5, 7);
    f.red = 1;
    const FormulaAnswer a = compileFormula(f, 60s);
    ASSERT_EQ(a.status, FormulaAnswer::Success);
    const QSizeF page = pageSize(a.pdf);
    // The side margins grow from 3 + 3 to 10 + 20, which is 24 more; top and bottom grow from 3 +
    // 3 to 5 + 7, which is 6 more.
    EXPECT_NEAR(page.width(), bare.width() + 24, 0.05);
    EXPECT_NEAR(page.height(), bare.height() + 6, 0.05);
    const QImage image = firstPage(a.pdf);
    ASSERT_FALSE(image.isNull());
    bool red = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave room for smoothing: at the edges of a glyph red is mixed with
            // white, and one pixel of nearly full colour is enough.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                red = true;
            // Nothing is drawn in the left margin.
            if (x < 9) {
                // The margin is 10 points wide, which is 10 pixels here; stopping after column 8
                // leaves one pixel for a smoothed edge.
                EXPECT_EQ(c, QColor(Qt::white)) << x << "," << y;
            }
        }
    EXPECT_TRUE(red);

    f = withMargins(3, 3, 3, 3);
    f.fontSize = 24;
    const FormulaAnswer big = compileFormula(f, 60s);
    // Twice the default size must double the letter but not the margins, so 3 + 3 points are taken
    // off both widths first.
    EXPECT_NEAR(pageSize(big.pdf).width() - 6, 2 * (bare.width() - 6), 0.3);
}

// TeX sizes the page from boxes; ink reaching past them (a denominator's
// descender, an integral sign, italic overhangs) still lands on the page,
// with a clear edge, whatever the margins.
TEST(FormulaCompiler, ThePageHoldsAllTheInkWithAClearEdge)
{
    TQ_REQUIRE_TEX_SANDBOX();
    // In the last body TeX's box is smaller than the ink by construction: \smash hides the height
    // and depth of the lowered g, and \rlap gives the W no width.
    const std::pair<FormulaMode, const char *> cases[] = {
        {FormulaMode::Display, "\\sum_{k=1}^{n} \\frac{x^2}{k}"},
        {FormulaMode::Display, "\\int_0^1 f(x)\\,dx"},
        {FormulaMode::Inline, "\\frac{a}{y}+\\sqrt{x}"},
        {FormulaMode::Display, "\\smash{\\raisebox{-8pt}{g}}f\\rlap{\\quad W}"},
    };
    for (const auto &[mode, body] : cases) {
        Formula f = formula(QString::fromLatin1(body));
        f.mode = mode;
        const FormulaAnswer a = compileFormula(f, 60s);
        ASSERT_EQ(a.status, FormulaAnswer::Success) << body;
        const QImage image = firstPage(a.pdf);
        ASSERT_FALSE(image.isNull()) << body;
        int ink = 0, onEdge = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Anything slightly darker than white counts, so a faint smoothed pixel on the
                // edge is found too.
                const bool dark = qGray(image.pixel(x, y)) < 250;
                ink += dark;
                onEdge += dark && (x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1);
            }
        EXPECT_GT(ink, 20) << body;
        EXPECT_EQ(onEdge, 0) << body;
        // All of it: the page of ink drawn far outside it is as dark.
        Formula wide = f;
        // These margins give stray ink 30 points on each side to land on. If the normal page had
        // cut something off, this one would show more dark pixels.
        wide.leftMargin = wide.rightMargin = wide.topMargin = wide.bottomMargin = 30;
        const QImage all = firstPage(compileFormula(wide, 60s).pdf);
        int allInk = 0;
        for (int y = 0; y < all.height(); ++y)
            for (int x = 0; x < all.width(); ++x)
                allInk += qGray(all.pixel(x, y)) < 250;
        // The glyphs may fall differently on the pixel grid of the wider page, so the counts need
        // not be equal: 200 dark pixels allow a difference of 200 / 20 + 2 = 12.
        EXPECT_NEAR(ink, allInk, allInk / 20 + 2) << body;
        EXPECT_GT(a.baseline, 0) << body;
    }
}

TEST(FormulaCompiler, ChinesePreambleCompilesWithXeLaTeX)
{
    TQ_REQUIRE_TEX_SANDBOX();
    Formula f = formula(QStringLiteral("\\text{面积} = \\pi r^2"), Engine::XeLaTeX);
    // Only the class changes; the rest of kPreamble, inputenc included, goes to XeLaTeX as it is.
    f.preamble.replace(QStringLiteral("{article}"), QStringLiteral("{ctexart}"));
    const FormulaAnswer a = compileFormula(f, 120s);
    EXPECT_EQ(a.status, FormulaAnswer::Success) << a.errorLog.join('\n').toStdString();
}

TEST(FormulaCompiler, TeXErrorsNameTheUsersLine)
{
    TQ_REQUIRE_TEX_SANDBOX();
    FormulaAnswer a = compileFormula(formula(QStringLiteral("x+\\foo")), 60s);
    ASSERT_EQ(a.status, FormulaAnswer::SyntaxError);
    EXPECT_EQ(a.errorLog.value(0), "! Undefined control sequence.");
    // TeX breaks its context line right after the token it stopped on, so the text ends with \foo.
    EXPECT_EQ(a.errorLog.value(1), "body l.1 x+\\foo");

    Formula f = formula(QStringLiteral("x"));
    f.preamble += QStringLiteral("\n\\usepackage{nosuchpackage}");
    a = compileFormula(f, 60s);
    ASSERT_EQ(a.status, FormulaAnswer::SyntaxError);
    EXPECT_TRUE(a.errorLog.value(0).contains("nosuchpackage.sty")) << a.errorLog.join('\n').toStdString();
    EXPECT_EQ(a.errorLog.value(1), "preamble l.6") << a.errorLog.join('\n').toStdString();

    // TeX ends lines at a lone carriage return too.
    a = compileFormula(formula(QStringLiteral("x\ry\r\nz+\\foo")), 60s);
    ASSERT_EQ(a.status, FormulaAnswer::SyntaxError);
    EXPECT_EQ(a.errorLog.value(1), "body l.3 z+\\foo") << a.errorLog.join('\n').toStdString();
}

TEST(FormulaCompiler, EndlessLoopStopsAtTheTimeLimitAndLeavesNoFolder)
{
    TQ_REQUIRE_TEX_SANDBOX();
    // Only this process's folders: other test programs compile alongside.
    const QString ours = QStringLiteral("tarvequillo-texjob-%1-*").arg(QCoreApplication::applicationPid());
    // \x expands to itself without using up memory, so TeX never stops with an error of its own
    // and only the time limit ends it.
    const FormulaAnswer a = compileFormula(formula(QStringLiteral("\\def\\x{\\x}\\x")), 2s);
    EXPECT_EQ(a.status, FormulaAnswer::SyntaxError);
    EXPECT_TRUE(a.errorLog.value(0).contains("stopped after 2 s")) << a.errorLog.join('\n').toStdString();
    // The folder must be gone on the timeout path as well, not only after a normal run.
    EXPECT_TRUE(QDir::temp().entryList({ours}, QDir::Dirs).isEmpty());
}

TEST(FormulaCompiler, FilesOutsideTheJobStayUnread)
{
    // This file exists on the host, but sandboxBase mounts only a few named paths from /etc and
    // this is not one of them. Its text in an answer would mean that the engine read beyond the
    // sandbox.
    QFile secret(QStringLiteral("/etc/hostname"));
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    const QByteArray host = secret.readAll().trimmed();
    // Every byte array contains the empty one, so with an empty name the checks below would fail
    // whatever the engine did.
    ASSERT_FALSE(host.isEmpty());
    // TeX's own \input is tried with two engines. The Lua bodies go through io.open and through
    // io.lines, which kLuaFileGuard replaces with a version built on io.open.
    const std::pair<Engine, const char *> cases[] = {
        {Engine::PdfLaTeX, "\\text{\\input{/etc/hostname}}"},
        {Engine::XeLaTeX, "\\text{\\input{/etc/hostname}}"},
        {Engine::LuaLaTeX, "\\text{\\directlua{local f = io.open('/etc/hostname') tex.print(f and f:read('*l') or "
                           "'denied')}}"},
        {Engine::LuaLaTeX, "\\text{\\directlua{for l in io.lines('/etc/hostname') do tex.print(l) end}}"},
    };
    for (const auto &[engine, body] : cases) {
        const FormulaAnswer a = compileFormula(formula(QString::fromLatin1(body), engine), 60s);
        EXPECT_FALSE(a.pdf.contains(host)) << body;
        EXPECT_FALSE(a.errorLog.join('\n').contains(QString::fromUtf8(host))) << body;
        // Text in a PDF is usually compressed, so the search through the raw bytes proves little;
        // pdftotext shows what the page really says. A compile that fails leaves no PDF, and that
        // is acceptable here.
        if (!a.pdf.isEmpty()) {
            QTemporaryDir dir;
            QFile out(dir.filePath(QStringLiteral("p.pdf")));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(a.pdf);
            out.close();
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {out.fileName(), QStringLiteral("-")});
            text.waitForFinished(30000);
            EXPECT_FALSE(text.readAllStandardOutput().contains(host)) << body;
        }
    }
}

TEST(FormulaCompiler, ValuesThatCannotMakeAPageAreRefusedBeforeTeX)
{
    struct Case {
        const char *what;
        // A lambda without captures converts to this plain function pointer, so each case can
        // carry its own change to one otherwise valid formula.
        void (*change)(Formula &);
    };
    // The size and margin marked huge lie just above the limits, 1000.5 against 1000 and 5000.1
    // against 5000; the values exactly on the limits are accepted at the end of this test.
    const Case cases[] = {
        {"blank body", [](Formula &f) { f.body = QStringLiteral(" \n\t"); }},
        {"NaN size", [](Formula &f) { f.fontSize = std::nan(""); }},
        {"zero size", [](Formula &f) { f.fontSize = 0; }},
        {"huge size", [](Formula &f) { f.fontSize = 1000.5; }},
        {"negative margin", [](Formula &f) { f.leftMargin = -1; }},
        {"huge margin", [](Formula &f) { f.bottomMargin = 5000.1; }},
        {"infinite colour", [](Formula &f) { f.red = INFINITY; }},
    };
    for (const Case &c : cases) {
        Formula f = formula(QStringLiteral("x"));
        c.change(f);
        const FormulaAnswer a = compileFormula(f, 60s);
        EXPECT_EQ(a.status, FormulaAnswer::SyntaxError) << c.what;
        // One line of explanation and nothing from a TeX log.
        EXPECT_EQ(a.errorLog.size(), 1) << c.what;
    }
    EXPECT_EQ(checkFormula(formula(QStringLiteral(" "))).value(0), "Equation body is empty; cannot render.");
    // Both limits are inclusive, so the largest size and the largest margin pass together.
    Formula edge = formula(QStringLiteral("x"));
    edge.fontSize = 1000;
    edge.topMargin = 5000;
    EXPECT_TRUE(checkFormula(edge).isEmpty());
}

TEST(FormulaCompiler, MissingEngineNamesProgramAndPackage)
{
    const QByteArray path = qgetenv("PATH");
    // With no program to be found, runTexJob stops at the engine, which it looks up before bwrap,
    // so the message names lualatex and not the sandbox.
    qputenv("PATH", "/nonexistent");
    const FormulaAnswer a = compileFormula(formula(QStringLiteral("x"), Engine::LuaLaTeX), 60s);
    // Put back before the first check, so that a failure here cannot leave later tests without a
    // PATH.
    qputenv("PATH", path);
    EXPECT_EQ(a.status, FormulaAnswer::ServerError);
    EXPECT_EQ(a.errorLog, QStringList{"lualatex was not found; install the Debian package texlive-luatex."});
}

TEST(TexErrorLog, ContextOutsideTheUsersTextKeepsOnlyItsText)
{
    const SourceLines lines{2, 5, 12, 2};
    const QString log = QStringLiteral("This is pdfTeX\n! Missing $ inserted.\n<inserted text> \n                $\n"
                                       "l.16 \\shipout\n        \n! Another error.\nl.12 x\n");
    EXPECT_EQ(firstTexError(log, lines), (QStringList{"! Missing $ inserted.", "\\shipout"}));
    // The line right after the user's text is blamed on its last line.
    EXPECT_EQ(firstTexError(QStringLiteral("! Runaway.\nl.7 \\RequirePackage\n"), lines),
              (QStringList{"! Runaway.", "preamble l.5"}));
    EXPECT_EQ(firstTexError(QStringLiteral("no error here\n"), lines), QStringList{});
    EXPECT_EQ(firstTexError(QStringLiteral("! Emergency stop.\nl.3 \\foo\n"), lines),
              (QStringList{"! Emergency stop.", "preamble l.2 \\foo"}));
}

TEST(BaselineLog, OnlyAFiniteNumberOfPointsIsABaseline)
{
    struct Case {
        QString log;
        std::optional<double> baseline;
    };
    // The pattern lets through any run of digits and dots, so two cases get past it and must fail
    // at the conversion: "1.2.3" is no number, and 400 nines exceed the range of a double.
    const Case cases[] = {
        {QStringLiteral("(./job.aux)\nTQBASELINE=9.14377pt\n"), 9.14377 * 72.0 / 72.27},
        {QStringLiteral("TQBASELINE=-1.5pt"), -1.5 * 72.0 / 72.27},
        {QStringLiteral("no baseline here"), std::nullopt},
        {QStringLiteral("TQBASELINE=1.2.3pt"), std::nullopt},
        {QStringLiteral("TQBASELINE=%1pt").arg(QString(400, QLatin1Char('9'))), std::nullopt},
        // A user's own line of the same shape comes before ours.
        {QStringLiteral("TQBASELINE=100.0pt\nTQBASELINE=7.0pt\n"), 7.0 * 72.0 / 72.27},
    };
    for (const Case &c : cases) {
        const auto baseline = baselineFromLog(c.log);
        // Stops the test on a mismatch, so both values exist when they are compared below; the log
        // is cut to 40 characters because one case is 400 digits long.
        ASSERT_EQ(baseline.has_value(), c.baseline.has_value()) << c.log.left(40).toStdString();
        if (baseline) {
            EXPECT_DOUBLE_EQ(*baseline, *c.baseline);
        }
    }
}

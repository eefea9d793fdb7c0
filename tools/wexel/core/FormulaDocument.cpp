#include "tools/wexel/core/FormulaDocument.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace texjob {
namespace {

QString number(double value)
{
    return QString::number(value, 'f', 4);
}

// Opening and closing of the formula's box for each mode; the body goes on
// lines of its own between them so that TeX's line numbers map back.
std::pair<QString, QString> modeWrap(FormulaMode mode)
{
    switch (mode) {
    case FormulaMode::Inline:
        return {QStringLiteral("$"), QStringLiteral("$")};
    case FormulaMode::Text:
        return {QString(), QString()};
    case FormulaMode::Eqnarray:
        // eqnarray's own columns, right, centred and left, without its
        // numbering or its full line width.
        return {QStringLiteral("$\\vcenter{\\let\\\\\\cr\\halign{\\hfil$\\displaystyle#$&\\hfil$\\displaystyle{}#{}$"
                               "\\hfil&$\\displaystyle#$\\hfil\\cr"),
                QStringLiteral("\\crcr}}$")};
    case FormulaMode::Align:
        return {QStringLiteral("$\\displaystyle\\begin{aligned}"), QStringLiteral("\\end{aligned}$")};
    case FormulaMode::Display:
    default:
        return {QStringLiteral("$\\displaystyle"), QStringLiteral("$")};
    }
}

// TeX ends a line at "\r\n", "\n" or a lone "\r"; counting as it does keeps
// its line numbers mapping back to the user's text. A "\r" that ends the
// text makes one line end with the "\n" that follows every text here.
int lineCount(const QString &text)
{
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n')
            || (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] != QLatin1Char('\n')))
            ++lines;
    }
    return lines;
}

// LuaTeX's --safer leaves io.lines, io.input, loadfile and dofile reading any
// file; route them through io.open, which --safer restricts to what TeX
// itself may read. (--safer also removes the debug library, which could
// hand out the originals.)
const char *const kLuaFileGuard =
    "\\directlua{"
    "local open, input, lf, df = io.open, io.input, loadfile, dofile "
    "local function check(n) if type(n) == 'string' then local f, e = open(n, 'r') if not f then error(e, 3) end "
    "f:close() end end "
    "io.lines = function(n, ...) if n == nil then return input():lines(...) end local f, e = open(n, 'r') "
    "if not f then error(e, 2) end return f:lines(...) end "
    "io.input = function(n) check(n) return input(n) end "
    "loadfile = function(n, ...) check(n) return lf(n, ...) end "
    "dofile = function(n) check(n) return df(n) end}";

} // namespace

FormulaDocument buildFormulaDocument(const Formula &f)
{
    FormulaDocument doc;
    QStringList lines;
    int lineNumber = 0;
    const auto add = [&](const QString &text) {
        lines << text;
        lineNumber += lineCount(text);
    };
    if (f.engine == Engine::LuaLaTeX)
        add(QString::fromLatin1(kLuaFileGuard));
    // Scalable Computer Modern, so that every size is the size asked for.
    add(QStringLiteral("\\RequirePackage{fix-cm}"));
    doc.lines.preambleFirst = lineNumber + 1;
    doc.lines.preambleCount = lineCount(f.preamble);
    add(f.preamble);
    const auto [open, close] = modeWrap(f.mode);
    const QString l = number(f.leftMargin) + QStringLiteral("bp");
    const QString t = number(f.topMargin) + QStringLiteral("bp");
    const QString r = number(f.rightMargin) + QStringLiteral("bp");
    const QString b = number(f.bottomMargin) + QStringLiteral("bp");
    const QString size = number(f.fontSize) + QStringLiteral("pt");
    const QString skip = number(f.fontSize * 1.2) + QStringLiteral("pt");
    add(QStringLiteral("\\RequirePackage{color}"));
    if (f.mode == FormulaMode::Align)
        add(QStringLiteral("\\RequirePackage{amsmath}"));
    add(QStringLiteral("\\begin{document}"));
    add(QStringLiteral("\\setbox0=\\hbox{\\color[rgb]{%1,%2,%3}\\fontsize{%4}{%5}\\selectfont%6")
            .arg(number(f.red), number(f.green), number(f.blue), size, skip, open));
    doc.lines.bodyFirst = lineNumber + 1;
    doc.lines.bodyCount = lineCount(f.body);
    add(f.body);
    const QString width = QStringLiteral("\\dimexpr\\wd0+%1+%2\\relax").arg(l, r);
    const QString height = QStringLiteral("\\dimexpr\\ht0+\\dp0+%1+%2\\relax").arg(t, b);
    lines << close + QStringLiteral("}")
          << QStringLiteral("\\typeout{TQBASELINE=\\the\\dimexpr\\ht0+%1\\relax}").arg(t)
          << QStringLiteral("\\typeout{TQPAGE=\\the%1,\\the%2}").arg(width, height)
          << QStringLiteral("\\hoffset=-1in \\voffset=-1in")
          // LuaTeX names the page size \pagewidth; pdfTeX and XeTeX \pdfpagewidth.
          << QStringLiteral("\\ifdefined\\pagewidth\\pagewidth=%1\\pageheight=%2\\else\\pdfpagewidth=%1\\pdfpageheight=%2\\fi")
                 .arg(width, height)
          << QStringLiteral("\\shipout\\vbox{\\kern%1\\hbox{\\kern%2\\box0\\kern%3}\\kern%4}").arg(t, l, r, b)
          << QStringLiteral("\\end{document}") << QString();
    doc.source = lines.join(QLatin1Char('\n')).toUtf8();
    return doc;
}

namespace {

// The last of our lines "NAME=<dimensions>" in the log; the user's text may
// write one of the same shape before ours.
QRegularExpressionMatch lastMatch(const QRegularExpression &re, const QString &log)
{
    QRegularExpressionMatch match;
    for (auto it = re.globalMatch(log); it.hasNext();)
        match = it.next();
    return match;
}

double toPdfPoints(const QString &texPoints, bool &ok)
{
    const double points = texPoints.toDouble(&ok);
    ok = ok && std::isfinite(points);
    return points * 72.0 / 72.27;
}

} // namespace

std::optional<std::pair<double, double>> pageSizeFromLog(const QString &log)
{
    static const QRegularExpression re(QStringLiteral("TQPAGE=([0-9.]+)pt,([0-9.]+)pt"));
    const QRegularExpressionMatch match = lastMatch(re, log);
    bool wide = false, high = false;
    const double width = match.hasMatch() ? toPdfPoints(match.captured(1), wide) : 0;
    const double height = match.hasMatch() ? toPdfPoints(match.captured(2), high) : 0;
    if (!wide || !high)
        return std::nullopt;
    return std::pair{width, height};
}

std::optional<double> baselineFromLog(const QString &log)
{
    static const QRegularExpression re(QStringLiteral("TQBASELINE=(-?[0-9.]+)pt"));
    // Ours is written after the user's text, so a \\typeout of the same
    // shape in that text comes first: the last one is ours.
    QRegularExpressionMatch match;
    for (auto it = re.globalMatch(log); it.hasNext();)
        match = it.next();
    if (!match.hasMatch())
        return std::nullopt;
    // A log written by hand (or a run of digits no TeX dimension has) is no baseline.
    bool ok = false;
    const double points = match.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(points))
        return std::nullopt;
    return points * 72.0 / 72.27;
}

} // namespace texjob

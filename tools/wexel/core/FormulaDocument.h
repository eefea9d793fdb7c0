#pragma once
// Wraps a formula into a whole LaTeX document whose one page is the formula
// plus its margins, and reads back where the baseline fell. The page is set
// with each engine's own primitives: the preview package does not crop under
// LuaLaTeX.
#include "tools/wexel/core/TexJobRunner.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

namespace texjob {

enum class FormulaMode { Display = 1, Inline = 2, Text = 3, Eqnarray = 4, Align = 5 };

struct Formula {
    QString preamble;
    QString body;
    FormulaMode mode = FormulaMode::Display;
    Engine engine = Engine::PdfLaTeX;
    double red = 0, green = 0, blue = 0;  // 0..1
    double fontSize = 12;                 // TeX points
    double leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;  // PDF points
};

// Where the user's text sits in the document, counted from 1.
struct SourceLines {
    int preambleFirst = 0;
    int preambleCount = 0;
    int bodyFirst = 0;
    int bodyCount = 0;
};

struct FormulaDocument {
    QByteArray source;
    SourceLines lines;
};

FormulaDocument buildFormulaDocument(const Formula &formula);

// Page top to baseline in PDF points, from the log of a compiled document.
std::optional<double> baselineFromLog(const QString &log);
// The page's width and height in PDF points, from the same log.
std::optional<std::pair<double, double>> pageSizeFromLog(const QString &log);

} // namespace texjob

#pragma once
// What the LaTeX render targets check of a formula from a request: one that
// passes the value check can make a page, and the user's text sits on the
// lines the page says, so that TeX's line numbers map back to it.
#include "tools/wexel/core/FormulaCompiler.h"

#include <QByteArray>
#include <QList>

#include <cmath>
#include <cstdlib>

namespace fuzzsupport {

// The source's lines as TeX reads them (ended by "\r\n", "\n" or a lone
// "\r"), each with its line end.
inline QList<QByteArray> texLines(const QByteArray& source) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < source.size(); ++i) {
    if (source[i] != '\n' && source[i] != '\r') continue;
    if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n') ++i;
    lines.append(source.mid(start, i + 1 - start));
    start = i + 1;
  }
  lines.append(source.mid(start));
  return lines;
}

inline void checkUserLines(const QList<QByteArray>& lines, int first, int count, const QString& text) {
  if (first < 1 || count < 1 || first + count - 1 > lines.size()) std::abort();
  QByteArray joined;
  for (int i = first; i < first + count; ++i) joined += lines[i - 1];
  // The last line's end is the page's own.
  if (!joined.endsWith('\n')) std::abort();
  joined.chop(1);
  if (joined != text.toUtf8()) std::abort();
}

inline void checkFormulaPage(const texjob::Formula& formula) {
  if (!texjob::checkFormula(formula).isEmpty()) return;
  if (formula.body.trimmed().isEmpty()) std::abort();
  for (double v : {formula.red, formula.green, formula.blue, formula.fontSize, formula.leftMargin, formula.topMargin,
                   formula.rightMargin, formula.bottomMargin})
    if (!std::isfinite(v)) std::abort();
  if (formula.fontSize <= 0 || formula.fontSize > 1000) std::abort();
  for (double m : {formula.leftMargin, formula.topMargin, formula.rightMargin, formula.bottomMargin})
    if (m < 0 || m > 5000) std::abort();
  const texjob::FormulaDocument doc = texjob::buildFormulaDocument(formula);
  const QList<QByteArray> lines = texLines(doc.source);
  checkUserLines(lines, doc.lines.preambleFirst, doc.lines.preambleCount, formula.preamble);
  checkUserLines(lines, doc.lines.bodyFirst, doc.lines.bodyCount, formula.body);
  if (doc.lines.bodyFirst <= doc.lines.preambleFirst + doc.lines.preambleCount - 1) std::abort();
}

}  // namespace fuzzsupport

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

inline void checkUserLines(const QList<QByteArray>& lines, int first, int count, const QString& text) {
  if (first < 1 || count < 1 || first + count - 1 > lines.size()) std::abort();
  QByteArray joined;
  for (int i = first; i < first + count; ++i) {
    if (i > first) joined += '\n';
    joined += lines[i - 1];
  }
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
  const QList<QByteArray> lines = doc.source.split('\n');
  checkUserLines(lines, doc.lines.preambleFirst, doc.lines.preambleCount, formula.preamble);
  checkUserLines(lines, doc.lines.bodyFirst, doc.lines.bodyCount, formula.body);
  if (doc.lines.bodyFirst <= doc.lines.preambleFirst + doc.lines.preambleCount - 1) std::abort();
}

}  // namespace fuzzsupport

#pragma once

#include <QString>

// Recognised text as LaTeX that keeps its words and spaces when it lands in
// math: one \text{...} per line, LaTeX's special characters escaped.
QString recognisedTextAsLatex(const QString &text);

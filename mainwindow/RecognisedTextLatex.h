#pragma once

#include <QString>

// Recognised text as LaTeX that keeps its words and spaces when it lands in
// math: one \text{...} per line, LaTeX's special characters escaped.
QString recognisedTextAsLatex(const QString &text);

// Recognised LaTeX that ends in a control word (\times, \alpha) with a space
// after it, as the palette's snippets have, so that the letter typed next
// does not run into the command's name.
QString recognisedLatexForInsertion(const QString &latex);

/*
 * Reserves five pixels above and below the text; LineNumberArea adds the same five.
 */
#include "workspace/LatexPlainTextEdit.h"

#include "workspace/LatexSyntaxHighlighter.h"

LatexPlainTextEdit::LatexPlainTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setViewportMargins(0, 5, 0, 5);
    highlighter = new LatexSyntaxHighlighter(document());
}

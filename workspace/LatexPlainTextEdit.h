#pragma once

#include <QPlainTextEdit>
#include <QTextBlock>

class LatexSyntaxHighlighter;

// The editor's text edit. It opens the block geometry that the line-number
// gutter needs and owns nothing beyond its highlighter.
class LatexPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit LatexPlainTextEdit(QWidget *parent = nullptr);

    QTextBlock firstVisibleTextBlock() const { return firstVisibleBlock(); }
    QRectF blockGeometry(const QTextBlock &block) const { return blockBoundingGeometry(block); }
    QPointF contentOrigin() const { return contentOffset(); }

    LatexSyntaxHighlighter *syntaxHighlighter() const { return highlighter; }
    // The room above and below the text: what a height for whole lines adds.
    int verticalChrome() const
    {
        const QMargins m = viewportMargins();
        return m.top() + m.bottom() + 2 * frameWidth();
    }

private:
    LatexSyntaxHighlighter *highlighter = nullptr; // owned by the document
};

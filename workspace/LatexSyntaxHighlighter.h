#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

class QTextDocument;

// Colours LaTeX source line by line. Math mode and an open comment
// environment are carried to the next line through the block state.
class LatexSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    // Block states kept between lines.
    enum State : int {
        Normal = 0,
        CommentEnvironment = 1,
        InlineDollarMath = 2,
        DisplayDollarMath = 3,
        InlineParenMath = 4,
        DisplayBracketMath = 5,
    };

    explicit LatexSyntaxHighlighter(QTextDocument *document);

    static bool isMagicCommentLine(const QString &line);

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextCharFormat commentFormat;
    QTextCharFormat magicCommentFormat;
    QTextCharFormat commandFormat;
    QTextCharFormat environmentFormat;
    QTextCharFormat bracketFormat;
    QTextCharFormat escapedBraceFormat;
    QTextCharFormat mathDelimiterFormat;
    QTextCharFormat mathCommandFormat;
    QTextCharFormat alignmentFormat;

    // Parity of the backslash run before each position of the current line;
    // kept as a member so that long lines reuse its storage.
    std::vector<unsigned char> escapedAt;
};

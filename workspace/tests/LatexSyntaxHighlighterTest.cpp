/*
 * Runs the highlighter over small LaTeX documents and compares what it did with expected text
 * masks. The formats laid on a block are turned into one letter per character, so a wrong colour
 * shows up as a differing string. A table of cases checks the masks together with the state each
 * line hands to the next. Two further tests cover recolouring after an edit and a very long run of
 * backslashes.
 */
#include "workspace/LatexSyntaxHighlighter.h"

#include <QCoreApplication>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One letter per format, so a line's colouring reads as a mask under it.
char formatLetter(const QTextCharFormat &format)
{
    // QColor::name() gives lower-case "#rrggbb", so the table's colours must be lower case too.
    // Weight has to match as well: the environment colour without bold falls through to '?'.
    const QString name = format.foreground().color().name();
    const bool bold = format.fontWeight() == 700;
    struct Entry { const char *colour; bool bold; char letter; };
    static const Entry entries[] = {
        {"#47a64a", false, 'C'}, // comment
        {"#555580", false, 'M'}, // magic comment
        {"#b32ba6", false, 'K'}, // command
        {"#0095ff", true, 'E'},  // environment
        {"#a8a8a8", false, 'B'}, // bracket
        {"#ff0088", false, 'X'}, // escaped brace
        {"#509600", false, 'D'}, // math delimiter
        {"#808000", false, 'Q'}, // math command
        {"#0055ff", true, 'A'},  // alignment
    };
    for (const Entry &e : entries)
        if (name == QLatin1String(e.colour) && bold == e.bold)
            return e.letter;
    return '?';
}

std::string maskOf(const QTextBlock &block)
{
    // A block's length counts its paragraph separator, so an empty line has length 1 and gives an
    // empty mask. Characters that no format covers keep the '.'.
    std::string mask(std::size_t(block.length() - 1), '.');
    // Where ranges overlap, the later one overwrites the earlier. Neighbouring ranges with the
    // same letter merge in the mask, so it cannot show where one ends and the next begins.
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        for (int i = range.start; i < range.start + range.length; ++i)
            mask[std::size_t(i)] = formatLetter(range.format);
    return mask;
}

struct Line {
    const char *text;
    const char *mask;
    // The block's user state after the line, from which the next line goes on. "$a" leaves 2, so
    // the brace in "b}" is read inside math and stays uncoloured.
    int state;
};

struct Case {
    const char *name;
    std::vector<Line> lines;
};

// Lines of one case form one document, so their order matters; separate cases share nothing. In
// the first case the backslash of "a\% b" takes the percent with it, giving ".KK..", while in
// "a\\% b" the two backslashes pair up and the percent is free to start a comment, giving
// ".KKCCC".
const Case cases[] = {
    {"escaped percent versus comment",
     {{R"(a\% b)", ".KK..", 0},
      {R"(a\\% b)", ".KKCCC", 0}}},
    {"inline dollar math on one line and across lines with an empty line",
     {{"$x$ y", "D.D..", 0},
      {"$a", "D.", 2},
      {"b}", "..", 2},
      {"", "", 2},
      {"c$ {", ".D.B", 0}}},
    {"display dollar math is not closed by one dollar",
     {{"$$a$b", "DD...", 3},
      {"$$", "DD", 0}}},
    {"paren and bracket math with commands and alignment",
     {{R"(\(a\))", "DD.DD", 0},
      {R"(\[\alpha)", "DDQQQQQQ", 5},
      {R"(&\])", "ADD", 0}}},
    {"an escaped backslash opens no math",
     {{R"(\\(x)", "KK..", 0}}},
    {"comment inside math keeps math for the next line",
     {{"$a % b", "D..CCC", 2},
      {"c$", ".D", 0}}},
    {"comment environment on one line",
     {{R"(x\begin{comment}y\end{comment}\z)", ".EEEEEEEEEEEEEEECEEEEEEEEEEEEEKK", 0}}},
    {"comment environment over lines, indented end does not close",
     {{R"(\begin{comment} a)", "EEEEEEEEEEEEEEECC", 1},
      {R"( \end{comment})", "CCCCCCCCCCCCCC", 1},
      {"$x", "CC", 1},
      {R"(\end{comment} $)", "EEEEEEEEEEEEE.D", 2}}},
    {"magic comments versus ordinary comments",
     {{"% !TeX program", "MMMMMMMMMMMMMM", 0},
      {"%!BIB x", "MMMMMMM", 0},
      {"%!TEX", "MMMMM", 0},
      {"%&latex", "MMMMMMM", 0},
      {"% !tex x", "CCCCCCCC", 0},
      {"x % !TeX", "..CCCCCC", 0}}},
    {"environment markers run to the closing brace",
     {{R"(\begin{align*}x)", "EEEEEEEEEEEEEE.", 0},
      {R"(\end{x)", "EEEEEE", 0}}},
    {"escaped braces and alignment outside and inside math",
     {{R"(\{ & \})", "XX...XX", 0},
      {R"($\{&\}$)", "DQ.AQ.D", 0}}},
    {"names take letters and at signs up to a digit",
     {{R"(\m@ke1 [y])", "KKKKK..B.B", 0},
      {R"($\m@ke1$)", "DQQQQQ.D", 0}}},
    {"an unmatched closer colours nothing",
     {{R"(\) \])", "....B", 0}}},
};

TEST(LatexSyntaxHighlighter, ColoursLinesAndCarriesState)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        QStringList lines;
        for (const Line &line : c.lines)
            lines << QString::fromUtf8(line.text);
        document.setPlainText(lines.join(QLatin1Char('\n')));
        LatexSyntaxHighlighter highlighter(&document);
        // Colours at once, so these cases need no event loop, unlike the editing test below.
        highlighter.rehighlight();

        QTextBlock block = document.firstBlock();
        for (const Line &line : c.lines) {
            SCOPED_TRACE(line.text);
            // Stops the test if the document has fewer blocks than the case has lines, before an
            // invalid block is read.
            ASSERT_TRUE(block.isValid());
            EXPECT_EQ(maskOf(block), line.mask);
            EXPECT_EQ(block.userState(), line.state);
            block = block.next();
        }
    }
}

TEST(LatexSyntaxHighlighter, EditingAnEarlierLineRecolorsTheLinesAfterIt)
{
    QTextDocument document;
    // Edits are announced only to a document that has a layout, as an editor's has.
    document.documentLayout();
    document.setPlainText(QStringLiteral("a\n\\frac{x}\nb"));
    LatexSyntaxHighlighter highlighter(&document);
    // The first pass runs from the event loop; edits before it are not coloured.
    QCoreApplication::processEvents();
    EXPECT_EQ(maskOf(document.findBlockByNumber(1)), "KKKKKB.B");

    QTextCursor cursor(&document);
    // A new cursor stands at the start of the document, so the first line becomes "$a" and opens
    // math that nothing closes. The unedited second line must then change from "KKKKKB.B" to
    // "QQQQQ...": the command takes the math colour and the braces lose theirs.
    cursor.insertText(QStringLiteral("$"));
    EXPECT_EQ(maskOf(document.findBlockByNumber(1)), "QQQQQ...");
    EXPECT_EQ(document.lastBlock().userState(), 2);
}

TEST(LatexSyntaxHighlighter, LongBackslashRunPairsIntoCommands)
{
    // 200,001 backslashes then "%": the last backslash escapes the percent.
    QTextDocument document;
    document.setPlainText(QString(200001, QLatin1Char('\\')) + QLatin1Char('%'));
    LatexSyntaxHighlighter highlighter(&document);
    highlighter.rehighlight();
    const std::string mask = maskOf(document.firstBlock());
    // Checked first because an empty mask would also satisfy the search below, which finds no
    // character other than 'K'.
    ASSERT_EQ(mask.size(), 200002u);
    EXPECT_EQ(mask.find_first_not_of('K'), std::string::npos);
    EXPECT_EQ(document.firstBlock().userState(), 0);
}

} // namespace

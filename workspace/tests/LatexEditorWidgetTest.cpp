/*
 * Checks the line number gutter and the current line highlight of the LaTeX editor. Text is set on
 * the inner editor, and the gutter's width and number positions are then read back. Expected sizes
 * come from the editor's actual font, so they hold on systems with other fonts.
 */
#include "workspace/LatexEditorWidget.h"
#include "workspace/LineNumberArea.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

int expectedGutterWidth(const QPlainTextEdit *edit, int digits)
{
    // Room for that many eights plus 10 pixels, but at least 22.
    return std::max(22, QFontMetrics(edit->font()).horizontalAdvance(QString(digits, QLatin1Char('8'))) + 10);
}

TEST(LatexEditorWidget, GutterGrowsWithTheDigitsOfTheLineCount)
{
    LatexEditorWidget widget;
    widget.resize(400, 300);
    widget.show();
    QPlainTextEdit *edit = widget.editor();
    // The style sheet's pixel size replaces the 20-point font the editor asked for.
    EXPECT_EQ(edit->font().pixelSize(), 20);

    EXPECT_EQ(widget.gutter()->width(), expectedGutterWidth(edit, 1));
    edit->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
    const int nineLines = widget.gutter()->width();
    EXPECT_EQ(nineLines, expectedGutterWidth(edit, 1));

    // Adds the tenth line by editing, so the gutter has to widen on a change and not only on a new
    // text.
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(QStringLiteral("\n10"));
    EXPECT_EQ(widget.gutter()->width(), expectedGutterWidth(edit, 2));
    EXPECT_GT(widget.gutter()->width(), nineLines);
}

TEST(LatexEditorWidget, WrappedLineIsNumberedOnItsFirstVisualLine)
{
    LatexEditorWidget widget;
    widget.resize(300, 400);
    widget.show();
    QPlainTextEdit *edit = widget.editor();
    edit->setPlainText(QString(QStringLiteral("word ")).repeated(40) + QStringLiteral("\nnext"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    const QTextBlock first = edit->document()->firstBlock();
    // Makes sure the 200 characters really wrapped, or the checks below would prove nothing.
    ASSERT_GT(first.layout()->lineCount(), 2);
    const int lineHeight = qRound(first.layout()->lineAt(0).height());

    const auto placements = widget.gutter()->numberPlacements(widget.gutter()->rect());
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0].number, 1);
    EXPECT_EQ(placements[0].rect.height(), lineHeight);
    EXPECT_EQ(placements[1].number, 2);
    // The second number sits below all visual lines of the first block; the 1 allows for the
    // rounded line height.
    EXPECT_GE(placements[1].rect.top(), placements[0].rect.top() + first.layout()->lineCount() * lineHeight - 1);
}

TEST(LatexEditorWidget, CurrentLineHighlightOnlyWhenEditable)
{
    LatexEditorWidget widget;
    QPlainTextEdit *edit = widget.editor();
    ASSERT_EQ(edit->extraSelections().size(), 1);
    EXPECT_EQ(edit->extraSelections().first().format.background().color(), QColor(255, 255, 214));

    edit->setReadOnly(true);
    // Called directly, so the check does not depend on the read-only switch refreshing the
    // highlight.
    widget.highlightCurrentLine();
    EXPECT_TRUE(edit->extraSelections().isEmpty());
}

} // namespace

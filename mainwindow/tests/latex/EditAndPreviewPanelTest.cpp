// The LaTeX page and the main window on the real engine, on xcb under Xvfb.
#include "workspace/EditAndPreviewPanel.h"
#include "cmake/TqQtWait.h"

#include "mainwindow/EquationEditorWindow.h"
#include "proto/Schemas.h"
#include "workspace/EquationPreviewStyleCheckBox.h"
#include "workspace/LatexEditorWidget.h"
#include "ui/PreviewControls.h"
#include "workspace/tests/PreviewTestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace previewtest;

namespace {

// Each call builds a page that has not been laid out before, so the sizes show the split made on
// first display. The list is returned by value and outlives the page. EXPECT is used because a
// fatal ASSERT needs a function returning void.
QList<int> firstSplitAtHeight(int height)
{
    EditAndPreviewPanel page;
    page.resize(500, height);
    page.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    return page.splitterWidget()->sizes();
}

TEST(EditAndPreviewPanel, FirstSplitGivesThePreviewTheLargerHalfOnce)
{
    // The preview keeps its 240-pixel minimum, so halves are seen from 481 pixels up.
    EXPECT_EQ(firstSplitAtHeight(601), (QList<int>{300, 300}));
    // The handle takes one pixel of the height. From 601, 600 remain and divide evenly; from 602,
    // 601 remain and the odd pixel goes to the first pane, which is the preview.
    EXPECT_EQ(firstSplitAtHeight(602), (QList<int>{301, 300}));

    // At height 300 the handle leaves 299 pixels. The preview holds on to its 240, which leaves
    // about 59 for the editor. Starting from uneven panes is what makes a second split visible
    // after the page grows.
    EditAndPreviewPanel page;
    page.resize(500, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QList<int> small = page.splitterWidget()->sizes();
    ASSERT_EQ(small.size(), 2);
    ASSERT_GT(small.at(1), 0);
    page.resize(500, 900);
    // The new height reaches the splitter through layout events, so the sizes are read once it has
    // arrived there; reading earlier could return the old ones.
    TQ_TRY_COMPARE(page.splitterWidget()->height(), 900);
    const QList<int> grown = page.splitterWidget()->sizes();
    // A repeated split would share 900 - 1 = 899 pixels as 450 and 449.
    EXPECT_NE(grown, (QList<int>{450, 449})) << "a later resize split the page again";
    // Halves differ by at most one pixel, so a gap above 2 also rules out other near-equal
    // results. The sign shows that the preview is still the larger pane.
    EXPECT_GT(grown.at(0) - grown.at(1), 2);
}

TEST(EditAndPreviewPanel, EmptyMeansBlank)
{
    EditAndPreviewPanel page;
    EXPECT_TRUE(page.isEmpty());
    // Spaces, line breaks and a tab make the document non-empty as a string, yet the page must
    // still count as empty.
    page.textEdit()->setPlainText(QStringLiteral("  \n\n \t"));
    EXPECT_TRUE(page.isEmpty());
    // The whitespace stays in the editor, so a single visible character is enough to change the
    // answer.
    page.insertText(QStringLiteral("x"));
    EXPECT_FALSE(page.isEmpty());
}

class LatexPage : public testing::Test
{
protected:
    // The engine must be ready and the first pass over before a test types, or a start-up render
    // could be mistaken for the result of the keys. A fatal failure here keeps the test body from
    // running.
    void SetUp() override
    {
        page = std::make_unique<EditAndPreviewPanel>();
        page->resize(900, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        ASSERT_TRUE(engineReady());
        ASSERT_TRUE(settled(*page->previewPanel()));
        page->textEdit()->setFocus();
    }

    // Types as the user does and waits for the pass that follows the pause.
    bool type(const QString &keys, bool *success = nullptr)
    {
        // The spy has to exist before the first key, because signals sent earlier are not
        // recorded.
        QSignalSpy finished(page->previewPanel()->preview(), &LatexPreviewOpenGLWidget::renderFinished);
        QTest::keyClicks(page->textEdit(), keys);
        if (!finished.wait(30000))
            return false;
        // The first argument of the signal tells whether the pass succeeded; the newest emission
        // belongs to the text as it stands now.
        if (success)
            *success = finished.last().at(0).toBool();
        // A finished pass is not yet a settled panel, so callers can read the panel's state right
        // after this returns true.
        return settled(*page->previewPanel());
    }

    std::unique_ptr<EditAndPreviewPanel> page;
};

TEST_F(LatexPage, TypedFractionIsColouredAndDrawn)
{
    // The corner is checked while the page is still empty, so dark pixels counted there later must
    // come from the formula.
    EquationPreviewPanel &preview = *page->previewPanel();
    const QRect formulaBox(0, 0, 120, 80);
    EXPECT_EQ(darkPixels(frameOf(preview), formulaBox), 0);

    bool success = false;
    ASSERT_TRUE(type(QStringLiteral("\\frac{a}{b}"), &success));
    EXPECT_TRUE(success);

    // Overlay formats, such as those of a syntax highlighter, live in the block's layout and not
    // in the document's character formats, so the colour is looked up there.
    const QTextBlock line = page->textEdit()->document()->firstBlock();
    bool commandColoured = false;
    // The range from 0 with length 5 is exactly \frac, the backslash and four letters; the braces
    // must not share its range.
    for (const QTextLayout::FormatRange &range : line.layout()->formats())
        if (range.start == 0 && range.length == 5)
            commandColoured = range.format.foreground().color() == QColor(0xb3, 0x2b, 0xa6);
    EXPECT_TRUE(commandColoured);

    EXPECT_EQ(preview.preview()->latexText(), QStringLiteral("\\frac{a}{b}"));
    // A 12-point fraction at the top left: a few strokes of dark pixels.
    EXPECT_TRUE(QTest::qWaitFor([&] { return darkPixels(frameOf(preview), formulaBox) > 5; }, 5000));
    EXPECT_TRUE(preview.hasRenderableContent());
}

TEST_F(LatexPage, ExtraBraceShowsTheErrorAndFixingItClearsIt)
{
    EquationPreviewPanel &preview = *page->previewPanel();
    bool success = true;
    // The brace closes a group that was not opened, so the pass finishes and reports failure
    // instead of staying silent.
    ASSERT_TRUE(type(QStringLiteral("a}"), &success));
    EXPECT_FALSE(success);
    EXPECT_TRUE(preview.canvasFrame()->styleSheet().contains(QStringLiteral("#ff0000")));
    EXPECT_TRUE(preview.errorText()->isVisible());
    EXPECT_TRUE(preview.errorText()->text().contains(QStringLiteral("Extra '}' without a matching '{'")))
        << preview.errorText()->text().toStdString();

    // A fresh spy is needed because type() keeps its own and sends text, while this step sends a
    // key. Typing left the cursor at the end, so Backspace removes the brace and leaves a valid
    // "a".
    QSignalSpy finished(preview.preview(), &LatexPreviewOpenGLWidget::renderFinished);
    QTest::keyClick(page->textEdit(), Qt::Key_Backspace);
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_TRUE(settled(preview));
    EXPECT_TRUE(finished.last().at(0).toBool());
    EXPECT_FALSE(preview.canvasFrame()->styleSheet().contains(QStringLiteral("#ff0000")));
    EXPECT_FALSE(preview.errorText()->isVisible());
}

class MainWindowLatexPage : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<EquationEditorWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(engineReady());
    }

    // Looks the page up through the window on each call; the pointer must not be used after the
    // window is gone.
    EditAndPreviewPanel *page() const { return window->latexInstantPage(); }

    std::unique_ptr<EquationEditorWindow> window;
};

TEST_F(MainWindowLatexPage, LoadsAndInsertsThroughThePage)
{
    ASSERT_NE(page(), nullptr);
    window->loadLatexEquation(QStringLiteral("e^{i\\pi}"));
    EXPECT_EQ(page()->textEdit()->toPlainText(), QStringLiteral("e^{i\\pi}"));

    // Inserted at the cursor, which a loaded text leaves at its start.
    QMetaObject::invokeMethod(window.get(), "insertLatex", Q_ARG(QString, QStringLiteral("1+")));
    EXPECT_EQ(page()->textEdit()->toPlainText(), QStringLiteral("1+e^{i\\pi}"));

    // Unlike the plain text load above, this equation carries its own style, which must reach the
    // panel's controls as well as the rendered preview.
    OvexIM::Node::Equation equation;
    equation.set_version(3);
    equation.set_latex("\\alpha+2");
    equation.set_letterfontstyle(OvexIM::Node::Equation::Bold);
    equation.set_foreground(0xFFCC0000u);
    equation.set_fontsize(13);
    equation.set_textrenderschema(OvexIM::Node::Equation::Path);
    window->loadOfficeEquation(equation);

    EquationPreviewPanel &preview = *page()->previewPanel();
    EXPECT_EQ(page()->textEdit()->toPlainText(), QStringLiteral("\\alpha+2"));
    const LatexRenderStyle style = preview.renderStyle();
    // Bold arrives as style code 1, and the Path schema below as render mode 1.
    EXPECT_EQ(style.letterFontStyle, 1);
    EXPECT_EQ(style.foreground, 0xFFCC0000u);
    EXPECT_FLOAT_EQ(style.fontSize, 13);
    EXPECT_EQ(style.renderMode, 1);
    EXPECT_EQ(preview.fontSizeSpinBox()->value(), 13);

    // Several texts were loaded in quick succession, so a finished signal alone could belong to an
    // older one. Waiting for the text itself ties the checks below to the last load.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.preview()->latexText() == QStringLiteral("\\alpha+2"); }, 30000));
    ASSERT_TRUE(settled(preview));
    EXPECT_TRUE(preview.hasRenderableContent());
    // The earlier checks read the style from the panel; this one reads what the preview widget
    // holds after the pass.
    EXPECT_FLOAT_EQ(preview.preview()->renderStyle().fontSize, 13);
}

TEST(MainWindowLifetime, ClosingDuringALongRenderAndReopening)
{
    // Allocated on the heap so that the test decides the moment of destruction.
    auto *window = new EquationEditorWindow;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(engineReady());
    // 4000 terms, from a_{0} to a_{3999}, each with a fraction and a root, keep the engine busy
    // long enough for the window to be deleted during the pass.
    QString longSource;
    for (int i = 0; i < 4000; ++i)
        longSource += QStringLiteral("\\frac{a_{%1}}{\\sqrt{b}} + ").arg(i);
    window->loadLatexEquation(longSource);
    LatexPreviewOpenGLWidget *preview = window->latexInstantPage()->previewPanel()->preview();
    // Deleting before the pass has started would test an ordinary close. After the delete, the
    // preview pointer is dangling and must not be touched.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->passInFlight(); }, 10000));
    delete window;

    // The second window uses the engine the first one left in mid-render, so a good result here
    // shows that the abandoned pass does not block or spoil later ones.
    EquationEditorWindow next;
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EquationPreviewPanel &panel = *next.latexInstantPage()->previewPanel();
    QSignalSpy finished(panel.preview(), &LatexPreviewOpenGLWidget::renderFinished);
    next.loadLatexEquation(QStringLiteral("x^2"));
    // The signal may come from a pass over other text, such as the initial one, so both a finished
    // pass and the expected text are required.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !finished.isEmpty() && panel.preview()->latexText() == QStringLiteral("x^2"); }, 60000));
    ASSERT_TRUE(settled(panel));
    EXPECT_TRUE(panel.hasRenderableContent());
}

} // namespace

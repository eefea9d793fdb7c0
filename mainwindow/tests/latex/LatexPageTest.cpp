// The LaTeX page end to end: the main window on xcb under Xvfb with Mesa,
// typing into its editor and watching the live preview.
#include "workspace/tests/WorkspaceTestSupport.h"
#include "cmake/TqQtWait.h"
#include "mainwindow/EquationEditorWindow.h"
#include "tex/engine/TeXRender.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/EquationPreviewPanel.h"
#include "workspace/EquationPreviewStyleCheckBox.h"
#include "workspace/LatexPreviewOpenGLWidget.h"
#include "render/LatexRenderBridge.h"

#include <QApplication>
#include <QOpenGLWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using workspacetest::app;
using workspacetest::ApplicationFirst;
using workspacetest::differingPixels;


// Reads the framebuffer when the preview draws through OpenGL, and otherwise grabs the widget
// itself, so the pixel checks work with either way of drawing.
QImage shownFrame(LatexPreviewOpenGLWidget *preview)
{
    return preview->glSurface() ? preview->glSurface()->grabFramebuffer() : preview->grab().toImage();
}

// Converting to RGB32 gives the pixels one known layout. A pixel counts when its weighted grey is
// below 128, so 127 counts and 128 does not; the comparison adds 0 or 1 to the sum.
int inkPixels(const QImage &image)
{
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < x.height(); ++y)
        for (int col = 0; col < x.width(); ++col)
            n += qGray(x.pixel(col, y)) < 128;
    return n;
}

// Tests the preview panel on its own, without the main window, and hands each test a panel that is
// shown and idle.
struct PreviewPanelTest : ::testing::Test, ApplicationFirst
{
    // The engine starts first, so no start-up callback renders later on.
    void SetUp() override
    {
        ASSERT_TRUE(LatexRenderBridge::instance().waitUntilReady());
        holder = std::make_unique<EquationPreviewPanel>();
        holder->resize(500, 260);
        holder->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(holder.get()));
        preview = holder->preview();
        // Showing the panel can start a pass. Waiting for it to end lets a test count signals from
        // zero.
        TQ_TRY_VERIFY(!preview->isRendering());
    }

    std::unique_ptr<EquationPreviewPanel> holder;
    // Borrowed from holder and valid only as long as holder lives.
    LatexPreviewOpenGLWidget *preview = nullptr;
};

TEST_F(PreviewPanelTest, StyleCodesFollowTheCheckBoxes)
{
    struct Case
    {
        bool bold, italic;
        int code;
    };
    // Bold adds 1 and italic adds 2, so both together give 3. The number boxes are set to the
    // opposite: letters in bold give 1 while numbers in italic give 3 - 1 = 2. A mix-up between
    // the two groups would therefore show in every case.
    for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 3}}) {
        holder->letterBoldBox()->setChecked(c.bold);
        holder->letterItalicBox()->setChecked(c.italic);
        holder->numberBoldBox()->setChecked(!c.bold);
        holder->numberItalicBox()->setChecked(!c.italic);
        const LatexRenderStyle style = holder->renderStyle();
        EXPECT_EQ(style.letterFontStyle, c.code);
        EXPECT_EQ(style.greekFontStyle, c.code);
        EXPECT_EQ(style.numberFontStyle, 3 - c.code);
        // The text width follows the preview but does not drop below 100: a width of 80 would give
        // 100, a width of 480 stays 480.
        EXPECT_EQ(style.textWidth, std::max(preview->width(), 100));
    }
}

TEST_F(PreviewPanelTest, TypingRendersTheSourcesNewestTextOnceAfterThePause)
{
    QString editor;
    // The panel asks this function for the text when it renders, so the string passed to setLatex
    // need not be the one that gets drawn.
    holder->setTextSource([&] { return editor; });
    QSignalSpy finished(preview, &LatexPreviewOpenGLWidget::renderFinished);
    // The three changes follow each other without returning to the event loop, so they must end up
    // in a single pass.
    for (const QString &step : {QStringLiteral("x"), QStringLiteral("x^"), QStringLiteral("x^2")}) {
        editor = step;
        holder->setLatex(step);
    }
    editor = QStringLiteral("x^2+y");  // typed after the last change reached the panel
    {
        // Holding the render lock keeps the pass from completing, which makes the in-flight state
        // observable. The lock is released at the end of this block; waiting for the finished
        // signal inside it would time out.
        auto held = LatexRenderBridge::instance().holdRenderLock();
        TQ_TRY_VERIFY(preview->passInFlight());
        EXPECT_FALSE(holder->hasRenderableContent()) << "while a pass runs";
    }
    TQ_TRY_COMPARE(finished.size(), 1);
    TQ_TRY_VERIFY(!preview->isRendering());
    // The wait above ends at the first signal. Counting again once the preview is idle shows that
    // no second pass followed.
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(preview->latexText(), QStringLiteral("x^2+y"));
    EXPECT_EQ(holder->latexText(), QStringLiteral("x^2+y"));
    EXPECT_TRUE(holder->hasRenderableContent());

    // A failed pass and a blank text still emit renderFinished, so the count goes on to 2 and 3
    // although neither leaves content to use.
    editor = QStringLiteral("x^2+y}");
    holder->setLatex(editor);
    TQ_TRY_COMPARE(finished.size(), 2);
    EXPECT_FALSE(holder->hasRenderableContent()) << "after a failed render";
    editor = QStringLiteral("   ");
    holder->setLatex(editor);
    TQ_TRY_COMPARE(finished.size(), 3);
    EXPECT_FALSE(holder->hasRenderableContent()) << "blank text";
}

// Needs no set-up of its own, since the test builds the whole window.
struct LatexPageTest : ::testing::Test, ApplicationFirst
{
};

TEST_F(LatexPageTest, TypedFormulaShowsAndFollowsTheControls)
{
    ASSERT_TRUE(LatexRenderBridge::instance().waitUntilReady());
    EquationEditorWindow window;
    window.resize(1100, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EditAndPreviewPanel *page = window.latexInstantPage();
    ASSERT_NE(page, nullptr);
    EquationPreviewPanel *panel = page->previewPanel();
    LatexPreviewOpenGLWidget *preview = panel->preview();
    TQ_TRY_VERIFY(!preview->isRendering());

    QSignalSpy finished(preview, &LatexPreviewOpenGLWidget::renderFinished);
    const QString formula = QStringLiteral("\\frac{a}{b}+\\sqrt{x^2+1}");
    page->textEdit()->setFocus();
    QTest::keyClicks(page->textEdit(), formula);
    // The 24 characters are sent key by key, yet they must lead to one pass.
    TQ_TRY_COMPARE(finished.size(), 1);
    TQ_TRY_VERIFY(!preview->isRendering());
    EXPECT_EQ(finished.size(), 1) << "one pass after the typing pause";
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(preview->latexText(), formula);
    std::string error;
    // Rendering the same source with the same style directly through the bridge gives a reference
    // width, so the test needs no fixed number that would depend on fonts.
    const auto expected =
        LatexRenderBridge::instance().renderInkFitted(formula.toStdString(), panel->renderStyle(), error);
    ASSERT_TRUE(expected);
    EXPECT_EQ(preview->formulaOnDisplay()->getWidth(), expected->getWidth());
    const QImage regular = shownFrame(preview);
    EXPECT_GT(inkPixels(regular), 50);
    EXPECT_TRUE(panel->hasRenderableContent());

    // The click lands 5 pixels from the left edge at mid-height, on the box itself and not on
    // empty space beside the label.
    QTest::mouseClick(panel->letterBoldBox(), Qt::LeftButton, {},
                      QPoint(5, panel->letterBoldBox()->height() / 2));
    // The text is unchanged here, so the second pass comes from the style alone.
    TQ_TRY_COMPARE(finished.size(), 2);
    EXPECT_EQ(preview->renderStyle().letterFontStyle, 1);
    EXPECT_GT(differingPixels(shownFrame(preview), regular), 0);

    // An angle delta of 120 is one wheel notch. With Ctrl held it enlarges the view from 1 to 1.1,
    // and sendEvent delivers it at once, so the factor can be read without waiting.
    const QPointF at(40, 30);
    QWheelEvent wheel(at, preview->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(preview, &wheel);
    EXPECT_NEAR(preview->zoomFactor(), 1.1, 1e-9);

    // Kept to compare identity: after the failed pass the preview must still hold this same
    // object, not a new rendering that looks alike.
    const auto shown = preview->formulaOnDisplay();
    QTest::keyClicks(page->textEdit(), QStringLiteral("}"));
    TQ_TRY_COMPARE(finished.size(), 3);
    EXPECT_FALSE(finished.at(2).at(0).toBool());
    EXPECT_FALSE(preview->lastError().empty());
    EXPECT_EQ(preview->formulaOnDisplay(), shown) << "the last formula stays";
    EXPECT_GT(inkPixels(shownFrame(preview)), 50);
}

} // namespace

// The editor widget on a real scene with the installed fonts, under a real X
// server with Mesa (xvfb-run).
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "TqTestPaths.h"
#include "editor/edit/Cursor.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/frontend/TypesetSceneAdapterForQt.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include "cmake/TqQtWait.h"
#include "proto/NativeDataPacking.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QOpenGLWidget>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the editor widget with synthetic keys, input method events, wheel turns and clicks, and
// checks the outcome in the scene's text, caret, selection and scroll offset or in the painted
// pixels. SceneWidget gives each test a fresh scene with a widget attached to it; RightClick
// extends that with a document of nested constructs and asks for context menus by scene
// coordinates. Painting, scrolling and blinking may lag behind the event that causes them, so
// those checks are retried, while text and caret are compared straight after the event. The
// application is created once on first use and shared by all the tests.
QApplication &app()
{
    // QApplication keeps referring to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "editor_widget_tests";
    static char *argv[] = {name, nullptr};
    // Allocated and never deleted, so no destructor runs during static destruction at exit.
    static auto *application = new QApplication(argc, argv);
    return *application;
}

std::string mathFontFile()
{
    return std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf";
}

// The result is null when the file cannot serve as a math font, so callers check it before use.
std::shared_ptr<TypesetScene> makeScene(const std::string &mathFont = mathFontFile())
{
    return createQtTypesetScene(TypographySettings::defaultSetting(), installedEditorFontSet(mathFont), 0);
}

bool allWhite(const QImage &image)
{
    // RGB32 pixels read back with an alpha of 0xFF, so one comparison with 0xFFFFFFFF settles each
    // pixel. An image without pixels counts as white.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != 0xFFFFFFFFu)
                return false;
    return true;
}

class SceneWidget : public ::testing::Test
{
protected:
    // Order matters: the application must exist before any widget, and the widget is built on the
    // scene before being attached to it as its host.
    void SetUp() override
    {
        app();
        scene = makeScene();
        ASSERT_TRUE(scene);
        // Without this the scene takes no typing, as the event gate test shows.
        scene->inputEnabled = true;
        widget = std::make_unique<TypesetSceneQtWidget>(scene);
        attachSceneWidget(scene, widget.get());
        widget->resize(400, 120);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        // Keys go to the widget directly: test programs share one X server,
        // so window focus is not to be relied on.
        widget->setFocus();
    }

    // Reads just the first Text of the first row; anything behind a construct in that row is left
    // out.
    std::u16string lineText() const { return scene->rootPile->row(0)->firstText()->plainText(); }
    uint32_t caret() const { return scene->cursor()->activePosition().position; }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(widget.get(), Qt::Key(k), m); }
    // Each character arrives as its own key press, hence as its own undo step.
    void type(const QString &text) { QTest::keyClicks(widget.get(), text); }
    QImage frame()
    {
        // Pending updates are delivered first, so that the picture reflects the latest change.
        // With an OpenGL surface its framebuffer is read; otherwise the widget is rendered into an
        // image.
        QApplication::processEvents();
        return widget->glSurface() ? widget->glSurface()->grabFramebuffer() : widget->grab().toImage();
    }

    std::shared_ptr<TypesetScene> scene;
    std::unique_ptr<TypesetSceneQtWidget> widget;
};

TEST_F(SceneWidget, TypingInsertsTextWithTheMinusSignAndDrawsIt)
{
    EXPECT_TRUE(scene->isEmpty());
    type(QStringLiteral("a-b"));
    // The typed hyphen is stored as U+2212, still one UTF-16 unit, so three keys leave the caret
    // at 3.
    EXPECT_EQ(lineText(), u"a\u2212b");
    EXPECT_EQ(caret(), 3u);
    EXPECT_FALSE(scene->isEmpty());
    TQ_TRY_VERIFY(!allWhite(frame()));
}

TEST_F(SceneWidget, MovesAndDeletions)
{
    type(QStringLiteral("abcd"));
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        std::u16string text;
        uint32_t caret;
    };
    // The rows build on each other: each one starts from the text and caret the row before it
    // left. Towards the end, two Shift+Left from 3 put the caret at 1 with "cd" selected, so
    // Delete leaves "b" with the caret still at 1.
    const Step steps[] = {
        {Qt::Key_Left, Qt::NoModifier, u"abcd", 3},
        {Qt::Key_Home, Qt::NoModifier, u"abcd", 0},
        {Qt::Key_Backspace, Qt::NoModifier, u"abcd", 0}, // nothing before the start
        {Qt::Key_Delete, Qt::NoModifier, u"bcd", 0},
        {Qt::Key_Right, Qt::NoModifier, u"bcd", 1},
        {Qt::Key_End, Qt::NoModifier, u"bcd", 3},
        {Qt::Key_Delete, Qt::NoModifier, u"bcd", 3}, // end of the document: nothing
        {Qt::Key_Home, Qt::ControlModifier, u"bcd", 0},
        {Qt::Key_End, Qt::ControlModifier, u"bcd", 3},
        {Qt::Key_Left, Qt::ShiftModifier, u"bcd", 2},
        {Qt::Key_Left, Qt::ShiftModifier, u"bcd", 1},
        {Qt::Key_Delete, Qt::NoModifier, u"b", 1}, // the selection, not the character after it
        {Qt::Key_Backspace, Qt::NoModifier, u"", 0},
    };
    for (const Step &step : steps) {
        key(step.key, step.mods);
        EXPECT_EQ(lineText(), step.text) << "key " << step.key;
        EXPECT_EQ(caret(), step.caret) << "key " << step.key;
    }
}

TEST_F(SceneWidget, UndoAndRedoKeysAreTakenEvenWithAnEmptyHistory)
{
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                             Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        // Built by hand, not through key(), so that the accepted flag can be read afterwards. The
        // key must count as handled although there is nothing to undo or redo.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, mods, mods & Qt::ShiftModifier ? "Z" : "z");
        EXPECT_TRUE(QApplication::sendEvent(widget.get(), &press));
        EXPECT_TRUE(press.isAccepted());
    }
    EXPECT_TRUE(scene->isEmpty());

    // Two letters are two steps: the first undo leaves "a", the second nothing, and the redo
    // brings back "a" with the caret behind it.
    type(QStringLiteral("ab"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lineText(), u"a");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lineText(), u"");
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(lineText(), u"a");
    EXPECT_EQ(caret(), 1u);
}

TEST_F(SceneWidget, TheEventGateStopsKeysAndBlanksThePainting)
{
    type(QStringLiteral("x"));
    TQ_TRY_VERIFY(!allWhite(frame()));

    // A filter that returns false blocks typing as well as deletion, so "x" must survive both.
    scene->inputFilter = [](const TypesetScene &) { return false; };
    type(QStringLiteral("y"));
    key(Qt::Key_Backspace);
    EXPECT_EQ(lineText(), u"x");
    // Setting the filter is no edit, so a new frame is asked for before looking for the white one.
    widget->refresh();
    TQ_TRY_VERIFY(allWhite(frame()));

    // The filter is cleared first, so that only inputEnabled can be what stops the input from here
    // on.
    scene->inputFilter = {};
    scene->inputEnabled = false;
    type(QStringLiteral("z"));
    EXPECT_EQ(lineText(), u"x");
    // Input methods commit text by an event of their own, not by key presses, so the gate has to
    // hold there too, and the event must stay unaccepted.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("w"));
    QApplication::sendEvent(widget.get(), &commit);
    EXPECT_FALSE(commit.isAccepted());
    EXPECT_EQ(lineText(), u"x");
}

TEST_F(SceneWidget, PreeditShowsUnderlinedAtTheCaretAndOnlyTheCommitIsUndoable)
{
    // Typing and undoing one letter leaves an empty undo history in a scene that has already been
    // edited.
    type(QStringLiteral("a"));
    scene->commandStack().undo();
    // The undo was called on the command stack directly, past the widget's key handling, so the
    // selection is brought in line by hand.
    scene->syncSelection();
    ASSERT_FALSE(scene->commandStack().canUndo());
    type(QStringLiteral("a"));
    // Taken behind the "a", where the pre-edit is going to start.
    const QRect caretBefore = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();

    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QApplication::sendEvent(widget.get(), &preedit);
    EXPECT_TRUE(preedit.isAccepted());
    // The pre-edit really stands in the line's text: "ni" goes in at index 1 with length 2, which
    // moves the caret from 1 to 3.
    EXPECT_EQ(lineText(), u"ani");
    EXPECT_EQ(widget->preeditStartIndex(), 1);
    EXPECT_EQ(widget->preeditLengthInCharacters(), 2);
    EXPECT_EQ(caret(), 3u);
    EXPECT_TRUE(widget->isInputMethodComposing());
    const std::shared_ptr<Text> text = scene->rootPile->row(0)->firstText();
    // Position 2 lies inside the pre-edit; position 1 is its start and still answers with the
    // plain attribute of the "a".
    EXPECT_EQ(text->attributeAt(2).decoration, 1); // the pre-edit's underline
    EXPECT_EQ(text->attributeAt(1).decoration, 0);

    // The cursor rectangle sits at the caret behind the pre-edit, while the anchor rectangle spans
    // the pre-edit from its start. Hence the wider anchor and the caret further to the right.
    const QRect caretRect = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect anchorRect = widget->inputMethodQuery(Qt::ImAnchorRectangle).toRect();
    EXPECT_EQ(anchorRect.left(), caretBefore.left()); // the pre-edit starts at the old caret
    EXPECT_GT(anchorRect.width(), caretRect.width());
    EXPECT_GT(caretRect.left(), caretBefore.left());
    EXPECT_EQ(caretRect.height(), anchorRect.height());
    EXPECT_GT(caretRect.height(), 0);
    // Compared with the actual focus rather than with true, as the window may not hold the focus
    // on a shared X server.
    EXPECT_EQ(widget->inputMethodQuery(Qt::ImEnabled).toBool(), widget->hasFocus());
    EXPECT_EQ(widget->inputMethodQuery(Qt::ImHints).toInt(), 0);

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你"));
    QApplication::sendEvent(widget.get(), &commit);
    // The commit replaces "ni" instead of following it. The character is one UTF-16 unit, so the
    // caret ends at 2 and the start index falls back to -1, meaning no pre-edit.
    EXPECT_EQ(lineText(), u"a你");
    EXPECT_EQ(widget->preeditStartIndex(), -1);
    EXPECT_EQ(caret(), 2u);
    EXPECT_EQ(text->attributeAt(2).decoration, 0);

    // Undo takes back the committed text and the typed letter, never the pre-edit.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lineText(), u"a");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lineText(), u"");
}

TEST_F(SceneWidget, AnEmptyPreeditRemovesTheCurrentOne)
{
    QInputMethodEvent preedit(QStringLiteral("zh"), {});
    QApplication::sendEvent(widget.get(), &preedit);
    EXPECT_EQ(lineText(), u"zh");
    // Neither pre-edit nor commit text: this is how an input method cancels a composition.
    QInputMethodEvent cancel(QString(), {});
    QApplication::sendEvent(widget.get(), &cancel);
    EXPECT_EQ(lineText(), u"");
    EXPECT_EQ(widget->preeditStartIndex(), -1);
    // Inserting and removing the pre-edit must both leave the undo history alone.
    EXPECT_FALSE(scene->commandStack().canUndo());
}

TEST_F(SceneWidget, ALongLineGrowsTheSceneAndTheCaretStaysInView)
{
    EXPECT_FALSE(widget->horizontalScrollBar()->isVisible());
    // Sixty wide letters cannot fit the 400 pixels set in SetUp, so the line has to scroll.
    type(QString(60, QLatin1Char('m')));
    TQ_TRY_VERIFY(widget->horizontalScrollBar()->isVisible());
    EXPECT_GT(widget->sceneSizeInPixels().width(), widget->width());
    TQ_TRY_VERIFY(widget->scrollOffsetX() > 0);
    // The rectangle is in widget coordinates, so a caret in view lies between 0 and the widget's
    // width whatever the scroll offset is.
    const QRect caretRect = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_GE(caretRect.left(), 0);
    EXPECT_LE(caretRect.right(), widget->width());

    // Home scrolls back to the start; one wheel notch moves 5 pixels, never past the ends.
    key(Qt::Key_Home);
    TQ_TRY_COMPARE(widget->scrollOffsetX(), 0.0);
    // An angle delta of 120 is one notch, given here on the horizontal axis and without a pixel
    // delta.
    QWheelEvent wheel(QPointF(10, 10), widget->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(120, 0),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &wheel);
    EXPECT_DOUBLE_EQ(widget->scrollOffsetX(), 5.0);
    // Two notches back would lead from 5 to -5, so the offset stops at 0.
    QWheelEvent back(QPointF(10, 10), widget->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(-240, 0),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &back);
    EXPECT_DOUBLE_EQ(widget->scrollOffsetX(), 0.0);
    QWheelEvent down(QPointF(10, 10), widget->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &down);
    EXPECT_DOUBLE_EQ(widget->scrollOffsetY(), 0.0); // one line fits: nothing to scroll
}

TEST_F(SceneWidget, ARightClickPutsTheCaretAtThePointOncePerBurst)
{
    type(QStringLiteral("abcdef"));
    const std::shared_ptr<Text> text = scene->rootPile->row(0)->firstText();
    const auto [ox, oy] = text->origin();
    const double m = widget->margin();
    // Scene coordinates become widget pixels by adding the margin; that is enough here because the
    // zoom is 1 and nothing is scrolled.
    const int y = int(m + oy + text->ascent);
    // xAfter(0, index) is the width of the first `index` characters, so the point lies on the
    // boundary before that character: index 1 is between "a" and "b".
    const auto xOf = [&](int index) { return int(m + ox + text->xAfter(0, index)); };
    QTest::mouseClick(widget.get(), Qt::RightButton, Qt::NoModifier, QPoint(xOf(1), y));
    EXPECT_EQ(caret(), 1u);
    // A second request within 100 ms is dropped.
    QTest::mouseClick(widget.get(), Qt::RightButton, Qt::NoModifier, QPoint(xOf(5), y));
    // Had the second click counted, the caret would now be at 5.
    EXPECT_EQ(caret(), 1u);
    EXPECT_EQ(lineText(), u"abcdef");
}

// Line 0: "ab", a Cases of four cells "c", "d", "e", "f", then a nested
// Pile of rows "p" and "q"; line 1 empty.
class RightClick : public SceneWidget
{
protected:
    // Models are built for both constructs, then inserted at the caret behind "ab" in one go; the
    // line break that follows makes the empty second line.
    void SetUp() override
    {
        SceneWidget::SetUp();
        const TextAttribute a = TypesetScene::defaultAttribute();
        EquationModel::Cases cases;
        for (const char16_t *cell : {u"c", u"d", u"e", u"f"})
            *cases.add_child() = makePhraseModel({makeTextModel(*scene, cell, a)});
        EquationModel::Pile pile;
        for (const char16_t *row : {u"p", u"q"})
            *pile.add_child() = makePhraseModel({makeTextModel(*scene, row, a)});
        // The count is set apart from the children and has to match the two rows added above.
        pile.set_row_count(2);
        scene->cursor()->insertString(u"ab");
        // Texts and constructs alternate in a phrase, so an empty Text stands before, between and
        // after the two constructs.
        ASSERT_TRUE(scene->cursor()->insertModel(makePhraseModelView(
            {makeTextModel(*scene, u"", a), NativeData::packed(cases), makeTextModel(*scene, u"", a),
             NativeData::packed(pile), makeTextModel(*scene, u"", a)})));
        scene->cursor()->insertLineBreak();
        ASSERT_EQ(scene->rootPile->rowCount, 2);
        auto line = scene->rootPile->row(0);
        // Walks the line as it was laid out: the first Text, the Cases behind it, the next Text,
        // then the Pile. The cast gives null for any other construct, which the assertion below
        // catches.
        casesView = line->firstText()->nextConstruct();
        pileView = std::dynamic_pointer_cast<EquationConstruct::Pile>(casesView->nextText()->nextConstruct());
        ASSERT_TRUE(casesView && pileView);
    }
    // The middle of character `index` of a Text, in scene points.
    static std::pair<double, double> on(const std::shared_ptr<Text> &text, int index)
    {
        // The horizontal middle is the mean of the widths before and after the character: with 6
        // and 10 the point lies 8 right of the origin. Vertically it is half the ascent below the
        // origin.
        const auto [ox, oy] = text->origin();
        return {ox + (text->xAfter(0, index) + text->xAfter(0, index + 1)) / 2, oy + text->ascent / 2};
    }
    // Asks the scene directly, so neither the widget's margin nor its 100 ms limit on repeated
    // requests plays a part. A missing menu gives the single label "no menu", which keeps it apart
    // from a menu without entries. Separators are left out.
    QStringList rightClick(std::pair<double, double> point)
    {
        std::unique_ptr<QMenu> menu = contextMenuAt(*scene, point);
        if (!menu)
            return {QStringLiteral("no menu")};
        QStringList labels;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                labels << action->text();
        return labels;
    }
    std::shared_ptr<Text> caretText() const { return scene->cursor()->activePosition().lockText(); }
    std::shared_ptr<EquationConstruct::Construct> casesView;
    std::shared_ptr<EquationConstruct::Pile> pileView;
};

TEST_F(RightClick, WithoutASelection)
{
    const QString none = QStringLiteral("no menu");
    // Over a line's text: the caret goes there, a line offers nothing.
    const auto ab = scene->rootPile->row(0)->firstText();
    EXPECT_EQ(rightClick(on(ab, 1)), QStringList{none});
    EXPECT_EQ(caretText(), ab);
    EXPECT_FALSE(scene->cursor()->hasSelection());

    // Over a cell's text: the caret goes into the cell and the cell's construct answers.
    const auto cell = casesView->firstSlot()->firstText();
    // The click must come first: it is what moves the caret checked afterwards, besides returning
    // the entries.
    const QStringList rows = rightClick(on(cell, 0));
    EXPECT_TRUE(rows.contains(QStringLiteral("Conditional Value: Delete row"))) << rows.join(u'|').toStdString();
    EXPECT_EQ(caretText(), cell);

    // Over the construct itself (its brace): it is selected and offers its menu.
    const auto [cx, cy] = casesView->origin();
    // One point in from the left edge, at the height of the ascent, hits the brace and none of the
    // cells.
    EXPECT_FALSE(rightClick({cx + 1, cy + casesView->ascent}).contains(none));
    EXPECT_TRUE(scene->cursor()->hasSelection());

    // Between the rows of the nested pile: the pile's own entries.
    const auto top = pileView->row(0);
    const auto [px, py] = top->origin();
    // A quarter of a point below the bottom of row "p" falls into the gap before row "q", so no
    // row's text is hit.
    const QStringList pileRows = rightClick({px + top->width / 2, py + top->ascent + top->descent + 0.25});
    EXPECT_TRUE(pileRows.contains(QStringLiteral("Delete row"))) << pileRows.join(u'|').toStdString();

    // Over the empty line, and below the document: the caret goes to that line.
    const auto empty = scene->rootPile->row(1)->firstText();
    EXPECT_EQ(rightClick(on(empty, 0)), QStringList{none});
    EXPECT_EQ(caretText(), empty);
    scene->cursor()->setPosition(textCursorAtStart(ab));
    const auto [ex, ey] = empty->origin();
    // 500 points down is far below the last line, which still takes the caret.
    EXPECT_EQ(rightClick({ex, ey + 500}), QStringList{none});
    EXPECT_EQ(caretText(), empty);
}

TEST_F(RightClick, WithASelection)
{
    const auto ab = scene->rootPile->row(0)->firstText();
    TextCursor from = makeTextCursor(ab);
    from.setPosition(0, false);
    TextCursor to = makeTextCursor(ab);
    to.setPosition(2, false);
    // setPosition places both ends at 0, then setActive moves the active end alone to 2, which
    // selects "ab".
    scene->cursor()->setPosition(from);
    scene->cursor()->setActive(to);
    // Inside it: no menu, and the selection stays.
    EXPECT_EQ(rightClick(on(ab, 0)), QStringList{QStringLiteral("no menu")});
    EXPECT_TRUE(scene->cursor()->hasSelection());
    // The active end still being at 2 shows that the click did not move the caret to the character
    // under it.
    EXPECT_EQ(scene->cursor()->activePosition().position, 2u);

    // Outside it, over a cell: the caret moves and the menu shows.
    const auto cell = casesView->firstSlot()->firstText();
    // A click outside drops the old selection and then acts as if there had been none.
    EXPECT_FALSE(rightClick(on(cell, 0)).contains(QStringLiteral("no menu")));
    EXPECT_FALSE(scene->cursor()->hasSelection());
    EXPECT_EQ(caretText(), cell);
}

TEST_F(SceneWidget, ZoomIsClampedAndScalesTheScene)
{
    type(QStringLiteral("x"));
    const double width1 = widget->sceneSizeInPixels().width();
    widget->setZoom(2.0);
    EXPECT_DOUBLE_EQ(widget->zoom(), 2.0);
    // The size in pixels grows in proportion to the zoom; the tolerance allows for rounding in
    // floating point.
    EXPECT_NEAR(widget->sceneSizeInPixels().width(), 2 * width1, 1e-6);
    // The zoom is held between 0.1 and 5: 0.05 becomes 0.1 and 7 becomes 5.
    widget->setZoom(0.05);
    EXPECT_DOUBLE_EQ(widget->zoom(), 0.1);
    widget->setZoom(7);
    EXPECT_DOUBLE_EQ(widget->zoom(), 5.0);
    EXPECT_DOUBLE_EQ(typesetSceneWidgetZoom(widget.get()), 5.0);
    // A null widget reports the neutral zoom of 1.
    EXPECT_DOUBLE_EQ(typesetSceneWidgetZoom(nullptr), 1.0);
}

TEST_F(SceneWidget, TheCaretBlinksWhileFocused)
{
    const std::shared_ptr<Text> text = scene->rootPile->row(0)->firstText();
    EXPECT_EQ(scene->caretText, text);
    // Focus events are sent directly: the X server's own may come and go under load.
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    // Losing the focus hides the caret at once, and gaining it shows the caret at once, so neither
    // check waits for a blink.
    QApplication::sendEvent(widget.get(), &out);
    EXPECT_FALSE(text->caretVisible);
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(widget.get(), &in);
    EXPECT_TRUE(text->caretVisible);
    // Seeing it go and come back proves a full blink; a timer that fired just once would fail the
    // second wait.
    TQ_TRY_VERIFY(!text->caretVisible);
    TQ_TRY_VERIFY(text->caretVisible);
    // Stopping must leave the caret hidden, whichever phase the blink was in.
    widget->stopCaretBlink();
    EXPECT_FALSE(text->caretVisible);
}

TEST_F(SceneWidget, EitherSideMayGoFirst)
{
    type(QStringLiteral("x"));
    // The widget goes: the scene keeps working without a host.
    widget.reset();
    // Edits and selection updates must work with no widget attached any more.
    scene->cursor()->insertString(u"y");
    scene->syncSelection();
    EXPECT_EQ(lineText(), u"xy");

    // The scene goes: the widget is inert and paints white.
    scene = makeScene();
    scene->inputEnabled = true;
    widget = std::make_unique<TypesetSceneQtWidget>(scene);
    attachSceneWidget(scene, widget.get());
    widget->resize(200, 80);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    // The widget does not keep the scene alive, so from here on each key, repaint and query finds
    // the scene gone.
    scene.reset();
    type(QStringLiteral("z"));
    widget->refresh();
    TQ_TRY_VERIFY(allWhite(frame()));
    // With no caret to locate, the input method gets an empty rectangle.
    EXPECT_TRUE(widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().isEmpty());
}

TEST(SceneCreation, AFileThatIsNoFontGivesNoScene)
{
    app();
    // A file that exists but holds no font and a path that does not exist both give null. The last
    // call uses the regular font, which shows that the refusals come from the paths.
    EXPECT_FALSE(makeScene(std::string(TQ_SOURCE_DIR) + "/README.md"));
    EXPECT_FALSE(makeScene(std::string(TQ_SOURCE_DIR) + "/no/such/math.otf"));
    EXPECT_TRUE(makeScene());
}

} // namespace

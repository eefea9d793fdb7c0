// Typing, moves, Backspace and undo on a scene, driven through its cursor.
#include <gtest/gtest.h>

#include "editor/edit/TextCommands.h"
#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/view/CommandStack.h"

namespace {

using vtree_test::SceneTest;

class CursorEditing : public SceneTest {};

// Clusters: e + combining acute, a surrogate pair, an emoji ZWJ sequence.
const std::u16string kEAcute = u"e\u0301";
const std::u16string kMathX = u"\U0001D465";
const std::u16string kCoder = u"\U0001F469\u200D\U0001F4BB";

TEST_F(CursorEditing, MovesAndBackspaceStepOverWholeClusters) {
  struct Case {
    std::u16string cluster;
  } cases[] = {{kEAcute}, {kMathX}, {kCoder}};
  for (const auto& c : cases) {
    scene = createHostlessTypesetScene(installedEditorFontSet(vtree_test::defaultMathFontFile()));
    // Typed in one piece (a committed string), between two letters.
    type(u"a");
    cursor().insertString(c.cluster);
    type(u"b");
    ASSERT_EQ(firstText()->textLength(), 3u);
    EXPECT_EQ(caret(), 3u);
    cursor().moveLeft();
    cursor().moveLeft();
    EXPECT_EQ(caret(), 1u);
    cursor().moveRight();
    EXPECT_EQ(caret(), 2u);
    cursor().deleteBackward();
    EXPECT_EQ(lineText(), u"ab");
    EXPECT_EQ(caret(), 1u);
    scene->commandStack().undo();
    EXPECT_EQ(lineText(), u"a" + c.cluster + u"b");
    EXPECT_EQ(caret(), 2u);
  }
}

TEST_F(CursorEditing, ALoneCombiningMarkLeavesACaretThatTypes) {
  type(u"e");
  cursor().insertString(u"\u0301");
  EXPECT_EQ(firstText()->textLength(), 1u);
  EXPECT_EQ(caret(), 1u);
  type(u"x");
  EXPECT_EQ(lineText(), u"e\u0301x");
}

TEST_F(CursorEditing, LineAndDocumentMoves) {
  type(u"abc");
  cursor().moveToLineStart();
  EXPECT_EQ(caret(), 0u);
  cursor().moveLeft();  // the very start: nothing
  EXPECT_EQ(caret(), 0u);
  cursor().moveToLineEnd();
  EXPECT_EQ(caret(), 3u);
  cursor().moveRight();  // the very end: nothing
  EXPECT_EQ(caret(), 3u);
  cursor().moveToDocumentStart();
  EXPECT_EQ(caret(), 0u);
  cursor().moveToDocumentEnd();
  EXPECT_EQ(caret(), 3u);
  cursor().extendLeft();
  cursor().extendLeft();
  EXPECT_TRUE(cursor().hasSelection());
  cursor().moveRight();  // collapses to the later end and goes no further
  EXPECT_FALSE(cursor().hasSelection());
  EXPECT_EQ(caret(), 3u);
  cursor().extendLeft();
  cursor().extendLeft();
  cursor().moveLeft();  // collapses to the earlier end
  EXPECT_EQ(caret(), 1u);
}

TEST_F(CursorEditing, EachInsertionIsOneUndoStepAndBackspacesGroup) {
  type(u"abcd");
  EXPECT_EQ(scene->commandStack().undoCount(), 4u);
  for (int i = 0; i < 3; ++i)
    cursor().deleteBackward();
  EXPECT_EQ(lineText(), u"a");
  EXPECT_EQ(scene->commandStack().undoCount(), 5u);  // the three Backspaces are one step
  scene->commandStack().undo();
  EXPECT_EQ(lineText(), u"abcd");
  EXPECT_EQ(caret(), 4u);
  scene->commandStack().undo();
  EXPECT_EQ(lineText(), u"abc");
  scene->commandStack().redo();
  scene->commandStack().redo();
  EXPECT_EQ(lineText(), u"a");
  EXPECT_EQ(caret(), 1u);

  // Backspace after a move starts a new step.
  scene->commandStack().undo();
  cursor().moveToLineEnd();
  cursor().moveLeft();
  cursor().deleteBackward();
  cursor().moveToLineEnd();
  cursor().deleteBackward();
  EXPECT_EQ(lineText(), u"ab");
  scene->commandStack().undo();
  EXPECT_EQ(lineText(), u"abd");
}

TEST_F(CursorEditing, BackspaceMergeDiscardsTheRedoHistory) {
  type(u"abc");
  cursor().deleteBackward();  // "ab", one DeleteChar at the newest place
  type(u"x");                 // "abx"
  scene->commandStack().undo();  // "ab", the insertion waits for redo
  ASSERT_TRUE(scene->commandStack().canRedo());
  cursor().deleteBackward();  // grows the DeleteChar: "a"
  EXPECT_EQ(lineText(), u"a");
  EXPECT_FALSE(scene->commandStack().canRedo());
  scene->commandStack().redo();  // nothing stale is replayed
  EXPECT_EQ(lineText(), u"a");
  scene->commandStack().undo();
  EXPECT_EQ(lineText(), u"abc");
}

TEST_F(CursorEditing, TypingReplacesASelectionInOneStep) {
  type(u"abcde");
  cursor().moveLeft();
  cursor().extendLeft();
  cursor().extendLeft();
  type(u"X");
  EXPECT_EQ(lineText(), u"abXe");
  EXPECT_EQ(caret(), 3u);
  scene->commandStack().undo();
  EXPECT_EQ(lineText(), u"abcde");
  EXPECT_FALSE(cursor().hasSelection());
  // Backspace with a selection removes just the selection.
  cursor().moveToLineStart();
  cursor().extendRight();
  cursor().extendRight();
  cursor().deleteBackward();
  EXPECT_EQ(lineText(), u"cde");
  EXPECT_EQ(caret(), 0u);
}

TEST_F(CursorEditing, SceneEmptinessAndRepaints) {
  EXPECT_TRUE(scene->isEmpty());
  const int before = scene->refreshCount;
  type(u"a");
  EXPECT_FALSE(scene->isEmpty());
  EXPECT_GT(scene->refreshCount, before);  // the root's layout asks the host to repaint
  cursor().deleteBackward();
  EXPECT_TRUE(scene->isEmpty());
  cursor().deleteBackward();  // at the start of the first line: nothing
  EXPECT_TRUE(scene->isEmpty());
}

}  // namespace

namespace {

TEST_F(CursorEditing, BackspacePeelsMarksBeforeTheCharacter) {
  type(u"ab");
  firstText()->addEmbellishment(5, 1);
  firstText()->addEmbellishment(6, 1);
  cursor().deleteBackward();  // the newest mark goes, the letter and the caret stay
  EXPECT_EQ(lineText(), u"ab");
  EXPECT_EQ(firstText()->embellishmentsBefore(2).size(), 1u);
  EXPECT_EQ(caret(), 2u);
  cursor().deleteBackward();  // a new step: the other mark
  cursor().deleteBackward();  // then the letter
  EXPECT_EQ(lineText(), u"a");
  scene->commandStack().undo();
  scene->commandStack().undo();
  EXPECT_EQ(lineText(), u"ab");
  ASSERT_EQ(firstText()->embellishmentsBefore(2).size(), 1u);
  EXPECT_EQ(firstText()->embellishmentsBefore(2).front().code, 5);
}

}  // namespace

namespace {

// A double click on character `index` of line 0 selects what it selects.
class WordSelection : public vtree_test::SceneTest {
protected:
  std::pair<uint32_t, uint32_t> doubleClickOn(const std::u16string& text, uint32_t index) {
    scene = createHostlessTypesetScene(installedEditorFontSet(vtree_test::defaultMathFontFile()));
    cursor().insertString(text);
    auto run = firstText();
    const auto [ox, oy] = run->origin();
    const double x = ox + (run->xAfter(0, int(index)) + run->xAfter(0, int(index) + 1)) / 2;
    cursor().selectWordAtPoint(x, oy + run->ascent / 2);
    const uint32_t a = cursor().anchorPosition().position, b = cursor().activePosition().position;
    return {std::min(a, b), std::max(a, b)};
  }
};

TEST_F(WordSelection, WordsFollowUnicodeRulesOnWholeCharacters) {
  struct Case {
    const char* name;
    std::u16string text;
    uint32_t clicked, from, to;
  } cases[] = {
      {"a letter beside a minus sign", u"a\u2212b", 0, 0, 1},
      {"the letter after it", u"a\u2212b", 2, 2, 3},
      {"a surrogate pair inside the word", u"ab\U0001D465cd ef", 3, 0, 5},
      {"a combining mark on the first letter", u"e\u0301t b", 0, 0, 2},
      {"digits with a decimal point", u"x+12.5", 3, 2, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(doubleClickOn(c.text, c.clicked), std::make_pair(c.from, c.to));
  }
}

}  // namespace

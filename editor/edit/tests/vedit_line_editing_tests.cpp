// Rows of the document: line breaks, joins, Ctrl+K, multi-line text,
// selections over rows, vertical moves, pointer placement and undo.
#include <gtest/gtest.h>

#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/view/CommandStack.h"
#include "editor/view/GraphemeString.h"
#include "editor/view/SceneClipboard.h"

namespace {

class LineEditing : public vtree_test::SceneTest {
protected:
  // The document's rows joined by "\n".
  std::u16string documentText() const {
    std::u16string out;
    for (int i = 0; i < scene->rootPile->rowCount; ++i) {
      if (i)
        out += u'\n';
      out += line(i)->firstText()->plainText();
    }
    return out;
  }
  std::string documentBytes() const {
    return scene->toModel().SerializeAsString();
  }
  std::string debugText() const {
    std::string out;
    for (auto& f : line(0)->firstText()->fragmentList())
      out += "[" + std::to_string(f.text.count()) + (f.attribute.font ? " font" : "") + "]";
    return out;
  }
  int caretRow() const { return cursor().activePosition().lockText()->enclosingPhrase()->slotIndex; }
  TextCursor at(int row, uint32_t position) const {
    TextCursor c = makeTextCursor(line(row)->firstText());
    c.setPosition(position, false);
    return c;
  }
  void select(int row1, uint32_t p1, int row2, uint32_t p2) const {
    cursor().setPosition(at(row1, p1));
    cursor().setActive(at(row2, p2));
  }
};

TEST_F(LineEditing, LineBreaksJoinsAndCtrlK) {
  struct Case {
    const char* name;
    std::u16string start;  // typed as a whole, then the caret is put at (row, pos)
    int row;
    uint32_t pos;
    void (*act)(UI::Cursor&);
    std::u16string expected;
    int caretRow;
    uint32_t caret;
  } cases[] = {
      {"Return mid-line", u"abcd", 0, 2, [](UI::Cursor& c) { c.insertLineBreak(); }, u"ab\ncd", 1, 0},
      {"Return at end", u"ab", 0, 2, [](UI::Cursor& c) { c.insertLineBreak(); }, u"ab\n", 1, 0},
      {"Return at start", u"ab", 0, 0, [](UI::Cursor& c) { c.insertLineBreak(); }, u"\nab", 1, 0},
      {"Backspace joins", u"ab\ncd", 1, 0, [](UI::Cursor& c) { c.deleteBackward(); }, u"abcd", 0, 2},
      {"Backspace on the first row's start", u"ab\ncd", 0, 0, [](UI::Cursor& c) { c.deleteBackward(); }, u"ab\ncd", 0, 0},
      {"Ctrl+K", u"ab\ncde", 1, 2, [](UI::Cursor& c) { c.deleteToItemStart(); }, u"ab\ne", 1, 0},
      {"Ctrl+K at a row's start", u"ab\ncd", 1, 0, [](UI::Cursor& c) { c.deleteToItemStart(); }, u"ab\ncd", 1, 0},
      {"text with a trailing break", u"x", 0, 1, [](UI::Cursor& c) { c.insertString(u"abc\n"); }, u"xabc\n", 1, 0},
      {"a lone break", u"xy", 0, 1, [](UI::Cursor& c) { c.insertString(u"\n"); }, u"x\ny", 1, 0},
      {"three lines, CR LF", u"[]", 0, 1, [](UI::Cursor& c) { c.insertString(u"a\r\nb\rc"); }, u"[a\nb\nc]", 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scene = createHostlessTypesetScene(installedEditorFontSet(vtree_test::defaultMathFontFile()));
    cursor().insertString(c.start);
    const std::string before = documentBytes();
    cursor().setPosition(at(c.row, c.pos));
    c.act(cursor());
    EXPECT_EQ(documentText(), c.expected);
    EXPECT_EQ(caretRow(), c.caretRow);
    EXPECT_EQ(caret(), c.caret);
    if (documentText() != c.start) {
      scene->commandStack().undo();
      EXPECT_EQ(documentBytes(), before) << "one undo step" << debugText();
    }
  }
}

TEST_F(LineEditing, AScriptIsUndoneToEmptyAndRedoneToTheSameBytes) {
  std::vector<std::string> states{documentBytes()};
  auto step = [&](auto act) {
    act();
    scene->syncSelection();
    states.push_back(documentBytes());
  };
  step([&] { cursor().insertString(u"abc"); });
  step([&] { cursor().insertLineBreak(); });
  step([&] { cursor().insertString(u"de"); });
  step([&] { cursor().insertLineBreak(); });
  step([&] { cursor().insertString(u"fgh"); });
  step([&] { select(0, 1, 2, 2); cursor().deleteBackward(); });  // across three rows
  EXPECT_EQ(documentText(), u"ah");
  step([&] { cursor().insertString(u"1\n2"); });
  step([&] { cursor().moveToLineStart(); cursor().deleteBackward(); });  // join
  step([&] { cursor().insertLineBreak(); });
  step([&] { cursor().insertString(u"xy"); });
  step([&] { cursor().deleteToItemStart(); });
  EXPECT_EQ(documentText(), u"a1\n2h");
  // Every step back and forth gives the bytes recorded on the way.
  for (size_t i = states.size() - 1; i > 1; --i) {
    scene->commandStack().undo();
    EXPECT_EQ(documentBytes(), states[i - 1]) << "undo to step " << i - 1;
  }
  scene->commandStack().undo();  // the typing of "abc": one step
  EXPECT_FALSE(scene->commandStack().canUndo());
  // Empty again, with the bytes of the new document.
  EXPECT_TRUE(scene->isEmpty());
  EXPECT_EQ(documentBytes(), states[0]);
  scene->commandStack().redo();
  EXPECT_EQ(documentBytes(), states[1]);
  for (size_t i = 2; i < states.size(); ++i) {
    scene->commandStack().redo();
    EXPECT_EQ(documentBytes(), states[i]) << "redo to step " << i;
  }
  EXPECT_FALSE(scene->commandStack().canRedo());
  EXPECT_EQ(documentText(), u"a1\n2h");
}

TEST_F(LineEditing, ReplacingARowSelectionIsOneUndoStep) {
  cursor().insertString(u"abc\ndef\nghi");
  const std::string before = documentBytes();
  const size_t count = scene->commandStack().undoCount();
  select(2, 1, 0, 2);  // active end first
  cursor().insertString(u"X");
  EXPECT_EQ(documentText(), u"abXhi");
  EXPECT_EQ(scene->commandStack().undoCount(), count + 1);
  scene->commandStack().undo();
  EXPECT_EQ(documentBytes(), before);
}

TEST_F(LineEditing, SelectionOverRowsRoundTripsAsNativeData) {
  cursor().insertString(u"abc\ndef\nghi");
  select(0, 1, 2, 2);
  EquationModel::View copied;
  ASSERT_TRUE(cursor().selectionToModel(copied));
  EXPECT_EQ(copied.view_type(), EquationModel::ViewType_LineList);
  cursor().moveToDocumentEnd();
  ASSERT_TRUE(cursor().insertModel(copied));
  EXPECT_EQ(documentText(), u"abc\ndef\nghibc\ndef\ngh");
  // One run: a Text.
  select(1, 0, 1, 2);
  ASSERT_TRUE(cursor().selectionToModel(copied));
  EXPECT_EQ(copied.view_type(), EquationModel::ViewType_Text);
  EXPECT_FALSE(cursor().insertModel(EquationModel::View{}));
}

TEST_F(LineEditing, VerticalMovesKeepTheColumn) {
  cursor().insertString(u"abcdef\nx\nabcdef");
  cursor().setPosition(at(0, 4));
  cursor().moveDown();
  EXPECT_EQ(caretRow(), 1);
  EXPECT_EQ(caret(), 1u);  // the short row's end
  cursor().setPosition(at(0, 4));
  cursor().moveDown(true);
  cursor().moveDown(true);
  EXPECT_EQ(caretRow(), 2);
  EXPECT_TRUE(cursor().hasSelection());
  const uint32_t column = caret();
  cursor().moveDown();  // the last row: nothing changes
  EXPECT_EQ(caretRow(), 2);
  EXPECT_EQ(caret(), column);
  EXPECT_TRUE(cursor().hasSelection());
  cursor().setPosition(at(0, 3));
  cursor().moveUp();  // the first row: nothing changes
  EXPECT_EQ(caretRow(), 0);
  EXPECT_EQ(caret(), 3u);
}

TEST_F(LineEditing, PressesBesideBetweenAboveAndBelowLines) {
  cursor().insertString(u"abc\nabcdef");
  auto r0 = line(0);
  auto r1 = line(1);
  const double top0 = r0->origin().second;
  const double bottom0 = top0 + r0->ascent + r0->descent;
  const double top1 = r1->origin().second;
  const double bottom1 = top1 + r1->ascent + r1->descent;
  const double left = r0->firstText()->origin().first;
  const double right1 = r1->firstText()->origin().first + r1->firstText()->width;
  struct Case {
    const char* name;
    double x, y;
    int row;
    uint32_t pos;
  } cases[] = {
      {"above the first row", left + 1, top0 - 50, 0, 0},
      {"left of a row", left - 40, (top1 + bottom1) / 2, 1, 0},
      {"right of a short row", right1 + 100, (top0 + bottom0) / 2, 0, 3},
      {"below the last row", left - 1, bottom1 + 80, 1, 0},
      // Inside the document's box but on no line: the caret stays where it was.
      {"in the gap between rows", left + 1, bottom0 + (top1 - bottom0) * 0.5, 1, 0},
      {"beside a short row", right1 - 1, (top0 + bottom0) / 2, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scene->mousePress({c.x, c.y}, {}, 0, 0);
    EXPECT_EQ(caretRow(), c.row);
    EXPECT_EQ(caret(), c.pos);
    EXPECT_FALSE(cursor().hasSelection());
  }
  // A drag from row 0 to row 1 selects across them.
  scene->mousePress({left + 1, (top0 + bottom0) / 2}, {}, 0, 0);
  scene->mouseMove({right1 + 5, (top1 + bottom1) / 2}, {}, 0, 0);
  EXPECT_TRUE(cursor().hasSelection());
  EXPECT_EQ(caretRow(), 1);
  // A context-menu request neither drags nor, by itself, moves the caret.
  const uint32_t active = caret();
  scene->mouseMove({left + 1, (top0 + bottom0) / 2}, {}, 1, 0);
  scene->mousePress({left + 1, (top0 + bottom0) / 2}, {}, 1, 0);
  EXPECT_EQ(caretRow(), 1);
  EXPECT_EQ(caret(), active);
  EXPECT_TRUE(cursor().hasSelection());
}

TEST_F(LineEditing, CopyCutAndPasteGoThroughTheScenesClipboard) {
  // Without a clipboard nothing is written or read.
  cursor().insertString(u"abc\ndef");
  select(0, 1, 1, 2);
  scene->cut();
  EXPECT_EQ(documentText(), u"abc\ndef");

  auto clipboard = std::make_shared<vtree_test::RecordingClipboard>();
  scene->clipboard = clipboard;
  // Copy and cut of no selection leave the clipboard and the document alone.
  cursor().setPosition(at(0, 1));
  scene->copy();
  scene->cut();
  EXPECT_EQ(clipboard->writes, 0);
  EXPECT_EQ(documentText(), u"abc\ndef");

  // Copy writes the selection once; the paste puts the same rows back.
  select(0, 1, 1, 2);
  scene->copy();
  EXPECT_EQ(clipboard->writes, 1);
  EXPECT_TRUE(cursor().hasSelection()) << "copy keeps the selection";
  cursor().setPosition(at(1, 3));
  scene->paste();
  EXPECT_EQ(documentText(), u"abc\ndefbc\nde");

  // Native data wins over text; without it the text is typed (no parse hook).
  clipboard->plain.push_back(u'T');
  cursor().setPosition(at(0, 0));
  scene->paste();
  EXPECT_EQ(documentText(), u"bc\ndeabc\ndefbc\nde");
  clipboard->native.clear();
  scene->paste();
  EXPECT_EQ(documentText(), u"bc\ndeTabc\ndefbc\nde");

  // Cut removes what it wrote; the collapsed caret leaves no highlight.
  select(0, 0, 1, 2);
  scene->cut();
  EXPECT_EQ(documentText(), u"Tabc\ndefbc\nde");
  EXPECT_EQ(clipboard->writes, 2);
  EXPECT_FALSE(cursor().hasSelection());
}

}  // namespace

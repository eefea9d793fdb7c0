// Structure edits over lines and phrases that hold constructs: line breaks,
// multi-line insertion, deletions over rows and over constructs, Return and
// Backspace in slots, a nested pile's row menu, and range operations.
#include <gtest/gtest.h>

#include "editor/construct/Fraction.h"
#include "editor/edit/StructureCommands.h"
#include "editor/edit/TextRange.h"
#include "editor/edit/tests/vnav_construct_fixture.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Menu.h"

namespace {

using vnav_test::ConstructTest;

class Structure : public ConstructTest {
protected:
  // Runs an edit, checks the document, and checks that one undo gives back
  // the bytes before it and one redo the bytes after it.
  void expectEdit(const std::function<void()>& edit, const std::string& after) {
    const std::string bytesBefore = bytes();
    const std::string textBefore = document();
    const size_t steps = scene->commandStack().undoCount();
    edit();
    EXPECT_EQ(document(), after);
    EXPECT_EQ(scene->commandStack().undoCount(), steps + 1);
    const std::string bytesAfter = bytes();
    scene->commandStack().undo();
    EXPECT_EQ(document(), textBefore);
    EXPECT_EQ(bytes(), bytesBefore);
    scene->commandStack().redo();
    EXPECT_EQ(document(), after);
    EXPECT_EQ(bytes(), bytesAfter);
  }
  std::string where() const {
    auto r = caretRun();
    std::string out = r ? "" : "?";
    for (char16_t ch : r ? r->plainText() : std::u16string())
      out += static_cast<char>(ch);
    return out + ":" + std::to_string(cursor().activePosition().position);
  }
  void select(const std::shared_ptr<Text>& a, uint32_t pa, const std::shared_ptr<Text>& b, uint32_t pb) const {
    caretAt(a, pa);
    TextCursor c = makeTextCursor(b);
    c.setPosition(pb, false);
    cursor().setActive(c);
  }
};

TEST_F(Structure, LineBreaksAndLinesCarryTheConstructsAfterTheCaret) {
  auto ab = run(u"ab");
  setLine(0, {ab, stack(u"cd", u"ef"), run(u"gh")});
  expectEdit(
      [&] {
        caretAt(ab, 1);
        cursor().insertLineBreak();
      },
      "a\nb[cd|ef]gh");
  EXPECT_EQ(where(), "b:0");
  scene->commandStack().undo();
  expectEdit(
      [&] {
        caretAt(ab, 2);
        cursor().insertString(u"x\ny\nz");
      },
      "abx\ny\nz[cd|ef]gh");
  EXPECT_EQ(where(), "z:1");
}

TEST_F(Structure, DeletionsOverRowsAndOverConstructs) {
  auto ab = run(u"ab");
  auto ij = run(u"ij");
  setLine(0, {ab, block(), run(u"cd")});
  setLine(1, {run(u"ef")});
  setLine(2, {run(u"gh"), stack(u"k", u"l"), ij});
  expectEdit(
      [&] {
        select(ab, 1, ij, 1);
        cursor().deleteBackward();
      },
      "aj");
  EXPECT_EQ(where(), "aj:1");
  scene->commandStack().undo();
  EXPECT_EQ(where(), "ij:1");  // the former end of the selection
  // Within one phrase: the constructs between the ends go, in either order.
  auto gh = line(2)->firstText();
  expectEdit(
      [&] {
        select(ij, 1, gh, 1);
        cursor().deleteBackward();
      },
      "ab[#]cd\nef\ngj");
  scene->commandStack().undo();
  // Typing over such a selection is one step too.
  expectEdit(
      [&] {
        select(gh, 1, ij, 1);
        cursor().insertString(u"Q");
      },
      "ab[#]cd\nef\ngQj");
}

TEST_F(Structure, BackspaceTakesConstructsWholeAndJoinsLinesHoldingThem) {
  auto cd = run(u"cd");
  setLine(0, {run(u"ab")});
  auto second = setLine(1, {run(u""), block(), cd});
  expectEdit(
      [&] {
        caretAt(second->firstText(), 0);
        cursor().deleteBackward();
      },
      "ab[#]cd");
  scene->commandStack().undo();
  expectEdit(
      [&] {
        caretAt(cd, 0);
        cursor().deleteBackward();
      },
      "ab\ncd");
  scene->commandStack().undo();
  // At the start of any slot the whole construct goes.
  auto s = stack(u"x", u"y");
  auto after = run(u"z");
  setLine(1, {run(u"w"), s, after});
  expectEdit(
      [&] {
        caretAt(s->second->firstText(), 0);
        cursor().deleteBackward();
      },
      "ab\nwz");
  // Ctrl+K deletes back to the start of the caret's phrase, constructs included.
  scene->commandStack().undo();
  expectEdit(
      [&] {
        caretAt(after, 1);
        cursor().deleteToItemStart();
      },
      "ab\n");
}

TEST_F(Structure, ReturnInASlotMakesAPileAndBackspaceUndoesIt) {
  auto s = stack(u"cd", u"ef");
  setLine(0, {run(u"ab"), s, run(u"gh")});
  auto cd = s->first->firstText();
  expectEdit(
      [&] {
        caretAt(cd, 1);
        cursor().insertLineBreak();
      },
      "ab[{c/d}|ef]gh");
  auto pile = std::dynamic_pointer_cast<EquationConstruct::Pile>(s->first->firstText()->nextConstruct());
  ASSERT_TRUE(pile);
  EXPECT_EQ(pile->horizontalAlignment, 2);
  EXPECT_EQ(where(), "d:0");
  // Backspace at the start of the second row joins the rows and the slot is plain again.
  expectEdit([&] { cursor().deleteBackward(); }, "ab[cd|ef]gh");
  scene->commandStack().undo();
  // A conversion back does nothing while the pile has two rows.
  auto back = Command::makeConvertPileToSlotCommand(cursor().activePosition());
  back->redo();
  EXPECT_EQ(document(), "ab[{c/d}|ef]gh");
}

TEST_F(Structure, ANestedPilesRowMenuAddsAndDeletesRowsWithUndo) {
  auto s = stack(u"x", u"y");
  setLine(0, {run(u""), s, run(u"")});
  caretAt(s->first->firstText(), 1);
  Command::makeConvertSlotToPileCommand(cursor().activePosition())->redo();
  auto pile = std::dynamic_pointer_cast<EquationConstruct::Pile>(s->first->firstText()->nextConstruct());
  ASSERT_TRUE(pile);
  auto labels = [](const Menu& m) {
    std::vector<std::string> out;
    for (auto& item : m.items)
      out.push_back(item->label);
    return out;
  };
  Menu one("Menu");
  pile->row(0)->populateMenu(one);
  EXPECT_EQ(labels(one), (std::vector<std::string>{"", "Create row below", "Create row above"}));
  one.items[1]->action(*one.items[1]);
  one.items[1]->action(*one.items[1]);
  ASSERT_EQ(pile->rowCount, 3);
  pile->row(1)->firstText()->insertText(u"m", 0);
  Menu three("Menu");
  pile->row(2)->populateMenu(three);
  ASSERT_EQ(labels(three).back(), "Delete row");
  three.items[2]->action(*three.items[2]);  // above the third row
  EXPECT_EQ(document(), "[{x/m//}|y]");
  scene->commandStack().undo();
  EXPECT_EQ(document(), "[{x/m/}|y]");
  auto middle = pile->row(1);
  Menu del("Menu");
  middle->populateMenu(del);
  del.items[3]->action(*del.items[3]);
  EXPECT_EQ(document(), "[{x/}|y]");
  scene->commandStack().undo();
  EXPECT_EQ(pile->row(1), middle);
  EXPECT_EQ(document(), "[{x/m/}|y]");
  // The document's lines offer nothing.
  Menu none("Menu");
  line(0)->populateMenu(none);
  EXPECT_TRUE(none.items.empty());
}

TEST_F(Structure, RangesInsideAPhraseAndOverRows) {
  auto ab = run(u"ab");
  auto gh = run(u"gh");
  auto s = stack(u"cd", u"ef");
  setLine(0, {ab, s, gh});
  setLine(1, {run(u"ij")});
  // From the end of a run to the start of the last: empty edges, the construct whole.
  EquationModel::View out;
  ASSERT_TRUE(rangeToModel(textCursorAtEnd(ab), textCursorAtStart(gh), out));
  ASSERT_EQ(out.view_type(), EquationModel::ViewType_SubPhrase);
  EquationModel::SubPhrase phrase;
  ASSERT_TRUE(out.content().UnpackTo(&phrase));
  ASSERT_EQ(phrase.child_size(), 3);
  EXPECT_EQ(phrase.child(1).view_type(), EquationModel::ViewType_Binomial);
  EXPECT_FALSE(rangeToModel(textCursorAtStart(gh), textCursorAtEnd(ab), out));  // wrong order
  // One end in a slot, the other on the line: no range.
  EXPECT_FALSE(rangeToModel(textCursorAtStart(ab), textCursorAtEnd(s->first->firstText()), out));
  // The selection's copy: the run tail, the construct, the run head.
  select(gh, 1, ab, 1);
  ASSERT_TRUE(cursor().selectionToModel(out));
  ASSERT_TRUE(out.content().UnpackTo(&phrase));
  ASSERT_EQ(phrase.child_size(), 3);
  EquationModel::Text head;
  ASSERT_TRUE(phrase.child(2).content().UnpackTo(&head));
  EXPECT_EQ(head.fragmentlist(0).content(), "g");
  // Over rows: the pile's settings travel with the lines.
  scene->rootPile->horizontalAlignment = 7;
  ASSERT_TRUE(rangeToModel(textCursorAtEnd(gh), textCursorAtStart(line(1)->firstText()), out));
  EquationModel::LineList list;
  ASSERT_TRUE(out.content().UnpackTo(&list));
  EXPECT_EQ(list.line_size(), 2);
  EXPECT_TRUE(list.ispile());
  EXPECT_EQ(list.horizontalalignment(), EquationModel::Centered);
  EXPECT_TRUE(list.has_attribute());
}

TEST_F(Structure, ASelectionContainsItsPoints) {
  auto ab = run(u"abcd");
  setLine(0, {ab});
  setLine(1, {run(u"efgh")});
  auto ef = line(1)->firstText();
  select(ab, 1, ef, 2);
  auto [ax, ay] = ab->origin();
  auto [ex, ey] = ef->origin();
  const double firstX = ax + textCursorAtStart(ab).caretX() + ab->xAfter(0, 1);
  const double gap = (ay + ab->ascent + ab->descent + ey) / 2;
  EXPECT_TRUE(cursor().selectionContainsPoint({-100, gap}));  // between the rows, at any x
  EXPECT_FALSE(cursor().selectionContainsPoint({firstX, ay + 1}));  // exactly at the first caret
  EXPECT_TRUE(cursor().selectionContainsPoint({firstX + 1, ay + 1}));
  EXPECT_TRUE(cursor().selectionContainsPoint({ex + 1, ey + 1}));
  EXPECT_FALSE(cursor().selectionContainsPoint({ex + ef->width, ey + 1}));
  EXPECT_FALSE(cursor().selectionContainsPoint({ax, ey + 100}));
  // Within one run both caret edges are inside.
  select(ab, 1, ab, 3);
  EXPECT_TRUE(cursor().selectionContainsPoint({firstX, ay + 1}));
  EXPECT_TRUE(cursor().selectionContainsPoint({ax + ab->xAfter(0, 3), ay + 1}));
  EXPECT_FALSE(cursor().selectionContainsPoint({ax + ab->xAfter(0, 4), ay + 1}));
  caretAt(ab, 1);
  EXPECT_FALSE(cursor().selectionContainsPoint({firstX, ay + 1}));
}

TEST_F(Structure, PastedLinesGiveAOneRowPileTheirSettingsUntilUndo) {
  auto model = std::make_shared<EquationModel::LineList>();
  model->set_ispile(true);
  model->set_horizontalalignment(EquationModel::RightJustification);
  model->set_nudgex(3);
  std::vector<std::shared_ptr<SubPhrase>> rows{slot(u"p"), slot(u"q")};
  auto pile = scene->rootPile;
  const uint8_t before = pile->horizontalAlignment;
  auto insert = Command::makeInsertMultilineCommand(cursor().activePosition(), rows, model);
  ASSERT_TRUE(insert);
  insert->redo();
  EXPECT_EQ(document(), "p\nq");
  EXPECT_EQ(pile->horizontalAlignment, EquationModel::RightJustification);
  EXPECT_EQ(pile->nudgeX, 3);
  insert->undo();
  EXPECT_EQ(document(), "");
  EXPECT_EQ(pile->horizontalAlignment, before);
  EXPECT_EQ(pile->nudgeX, 0);
  // A pile with two rows keeps its own.
  cursor().insertLineBreak();
  auto again = Command::makeInsertMultilineCommand(cursor().activePosition(), {slot(u"r"), slot(u"s")}, model);
  again->redo();
  EXPECT_EQ(pile->horizontalAlignment, before);
}

}  // namespace

namespace {

// The same edits with a real fraction: its copy pastes back as a fraction,
// and every edit is undone to the same bytes.
class FractionEdits : public vnav_test::ConstructTest {
protected:
  std::shared_ptr<EquationConstruct::Fraction> fraction(const std::u16string& top, const std::u16string& bottom) {
    return EquationConstruct::Fraction::create(scene, TypesetScene::defaultAttribute(), slot(top), slot(bottom),
                                               EquationModel::Fraction());
  }
  std::string shape() const {
    std::string out;
    for (int i = 0; i < scene->rootPile->rowCount; ++i) {
      out += i ? "\n" : "";
      for (auto t = line(i)->firstText(); t;) {
        for (char16_t ch : t->plainText())
          out += static_cast<char>(ch);
        auto c = t->nextConstruct();
        if (!c)
          break;
        if (auto f = std::dynamic_pointer_cast<EquationConstruct::Fraction>(c))
          out += "(" + read(*f->numerator()) + "/" + read(*f->denominator()) + ")";
        else
          out += "[?]";
        t = c->nextText();
      }
    }
    return out;
  }
};

TEST_F(FractionEdits, CopyPasteLineBreaksAndDeletionsKeepTheFraction) {
  auto ab = run(u"ab");
  auto gh = run(u"gh");
  auto f = fraction(u"1", u"2");
  ASSERT_TRUE(f);
  setLine(0, {ab, f, gh});
  // Moves: into the numerator, down to the denominator, out after it.
  caretAt(ab, 2);
  cursor().moveRight();
  EXPECT_EQ(caretRun(), f->numerator()->firstText());
  cursor().moveDown();
  EXPECT_EQ(caretRun(), f->denominator()->firstText());
  cursor().nextSlot();
  EXPECT_EQ(caretRun(), gh);
  // Copy "b(1/2)g" and paste it at the end.
  caretAt(ab, 1);
  TextCursor end = makeTextCursor(gh);
  end.setPosition(1, false);
  cursor().setActive(end);
  EquationModel::View copied;
  ASSERT_TRUE(cursor().selectionToModel(copied));
  caretAt(gh, 2);
  const std::string before = bytes();
  ASSERT_TRUE(cursor().insertModel(copied));
  EXPECT_EQ(shape(), "ab(1/2)ghb(1/2)g");
  const std::string pasted = bytes();
  scene->commandStack().undo();
  EXPECT_EQ(bytes(), before);
  scene->commandStack().redo();
  EXPECT_EQ(bytes(), pasted);
  // Return before the first fraction, then delete across the two lines.
  caretAt(ab, 1);
  cursor().insertLineBreak();
  EXPECT_EQ(shape(), "a\nb(1/2)ghb(1/2)g");
  const std::string split = bytes();
  TextCursor start = makeTextCursor(line(0)->firstText());
  cursor().setPosition(start);
  cursor().setActive(textCursorAtEnd(line(1)->lastText()));
  cursor().deleteBackward();
  EXPECT_EQ(shape(), "");
  scene->commandStack().undo();
  EXPECT_EQ(bytes(), split);
  // Return in the numerator: a pile there, one step, undone to the same bytes.
  caretAt(f->numerator()->firstText(), 1);
  cursor().insertLineBreak();
  EXPECT_EQ(shape(), "a\nb({1/}/2)ghb(1/2)g");
  scene->commandStack().undo();
  EXPECT_EQ(bytes(), split);
}

}  // namespace

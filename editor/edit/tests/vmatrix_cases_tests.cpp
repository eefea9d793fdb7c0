// Cases: loaded from native data (and pasted), the brace and the two
// centred columns, rows added and deleted from the menu with undo, the
// caret's moves and the view-state record.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include "editor/construct/Cases.h"
#include "editor/construct/ConstructReaders.h"
#include "editor/edit/tests/vroot_fixture.h"
#include "editor/view/Menu.h"
#include "editor/view/ViewStateReader.h"

namespace {

using namespace EquationConstruct;
using vroot_test::ConstructTest;

constexpr double kTolerance = 1e-6;

// These helpers build a message, load it through readConstruct, and turn cells, menu entries and
// the caret's place into values that a check can compare.
class CasesTest : public ConstructTest {
protected:
  // The fixture: |x| as two rows, "x" if "x≥0", "−x" otherwise.
  EquationModel::Cases fixture(const std::string& glyphName = "123") const {
    // Children go in row by row, value before condition, so cell i stands in row i / 2 and column
    // i % 2; cell 3, "otherwise", is row 1, column 1.
    EquationModel::Cases m;
    for (const char16_t* s : {u"x", u"x\u22650", u"\u2212x", u"otherwise"})
      *m.add_child() = makePhraseModel({makeTextModel(*scene, s, TypesetScene::defaultAttribute())});
    m.set_left_glyph_name(glyphName);
    *m.mutable_attribute() = TextAttribute::toModel(*scene, TypesetScene::defaultAttribute());
    return m;
  }
  static EquationModel::View node(const EquationModel::Cases& m) {
    EquationModel::View v;
    v.set_view_type(EquationModel::ViewType_Cases);
    v.mutable_content()->PackFrom(m);
    return v;
  }
  std::shared_ptr<Cases> load(const EquationModel::Cases& m) const {
    return std::dynamic_pointer_cast<Cases>(readConstruct(scene, node(m)));
  }
  // Uses EXPECT rather than ASSERT because a fatal assertion cannot stand in a function that
  // returns a value; callers assert the pointer themselves before using it.
  std::shared_ptr<Cases> placed() {
    auto c = load(fixture());
    EXPECT_TRUE(c);
    if (c)
      append({c, makeRun(u"")});
    return c;
  }
  // Joins the first text of each cell with commas and turns non-ASCII characters into '#', so the
  // fixture reads "x,x#0,#x,otherwise" and a row of two empty cells in the middle shows as ",,,"
  // between its neighbours.
  static std::string cells(const Cases& c) {
    std::string out;
    for (auto& cell : c.slotPhrases()) {
      if (!out.empty())
        out += ',';
      for (char16_t ch : cell->firstText()->plainText())
        out += ch < 128 ? char(ch) : '#';
    }
    return out;
  }
  static Menu menuOf(Cases& c, int cell) {
    Menu menu("Menu");
    c.populateMenu(menu, *c.slotPhrases()[size_t(cell)]);
    return menu;
  }
  // Runs the first entry with this label and returns at once; reaching the end of the loop means
  // that no entry matched, which fails the test.
  static void pick(const Menu& menu, const std::string& label) {
    for (auto& item : menu.items)
      if (item->label == label)
        return item->action(*item);
    ADD_FAILURE() << "no entry " << label;
  }
  // Null when the caret's position has no text to lock; otherwise the phrase holding that text,
  // which can be compared by pointer with a cell.
  std::shared_ptr<SubPhrase> caretCell() const {
    auto t = cursor().activePosition().lockText();
    return t ? t->enclosingPhrase() : nullptr;
  }
};

TEST_F(CasesTest, TheBraceSpansTheRowsAndEachColumnIsCentred) {
  auto c = placed();
  ASSERT_TRUE(c);
  ASSERT_EQ(c->rowCount(), 2);
  const auto cell = c->slotPhrases();
  const double p = c->layoutPointSize;
  // Values centred in the value column, conditions in theirs after the gap.
  const double w1 = std::max(cell[0]->width, cell[2]->width);
  const double w2 = std::max(cell[1]->width, cell[3]->width);
  EXPECT_NEAR(c->valueColumnWidth, w1, kTolerance);
  for (int r = 0; r < 2; ++r) {
    EXPECT_NEAR(cell[2 * r]->x, c->braceWidth + (w1 - cell[2 * r]->width) / 2, kTolerance);
    // The gap between the columns grows with the point size: it is 3 / 11 of it, so 6 at size 22.
    EXPECT_NEAR(cell[2 * r + 1]->x, c->braceWidth + w1 + 3 * p / 11 + (w2 - cell[2 * r + 1]->width) / 2,
                kTolerance);
    // Value and condition share a baseline.
    EXPECT_NEAR(cell[2 * r]->y + cell[2 * r]->ascent, cell[2 * r + 1]->y + cell[2 * r + 1]->ascent, kTolerance);
  }
  EXPECT_NEAR(c->width, c->braceWidth + w1 + 3 * p / 11 + w2, kTolerance);
  EXPECT_GT(c->braceWidth, 0);
  // The brace reaches the rows' height and the rows are centred in it.
  const double top = std::min(cell[0]->y + cell[0]->ascent - std::max(cell[0]->ascent, cell[1]->ascent), 1e9);
  // Row 1's baseline plus its deeper descent; with the top taken from row 0 in the same way,
  // bottom - top is the height of the rows alone.
  const double bottom = cell[2]->y + cell[2]->ascent + std::max(cell[2]->descent, cell[3]->descent);
  EXPECT_GE(c->ascent + c->descent + 1e-3, bottom - top);
  // Height that the brace has beyond the rows is split evenly: a brace 10 taller than the rows
  // puts the first row's top at 5.
  EXPECT_NEAR(top, (c->ascent + c->descent - (bottom - top)) / 2, 1e-3);
  ASSERT_FALSE(c->glyphRun.glyphs.empty());
}

TEST_F(CasesTest, SavingWritesTheBraceCodeAndAnyGlyphNameLoadsTheBrace) {
  // This is not the name that saving writes; the loaded construct still has '{' and later saves
  // "123", the decimal code of that character.
  auto odd = load(fixture("parenleft"));
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->braceCode, u'{');
  EquationModel::View saved;
  odd->toModel(saved);
  EXPECT_EQ(saved.view_type(), EquationModel::ViewType_Cases);
  EquationModel::Cases back;
  ASSERT_TRUE(saved.content().UnpackTo(&back));
  EXPECT_EQ(back.left_glyph_name(), "123");
  EXPECT_EQ(back.child_size(), 4);
  // Round trip: the same bytes again.
  auto again = load(back);
  ASSERT_TRUE(again);
  EquationModel::View twice;
  again->toModel(twice);
  // Compares the second save with the first, not with the fixture, whose glyph name was replaced
  // on the way.
  EXPECT_EQ(twice.SerializeAsString(), saved.SerializeAsString());
}

TEST_F(CasesTest, CellsThatDoNotPairUpAreRepairedIntoWholeRows) {
  const struct {
    // An odd count gains one cell to finish its row, 3 becoming 4, and an empty message still gets
    // one whole row.
    int given, made;
  } cases[] = {{3, 4}, {1, 2}, {0, 2}, {5, 6}, {4, 4}};
  for (auto t : cases) {
    SCOPED_TRACE(t.given);
    EquationModel::Cases m;
    for (int i = 0; i < t.given; ++i)
      *m.add_child() = makePhraseModel({makeTextModel(*scene, u"v", TypesetScene::defaultAttribute())});
    auto c = load(m);
    ASSERT_TRUE(c);
    EXPECT_EQ(int(c->slotPhrases().size()), t.made);
  }
  // The construct itself takes only pairs.
  TextAttribute a = TypesetScene::defaultAttribute();
  // Repair is the reader's part: create returns null for an odd count, for no cells and for a null
  // cell.
  EXPECT_FALSE(Cases::create(scene, a, {slotOf(u"a", false)}));
  EXPECT_FALSE(Cases::create(scene, a, {}));
  EXPECT_FALSE(Cases::create(scene, a, {slotOf(u"a", false), nullptr}));
}

TEST_F(CasesTest, RowsAreAddedAndDeletedFromTheMenuWithUndo) {
  auto c = placed();
  ASSERT_TRUE(c);
  // "Create row above" on a condition cell inserts above that cell's row.
  pick(menuOf(*c, 3), "Conditional Value: Create row above");
  EXPECT_EQ(cells(*c), "x,x#0,,,#x,otherwise");
  auto added = c->slotPhrases()[2];
  scene->commandStack().undo();
  EXPECT_EQ(cells(*c), "x,x#0,#x,otherwise");
  scene->commandStack().redo();
  EXPECT_EQ(c->slotPhrases()[2], added) << "redo re-inserts the same phrases";
  // Back to two rows, so the next insertion starts from the same grid; below row 0 is the same
  // place as above row 1, hence the same expected string.
  scene->commandStack().undo();
  pick(menuOf(*c, 0), "Conditional Value: Create row below");
  EXPECT_EQ(cells(*c), "x,x#0,,,#x,otherwise");
  // Insertion shifts the later cells, so their stored indexes have to be renumbered to match their
  // places in the list.
  for (size_t i = 0; i < c->slotPhrases().size(); ++i)
    EXPECT_EQ(c->slotPhrases()[i]->slotIndex, i);
  scene->commandStack().undo();
  // Deleting a row and undoing brings back the same cells with their text;
  // a caret in the deleted row moves to the row above, same column.
  auto second = c->slotPhrases()[2];
  cursor().setPosition(textCursorAtEnd(c->slotPhrases()[3]->lastText()));
  pick(menuOf(*c, 2), "Conditional Value: Delete row");
  EXPECT_EQ(cells(*c), "x,x#0");
  EXPECT_EQ(caretCell(), c->slotPhrases()[1]);
  scene->commandStack().undo();
  EXPECT_EQ(cells(*c), "x,x#0,#x,otherwise");
  // Compared by pointer: undo must put back the same phrase, not a new one with equal text.
  EXPECT_EQ(c->slotPhrases()[2], second);
}

TEST_F(CasesTest, TheLastRowIsNeverDeleted) {
  auto c = placed();
  ASSERT_TRUE(c);
  pick(menuOf(*c, 1), "Conditional Value: Delete row");
  ASSERT_EQ(c->rowCount(), 1);
  Menu menu = menuOf(*c, 0);
  std::vector<std::string> labels;
  for (auto& item : menu.items)
    labels.push_back(item->label);
  EXPECT_EQ(labels, (std::vector<std::string>{"", "Conditional Value: Create row below",
                                              "Conditional Value: Create row above"}));
  // Taken after the deletion above, so it includes that step; the refused deletions below must add
  // none.
  const size_t undo = scene->commandStack().undoCount();
  c->deleteRow();
  EXPECT_FALSE(c->removeRow(0));
  EXPECT_EQ(c->rowCount(), 1);
  EXPECT_EQ(scene->commandStack().undoCount(), undo);
}

TEST_F(CasesTest, PastedCasesTakeTypingAndTheCaretMovesByRowsAndColumns) {
  // Paste of native data goes through the cursor's model insertion.
  ASSERT_TRUE(cursor().insertModel(makePhraseModelView(
      {makeTextModel(*scene, u"f=", TypesetScene::defaultAttribute()), node(fixture()),
       makeTextModel(*scene, u"", TypesetScene::defaultAttribute())})));
  auto c = std::dynamic_pointer_cast<Cases>(firstText()->nextConstruct());
  ASSERT_TRUE(c);
  const auto cell = c->slotPhrases();
  cursor().setPosition(textCursorAtEnd(cell[0]->lastText()));
  type(u"1");
  cursor().setPosition(textCursorAtEnd(cell[3]->lastText()));
  type(u"!");
  EXPECT_EQ(cells(*c), "x1,x#0,#x,otherwise!");
  // Right from the value's end enters its condition; down keeps the column.
  cursor().setPosition(textCursorAtEnd(cell[0]->lastText()));
  cursor().moveRight();
  EXPECT_EQ(caretCell(), cell[1]);
  cursor().moveDown();
  EXPECT_EQ(caretCell(), cell[3]);
  cursor().moveUp();
  EXPECT_EQ(caretCell(), cell[1]);
  cursor().moveUp();
  EXPECT_EQ(cursor().activePosition().lockText(), c->previousText());
  // Leaving downwards from the last row gives the construct's next sibling, the counterpart of the
  // way up from row 0.
  EXPECT_EQ(c->positionBelowSlot(*cell[2], 0), c->nextSibling());
}

TEST_F(CasesTest, ViewStateRecordReadsBackWithTheBraceAndEveryCell) {
  auto c = placed();
  ASSERT_TRUE(c);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  std::string error;
  auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  // Points into the records owned by doc, so it is valid only while doc lives.
  const ViewStateRecord* found = nullptr;
  for (auto& row : doc->root.children)
    for (auto& v : row.children)
      if (v.kind == 7)
        found = &v;
  ASSERT_TRUE(found);
  EXPECT_FLOAT_EQ(found->leftFenceWidth, c->braceWidth);
  EXPECT_EQ(found->glyphRuns.size(), 1u);
  EXPECT_EQ(found->children.size(), 4u);
}

}  // namespace

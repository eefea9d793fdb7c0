// The Pile: rows stacked with a gap of 1/11 of its point size, aligned, and
// the root's layout reported to the scene.
#include <gtest/gtest.h>

#include "editor/edit/tests/vroot_fixture.h"
#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Menu.h"

namespace {

using vtree_test::SceneTest;

// Rows are built directly through the scene's factories, so these tests check stacking and
// alignment with no edits involved.
class PileLayout : public SceneTest {
protected:
  std::shared_ptr<SubPhrase> rowOf(const std::u16string& s) {
    return SubPhrase::create(scene, TypesetScene::defaultAttribute(), {makeRun(s)});
  }
  std::shared_ptr<EquationConstruct::Pile> pileOf(std::vector<std::shared_ptr<SubPhrase>> rows, int alignment) {
    TextAttribute a = TypesetScene::defaultAttribute();
    // An explicit size of 11 points turns the gap of 1/11 into exactly 1, so the expected heights
    // below can add a plain 1.
    a.setSizeInfo(SizeInfo{0, 0, 11, true});
    EquationModel::Pile settings;
    // The cast lets a test pass a raw number, including 0, which the created pile replaces by 2.
    settings.set_horizontalalignment(static_cast<EquationModel::HorizontalAlignment>(alignment));
    // The count is taken before the move: the order in which arguments are evaluated is
    // unspecified, and a moved-from vector could already report 0 rows.
    const auto n = static_cast<uint8_t>(rows.size());
    return EquationConstruct::Pile::create(scene, a, std::move(rows), n, settings);
  }
};

TEST_F(PileLayout, RowsStackWithTheGap) {
  auto r1 = rowOf(u"a"), r2 = rowOf(u"b");
  auto pile = pileOf({r1, r2}, 1);
  ASSERT_TRUE(pile);
  const double h1 = r1->ascent + r1->descent, h2 = r2->ascent + r2->descent;
  EXPECT_DOUBLE_EQ(pile->ascent + pile->descent, h1 + h2 + 1);
  // The pile is centred on its baseline, so its height h1 + h2 + 1 splits into two equal halves.
  EXPECT_DOUBLE_EQ(pile->ascent, pile->descent);
  EXPECT_DOUBLE_EQ(r2->y, h1 + 1);
  EXPECT_EQ(r2->slotIndex, 1);
  EXPECT_FALSE(r1->isLine());  // not the document's root

  // One null row makes the whole creation fail, even beside a valid row.
  EXPECT_FALSE(pileOf({r1, nullptr}, 1));
  EXPECT_EQ(pileOf({rowOf(u"x")}, 0)->horizontalAlignment, 2);  // unknown alignments centre
}

TEST_F(PileLayout, RelationAlignmentPutsTheSignsAtOneX) {
  auto r1 = rowOf(u"x=1"), r2 = rowOf(u"10<y");
  auto pile = pileOf({r1, r2}, 4);
  ASSERT_TRUE(pile);
  double eq = 0, lt = 0;
  ASSERT_TRUE(r1->firstOccurrenceX(u"=", eq));
  ASSERT_TRUE(r2->firstOccurrenceX(u"<", lt));
  // firstOccurrenceX measures inside its row, so the row's own x is added to compare both signs in
  // the pile's coordinates. One sign follows one character and the other two, so the row offsets
  // have to make up the difference.
  EXPECT_DOUBLE_EQ(r1->x + eq, r2->x + lt);
}

TEST_F(PileLayout, TheRootIsTheDocument) {
  EXPECT_TRUE(scene->rootPile->documentRoot);
  EXPECT_TRUE(line()->isLine());
  EXPECT_EQ(line()->enclosingLinePhrase(), line());
  const int before = scene->refreshCount;
  type(u"x");
  EXPECT_GT(scene->refreshCount, before);
  // With a single row there is nothing wider to align against, so the root is as wide as its line.
  EXPECT_DOUBLE_EQ(scene->rootPile->width, line()->width);
}

class PileMenu : public vroot_test::ConstructTest {
protected:
  // Fills a fresh menu for the given row and runs the first entry whose label matches, while that
  // menu is still alive. A missing label is recorded as a failure, but the calling test goes on.
  static void pick(EquationConstruct::Pile& pile, int row, const std::string& label) {
    Menu menu("Menu");
    pile.populateMenu(menu, *pile.row(row));
    for (auto& item : menu.items)
      if (item->label == label)
        return item->action(*item);
    ADD_FAILURE() << "no entry " << label;
  }
  std::shared_ptr<SubPhrase> caretRow() const {
    auto t = cursor().activePosition().lockText();
    return t ? t->enclosingPhrase() : nullptr;
  }
};

TEST_F(PileMenu, ACaretInARemovedRowMovesToARowThatStays) {
  auto top = slotOf(u"a", false), middle = slotOf(u"bc", false), bottom = slotOf(u"d", false);
  auto pile = EquationConstruct::Pile::create(scene, TypesetScene::defaultAttribute(), {top, middle, bottom}, 3,
                                              EquationModel::Pile());
  ASSERT_TRUE(pile);
  append({pile});

  // "Delete row" under the caret: typing then shows in the row that took its place.
  cursor().setPosition(textCursorAtEnd(middle->lastText()));
  pick(*pile, 1, "Delete row");
  ASSERT_EQ(pile->rowCount, 2);
  // Rows a, bc, d become a, d, so the row now at index 1 receives the caret. The "xd" below shows
  // that it lands at the start of that row.
  EXPECT_EQ(caretRow(), bottom);
  type(u"x");
  EXPECT_EQ(bottom->firstText()->plainText(), u"xd");
  // Two steps go back: first the typed x, then the row deletion, which brings back the same row
  // object with its text.
  scene->commandStack().undo();
  scene->commandStack().undo();
  ASSERT_EQ(pile->rowCount, 3);
  EXPECT_EQ(pile->row(1), middle);
  EXPECT_EQ(middle->firstText()->plainText(), u"bc");

  // The last row removed: the caret goes up to the new last row.
  cursor().setPosition(textCursorAtEnd(bottom->lastText()));
  pick(*pile, 2, "Delete row");
  EXPECT_EQ(caretRow(), middle);

  // Undoing "Create row below" with the caret in the new row.
  pick(*pile, 0, "Create row below");
  auto added = pile->row(1);
  cursor().setPosition(textCursorAtStart(added->firstText()));
  scene->commandStack().undo();
  // The rows were a, new, bc. Undo takes the new one out, and the caret moves to bc, which is at
  // index 1 again.
  EXPECT_EQ(caretRow(), pile->row(1));
  EXPECT_EQ(pile->rowCount, 2);
}

}  // namespace

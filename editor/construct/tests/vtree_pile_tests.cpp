// The Pile: rows stacked with a gap of 1/11 of its point size, aligned, and
// the root's layout reported to the scene.
#include <gtest/gtest.h>

#include "editor/view/tests/vtree_scene_fixture.h"

namespace {

using vtree_test::SceneTest;

// Makes rows of one run each and piles of size 11, for which the gap of 1/11 comes out as exactly
// 1.
class PileLayout : public SceneTest {
protected:
  std::shared_ptr<SubPhrase> rowOf(const std::u16string& s) {
    return SubPhrase::create(scene, TypesetScene::defaultAttribute(), {makeRun(s)});
  }
  std::shared_ptr<EquationConstruct::Pile> pileOf(std::vector<std::shared_ptr<SubPhrase>> rows, int alignment) {
    TextAttribute a = TypesetScene::defaultAttribute();
    a.setSizeInfo(SizeInfo{0, 0, 11, true});
    EquationModel::Pile settings;
    // The cast lets a test pass a raw number, even one like 0 that the pile is expected to replace
    // with 2.
    settings.set_horizontalalignment(static_cast<EquationModel::HorizontalAlignment>(alignment));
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
  // Equal ascent and descent put the baseline at half the pile's height.
  EXPECT_DOUBLE_EQ(pile->ascent, pile->descent);
  EXPECT_DOUBLE_EQ(r2->y, h1 + 1);
  EXPECT_EQ(r2->slotIndex, 1);
  EXPECT_FALSE(r1->isLine());  // not the document's root

  // One null row is enough for the pile to be refused.
  EXPECT_FALSE(pileOf({r1, nullptr}, 1));
  EXPECT_EQ(pileOf({rowOf(u"x")}, 0)->horizontalAlignment, 2);  // unknown alignments centre
}

TEST_F(PileLayout, RelationAlignmentPutsTheSignsAtOneX) {
  // The signs stand after one character and after two, so they can only line up if the rows are
  // shifted against each other.
  auto r1 = rowOf(u"x=1"), r2 = rowOf(u"10<y");
  auto pile = pileOf({r1, r2}, 4);
  ASSERT_TRUE(pile);
  double eq = 0, lt = 0;
  ASSERT_TRUE(r1->firstOccurrenceX(u"=", eq));
  ASSERT_TRUE(r2->firstOccurrenceX(u"<", lt));
  // The x found is relative to its row, so the row's own x is added before comparing.
  EXPECT_DOUBLE_EQ(r1->x + eq, r2->x + lt);
}

TEST_F(PileLayout, TheRootIsTheDocument) {
  EXPECT_TRUE(scene->rootPile->documentRoot);
  EXPECT_TRUE(line()->isLine());
  EXPECT_EQ(line()->enclosingLinePhrase(), line());
  // Counted just before typing, so earlier refreshes cannot satisfy the check.
  const int before = scene->refreshCount;
  type(u"x");
  EXPECT_GT(scene->refreshCount, before);
  EXPECT_DOUBLE_EQ(scene->rootPile->width, line()->width);
}

}  // namespace

/*
 * Checks greedy line breaking on rows of plain struts, whose small widths can be added up by hand.
 * The tests build rows with their permitted break positions, run them through the breaker with a
 * maximum width and look at the lines that come back. A broken box stacks its lines with an
 * interline strut between neighbours, so the lines sit at even child indices. The error flag stays
 * in a helper local to the test, so one check at the end covers the runs before it.
 */
#include <gtest/gtest.h>

#include "tex/core/breaker/LineBreaker.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"

using view::HorizontalView;

namespace {

// A break position n lets a line end before child n: with four children, 2 divides them two and
// two.
std::shared_ptr<HorizontalView> row(std::initializer_list<float> widths, std::vector<int32_t> breaks) {
  auto r = std::make_shared<HorizontalView>();
  for (float w : widths) r->add(std::make_shared<view::StrutView>(w, 1, 0, 0));
  r->breakPositions = std::move(breaks);
  return r;
}

// Widths of the lines of a broken box (interline struts left out).
std::vector<float> lineWidths(const view::View& v) {
  std::vector<float> out;
  for (size_t i = 0; i < v.children.size(); i += 2) out.push_back(v.children[i]->width);
  return out;
}

struct Breaking {
  bool error = false;
  std::string message;
  std::shared_ptr<view::View> run(const std::shared_ptr<view::View>& box, float maxWidth) {
    return tex::breakLines(box, maxWidth, 0.5f, error, message);
  }
};

}  // namespace

TEST(LineBreaking, NarrowOrUnbreakableBoxesComeBackUnchanged) {
  Breaking b;
  auto narrow = row({1, 1}, {1});
  // This compares shared pointers, so the very same object has to come back; an equal copy would
  // fail.
  EXPECT_EQ(b.run(narrow, 7), narrow);
  auto wide = row({3, 3, 3, 3}, {2});
  // A maximum width of 0 leaves the box whole, although it has a break position and is wider than
  // 0.
  EXPECT_EQ(b.run(wide, 0), wide);
  auto noBreaks = row({3, 3, 3, 3}, {});
  EXPECT_EQ(b.run(noBreaks, 7), noBreaks);
  auto strut = std::make_shared<view::StrutView>(100, 1, 0, 0);
  EXPECT_EQ(b.run(strut, 7), strut);
  EXPECT_FALSE(b.error);
}

TEST(LineBreaking, GreedyLinesAtBreakPositions) {
  Breaking b;
  // 3 + 3 = 6 fits in 7 and a third strut would make 9, so the first line ends at position 2.
  auto lines = b.run(row({3, 3, 3, 3}, {2, 3}), 7);
  ASSERT_TRUE(std::dynamic_pointer_cast<view::VerticalView>(lines));
  ASSERT_EQ(lines->children.size(), 3u);
  EXPECT_FLOAT_EQ(lines->children[1]->height, 0.5f);
  EXPECT_EQ(lineWidths(*lines), (std::vector<float>{6, 6}));

  // Only a later position: the first line overflows.
  auto late = b.run(row({3, 3, 3, 3}, {3}), 7);
  EXPECT_EQ(lineWidths(*late), (std::vector<float>{9, 3}));

  // Two struts make 4, a third would make 6 and pass 4.5, so seven struts give three pairs and one
  // left over.
  auto many = b.run(row({2, 2, 2, 2, 2, 2, 2}, {1, 2, 3, 4, 5, 6}), 4.5f);
  EXPECT_EQ(lineWidths(*many), (std::vector<float>{4, 4, 4, 2}));
  EXPECT_FALSE(b.error);
}

TEST(LineBreaking, BreakPositionZeroGivesNoEmptyLine) {
  Breaking b;
  auto lines = b.run(row({5, 5, 5}, {0, 1, 2}), 7);
  EXPECT_EQ(lineWidths(*lines), (std::vector<float>{5, 5, 5}));
  for (size_t i = 0; i < lines->children.size(); i += 2) EXPECT_FALSE(lines->children[i]->children.empty());
}

TEST(LineBreaking, NestedRowIsSplitAcrossLines) {
  Breaking b;
  auto inner = row({2, 2, 2}, {1, 2});
  auto outer = std::make_shared<HorizontalView>();
  outer->add(std::make_shared<view::StrutView>(3, 1, 0, 0));
  outer->add(inner);
  outer->add(std::make_shared<view::StrutView>(1, 1, 0, 0));
  // The whole row is 3 + 6 + 1 = 10 wide. After 3 + 2 = 5 another 2 would make 7, so the break
  // falls at position 1 of the inner row.
  auto lines = b.run(outer, 6);
  ASSERT_EQ(lines->children.size(), 3u);
  // First line: the outer first child and the inner first part.
  const auto& first = *lines->children[0];
  EXPECT_FLOAT_EQ(first.width, 5);
  ASSERT_EQ(first.children.size(), 2u);
  EXPECT_FLOAT_EQ(first.children[1]->width, 2);
  // Second line: the inner rest followed by what came after it.
  const auto& second = *lines->children[2];
  EXPECT_FLOAT_EQ(second.width, 5);
  ASSERT_EQ(second.children.size(), 2u);
  EXPECT_FLOAT_EQ(second.children[0]->width, 4);
  EXPECT_FLOAT_EQ(second.children[1]->width, 1);
  EXPECT_FALSE(b.error);
}

TEST(LineBreaking, ShiftedRowIsNeverSplit) {
  // A subscript such as the 29 of a_{29} breaks before or after, never inside.
  Breaking b;
  auto script = row({2, 2}, {1});
  script->shift = 1.5f;
  auto outer = std::make_shared<HorizontalView>();
  outer->add(std::make_shared<view::StrutView>(3, 1, 0, 0));
  outer->add(std::make_shared<view::StrutView>(1, 1, 0, 0));
  outer->add(script);
  outer->add(std::make_shared<view::StrutView>(1, 1, 0, 0));
  outer->breakPositions = {1, 3};
  // 3 + 1 + 4 = 8 passes 6, so the line ends at outer position 1 and the rest, 1 + 4 + 1, fills 6
  // exactly. A split inside the script would give 6 and 3 instead.
  auto lines = b.run(outer, 6);
  EXPECT_EQ(lineWidths(*lines), (std::vector<float>{3, 6}));
  EXPECT_FALSE(b.error);
}

TEST(LineBreaking, NullBoxIsAnError) {
  Breaking b;
  EXPECT_FALSE(tex::breakHorizontal(nullptr, 5, 1, b.error, b.message));
  EXPECT_TRUE(b.error);
}

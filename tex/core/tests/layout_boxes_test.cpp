/*
 * Checks how rows, columns, bars, lines and characters compute their sizes and draw themselves.
 * Struts with chosen width, height, depth and shift stand in for real content, so the expected
 * sizes can be worked out by hand. Drawing goes to a RecordingGraphics, which logs calls as text;
 * comparing that log checks coordinates, the order of calls and the restoring of state. Sizes are
 * kept up to date as children are added, so the order of the add calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tex/core/tests/layout_recording_graphics.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"

using layouttest::RecordingGraphics;
using view::HorizontalView;
using view::StrutView;
using view::VerticalView;

namespace {

std::shared_ptr<StrutView> strut(float w, float h = 0, float d = 0, float s = 0) {
  return std::make_shared<StrutView>(w, h, d, s);
}

std::vector<float> widths(const view::View& v) {
  std::vector<float> out;
  for (const auto& c : v.children) out.push_back(c->width);
  return out;
}

}  // namespace

TEST(Boxes, RowPaddedToWidthByAlignment) {
  struct Case {
    int8_t alignment;
    float target;
    std::vector<float> widths;
    float width;
  };
  // With 2 units to spare around a width of 3, alignments 2 and -1 put 1 on each side, 0 puts 2
  // after the content and 1 puts 2 before it. Alignment 3, a target below the content's width and
  // an infinite target add no padding.
  const Case cases[] = {
      {2, 5, {1, 3, 1}, 5}, {-1, 5, {1, 3, 1}, 5}, {0, 5, {3, 2}, 5}, {1, 5, {2, 3}, 5},
      {3, 5, {3}, 3},       {2, 2, {3}, 3},        {0, INFINITY, {3}, 3},
  };
  for (const auto& c : cases) {
    HorizontalView row(strut(3), c.target, c.alignment);
    EXPECT_EQ(widths(row), c.widths) << int(c.alignment) << " " << c.target;
    EXPECT_FLOAT_EQ(row.width, c.width);
  }
  // A null child gives an empty row, with no padding despite the target of 5.
  HorizontalView empty(nullptr, 5, 0);
  EXPECT_TRUE(empty.children.empty());
}

TEST(Boxes, RowSizeFromShiftedChildren) {
  HorizontalView row;
  // A positive shift lowers the child: height is 1 - 0.3 = 0.7 and depth is 0.2 + 0.3 = 0.5.
  row.add(strut(1, 1, 0.2f, 0.3f));
  EXPECT_FLOAT_EQ(row.height, 0.7f);
  EXPECT_FLOAT_EQ(row.depth, 0.5f);

  HorizontalView low;
  low.add(strut(1, 0.2f, 0, 0.5f));
  // Here 0.2 - 0.5 = -0.3. Starting the maximum from 0 instead of from the first child would lose
  // the negative height.
  EXPECT_FLOAT_EQ(low.height, -0.3f);  // the first child sets the size as it is
  low.add(strut(1, 1, 0, 0));
  EXPECT_FLOAT_EQ(low.height, 1);
  EXPECT_FLOAT_EQ(low.width, 2);

  // A null child is ignored. Index -1 adds the strut's width, 2 + 4 = 6, but leaves the child
  // count at 2.
  low.add(nullptr);
  low.add(-1, strut(4));  // sized but not stored
  EXPECT_EQ(low.children.size(), 2u);
  EXPECT_FLOAT_EQ(low.width, 6);
}

TEST(Boxes, ColumnExtentAndInsertAtTop) {
  VerticalView column;
  column.add(strut(1, 0, 0, -0.5f));
  column.add(strut(2, 0, 0, 0.2f));
  // In a column the shift moves a child sideways. The left edge is the smallest shift, -0.5, the
  // right edge the largest shift plus width, 0.2 + 2 = 2.2, and the width is their difference.
  EXPECT_FLOAT_EQ(column.leftmost, -0.5f);
  EXPECT_FLOAT_EQ(column.rightmost, 2.2f);
  EXPECT_FLOAT_EQ(column.width, 2.7f);

  VerticalView top;
  top.add(strut(1, 1, 0.5f));
  // Inserting at the top makes the new child's height the column's height. The total of 1.5 + 2.25
  // = 3.75 less that height of 2 leaves a depth of 1.75.
  top.add(0, strut(1, 2, 0.25f));
  EXPECT_FLOAT_EQ(top.height, 2);
  EXPECT_FLOAT_EQ(top.depth, 1.75f);

  // The 2 extra units are split evenly, 1 above and 1 below, so height and depth both grow from 1
  // to 2.
  VerticalView padded(strut(1, 1, 1), 2, 2);
  EXPECT_EQ(padded.children.size(), 3u);
  EXPECT_FLOAT_EQ(padded.height, 2);
  EXPECT_FLOAT_EQ(padded.depth, 2);

  VerticalView lines;
  lines.addWithInterline(strut(1, 1, 0), 0.5f);
  // The gap goes between lines and not before the first, hence three children and a total of 1 +
  // 0.5 + 1 = 2.5.
  lines.addWithInterline(strut(1, 1, 0), 0.5f);
  EXPECT_EQ(lines.children.size(), 3u);
  EXPECT_FLOAT_EQ(lines.children[1]->height, 0.5f);
  EXPECT_FLOAT_EQ(lines.height + lines.depth, 2.5f);
}

TEST(Boxes, SplitKeepsLaterBreakPositions) {
  HorizontalView row;
  for (int i = 0; i < 6; ++i) row.add(strut(static_cast<float>(i + 1)));
  row.breakPositions = {2, 4, 5};
  row.shift = 0.25f;

  // The head keeps indices 0 to 2 and the tail starts at 2 + 1 = 3. Break position 2 is used up by
  // the split; 4 and 5 are renumbered from the tail's start to 1 and 2.
  auto [head, tail] = row.split(2, 1);
  EXPECT_EQ(widths(*head), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(widths(*tail), (std::vector<float>{4, 5, 6}));
  EXPECT_EQ(tail->breakPositions, (std::vector<int32_t>{1, 2}));
  EXPECT_FLOAT_EQ(head->width, 6);
  EXPECT_EQ(tail->shift, 0.25f);

  // A second argument of 2 starts the tail at index 4, so the child of width 4 ends up in neither
  // half.
  auto [head2, tail2] = row.split(2, 2);
  EXPECT_EQ(widths(*head2), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(widths(*tail2), (std::vector<float>{5, 6}));
  EXPECT_EQ(tail2->breakPositions, (std::vector<int32_t>{1, 2}));
  // The children are shared, not copied.
  EXPECT_EQ(head2->children[0], row.children[0]);
}

TEST(Boxes, RowAndColumnDrawChildrenInPlace) {
  // A colour of 0 means the rule draws in the current colour, which is why no setColor comes
  // before its line.
  auto rule = std::make_shared<view::RuleView>(0.1f, 2, 0, 0u, false);
  HorizontalView row;
  row.add(strut(1));
  auto shifted = std::make_shared<view::RuleView>(0.1f, 3, 0, 0xFFFF0000u, true);
  shifted->shift = 0.5f;
  row.add(rule);
  row.add(shifted);
  RecordingGraphics g;
  // The rule's line runs through the middle of its thickness: 20 - 0.1 / 2 = 19.95. It starts at
  // 11, after the strut, and the shifted rule lies 0.5 lower at 20.45. Each rule then restores the
  // stroke and colour.
  row.draw(nullptr, g, 10, 20);
  const std::vector<std::string> expected = {
      "setStroke(0.1,0,0,0)", "drawLine(11,19.95,13,19.95)", "setStroke(1,0,1,2)", "setColor(ff000000)",
      "setColor(ffff0000)",   "setStroke(0.1,0,0,0)",        "drawLine(13,20.45,16,20.45)",
      "setStroke(1,0,1,2)",   "setColor(ff000000)"};
  EXPECT_EQ(g.calls, expected);

  VerticalView column;
  column.add(std::make_shared<view::RuleView>(1, 1, 0, 0u, true));
  auto second = std::make_shared<view::RuleView>(1, 2, 0, 0u, false);
  second->shift = 0.5f;
  column.add(second);
  RecordingGraphics g2;
  column.draw(nullptr, g2, 0, 0);
  // First child's baseline is the column's; the second sits one unit lower and 0.5 right.
  EXPECT_EQ(g2.calls[1], "drawLine(0,-0.5,1,-0.5)");
  EXPECT_EQ(g2.calls[5], "drawLine(0.5,0.5,2.5,0.5)");
}

TEST(Boxes, OverBarStacksRuleAboveChild) {
  view::OverBar bar(strut(2, 1, 0.5f), 0.2f, 0.1f);
  ASSERT_EQ(bar.children.size(), 4u);
  EXPECT_FLOAT_EQ(bar.children[1]->width, 2);
  // The first child alone sets the height, 0.1; the rule, the gap and the content below it make up
  // the depth.
  EXPECT_FLOAT_EQ(bar.height, 0.1f);
  EXPECT_FLOAT_EQ(bar.depth, 0.1f + 0.2f + 1 + 0.5f);
}

TEST(Boxes, LineViewRejectsIncompleteSegments) {
  bool error = false;
  std::string message;
  // Segments take four numbers each. Five numbers set the error and message, but the one complete
  // segment is kept and still drawn, offset by the draw position.
  view::LineView bad({0, 0, 1, 1, 2}, 0.1f, error, message);
  EXPECT_TRUE(error);
  EXPECT_EQ(message, "The vector not represent lines.");
  // The height is set by hand to make the translation visible: drawing moves up by it and back
  // down afterwards.
  bad.height = 1;
  RecordingGraphics g;
  bad.draw(nullptr, g, 1, 1);
  const std::vector<std::string> expected = {"setStrokeWidth(0.1)", "translate(0,-1)", "drawLine(1,1,2,2)",
                                             "translate(0,1)", "setStrokeWidth(1)"};
  EXPECT_EQ(g.calls, expected);
}

TEST(Boxes, CharViewScalesOnlyForSizeFactor) {
  auto metrics = std::make_shared<fontManager::Metrics>(fontManager::Metrics{0.5f, 0.7f, 0.1f, 0.05f, 1});
  view::CharView plain(fontManager::Char('x', nullptr, -1, metrics));
  EXPECT_FLOAT_EQ(plain.width, 0.5f);
  EXPECT_EQ(plain.lastFontId(), -1);
  RecordingGraphics g;
  plain.draw(nullptr, g, 2, 3);
  EXPECT_EQ(g.calls, (std::vector<std::string>{"translate(2,3)", "drawChar(120,0,0)", "translate(-2,-3)"}));

  // The metrics object is shared, so this must come after the first view has been drawn and
  // checked.
  metrics->size = 0.5f;
  view::CharView small(fontManager::Char('x', nullptr, 7, metrics));
  EXPECT_EQ(small.lastFontId(), 7);
  RecordingGraphics g2;
  small.draw(nullptr, g2, 0, 0);
  // The factor 0.5 is undone by scaling with 1 / 0.5 = 2 before translating back. The -0 in the
  // log comes from negating a zero coordinate.
  EXPECT_EQ(g2.calls, (std::vector<std::string>{"translate(0,0)", "scale(0.5,0.5)", "drawChar(120,0,0)",
                                                "scale(2,2)", "translate(-0,-0)"}));

  HorizontalView row;
  row.add(std::make_shared<view::CharView>(fontManager::Char('a', nullptr, 4, metrics)));
  row.add(strut(1));
  // The strut at the end does not hide the font id of the character before it.
  EXPECT_EQ(row.lastFontId(), 4);
  EXPECT_TRUE(row.children[1]->isSpace());
  EXPECT_FALSE(row.isSpace());
}

// One-column display blocks: multline, gather and gathered.

#include <cmath>

#include "element_test_support.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/element/Formula.h"
#include "tex/element/MultlineElement.h"
#include "tex/element/SpaceElements.h"

namespace {

// Lays out one-column blocks from placeholder boxes and measures where each line's content lands.
// The helpers build a grid with one cell per row, and each box has a width by which it can be
// found again inside its laid-out line. The first test covers lines stretched over a finite text
// width; the second covers the cases that fall back to an array-like column, and a null grid.
class Multline : public elementtest::Layout {
protected:
  static std::shared_ptr<core::ArrayFormula> lines(std::vector<element::ElementPtr> cells) {
    auto f = std::make_shared<core::ArrayFormula>();
    // Filling the rows directly bypasses the grid's own calls, so old rows are dropped first and
    // the row and column counts are set by hand below.
    f->rows.clear();
    for (auto& c : cells) f->rows.push_back({c});
    f->row = f->rows.size();
    f->column = 1;
    return f;
  }
  static element::ElementPtr box(float w, int8_t alignment = -1) {
    auto b = std::make_shared<element::PlaceholderElement>(w, 1, 0, 0);
    b->alignment = alignment;
    return b;
  }
  // Blank before the line's content (the child as wide as the content) within the text width.
  static float leftOf(const view::View& line, float contentWidth) {
    // Adds up the widths in front of the content. The result is -1 if no child matches, and a
    // blank as wide as the content would be mistaken for it, so the cases avoid equal widths.
    float left = 0;
    for (const auto& child : line.children) {
      if (std::fabs(child->width - contentWidth) < 1e-5f) return left;
      left += child->width;
    }
    return -1;
  }
  float ex() { auto e = env(); return tex::convertUnit(1, e); }
};

TEST_F(Multline, LinesAcrossTheTextWidth) {
  const float Q = 50;
  struct Case {
    int kind;
    std::vector<element::ElementPtr> cells;
    std::vector<float> lefts;
  };
  auto widthOf = [](const element::ElementPtr& e) {
    return e ? static_cast<element::PlaceholderElement&>(*e).width : 0.f;
  };
  // With a text width of 50, gather centres: (50 - 10) / 2 = 20, then 15 and 10. Multline puts its
  // first line at 0 and its last at 50 - 30 = 20; alignment 1 moves the middle line to the right
  // edge, 50 - 20 = 30.
  const Case cases[] = {
      {element::MultlineElement::kMultline, {box(10)}, {0}},
      {element::MultlineElement::kGather, {box(10), box(20), box(30)}, {20, 15, 10}},
      {element::MultlineElement::kMultline, {box(10), box(20, 1), box(30)}, {0, 30, 20}},
      {element::MultlineElement::kMultline, {box(10), nullptr, box(30)}, {0, 0, 20}},
  };
  for (const auto& c : cases) {
    element::MultlineElement m(lines(c.cells), c.kind, false);
    auto e = env();
    e.textWidth = Q;
    auto v = layOut(m, e);
    ASSERT_TRUE(v) << message;
    EXPECT_FLOAT_EQ(v->height, v->depth);
    // Gaps sit between the lines, so three lines give five children and line i is child 2 * i.
    ASSERT_EQ(v->children.size(), 2 * c.cells.size() - 1);
    for (size_t i = 0; i < c.lefts.size(); ++i) {
      const auto& line = v->children[2 * i];
      EXPECT_NEAR(line->width, Q, 1e-4);
      EXPECT_NEAR(leftOf(*line, widthOf(c.cells[i])), c.lefts[i], 1e-4) << c.kind << " line " << i;
    }
    if (c.cells.size() > 1) {
      EXPECT_NEAR(v->children[1]->height, ex(), 1e-5);
    }
  }
}

TEST_F(Multline, ArrayFallback) {
  // gathered with a fixed width, and multline without one, lay out as a centred column.
  for (auto [kind, width] : {std::pair{2, 50.f}, std::pair{0, INFINITY}}) {
    element::MultlineElement m(lines({box(10), box(20)}), kind, false);
    auto e = env();
    e.textWidth = width;
    auto v = layOut(m, e);
    ASSERT_TRUE(v) << message;
    // A box centred on the axis at height a has height H/2 + a and depth H/2 - a, hence the
    // difference of 2a. The stretched lines above are instead split evenly about the baseline.
    EXPECT_NEAR(v->height - v->depth, 2 * font->getAxisHeight(core::kStyleDisplay, nullptr), 1e-4);
    // gathered packs its lines as amsmath does; the array fallback has 1 em before the column.
    EXPECT_NEAR(v->width, kind == 2 ? 20 : 20 + tex::convertUnit(0, e), 1e-4);
  }
  element::MultlineElement none(nullptr, 0, false);
  EXPECT_FALSE(layOut(none));
  EXPECT_TRUE(error);
}

}  // namespace

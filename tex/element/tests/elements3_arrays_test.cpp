// Vertical rows, grids, their cells and rules, and column specifications.

#include <algorithm>
#include <cmath>

#include "element_test_support.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/core/view/decor/WrapperView.h"
#include "tex/element/ArrayCellElements.h"
#include "tex/element/Formula.h"
#include "tex/element/MatrixElement.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/VRowElement.h"

namespace {

using element::ElementPtr;
using element::MatrixElement;

// Lays out vertical rows and matrices built from boxes of known size, then compares the resulting
// view tree with widths, heights and insets worked out by hand. Each test builds a grid of
// placeholder boxes, hands it to a MatrixElement with a kind or a column specification, and reads
// the rows and wrapped cells of the view. Expected lengths are expressed in the em, ex, axis and
// rule thickness of the same display-style font, so they follow the font. Column types and the
// argument parser are shared state outside the fixture, which TearDown resets between tests.
class Arrays : public elementtest::Layout {
protected:
  // The column count is that of the longest row, and shorter rows are not padded, so layout has to
  // cope with missing cells. The count must be taken before the rows are moved into the formula.
  static std::shared_ptr<core::ArrayFormula> grid(std::vector<std::vector<ElementPtr>> rows) {
    auto f = std::make_shared<core::ArrayFormula>();
    size_t cols = 0;
    for (const auto& r : rows) cols = std::max(cols, r.size());
    f->rows = std::move(rows);
    f->row = f->rows.size();
    f->column = cols;
    return f;
  }
  static ElementPtr box(float w, float h, float d) { return std::make_shared<element::PlaceholderElement>(w, h, d, 0); }
  float em() { auto e = env(); return tex::convertUnit(0, e); }
  float ex() { auto e = env(); return tex::convertUnit(1, e); }
  float axis() { return font->getAxisHeight(core::kStyleDisplay, nullptr); }
  float drt() { return font->getDefaultRuleThickness(core::kStyleDisplay, nullptr); }

  // Both functions return references to state that outlives the fixture: a type such as "C" left
  // behind would change how the next test's specifications parse. The array rule colour is not
  // reset here; the test that sets it restores it itself.
  void TearDown() override {
    element::columnTypes().clear();
    element::columnArgumentParser() = nullptr;
  }
};

// The null row is dropped, leaving two. With valign 3 the baseline is the first row's: height 1,
// and depth 0.2 + 0.8 + 0.3 = 1.3. With valign 0 it is the last row's: height 1 + 0.2 + 0.8 = 2,
// and depth 0.3.
TEST_F(Arrays, VerticalRowPlacement) {
  element::VRowElement v;
  v.add(box(2, 1, 0.2f));
  v.add(box(4, 0.8f, 0.3f));
  v.add(nullptr);
  v.halign = 2;
  v.valign = 3;
  auto col = layOut(v);
  ASSERT_TRUE(col) << message;
  ASSERT_EQ(col->children.size(), 2u);
  // The row that is 2 wide is brought to the width of the widest, 4.
  for (const auto& row : col->children) EXPECT_FLOAT_EQ(row->width, 4);
  EXPECT_FLOAT_EQ(col->height, 1);
  EXPECT_FLOAT_EQ(col->depth, 1.3f);

  v.valign = 0;  // bottom row's baseline
  col = layOut(v);
  EXPECT_FLOAT_EQ(col->depth, 0.3f);
  EXPECT_FLOAT_EQ(col->height, 2.f);

  v.valign = 2;
  v.setRaise(1, 0.5f);
  col = layOut(v);
  EXPECT_NEAR(col->shift, -0.5f * ex(), 1e-5);
  // Height minus depth equals twice the axis height exactly when the middle of the column lies on
  // the axis.
  EXPECT_NEAR(col->height - col->depth, 2 * axis(), 1e-5);

  core::Environment noFont(core::kStyleDisplay, nullptr);
  EXPECT_FALSE(layOut(v, noFont));
  EXPECT_TRUE(error);
}

// Interline space goes between rows only: one row stays one child, while two rows give three
// children.
TEST_F(Arrays, VerticalRowInterlineAndCopies) {
  element::VRowElement one(box(1, 1, 0));
  one.addInterline = true;
  EXPECT_EQ(layOut(one)->children.size(), 1u);

  auto inner = std::make_shared<element::VRowElement>(box(1, 1, 0));
  inner->add(box(1, 1, 0));
  inner->halign = 1;
  inner->addInterline = true;
  // Building from another vertical row takes over its rows instead of nesting it as a single row.
  // The alignment and the interline flag start afresh, so they must be set again on the copy.
  element::VRowElement copy(inner);
  EXPECT_EQ(copy.rows, inner->rows);
  EXPECT_EQ(copy.halign, -1);
  EXPECT_FALSE(copy.addInterline);
  copy.addInterline = true;
  EXPECT_EQ(layOut(copy)->children.size(), 3u);
}

TEST_F(Arrays, MatrixOfTwoByTwo) {
  MatrixElement m(false, grid({{box(1, 2, 0), box(3, 1, 1)}, {box(2, 1, 0.5f), box(1, 0.5f, 0)}}), MatrixElement::kMatrix);
  // Alignment codes as the specifications in this test file show them: 0 for l, 1 for r, 2 for c,
  // and 255 for an @ column. A plain matrix centres each column.
  ASSERT_EQ(m.alignments, (std::vector<uint8_t>{2, 2}));
  auto v = layOut(m);
  ASSERT_TRUE(v) << message;
  ASSERT_EQ(v->children.size(), 2u);
  const auto& row0 = v->children[0];
  // Column widths are the maxima 2 and 3, with one em between them and nothing at the outer edges.
  EXPECT_NEAR(row0->width, 2 + em() + 3, 1e-4);
  // Rows hold TeX's strut (0.7 and 0.3 of a 1.2 em baselineskip) and touch.
  EXPECT_NEAR(row0->height, std::max(2.0f, 0.84f * em()), 1e-4);
  EXPECT_NEAR(row0->depth, std::max(1.0f, 0.36f * em()), 1e-4);
  EXPECT_NEAR(v->height + v->depth,
              std::max(2.0f, 0.84f * em()) + std::max(1.0f, 0.36f * em()) + std::max(1.0f, 0.84f * em()) +
                  std::max(0.5f, 0.36f * em()),
              1e-4);
  EXPECT_NEAR(v->height - v->depth, 2 * axis(), 1e-4);
  // The narrow cell of the first column sits centred in it.
  auto* cell = dynamic_cast<view::WrapperView*>(v->children[1]->children[0].get());
  ASSERT_TRUE(cell);
  EXPECT_NEAR(cell->leftInset, 0, 1e-5);  // first column is the widest
  auto* cell2 = dynamic_cast<view::WrapperView*>(v->children[1]->children[1].get());
  // Half of the column separator, plus half of the slack of a cell 1 wide in a column 3 wide: (3 -
  // 1) / 2 = 1.
  EXPECT_NEAR(cell2->leftInset, em() / 2 + 1, 1e-4);
}

TEST_F(Arrays, ShortRowsEmptyGridAndSmallMatrix) {
  MatrixElement m(false, grid({{box(1, 1, 0), box(1, 1, 0), box(5, 1, 0)}, {box(1, 1, 0)}}), MatrixElement::kMatrix);
  // Lowering the count by hand leaves the cell 5 wide outside the grid, so it must not widen
  // anything. The second row has a single cell but still spans both columns: 1 + em + 1.
  m.formula->column = 2;  // the third cell is beyond the grid
  auto v = layOut(m);
  ASSERT_TRUE(v);
  EXPECT_NEAR(v->children[1]->width, 2 + em(), 1e-4);

  MatrixElement empty(false, grid({}), MatrixElement::kMatrix);
  v = layOut(empty);
  ASSERT_TRUE(v);
  // An empty grid has no extent, yet it is still centred on the axis, hence a depth that is the
  // negative of the height.
  EXPECT_NEAR(v->height, axis(), 1e-6);
  EXPECT_NEAR(v->depth, -axis(), 1e-6);

  MatrixElement small(false, grid({{chr('x')}}), MatrixElement::kSmallMatrix);
  auto e = env();
  auto sv = layOut(small, e);
  auto script = e;
  script.style = core::kStyleScript;
  auto x = layOut(*chr('x'), script);
  // The cells are set in script style, but the caller's environment must come back in display
  // style; the mu below is measured with it.
  EXPECT_EQ(e.style, core::kStyleDisplay);
  // The cell in script style, a thin space of the surrounding style on either side.
  EXPECT_NEAR(sv->width, x->width + 6 * tex::convertUnit(tex::kUnitMu, e), 1e-4);
}

// Four columns 2 wide take 8 of the 100 available, leaving 92 to share. kAlign splits it over
// three gaps (about 30.67 each), kAlignat puts 46 at either edge, and kFlalign puts all 92 between
// the pairs. kAligned ignores the text width, and kAlign without a finite one falls back to an em
// between pairs.
TEST_F(Arrays, SeparatorsOfAlignments) {
  auto cells = [&] { return grid({{box(2, 1, 0), box(2, 1, 0), box(2, 1, 0), box(2, 1, 0)}}); };
  // No space between the columns of a pair (a relation cell spaces itself).
  const float medium = 0;
  struct Case {
    uint8_t kind;
    float textWidth;
    float left;  // expected left edge inset of the first cell
    float inner; // separator between columns 1 and 2 (even)
  };
  const float Q = 100;
  const float spread = (Q - 8 - medium * 2) / 3;  // floor((4 + 3) / 2) = 3
  const Case cases[] = {
      {MatrixElement::kAligned, Q, 0, em()},
      {MatrixElement::kAlign, INFINITY, 0, em()},
      {MatrixElement::kAlign, Q, spread, spread},
      // The edges leave room for the alignment spaces: the grid fills Q exactly.
      {MatrixElement::kAlignat, Q, (Q - 8 - medium * 2) / 2, 0},
      {MatrixElement::kFlalign, Q, 0, (Q - 8 - medium * 2) / 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    MatrixElement m(false, cells(), c.kind);
    EXPECT_EQ(m.alignments, (std::vector<uint8_t>{1, 0, 1, 0}));
    auto e = env();
    e.textWidth = c.textWidth;
    auto v = layOut(m, e);
    ASSERT_TRUE(v) << message;
    auto* first = dynamic_cast<view::WrapperView*>(v->children[0]->children[0].get());
    auto* second = dynamic_cast<view::WrapperView*>(v->children[0]->children[1].get());
    auto* third = dynamic_cast<view::WrapperView*>(v->children[0]->children[2].get());
    EXPECT_NEAR(first->leftInset, c.left, 1e-3);
    // The gap may be split between the two neighbouring cells, so it is summed from what the
    // second cell holds beyond its own 2 and the left inset of the third.
    EXPECT_NEAR(second->width - 2 - medium / 2 + third->leftInset, c.inner, 1e-3);
  }
}

TEST_F(Arrays, ColumnSpecifications) {
  // The stub stands in for the formula parser: it makes a box as wide as the argument has
  // characters and reports no error, so failures in the table come from the specification itself.
  element::columnArgumentParser() = [](const std::wstring& text, bool, bool&, std::string&) -> ElementPtr {
    return std::make_shared<element::PlaceholderElement>(static_cast<float>(text.size()), 0, 0, 0);
  };
  // "C" expands to itself, and "A" and "B" to each other. Expansion has to stop with an error
  // instead of recursing forever.
  element::columnTypes()[L"C"] = L"C";
  element::columnTypes()[L"A"] = L"B";
  element::columnTypes()[L"B"] = L"A";
  element::columnTypes()[L"L"] = L">{xy}l";
  struct Case {
    std::wstring spec;
    std::vector<uint8_t> alignments;
    bool fails;
  };
  // The nested repeats use small counts but multiply to 9^6 * 2 = 1062882 columns, so checking
  // each count alone would not catch them. A zero repeat is valid and contributes no column.
  const Case cases[] = {
      {L"", {2}, false},
      {L"r@{\\;}l", {1, 255, 0}, false},
      {L"*{3}{c}", {2, 2, 2}, false},
      {L"*{0}{c}r", {1}, false},
      {L"L 9", {0, 2}, false},
      {L"C", {}, true},
      {L"A", {}, true},
      {L"*{2000000000}{c}", {}, true},
      {L"*{9}{*{9}{*{9}{*{9}{*{9}{*{9}{cc}}}}}}", {}, true},
      {L">", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.spec.begin(), c.spec.end()));
    bool err = false;
    std::string msg;
    MatrixElement m(false, grid({{box(1, 1, 0), box(1, 1, 0)}}), c.spec, err, msg);
    EXPECT_EQ(err, c.fails);
    if (c.fails) {
      EXPECT_FALSE(msg.empty());
    } else if (c.alignments.size() >= 2) {
      EXPECT_EQ(m.alignments, c.alignments);
    } else {
      EXPECT_EQ(m.alignments[0], c.alignments[0]);
    }
  }
  element::columnArgumentParser() = nullptr;
  bool err = false;
  std::string msg;
  // With no parser installed, the argument of > cannot be turned into an element, so the
  // specification fails although its column is valid.
  MatrixElement m(false, grid({{box(1, 1, 0)}}), L">{x}c", err, msg);
  EXPECT_TRUE(err);
}

TEST_F(Arrays, RulesAndAtColumns) {
  bool err = false;
  std::string msg;
  MatrixElement m(false, grid({{box(2, 1, 0), box(3, 1, 0)}}), L"|c||c|", err, msg);
  ASSERT_FALSE(err);
  EXPECT_EQ(m.alignments, (std::vector<uint8_t>{2, 2}));
  // Rules are keyed by the column boundary they stand at: 0 before the first column, 1 between the
  // two, 2 after the last. Adjacent bars merge into one entry with a count.
  ASSERT_EQ(m.vlines.size(), 3u);
  EXPECT_EQ(m.vlines[0]->count, 1);
  EXPECT_EQ(m.vlines[1]->count, 2);
  EXPECT_EQ(m.vlines[2]->count, 1);
  auto v = layOut(m);
  ASSERT_TRUE(v) << message;
  // Single rules take no width; a double rule adds \doublerulesep (0.2 em).
  EXPECT_NEAR(v->children[0]->width, 5 + 2 * em() + 0.2f * em(), 1e-4);
  auto two = layOut(*m.vlines[1]);
  EXPECT_NEAR(two->width, 0.2f * em(), 1e-6);

  element::columnArgumentParser() = [](const std::wstring&, bool, bool&, std::string&) -> ElementPtr {
    return std::make_shared<element::PlaceholderElement>(7.f, 0, 0, 0);
  };
  MatrixElement at(false, grid({{box(2, 1, 0)}}), L"@{x}c", err, msg);
  ASSERT_FALSE(err);
  EXPECT_EQ(at.alignments, (std::vector<uint8_t>{255, 2}));
  v = layOut(at);
  ASSERT_TRUE(v);
  auto* first = dynamic_cast<view::WrapperView*>(v->children[0]->children[0].get());
  EXPECT_NEAR(first->leftInset, 0, 1e-6);
  // The @ column replaces the space on its side, so only the half em to the right of the c column
  // remains.
  EXPECT_NEAR(v->children[0]->width, 7 + 2 + em() / 2, 1e-4);
}

TEST_F(Arrays, HorizontalRules) {
  auto hline = [] { return std::make_shared<element::HlineElement>(); };
  bool err = false;
  std::string msg;
  MatrixElement m(false, grid({{hline()}, {hline()}, {box(3, 1, 0)}}), L"c", err, msg);
  element::arrayRuleColor() = 0xff00ff00u;
  auto v = layOut(m);
  // Restored straight after layout, before the assertions that can leave the test early, so the
  // colour cannot leak into other tests.
  element::arrayRuleColor() = 0;
  ASSERT_TRUE(v) << message;
  ASSERT_EQ(v->children.size(), 3u);
  EXPECT_EQ(v->children[0]->children.size(), 1u);
  ASSERT_EQ(v->children[1]->children.size(), 2u);
  // The second of two successive rules is preceded by a gap of 0.2 em plus one rule thickness; the
  // first row holds its rule alone.
  EXPECT_NEAR(v->children[1]->children[0]->height, 0.2f * em() + drt(), 1e-6);
  auto* rule = dynamic_cast<element::HlineElement*>(m.formula->rows[0][0].get());
  // Layout writes the rule's width back into the element: the cell's 3 plus half an em on either
  // side.
  EXPECT_NEAR(rule->width, 3 + em(), 1e-4);
  EXPECT_EQ(rule->color, 0xff00ff00u);
}

TEST_F(Arrays, SpanningCellsAndDots) {
  // A span past the last column is cut at it.
  auto wide = std::make_shared<element::MulticolumnElement>(5, "|l|", box(20, 1, 0));
  EXPECT_EQ(wide->alignment, 0);
  EXPECT_EQ(wide->leftRules, 1);
  EXPECT_EQ(wide->rightRules, 1);
  MatrixElement m(false, grid({{box(1, 1, 0), box(1, 1, 0), box(1, 1, 0)}, {box(1, 1, 0), wide, nullptr}}),
                  MatrixElement::kMatrix);
  auto v = layOut(m);
  ASSERT_TRUE(v) << message;
  // The span of 5 starting at the second column covers only the two columns left. These, with the
  // em between them, grow to hold its 20; the first column and its separator add 1 + em.
  EXPECT_NEAR(v->children[0]->width, 1 + 20 + em(), 1e-4);
  EXPECT_NEAR(v->children[1]->width, v->children[0]->width, 1e-4);

  struct SpecCase {
    const char* spec;
    uint8_t alignment;
    int left, right;
  };
  for (const auto& c : {SpecCase{"r", 1, 0, 0}, SpecCase{"", 2, 0, 0}, SpecCase{"||c|", 2, 2, 1}}) {
    element::MulticolumnElement e(0, c.spec, nullptr);
    // A span of 0 is raised to 1.
    EXPECT_EQ(e.span, 1);
    EXPECT_EQ(e.alignment, c.alignment) << c.spec;
    EXPECT_EQ(e.leftRules, c.left) << c.spec;
    EXPECT_EQ(e.rightRules, c.right) << c.spec;
  }

  bool err = false;
  std::string msg;
  EXPECT_FALSE(element::MulticolumnElement::checkSpan(2000000000, err, msg));
  EXPECT_TRUE(err);
  // NaN compares false with every bound, so the range check has to be written in a way that
  // refuses it too.
  for (float factor : {-1.f, NAN, 1e9f}) {
    err = false;
    EXPECT_FALSE(element::HdotsforElement::checkArguments(2, factor, err, msg));
    EXPECT_TRUE(err);
  }

  // Dots across two columns; a factor that would make the spacing vanish still ends.
  for (float factor : {1.f, -1.f, 0.f}) {
    // Constructing the element directly bypasses checkArguments, so layout itself must cope with a
    // zero or negative factor and still produce several dots.
    auto dots = std::make_shared<element::HdotsforElement>(2, factor, symbols);
    MatrixElement d(false, grid({{box(10, 1, 0), box(10, 1, 0)}, {dots, nullptr}}), MatrixElement::kMatrix);
    v = layOut(d);
    ASSERT_TRUE(v) << factor;
    EXPECT_NEAR(dots->width, 20 + em(), 1e-4);
    EXPECT_GT(elementtest::glyphsOf(v).size(), 1u);
  }
}

TEST_F(Arrays, MultiRowAndCellColours) {
  auto tall = std::make_shared<element::MultiRowElement>(2, box(1, 5, 0));
  // As with column spans, a row span of 0 becomes 1.
  EXPECT_EQ(element::MultiRowElement(0, nullptr).span, 1);
  auto f = grid({{tall, box(1, 1, 0)}, {nullptr, box(1, 1, 0)}});
  f->rowOptions[0].push_back(std::make_shared<element::CellColorElement>(0xff0000ffu));
  f->cellOptions[core::ArrayFormula::cellKey(0, 1)].push_back(std::make_shared<element::CellColorElement>(0xffff0000u));
  MatrixElement m(false, f, MatrixElement::kMatrix);
  auto decl = std::make_shared<element::RowElement>();
  decl->add(std::make_shared<element::CellForegroundElement>(0xff00ff00u));
  // Column options are read at layout, so they can be set after the matrix is built. Here the
  // foreground reaches the second column's cell alongside its own background.
  m.columnOptions[1] = decl;
  auto v = layOut(m);
  ASSERT_TRUE(v) << message;
  // The multi-row cell does not enlarge its row.
  EXPECT_NEAR(v->children[0]->height, std::max(1.0f, 0.84f * em()), 1e-4);
  EXPECT_EQ(tall->span, 2);
  auto* a = dynamic_cast<view::WrapperView*>(v->children[0]->children[0].get());
  auto* b = dynamic_cast<view::WrapperView*>(v->children[0]->children[1].get());
  EXPECT_EQ(a->background, 0xff0000ffu);
  EXPECT_EQ(b->background, 0xffff0000u);  // the cell option wins over the row option
  EXPECT_EQ(b->foreground, 0xff00ff00u);
}

}  // namespace

/*
 * Exercises how formulas collect elements and how array formulas turn them into a grid. A plain
 * formula grows through add, from nothing to a single root to a row. In a grid the root is the
 * cell being filled: addColumn, addRow and addSpannedCell store it and move on, and
 * checkDimensions must come last to store the final cell and even out the rows. The tests build
 * small grids in that order and inspect the stored cells, counts and option maps.
 */
#include <gtest/gtest.h>

#include "tex/element/CharElements.h"
#include "tex/element/FenceElements.h"
#include "tex/element/Formula.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/VRowElement.h"

namespace {

class FormulaTest : public ::testing::Test {
protected:
  bool error = false;
  std::string message;
};

std::shared_ptr<element::Element> leaf(uint8_t atom = 0) {
  auto e = std::make_shared<element::CharElement>('a', "", true);
  e->type = atom;
  return e;
}

// The content is null because only the atom type matters to add; the one argument serves as both
// left and right type.
std::shared_ptr<element::Element> typed(uint8_t right) {
  return std::make_shared<element::TypedElement>(right, right, nullptr);
}

}  // namespace

TEST_F(FormulaTest, AddBuildsRootThenRowWithBreakMarks) {
  core::Formula f;
  f.add(nullptr, error, message);
  EXPECT_FALSE(f.root);
  auto a = leaf();
  f.add(a, error, message);
  EXPECT_EQ(f.root, a);
  f.add(leaf(), error, message);
  // A lone element is the root itself, and the second one wraps both in a row. Later adds extend
  // this same row, so the pointer stays usable.
  auto* row = dynamic_cast<element::RowElement*>(f.root.get());
  ASSERT_TRUE(row);
  EXPECT_EQ(row->children.size(), 2u);
  f.add(typed(element::kAtomRelation), error, message);
  // A relation brings a break mark with it, so the count rises by two, from 2 to 4.
  EXPECT_EQ(row->children.size(), 4u);
  EXPECT_TRUE(dynamic_cast<element::BreakMarkElement*>(row->children[3].get()));
  f.add(typed(element::kAtomOrdinary), error, message);  // ordinary: no break
  EXPECT_EQ(row->children.size(), 5u);
  std::shared_ptr<element::Element> m = std::make_shared<element::MiddleElement>(leaf());
  f.add(m, error, message);
  EXPECT_EQ(f.middles, std::vector<std::shared_ptr<element::Element>>{m});
  EXPECT_FALSE(error);
}

TEST_F(FormulaTest, GridRowsColumnsAndPadding) {
  core::ArrayFormula grid;
  auto a = leaf(), b = leaf(), c = leaf();
  grid.root = a;
  grid.addColumn();
  grid.root = b;
  grid.addRow();
  grid.root = c;
  grid.checkDimensions();
  EXPECT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(grid.currentColumn(), 2);
  ASSERT_EQ(grid.rows[1].size(), 2u);
  EXPECT_EQ(grid.rows[1][0], c);
  // The second row held only c, so it was padded with a null cell to the two columns of the first.
  EXPECT_FALSE(grid.rows[1][1]);

  auto v = grid.toVRowElement();
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->addInterline);
  // The result has one entry for each of a, b and c, not one per grid row or per padded cell.
  EXPECT_EQ(v->rows.size(), 3u);
}

TEST_F(FormulaTest, TrailingRowSeparatorAddsNoRowAndSpecialRowsKeepTheirLength) {
  core::ArrayFormula grid;
  grid.root = leaf();
  grid.addColumn();
  grid.root = leaf();
  grid.addRow();
  grid.root = leaf(11);  // intertext-like row
  grid.addRow();
  // No root was set since the previous call, so this stores a third row with one empty cell. The
  // fourth row it opens stays empty and is dropped by checkDimensions.
  grid.addRow();  // an empty first cell
  grid.checkDimensions();
  EXPECT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(grid.currentColumn(), 2);
  EXPECT_EQ(grid.rows[1].size(), 1u);
  EXPECT_EQ(grid.rows[2].size(), 1u);
}

TEST_F(FormulaTest, SpannedCellsAndInsertedColumns) {
  core::ArrayFormula grid;
  grid.root = leaf();
  grid.addSpannedCell(3);
  // The span takes two slots in the stored row but counts as three columns, so the slot count and
  // the column count differ.
  EXPECT_EQ(grid.rows[0].size(), 2u);
  EXPECT_EQ(grid.currentColumn(), 3);
  grid.root = leaf();
  grid.checkDimensions();
  auto rule = leaf();
  grid.insertAtColumn(0, rule);
  EXPECT_EQ(grid.rows[0][0], rule);
  EXPECT_EQ(grid.currentColumn(), 4);
}

TEST_F(FormulaTest, CellOptionKeysDoNotCollide) {
  core::ArrayFormula grid;
  grid.row = 1;
  grid.column = 12;
  grid.setCellOption(leaf());
  grid.row = 11;
  grid.column = 2;
  grid.setCellOption(leaf());
  EXPECT_EQ(grid.cellOptions.size(), 2u);
  // Joining the digits of row and column without a separator would give 112 for both positions,
  // and one option would overwrite the other.
  EXPECT_NE(core::ArrayFormula::cellKey(1, 12), core::ArrayFormula::cellKey(11, 2));
  grid.addRowOption(leaf());
  EXPECT_EQ(grid.rowOptions.at(11).size(), 1u);
}

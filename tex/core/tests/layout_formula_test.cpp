/*
 * Checks how Formula gathers elements into a root or a row, and how ArrayFormula gathers cells
 * into a grid. Both need concrete element kinds, which they reach through the FormulaElements
 * object installed with core::setFormulaElements; TestElements provides small ones that only
 * record their children. For a grid, a test puts a cell in root, closes it with addColumn or
 * addRow, and calls checkDimensions once at the end before reading the rows.
 */
#include <gtest/gtest.h>

#include "tex/core/formula/Formula.h"
#include "tex/core/formula/FormulaElements.h"

// Stand-ins for the element kinds, which live in the element library.
namespace element {
struct Stub : Element {
  std::shared_ptr<view::View> createView(const LayoutContext&, core::Environment&, bool&, std::string&) override {
    return nullptr;
  }
  std::shared_ptr<Element> clone() const override { return nullptr; }
};

// Has to be element::VRowElement by name and namespace, because makeVRow and addToVRow override
// signatures that use this type.
class VRowElement : public Stub {
public:
  std::vector<std::shared_ptr<Element>> children;
  bool addInterline = false;
};
}  // namespace element

namespace {

struct Leaf : element::Stub {
  explicit Leaf(uint8_t atom = 0) { type = atom; }
};
struct Typed : element::Stub {
  explicit Typed(uint8_t right) : right(right) {}
  uint8_t rightAtomType() const override { return right; }
  uint8_t right;
};
struct Middle : element::Stub {};
struct BreakMark : element::Stub {};
struct Row : element::Stub {
  std::vector<std::shared_ptr<element::Element>> children;
};

struct TestElements : core::FormulaElements {
  bool isMiddle(const element::Element& e) const override { return dynamic_cast<const Middle*>(&e); }
  bool isRow(const element::Element& e) const override { return dynamic_cast<const Row*>(&e); }
  bool isTyped(const element::Element& e) const override { return dynamic_cast<const Typed*>(&e); }
  std::shared_ptr<element::Element> makeRow(std::shared_ptr<element::Element> first) const override {
    auto row = std::make_shared<Row>();
    row->children.push_back(std::move(first));
    return row;
  }
  void addToRow(element::Element& row, std::shared_ptr<element::Element> child) const override {
    // The cast is unchecked, so the row must be one that makeRow created or isRow accepted.
    static_cast<Row&>(row).children.push_back(std::move(child));
  }
  std::shared_ptr<element::Element> makeBreakMark() const override { return std::make_shared<BreakMark>(); }
  std::shared_ptr<element::VRowElement> makeVRow() const override {
    auto v = std::make_shared<element::VRowElement>();
    v->addInterline = true;
    return v;
  }
  void addToVRow(element::VRowElement& vrow, std::shared_ptr<element::Element> child) const override {
    // Null children are dropped, so the cells that pad a short row do not reach the vertical row.
    if (child) vrow.children.push_back(std::move(child));
  }
};

class FormulaTest : public ::testing::Test {
protected:
  // The installed object is global state. TearDown clears it again, which the plain Formula test
  // at the end relies on, since it expects no element kinds.
  void SetUp() override { core::setFormulaElements(std::make_shared<TestElements>()); }
  void TearDown() override { core::setFormulaElements(nullptr); }
  bool error = false;
  std::string message;
};

std::shared_ptr<element::Element> leaf(uint8_t atom = 0) { return std::make_shared<Leaf>(atom); }

}  // namespace

TEST_F(FormulaTest, AddBuildsRootThenRowWithBreakMarks) {
  core::Formula f;
  f.add(nullptr, error, message);
  EXPECT_FALSE(f.root);
  auto a = leaf();
  f.add(a, error, message);
  EXPECT_EQ(f.root, a);
  f.add(leaf(), error, message);
  auto* row = dynamic_cast<Row*>(f.root.get());
  ASSERT_TRUE(row);
  EXPECT_EQ(row->children.size(), 2u);
  f.add(std::make_shared<Typed>(3), error, message);
  // Two leaves, the Typed element and a break mark make 4. The mark follows because the right atom
  // type is 3; type 0 below adds just the element itself.
  EXPECT_EQ(row->children.size(), 4u);
  EXPECT_TRUE(dynamic_cast<BreakMark*>(row->children[3].get()));
  f.add(std::make_shared<Typed>(0), error, message);  // ordinary: no break
  EXPECT_EQ(row->children.size(), 5u);
  auto m = std::make_shared<Middle>();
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
  // The last row has no closing addRow, so this call takes c into the grid and then pads that row
  // with a null cell up to the two columns of the first.
  grid.checkDimensions();
  EXPECT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(grid.currentColumn(), 2);
  ASSERT_EQ(grid.rows[1].size(), 2u);
  EXPECT_EQ(grid.rows[1][0], c);
  EXPECT_FALSE(grid.rows[1][1]);

  auto v = grid.toVRowElement();
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->addInterline);
  // The grid has 2 * 2 = 4 cells, one of them null padding, which leaves 3.
  EXPECT_EQ(v->children.size(), 3u);
}

TEST_F(FormulaTest, TrailingRowSeparatorAddsNoRowAndSpecialRowsKeepTheirLength) {
  core::ArrayFormula grid;
  grid.root = leaf();
  grid.addColumn();
  grid.root = leaf();
  grid.addRow();
  grid.root = leaf(11);  // intertext-like row
  grid.addRow();
  grid.addRow();  // an empty first cell
  // The last addRow leaves nothing pending, so no fourth row appears. Neither the row of type 11
  // nor the one holding just an empty cell is padded to the two columns.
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
  EXPECT_EQ(grid.rows[0].size(), 2u);
  // The column position moves on by the full span of 3, although the row stores only 2 entries, so
  // a row's size must not be read as its column position.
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
  // Row 1, column 12 and row 11, column 2 both read 112 when their digits are joined, so a key
  // built that way would merge the two options.
  grid.row = 1;
  grid.column = 12;
  grid.setCellOption(leaf());
  grid.row = 11;
  grid.column = 2;
  grid.setCellOption(leaf());
  EXPECT_EQ(grid.cellOptions.size(), 2u);
  EXPECT_NE(core::ArrayFormula::cellKey(1, 12), core::ArrayFormula::cellKey(11, 2));
  grid.addRowOption(leaf());
  EXPECT_EQ(grid.rowOptions.at(11).size(), 1u);
}

TEST(Formula, WithoutElementKindsASecondElementIsAnError) {
  core::Formula f;
  bool error = false;
  std::string message;
  f.add(leaf(), error, message);
  EXPECT_FALSE(error);
  // The first element simply becomes the root. The second needs a row, which cannot be made
  // without element kinds, so the flag and a message are set.
  f.add(leaf(), error, message);
  EXPECT_TRUE(error);
  EXPECT_FALSE(message.empty());
}

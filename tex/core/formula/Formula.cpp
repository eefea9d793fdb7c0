/*
 * Gathers parsed elements into a formula, and for arrays into a grid of cells. Formula::add grows
 * `root` from nothing to a single element and then to a row, using the installed FormulaElements
 * to test and build kinds. ArrayFormula treats `root` as the pending cell and moves it into the
 * current row at each separator. checkDimensions must close the grid before its row and column
 * counts are final.
 */
#include "tex/core/formula/Formula.h"

#include <algorithm>

#include "tex/core/formula/FormulaElements.h"

namespace core {

namespace {

std::shared_ptr<const FormulaElements>& installedElements() {
  static std::shared_ptr<const FormulaElements> elements;
  return elements;
}

constexpr uint8_t kAtomBin = 2;
constexpr uint8_t kAtomRel = 3;
// Rows of intertext and the like keep their length when a grid is padded.
constexpr uint8_t kAtomUnpadded = 11;

}  // namespace

void setFormulaElements(std::shared_ptr<const FormulaElements> elements) {
  installedElements() = std::move(elements);
}

const FormulaElements* formulaElements() { return installedElements().get(); }

void Formula::add(std::shared_ptr<element::Element> e, bool& error, std::string& message) {
  if (!e) return;
  const FormulaElements* kinds = formulaElements();
  if (kinds && kinds->isMiddle(*e)) middles.push_back(e);
  // The first element is kept bare, without a row or a break mark, so a lone element needs no
  // installed kinds.
  if (!root) {
    root = std::move(e);
    return;
  }
  if (!kinds) {
    error = true;
    message = "Formula elements are not available";
    return;
  }
  if (!kinds->isRow(*root)) root = kinds->makeRow(root);
  // Worked out before `e` is moved into the row, after which it can no longer be read.
  const bool breakAfter = kinds->isTyped(*e) && (e->rightAtomType() == kAtomBin || e->rightAtomType() == kAtomRel);
  kinds->addToRow(*root, std::move(e));
  if (breakAfter) kinds->addToRow(*root, kinds->makeBreakMark());
}

ArrayFormula::ArrayFormula() { rows.emplace_back(); }

// The comma keeps positions apart: (1, 12) and (11, 2) give different keys.
std::string ArrayFormula::cellKey(size_t r, size_t c) { return std::to_string(r) + "," + std::to_string(c); }

void ArrayFormula::storePendingCell() {
  // With nothing pending this stores a null pointer, which keeps the empty cell's place in the
  // row.
  rows[row].push_back(std::move(root));
  root.reset();
}

void ArrayFormula::addColumn() {
  if (row >= rows.size()) return;
  storePendingCell();
  ++column;
}

void ArrayFormula::addRow() {
  if (row < rows.size()) {
    storePendingCell();
    ++column;
  }
  rows.emplace_back();
  column = 0;
  ++row;
}

void ArrayFormula::addSpannedCell(int count) {
  if (row >= rows.size()) return;
  storePendingCell();
  for (int i = 0; i < count - 2; ++i) rows[row].emplace_back();
  // The clamp stops a negative count from wrapping around when converted to size_t.
  column += static_cast<size_t>(std::max(count, 0));
}

void ArrayFormula::setCellOption(std::shared_ptr<element::Element> option) {
  cellOptions[cellKey(row, column)].push_back(std::move(option));
}

void ArrayFormula::addRowOption(std::shared_ptr<element::Element> option) {
  rowOptions[static_cast<int32_t>(row)].push_back(std::move(option));
}

void ArrayFormula::checkDimensions() {
  // Closes an unfinished last row, so that the final entry of `rows` is an empty one and `row` can
  // become the count of real rows. For rows {a, b} and {c}, `row` and `column` both end as 2, and
  // the second row is padded with a null cell.
  if (!rows.back().empty() || root) addRow();
  row = rows.size() - 1;
  column = 0;
  for (size_t r = 0; r < row; ++r) column = std::max(column, rows[r].size());
  if (row == 0) return;
  for (size_t r = 0; r < row; ++r) {
    auto& cells = rows[r];
    if (cells.size() >= column || cells.empty()) continue;
    const auto& first = cells.front();
    if (!first || first->type == kAtomUnpadded) continue;
    cells.resize(column);
  }
}

void ArrayFormula::insertAtColumn(int index, std::shared_ptr<element::Element> e) {
  ++column;
  for (size_t r = 0; r < row && r < rows.size(); ++r) {
    auto& cells = rows[r];
    // The index is clamped to the row's length, so short rows get the element at their end. All
    // rows share the same element object.
    const auto at = std::min(static_cast<size_t>(std::max(index, 0)), cells.size());
    cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(at), e);
  }
}

// Flattens the grid row by row, leaving out null cells; a cell still pending in `root` is not
// included.
std::shared_ptr<element::VRowElement> ArrayFormula::toVRowElement() const {
  const FormulaElements* kinds = formulaElements();
  if (!kinds) return nullptr;
  auto vrow = kinds->makeVRow();
  if (!vrow) return nullptr;
  for (const auto& cells : rows) {
    for (const auto& cell : cells) {
      if (cell) kinds->addToVRow(*vrow, cell);
    }
  }
  return vrow;
}

}  // namespace core

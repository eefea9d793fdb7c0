/*
 * Collects elements into one root and, for arrays, files finished roots as the cells of a grid. An
 * array uses the root as the cell being built: ending a column or row moves it into the grid and
 * leaves it empty for the next cell. Until checkDimensions runs, row and column track the current
 * position; afterwards they hold the grid's counts, which insertAtColumn relies on.
 */
#include "tex/element/Formula.h"

#include <algorithm>

#include "tex/element/FenceElements.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/VRowElement.h"

namespace core {

namespace {

constexpr uint8_t kAtomBin = 2;
constexpr uint8_t kAtomRel = 3;
// Rows of intertext and the like keep their length when a grid is padded.
constexpr uint8_t kAtomUnpadded = 11;

}  // namespace

// Adding cannot fail; the error outputs stay for the parser's uniform calls.
void Formula::add(std::shared_ptr<element::Element> e, bool& /*error*/, std::string& /*message*/) {
  if (!e) return;
  // A middle goes into this list as well as into the content, so that it can be found without
  // searching the rows.
  if (element::kindCast<element::MiddleElement>(e.get()))
    middles.push_back(e);
  if (!root) {
    root = std::move(e);
    return;
  }
  auto* row = element::kindCast<element::RowElement>(root.get());
  if (!row) {
    auto made = std::make_shared<element::RowElement>(root);
    row = made.get();
    root = std::move(made);
  }
  // Decided before the move below, which leaves e null. The first element returns earlier and so
  // gets no break mark, even if it is a relation.
  const bool breakAfter = element::kindCast<element::TypedElement>(e.get()) &&
                          (e->rightAtomType() == kAtomBin || e->rightAtomType() == kAtomRel);
  row->add(std::move(e));
  if (breakAfter)
    row->add(std::make_shared<element::BreakMarkElement>());
}

ArrayFormula::ArrayFormula() { rows.emplace_back(); }

std::string ArrayFormula::cellKey(size_t r, size_t c) { return std::to_string(r) + "," + std::to_string(c); }

void ArrayFormula::storePendingCell() {
  // A null root is stored too, so an empty cell keeps its place in the row.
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

void ArrayFormula::markLineBreak(std::shared_ptr<element::Element> skip) {
  // The row meant is the one before the current, so addRow must have run first; in the first row
  // the call does nothing.
  if (row == 0 || row - 1 >= rows.size())
    return;
  lineBreakCells[row - 1] = rows[row - 1].size();
  if (skip)
    rowSkips[row - 1] = std::move(skip);
}

void ArrayFormula::addSpannedCell(int count) {
  if (row >= rows.size()) return;
  storePendingCell();
  for (int i = 0; i < count - 2; ++i) rows[row].emplace_back();
  column += static_cast<size_t>(std::max(count, 0));
}

void ArrayFormula::setCellOption(std::shared_ptr<element::Element> option) {
  // Files the option under the current position, so it must come before the cell is closed. The
  // comma in the key keeps cell 1,12 apart from 11,2.
  cellOptions[cellKey(row, column)].push_back(std::move(option));
}

void ArrayFormula::addRowOption(std::shared_ptr<element::Element> option) {
  rowOptions[static_cast<int32_t>(row)].push_back(std::move(option));
}

void ArrayFormula::checkDimensions() {
  // Closes a last row still being filled, so that the grid ends in an empty row which the count
  // below leaves out.
  if (!rows.back().empty() || root) addRow();
  row = rows.size() - 1;
  column = 0;
  for (size_t r = 0; r < row; ++r) column = std::max(column, rows[r].size());
  if (row == 0) return;
  for (size_t r = 0; r < row; ++r) {
    auto& cells = rows[r];
    // Short rows are filled with null cells: beside a row of 3, a row of 1 gains 2. Rows that are
    // empty or start with a null cell stay as they are.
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
    // The index is clamped to the row, so index 5 in a row of 2 cells appends. The rows share the
    // one element e.
    const auto at = std::min(static_cast<size_t>(std::max(index, 0)), cells.size());
    cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(at), e);
  }
}

// Arrays turned into a column keep the environment's interline between cells.
std::shared_ptr<element::VRowElement> ArrayFormula::toVRowElement() const {
  auto vrow = std::make_shared<element::VRowElement>();
  vrow->addInterline = true;
  for (const auto& cells : rows) {
    for (const auto& cell : cells) {
      if (cell)
        vrow->add(cell);
    }
  }
  return vrow;
}

}  // namespace core

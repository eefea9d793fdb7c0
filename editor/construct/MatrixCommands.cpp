// The matrix's context menu, its row and column operations, the four undo
// commands behind them and the grid edits those commands run. Cells that
// leave the grid stay children of the matrix (hidden), so undo puts the same
// phrases, with their contents, back.
#include "editor/construct/Matrix.h"
#include "editor/view/Command.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Menu.h"
#include "editor/view/SceneCursor.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// Runs after the grid edit, so slot indexes the new grid. With no scene or cursor, a slot outside
// the grid or a cell without a first child, the caret stays put and the edit still stands.
void placeCaretAtStart(const std::shared_ptr<Matrix>& m, int slot) {
  auto s = m->scene();
  if (!s || !s->sceneCursor() || slot < 0 || slot >= m->slotCount())
    return;
  const auto cells = m->slotPhrases();
  if (!cells[size_t(slot)] || !cells[size_t(slot)]->firstChild())
    return;
  s->sceneCursor()->setPosition(textCursorAtStart(cells[size_t(slot)]->firstChild()));
  s->syncSelection();
}

// The saved caret may outlive its text. When lockText gives nothing, the cursor is left where it
// is.
void restoreCaret(const std::shared_ptr<Matrix>& m, const TextCursor& caret) {
  auto s = m->scene();
  if (!s || !s->sceneCursor() || !caret.lockText())
    return;
  s->sceneCursor()->setPosition(caret);
  s->syncSelection();
}

TextCursor currentCaret(const Matrix& m) {
  auto s = m.scene();
  return s && s->sceneCursor() ? s->sceneCursor()->activePosition() : TextCursor();
}

// What every row and column command holds. `changed` tells whether redo
// edited the grid, so that undo never reverses an edit that was refused.
class GridCommand : public Command::Command {
protected:
  // The caret is read here, before redo moves it, and a later redo does not read it again. The
  // matrix is held weakly, so redo and undo each lock it first and leave the grid alone once it is
  // gone.
  GridCommand(const std::shared_ptr<Matrix>& m, uint16_t row_, uint16_t column_)
      : matrix(m), row(row_), column(column_), caretBefore(currentCaret(*m)) {}

  bool applied = false;
  bool changed = false;
  std::weak_ptr<Matrix> matrix;
  uint16_t row;
  uint16_t column;
  TextCursor caretBefore;
};

// New empty cells, adopted by the matrix at once but outside the grid.
std::vector<std::shared_ptr<SubPhrase>> newCells(const std::shared_ptr<Matrix>& m, int count) {
  // All or nothing: if one cell cannot be made the result is empty, which AddLine reports as
  // unusable and push then drops. The cells stay invisible until insertRowAt or insertColumnAt
  // shows them.
  std::vector<std::shared_ptr<SubPhrase>> cells;
  auto s = m->scene();
  if (!s)
    return cells;
  for (int i = 0; i < count; ++i) {
    auto text = makeText(s, u"", m->attribute);
    auto cell = text ? SubPhrase::create(s, m->attribute, {text}) : nullptr;
    if (!cell)
      return {};
    m->adopt(cell);
    cell->visible = false;
    cells.push_back(cell);
  }
  return cells;
}

// Keeps one entry per weak pointer, so position k is still the line's cell k. An expired one
// becomes null, and the insert functions then refuse the whole line rather than leave a hole in
// the grid.
std::vector<std::shared_ptr<SubPhrase>> locked(const std::vector<std::weak_ptr<SubPhrase>>& weak) {
  std::vector<std::shared_ptr<SubPhrase>> out;
  out.reserve(weak.size());
  for (const auto& w : weak)
    out.push_back(w.lock());
  return out;
}

enum class Axis { Row, Column };

// The line of the grid a command inserts or removes: row `row` or column
// `column`; the other index names the cell the command was made for.
template <Axis A>
struct Line {
  // With 2 rows and 3 columns, Axis::Row gives count 2 and across 3, while Axis::Column gives
  // count 3 and across 2.
  static int count(const Matrix& m) { return A == Axis::Row ? m.rows : m.columns; }
  static int across(const Matrix& m) { return A == Axis::Row ? m.columns : m.rows; }
  static bool insert(Matrix& m, int at, const std::vector<std::shared_ptr<SubPhrase>>& cells) {
    return A == Axis::Row ? m.insertRowAt(at, cells) : m.insertColumnAt(at, cells);
  }
  static bool remove(Matrix& m, int at) { return A == Axis::Row ? m.removeRowAt(at) : m.removeColumnAt(at); }
  // The slot of the cell at (row, column) when the line index is `line`.
  static int slot(const Matrix& m, int row, int column, int line) {
    // Reads the current m.columns, so it must be called after the edit. Adding column 2 for a cell
    // in row 1 widens a three-column grid to 4, and the new cell is slot 1 * 4 + 2 = 6; the old
    // width would give 5.
    return A == Axis::Row ? line * m.columns + column : row * m.columns + line;
  }
  static std::shared_ptr<SubPhrase> cell(const Matrix& m, int line, int k) {
    return A == Axis::Row ? m.cell(line, k) : m.cell(k, line);
  }
};

// AddRow and AddCol: new empty cells, made and adopted at construction; redo
// puts them in the grid and the caret in the new cell of the command's row or
// column, undo takes them out and puts the caret back.
template <Axis A>
class AddLine : public GridCommand {
public:
  AddLine(const std::shared_ptr<Matrix>& m, uint16_t r, uint16_t c)
      : GridCommand(m, r, c), cells(newCells(m, Line<A>::across(*m))) {}
  bool usable() const { return !cells.empty(); }
  void redo() override {
    applied = true;
    auto m = matrix.lock();
    if (!m)
      return;
    changed = Line<A>::insert(*m, index(), cells);
    if (changed)
      placeCaretAtStart(m, Line<A>::slot(*m, row, column, index()));
  }
  void undo() override {
    applied = false;
    auto m = matrix.lock();
    if (!m || !changed)
      return;
    Line<A>::remove(*m, index());
    changed = false;
    restoreCaret(m, caretBefore);
  }

private:
  int index() const { return A == Axis::Row ? row : column; }
  std::vector<std::shared_ptr<SubPhrase>> cells;
};

// RemoveRow and RemoveCol: redo takes the line's cells out (they stay the
// matrix's hidden children) and puts the caret in the cell that took the
// removed one's place, or the one before it after the last line; undo puts
// the same cells back.
template <Axis A>
class RemoveLine : public GridCommand {
public:
  RemoveLine(const std::shared_ptr<Matrix>& m, uint16_t r, uint16_t c) : GridCommand(m, r, c) {
    // The cells are collected now, in order along the line, because once redo has run the grid no
    // longer holds them.
    for (int k = 0; k < Line<A>::across(*m); ++k)
      cells.push_back(Line<A>::cell(*m, index(), k));
  }
  void redo() override {
    applied = true;
    auto m = matrix.lock();
    if (!m)
      return;
    changed = Line<A>::remove(*m, index());
    if (!changed)
      return;
    // Counted after the removal. Taking row 2 out of three leaves 2, so d becomes 1; taking row 1
    // keeps d at 1, where the old row 2 now stands. With no line left d is -1 and the caret is not
    // moved.
    const int remaining = Line<A>::count(*m);
    const int d = index() < remaining ? index() : index() - 1;
    if (d >= 0 && d < remaining)
      placeCaretAtStart(m, Line<A>::slot(*m, row, column, d));
  }
  void undo() override {
    applied = false;
    auto m = matrix.lock();
    if (!m || !changed)
      return;
    changed = false;
    if (Line<A>::insert(*m, index(), locked(cells)))
      restoreCaret(m, caretBefore);
  }

private:
  int index() const { return A == Axis::Row ? row : column; }
  std::vector<std::weak_ptr<SubPhrase>> cells;
};

using AddRow = AddLine<Axis::Row>;
using AddCol = AddLine<Axis::Column>;
using RemoveRow = RemoveLine<Axis::Row>;
using RemoveCol = RemoveLine<Axis::Column>;

template <class Kind>
void push(Matrix& m, int cell, int rowStep, int columnStep) {
  auto s = m.scene();
  if (!s || m.columns == 0 || cell < 0 || cell >= m.slotCount())
    return;
  const auto i = static_cast<uint16_t>(cell);
  // Cell 5 in a grid of three columns is row 1, column 2. A rowStep of 1 makes that row 2, which
  // in a two-row grid equals the row count and so appends. The check for zero columns above
  // protects these divisions.
  const int r = i / m.columns + rowStep;
  const int c = i % m.columns + columnStep;
  auto self = std::static_pointer_cast<Matrix>(m.shared_from_this());
  auto command = std::make_unique<Kind>(self, static_cast<uint16_t>(r), static_cast<uint16_t>(c));
  // AddLine declares usable and RemoveLine does not, so the test is compiled only where it exists.
  // A command that could not make its cells never reaches the stack and leaves no undo step.
  if constexpr (requires { command->usable(); })
    if (!command->usable())
      return;
  s->commandStack().push(std::move(command));
}

// A menu action on the matrix, re-read when it runs; nothing once it is gone.
template <class F>
MenuItem::Action onMatrix(const std::weak_ptr<Matrix>& weak, F f) {
  return [weak, f](const MenuItem& item) {
    if (auto m = weak.lock())
      f(*m, item);
  };
}

}  // namespace

// Above means the cell's own row index, which moves that row down; insertRowBelow passes a step of
// 1 to land after it. The column pair works the same way.
void Matrix::insertRowAbove(int cell) {
  if (canInsertRow())
    push<AddRow>(*this, cell, 0, 0);
}
void Matrix::insertRowBelow(int cell) {
  if (canInsertRow())
    push<AddRow>(*this, cell, 1, 0);
}
void Matrix::insertColumnLeft(int cell) {
  if (canInsertColumn())
    push<AddCol>(*this, cell, 0, 0);
}
void Matrix::insertColumnRight(int cell) {
  if (canInsertColumn())
    push<AddCol>(*this, cell, 0, 1);
}
void Matrix::deleteRow(int cell) {
  if (canDeleteRow())
    push<RemoveRow>(*this, cell, 0, 0);
}
void Matrix::deleteColumn(int cell) {
  if (canDeleteColumn())
    push<RemoveCol>(*this, cell, 0, 0);
}

// Every check comes before the first change, so a refused insert leaves the grid and its lists as
// they were. r may equal rows, which appends, and cells must hold one non-null phrase per column.
bool Matrix::insertRowAt(int r, const std::vector<std::shared_ptr<SubPhrase>>& cells) {
  const size_t n = columns;
  if (!canInsertRow() || r < 0 || r > rows || cells.size() != n)
    return false;
  for (const auto& c : cells)
    if (!c)
      return false;
  const size_t start = size_t(r) * n;
  slotList.insert(slotList.begin() + std::ptrdiff_t(start), cells.begin(), cells.end());
  // Slots before start keep their numbers. Inserting row 1 in a three-column grid renumbers from
  // slot 3 on, the new cells included.
  for (size_t i = start; i < slotList.size(); ++i)
    slotList[i]->slotIndex = static_cast<uint16_t>(i);
  for (const auto& c : cells)
    c->visible = true;
  // The partition list may be shorter than the grid, so the position is clamped to its end: with r
  // 3 and two entries, the new 0 goes in at index 2.
  rowPartitions.insert(rowPartitions.begin() + std::min<std::ptrdiff_t>(r, std::ptrdiff_t(rowPartitions.size())), 0);
  ++rows;
  relayout();
  return true;
}

bool Matrix::insertColumnAt(int c, const std::vector<std::shared_ptr<SubPhrase>>& cells) {
  if (!canInsertColumn() || c < 0 || c > columns || cells.size() != size_t(rows))
    return false;
  for (const auto& cell : cells)
    if (!cell)
      return false;
  const size_t wider = size_t(columns) + 1;
  // A new column touches every row, so the grid is rebuilt. Rows a b and c d with x and y inserted
  // at column 1 become a x b c y d. The reads use the old width, so columns may grow only after
  // the loop.
  std::vector<std::shared_ptr<SubPhrase>> grid(size_t(rows) * wider);
  for (size_t r = 0; r < rows; ++r)
    for (size_t k = 0; k < wider; ++k)
      grid[r * wider + k] = k == size_t(c)  ? cells[r]
                            : k < size_t(c) ? slotList[r * columns + k]
                                            : slotList[r * columns + k - 1];
  slotList = std::move(grid);
  ++columns;
  for (size_t i = 0; i < slotList.size(); ++i)
    slotList[i]->slotIndex = static_cast<uint16_t>(i);
  for (const auto& cell : cells)
    cell->visible = true;
  columnPartitions.insert(
      columnPartitions.begin() + std::min<std::ptrdiff_t>(c, std::ptrdiff_t(columnPartitions.size())), 0);
  relayout();
  return true;
}

bool Matrix::removeRowAt(int r) {
  if (!canDeleteRow() || r < 0 || r >= rows)
    return false;
  // The cells are hidden while start still points at them; after the erase those positions hold
  // whatever followed the row.
  const size_t start = size_t(r) * columns;
  for (size_t k = 0; k < columns; ++k)
    slotList[start + k]->visible = false;
  slotList.erase(slotList.begin() + std::ptrdiff_t(start), slotList.begin() + std::ptrdiff_t(start + columns));
  for (size_t i = start; i < slotList.size(); ++i)
    slotList[i]->slotIndex = static_cast<uint16_t>(i);
  if (size_t(r) < rowPartitions.size())
    rowPartitions.erase(rowPartitions.begin() + r);
  --rows;
  relayout();
  return true;
}

bool Matrix::removeColumnAt(int c) {
  if (!canDeleteColumn() || c < 0 || c >= columns)
    return false;
  const size_t narrower = size_t(columns) - 1;
  // Removing column 1 from rows a b c and d e f keeps a c d f and hides b and e. As in
  // insertColumnAt, columns must hold the old width until the loop is done.
  std::vector<std::shared_ptr<SubPhrase>> grid;
  grid.reserve(size_t(rows) * narrower);
  for (size_t r = 0; r < rows; ++r)
    for (size_t k = 0; k < columns; ++k) {
      const auto& cell = slotList[r * columns + k];
      if (k == size_t(c))
        cell->visible = false;
      else
        grid.push_back(cell);
    }
  slotList = std::move(grid);
  --columns;
  for (size_t i = 0; i < slotList.size(); ++i)
    slotList[i]->slotIndex = static_cast<uint16_t>(i);
  if (size_t(c) < columnPartitions.size())
    columnPartitions.erase(columnPartitions.begin() + c);
  relayout();
  return true;
}

void Matrix::populateMenu(Menu& menu, const SubPhrase& slot) {
  // The slot is matched by address. A phrase that is not in the grid at present gets no matrix
  // entries, not even the separator.
  int found = -1;
  for (size_t i = 0; i < slotList.size(); ++i)
    if (slotList[i].get() == &slot)
      found = static_cast<int>(i);
  if (found < 0)
    return;
  // The row and column entries read this when they run, not when they are built, so they act on
  // the cell of the menu populated last.
  menuCell = found;
  std::weak_ptr<Matrix> self = std::static_pointer_cast<Matrix>(shared_from_this());

  menu.addItem(makeMenuSeparator());
  auto styles = std::make_shared<Menu>("Matrix Style");
  auto setStyle = onMatrix(self, [](Matrix& m, const MenuItem& item) {
    m.style = item.value;
    m.relayout();
  });
  // The order of the labels sets the number stored in style, from NoBorder at 0 to Paren at 5.
  // toModel casts that number to MatrixStyle, so moving a label changes the style it sets.
  int value = 0;
  for (const char* label : {"NoBorder", "Bracket", "Vmatrix", "Vmatrix2", "Brace", "Paren"})
    styles->addItem(std::make_shared<MenuItem>(label, value++, setStyle));
  menu.addItem(std::make_shared<SubMenuItem>("Matrix Style", styles));

  auto justs = std::make_shared<Menu>("Horizontal alignment within columns");
  auto setJust = onMatrix(self, [](Matrix& m, const MenuItem& item) {
    m.horizontalJust = static_cast<uint8_t>(item.value);
    m.relayout();
  });
  justs->addItem(std::make_shared<MenuItem>("Left Justification", 1, setJust));
  justs->addItem(std::make_shared<MenuItem>("Centered", 2, setJust));
  justs->addItem(std::make_shared<MenuItem>("Right Justification", 3, setJust));
  menu.addItem(std::make_shared<SubMenuItem>("Horizontal alignment within columns", justs));

  // op is captured by value because the action runs after this function has returned; the
  // references taken by entry itself are used only during the call.
  auto entry = [&](const char* label, void (Matrix::*op)(int)) {
    menu.addItem(std::make_shared<MenuItem>(label, 0, onMatrix(self, [op](Matrix& m, const MenuItem&) {
                                              (m.*op)(m.menuCell);
                                            })));
  };
  // Entries are offered for what the grid allows now. The operations ask again when chosen, since
  // the grid may have changed in between.
  if (canInsertRow()) {
    entry("Create row below", &Matrix::insertRowBelow);
    entry("Create row above", &Matrix::insertRowAbove);
  }
  if (canInsertColumn()) {
    entry("Create col right", &Matrix::insertColumnRight);
    entry("Create col left", &Matrix::insertColumnLeft);
  }
  if (canDeleteRow())
    entry("Delete row", &Matrix::deleteRow);
  if (canDeleteColumn())
    entry("Delete col", &Matrix::deleteColumn);
}

}  // namespace EquationConstruct

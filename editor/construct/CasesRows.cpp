// The context menu of Cases and its undoable row commands. A removed row's
// two cells stay children of the construct (hidden), so undo brings the same
// phrases back with their contents.
#include "editor/construct/Cases.h"
#include "editor/view/Command.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Menu.h"
#include "editor/view/SceneCursor.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include <algorithm>

namespace EquationConstruct {

namespace {

// Shared state of the row commands. The construct is held weakly, so a command does not keep a
// Cases alive, and once it is gone redo and undo change no rows. The row is a row index, half the
// cell index.
class RowCommand : public Command::Command {
protected:
  RowCommand(const std::shared_ptr<Cases>& c, uint16_t row_) : cases(c), row(row_) {}
  bool applied = false;
  // Whether redo changed the rows, so that undo never reverses a refused edit.
  bool changed = false;
  std::weak_ptr<Cases> cases;
  uint16_t row;
};

// Makes its two cells once, in the constructor, and owns them through shared pointers, so each
// redo puts the same pair back instead of creating new ones.
class AddRow : public RowCommand {
public:
  AddRow(const std::shared_ptr<Cases>& c, uint16_t r) : RowCommand(c, r) {
    auto s = c->scene();
    for (auto* cell : {&value, &condition}) {
      auto text = s ? makeText(s, u"", c->attribute) : nullptr;
      if (text) {
        text->setNextConstruct(nullptr);
        text->setPreviousConstruct(nullptr);
      }
      *cell = text ? SubPhrase::create(s, c->attribute, {text}) : nullptr;
      if (*cell) {
        // The cell belongs to the construct from here on but is not yet in slotList; it stays
        // hidden until insertRow lists and shows it.
        c->adopt(*cell);
        (*cell)->visible = false;
      }
    }
  }
  // A cell stays null when the scene is gone or its text or phrase could not be made; the insert
  // actions then push no command.
  bool usable() const { return value && condition; }
  void redo() override {
    applied = true;
    if (auto c = cases.lock())
      changed = c->insertRow(row, value, condition);
  }
  void undo() override {
    applied = false;
    if (auto c = cases.lock(); c && changed)
      c->removeRow(row);
    changed = false;
  }

private:
  std::shared_ptr<SubPhrase> value;
  std::shared_ptr<SubPhrase> condition;
};

// Looks its cells up before redo takes them out of slotList: row 2 means cells 4 and 5. If either
// has expired by the time of undo, insertRow gets null and refuses.
class RemoveRow : public RowCommand {
public:
  RemoveRow(const std::shared_ptr<Cases>& c, uint16_t r)
      : RowCommand(c, r), value(c->cellAt(2 * r)), condition(c->cellAt(2 * r + 1)) {}
  void redo() override {
    applied = true;
    if (auto c = cases.lock())
      changed = c->removeRow(row);
  }
  void undo() override {
    applied = false;
    auto c = cases.lock();
    if (c && changed)
      c->insertRow(row, value.lock(), condition.lock());
    changed = false;
  }

private:
  std::weak_ptr<SubPhrase> value;
  std::weak_ptr<SubPhrase> condition;
};

// The menu item holds the construct weakly, so choosing it after the construct is gone does
// nothing.
MenuItem::Action onCases(const std::weak_ptr<Cases>& weak, void (Cases::*action)()) {
  return [weak, action](const MenuItem&) {
    if (auto c = weak.lock())
      ((*c).*action)();
  };
}

}  // namespace

// A row equal to rowCount() appends. With two rows, inserting at 1 puts the pair at cells 2 and 3
// and moves the old second row to 4 and 5; only cells from the insertion point on need a new
// slotIndex.
bool Cases::insertRow(int r, const std::shared_ptr<SubPhrase>& value, const std::shared_ptr<SubPhrase>& condition) {
  if (!value || !condition || r < 0 || r > rowCount())
    return false;
  const size_t at = size_t(r) * 2;
  slotList.insert(slotList.begin() + std::ptrdiff_t(at), {value, condition});
  for (size_t i = at; i < slotList.size(); ++i)
    slotList[i]->slotIndex = static_cast<uint16_t>(i);
  value->visible = true;
  condition->visible = true;
  relayout();
  return true;
}

bool Cases::removeRow(int r) {
  // The last row stays: a Cases always has one.
  if (r < 0 || r >= rowCount() || rowCount() < 2)
    return false;
  const size_t at = size_t(r) * 2;
  // Copies taken before the erase, since the caret search below still has to compare against these
  // two cells.
  const std::shared_ptr<SubPhrase> removed[] = {slotList[at], slotList[at + 1]};
  for (const auto& cell : removed)
    cell->visible = false;
  slotList.erase(slotList.begin() + std::ptrdiff_t(at), slotList.begin() + std::ptrdiff_t(at + 2));
  for (size_t i = at; i < slotList.size(); ++i)
    slotList[i]->slotIndex = static_cast<uint16_t>(i);
  relayout();
  // A caret left in a hidden cell would type where nothing shows: it moves
  // to the same column of the row that took the removed one's place (or of
  // the row above after the last one).
  auto s = scene();
  auto caretText = s && s->sceneCursor() ? s->sceneCursor()->activePosition().lockText() : nullptr;
  for (int column = 0; column < 2 && caretText; ++column) {
    // Climbing the parents also finds a caret deep inside a construct nested in the removed cell.
    for (auto v = std::static_pointer_cast<View>(caretText); v; v = v->parent()) {
      if (v != removed[column])
        continue;
      // Rows are already erased here. Removing row 2 of three leaves two, so min(2, 1) picks row
      // 1, and a caret from the condition column lands in cell 3.
      const int row = std::min(r, rowCount() - 1);
      if (auto target = cellAt(2 * row + column)) {
        s->sceneCursor()->setPosition(textCursorAtStart(target->firstText()));
        s->syncSelection();
      }
      return true;
    }
  }
  return true;
}

// Cells 2 and 3 both belong to row 1, so either one inserts at row 2.
void Cases::insertRowBelow() {
  auto s = scene();
  if (!s)
    return;
  auto add = std::make_unique<AddRow>(std::static_pointer_cast<Cases>(shared_from_this()),
                                      static_cast<uint16_t>(menuCell / 2 + 1));
  if (add->usable())
    s->commandStack().push(std::move(add));
}

void Cases::insertRowAbove() {
  auto s = scene();
  if (!s)
    return;
  auto add = std::make_unique<AddRow>(std::static_pointer_cast<Cases>(shared_from_this()),
                                      static_cast<uint16_t>(menuCell / 2));
  if (add->usable())
    s->commandStack().push(std::move(add));
}

// Checked again here because the rows may have changed since populateMenu stored menuCell.
void Cases::deleteRow() {
  auto s = scene();
  if (!s || rowCount() < 2 || menuCell / 2 >= rowCount())
    return;
  s->commandStack().push(
      std::make_unique<RemoveRow>(std::static_pointer_cast<Cases>(shared_from_this()), static_cast<uint16_t>(menuCell / 2)));
}

// Finds the slot by identity and adds nothing if it is not in slotList. The index goes into
// menuCell, which the three actions read later, so the latest call decides which row they act on.
void Cases::populateMenu(Menu& menu, const SubPhrase& slot) {
  int found = -1;
  for (size_t i = 0; i < slotList.size(); ++i)
    if (slotList[i].get() == &slot)
      found = static_cast<int>(i);
  if (found < 0)
    return;
  menuCell = static_cast<uint16_t>(found);
  std::weak_ptr<Cases> self = std::static_pointer_cast<Cases>(shared_from_this());
  menu.addItem(makeMenuSeparator());
  menu.addItem(std::make_shared<MenuItem>("Conditional Value: Create row below", 0, onCases(self, &Cases::insertRowBelow)));
  menu.addItem(std::make_shared<MenuItem>("Conditional Value: Create row above", 0, onCases(self, &Cases::insertRowAbove)));
  // Cells come in pairs, so three or more means at least two rows; a single row gets no delete
  // item.
  if (slotList.size() >= 3)
    menu.addItem(std::make_shared<MenuItem>("Conditional Value: Delete row", 0, onCases(self, &Cases::deleteRow)));
}

}  // namespace EquationConstruct

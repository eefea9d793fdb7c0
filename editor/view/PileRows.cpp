// The context menu of a nested Pile and its undoable row commands.
#include "editor/view/Command.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Menu.h"
#include "editor/view/Pile.h"
#include "editor/view/SceneCursor.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include <algorithm>

namespace EquationConstruct {

namespace {

// Takes row `index` out; a caret inside it would type into a detached row
// that shows nothing, so it moves to the start of the row now at that place
// (or of the last row).
void removeRowKeepingCaret(Pile& pile, uint16_t index) {
  auto removed = pile.row(index);
  auto s = pile.scene();
  auto caretText = s && s->sceneCursor() ? s->sceneCursor()->activePosition().lockText() : nullptr;
  bool caretInside = false;
  for (auto v = std::static_pointer_cast<View>(caretText); v && removed && !caretInside; v = v->parent())
    caretInside = v == removed;
  pile.removeRows(index);
  if (!caretInside || pile.rowCount < 1)
    return;
  if (auto target = pile.row(std::min<int>(index, pile.rowCount - 1))) {
    s->sceneCursor()->setPosition(textCursorAtStart(target->firstText()));
    s->syncSelection();
  }
}

class AddRow : public Command::Command {
public:
  AddRow(const std::shared_ptr<Pile>& pile_, int32_t index_) : pile(pile_), index(index_) {
    auto scene = pile_->scene();
    auto text = scene ? makeText(scene, u"", pile_->attribute) : nullptr;
    row = text ? SubPhrase::create(scene, pile_->attribute, {text}) : nullptr;
  }
  bool usable() const { return row != nullptr; }
  void redo() override {
    if (auto p = pile.lock())
      p->insertRows(static_cast<uint16_t>(index), {row});
  }
  void undo() override {
    if (auto p = pile.lock())
      removeRowKeepingCaret(*p, static_cast<uint16_t>(index));
  }

private:
  std::weak_ptr<Pile> pile;
  int32_t index;
  std::shared_ptr<SubPhrase> row;
};

class RemoveRow : public Command::Command {
public:
  RemoveRow(const std::shared_ptr<Pile>& pile_, uint16_t index_) : pile(pile_), index(index_), row(pile_->row(index_)) {}
  void redo() override {
    if (auto p = pile.lock())
      removeRowKeepingCaret(*p, index);
  }
  void undo() override {
    if (auto p = pile.lock(); p && row)
      p->insertRows(index, {row});
  }

private:
  std::weak_ptr<Pile> pile;
  uint16_t index;
  // Kept so that undo puts the same row, with its content, back.
  std::shared_ptr<SubPhrase> row;
};

// Runs a row command on the Pile's scene, when both still exist.
MenuItem::Action rowAction(const std::weak_ptr<Pile>& weak, bool remove, int offset) {
  return [weak, remove, offset](const MenuItem&) {
    auto pile = weak.lock();
    auto scene = pile ? pile->scene() : nullptr;
    if (!scene)
      return;
    const int32_t index = pile->menuRow + offset;
    if (remove) {
      if (pile->row(index))
        scene->commandStack().push(std::make_unique<RemoveRow>(pile, static_cast<uint16_t>(index)));
      return;
    }
    auto add = std::make_unique<AddRow>(pile, index);
    if (add->usable())
      scene->commandStack().push(std::move(add));
  };
}

}  // namespace

void Pile::populateMenu(Menu& menu, const SubPhrase& slot) {
  // Only nested piles get here: the document's lines stop the request first.
  menuRow = slot.slotIndex;
  std::weak_ptr<Pile> self = std::static_pointer_cast<Pile>(shared_from_this());
  menu.addItem(makeMenuSeparator());
  menu.addItem(std::make_shared<MenuItem>("Create row below", 0, rowAction(self, false, 1)));
  menu.addItem(std::make_shared<MenuItem>("Create row above", 0, rowAction(self, false, 0)));
  if (rowCount > 1)
    menu.addItem(std::make_shared<MenuItem>("Delete row", 0, rowAction(self, true, 0)));
}

}  // namespace EquationConstruct

// The context menu of a nested Pile and its undoable row commands.
#include "editor/construct/Menu.h"
#include "editor/construct/Pile.h"
#include "editor/edit/Command.h"
#include "editor/edit/CommandStack.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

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
      p->removeRows(static_cast<uint16_t>(index));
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
      p->removeRows(index);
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

// The roots' context menus and the undoable switch between a square root and
// an n-th root. Both constructs stay children of their phrase; the switch
// only decides which one the phrase's chain passes through, so the shared
// radicand and a typed index survive any number of undo and redo steps.
#include "editor/construct/KindSwitchCommand.h"
#include "editor/construct/Menu.h"
#include "editor/construct/Root.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// The index of a new n-th root: one empty run, a script level down.
std::shared_ptr<SubPhrase> emptyIndex(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& attribute) {
  TextAttribute indexAttribute = scriptTextAttribute(attribute);
  auto run = makeText(scene, u"", indexAttribute);
  if (!run)
    return nullptr;
  run->setNextConstruct(nullptr);
  run->setPreviousConstruct(nullptr);
  return SubPhrase::create(scene, indexAttribute, {run});
}

void pushSwitch(const std::shared_ptr<TypesetScene>& scene, const std::shared_ptr<Construct>& old,
                const std::shared_ptr<Construct>& made, const std::shared_ptr<SubPhrase>& radicand) {
  pushKindSwitch(*scene, old, made, {radicand});
}

template <class Kind>
void addEntry(Menu& menu, Kind& root, const char* label, void (Kind::*action)()) {
  std::weak_ptr<Kind> weak = std::static_pointer_cast<Kind>(root.shared_from_this());
  menu.addItem(std::make_shared<MenuItem>(label, 0, [weak, action](const MenuItem&) {
    if (auto self = weak.lock())
      ((*self).*action)();
  }));
}

}  // namespace

void SquareRoot::addPowerScript() {
  auto s = scene();
  if (!s)
    return;
  auto self = std::static_pointer_cast<SquareRoot>(shared_from_this());
  pushSwitch(s, self, ScriptedRoot::create(s, attribute, emptyIndex(s, attribute), slot), slot);
}

void ScriptedRoot::removePowerScript() {
  auto s = scene();
  if (!s)
    return;
  auto self = std::static_pointer_cast<ScriptedRoot>(shared_from_this());
  pushSwitch(s, self, SquareRoot::create(s, attribute, second), second);
}

void SquareRoot::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addEntry(menu, *this, "Add Power Script", &SquareRoot::addPowerScript);
}

void ScriptedRoot::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addEntry(menu, *this, "Remove Power Script", &ScriptedRoot::removePowerScript);
}

}  // namespace EquationConstruct

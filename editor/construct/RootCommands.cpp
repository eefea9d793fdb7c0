// The roots' context menus and the undoable switch between a square root and
// an n-th root. Both constructs stay children of their phrase; the switch
// only decides which one the phrase's chain passes through, so the shared
// radicand and a typed index survive any number of undo and redo steps.
#include "editor/construct/KindSwitchCommand.h"
#include "editor/construct/Root.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

void SquareRoot::addPowerScript() {
  auto s = scene();
  if (!s)
    return;
  auto self = std::static_pointer_cast<SquareRoot>(shared_from_this());
  pushKindSwitch(*s, self, ScriptedRoot::create(s, attribute, emptyScriptSlot(s, attribute), slot), {slot});
}

void ScriptedRoot::removePowerScript() {
  auto s = scene();
  if (!s)
    return;
  auto self = std::static_pointer_cast<ScriptedRoot>(shared_from_this());
  pushKindSwitch(*s, self, SquareRoot::create(s, attribute, second), {second});
}

void SquareRoot::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addConstructAction(menu, *this, "Add Power Script", &SquareRoot::addPowerScript);
}

void ScriptedRoot::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addConstructAction(menu, *this, "Remove Power Script", &ScriptedRoot::removePowerScript);
}

}  // namespace EquationConstruct

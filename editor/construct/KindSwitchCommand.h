#pragma once
// The undoable change of a construct into a construct of another kind in
// the same place (a square root into an n-th root, an integral sign into one
// with a lower limit...). The replacement is built when the command is made
// and adopted by the phrase that holds the old construct; neither ever
// leaves that phrase. redo and undo only decide which of the two the
// phrase's chain passes through and which is drawn, so slot phrases that
// both kinds have, handed over as the same objects, keep their contents
// through any number of undo and redo steps, and a slot that only one kind
// has waits inside it.

#include <memory>
#include <vector>

#include "editor/view/Command.h"
#include "editor/view/Menu.h"
#include "editor/view/TextAttribute.h"

class SubPhrase;
class TypesetScene;

namespace EquationConstruct {

class Construct;

class KindSwitchCommand : public Command::Command {
public:
  // `shared`: the slot phrases of `replaced` that `replacement` holds too.
  KindSwitchCommand(const std::shared_ptr<Construct>& replaced, const std::shared_ptr<Construct>& replacement,
                    std::vector<std::shared_ptr<SubPhrase>> shared);

  void redo() override;
  void undo() override;

private:
  // Hides `leaving`, links `entering` into the chain, gives it the shared
  // slots back and lays it out; the caret goes just after the construct.
  void enter(const std::shared_ptr<Construct>& entering, const std::shared_ptr<Construct>& leaving) const;

  bool applied = false;
  std::weak_ptr<Construct> replaced;
  std::weak_ptr<Construct> replacement;
  std::vector<std::weak_ptr<SubPhrase>> sharedSlots;
};

// Pushes the switch from `old` to `made` onto the scene's command stack,
// which applies it at once; nothing when `made` could not be built.
void pushKindSwitch(TypesetScene& scene, const std::shared_ptr<Construct>& old, const std::shared_ptr<Construct>& made,
                    std::vector<std::shared_ptr<SubPhrase>> shared);

// A new slot for a limit, script or index that a switch adds: one empty run,
// one script level below `attribute`.
std::shared_ptr<SubPhrase> emptyScriptSlot(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& attribute);

// A context-menu entry that calls `action` on the construct while it lives.
template <class Kind>
void addConstructAction(Menu& menu, Kind& construct, const char* label, void (Kind::*action)()) {
  std::weak_ptr<Kind> weak = std::static_pointer_cast<Kind>(construct.shared_from_this());
  menu.addItem(std::make_shared<MenuItem>(label, 0, [weak, action](const MenuItem&) {
    if (auto self = weak.lock())
      ((*self).*action)();
  }));
}

}  // namespace EquationConstruct

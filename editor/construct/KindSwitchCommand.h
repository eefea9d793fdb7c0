#pragma once
// The undoable switch of a construct to a neighbouring kind (a script, limit
// or index added or removed). Both constructs stay children of their phrase;
// the switch decides which one the phrase's chain passes through and which
// one holds the slots both have, so a typed slot survives any number of undo
// and redo steps. The caret ends right after the construct.

#include <memory>
#include <vector>

#include "editor/edit/Command.h"

class SubPhrase;
class TypesetScene;

namespace EquationConstruct {

class Construct;

class KindSwitchCommand : public Command::Command {
public:
  // `old` stands in a phrase; `made` is its replacement, already holding the
  // `kept` slots, and joins the phrase here (hidden until redo).
  KindSwitchCommand(const std::shared_ptr<Construct>& old, const std::shared_ptr<Construct>& made,
                    const std::vector<std::shared_ptr<SubPhrase>>& kept);

  void redo() override;
  void undo() override;

private:
  void enter(const std::shared_ptr<Construct>& entering, const std::shared_ptr<Construct>& leaving);

  std::weak_ptr<Construct> replaced;
  std::weak_ptr<Construct> replacement;
  std::vector<std::weak_ptr<SubPhrase>> keptSlots;
};

// Pushes the switch when there is a replacement and the old construct stands
// between two runs.
void pushKindSwitch(TypesetScene& scene, const std::shared_ptr<Construct>& old, const std::shared_ptr<Construct>& made,
                    const std::vector<std::shared_ptr<SubPhrase>>& kept);

}  // namespace EquationConstruct

#include "editor/construct/KindSwitchCommand.h"

#include "editor/construct/Construct.h"
#include "editor/edit/CommandStack.h"
#include "editor/edit/Cursor.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

KindSwitchCommand::KindSwitchCommand(const std::shared_ptr<Construct>& old, const std::shared_ptr<Construct>& made,
                                     const std::vector<std::shared_ptr<SubPhrase>>& kept)
    : replaced(old), replacement(made), keptSlots(kept.begin(), kept.end()) {
  if (!old || !made)
    return;
  if (auto before = old->previousText())
    if (auto phrase = before->enclosingPhrase())
      phrase->adopt(made);
  made->setNextText(old->nextSibling());
  made->setPreviousText(old->firstChild());
}

void KindSwitchCommand::redo() { enter(replacement.lock(), replaced.lock()); }

void KindSwitchCommand::undo() { enter(replaced.lock(), replacement.lock()); }

// Hides `leaving`, links `entering` into the chain, hands it the shared slots
// and lays it out; the caret goes just after the construct.
void KindSwitchCommand::enter(const std::shared_ptr<Construct>& entering, const std::shared_ptr<Construct>& leaving) {
  if (leaving)
    leaving->visible = false;
  if (!entering)
    return;
  entering->visible = true;
  auto after = entering->nextText();
  auto before = entering->previousText();
  if (after)
    after->setPreviousConstruct(entering);
  if (before)
    before->setNextConstruct(entering);
  for (const auto& weak : keptSlots)
    if (auto slot = weak.lock())
      entering->adopt(slot);
  if (auto* nary = dynamic_cast<NaryConstruct*>(entering.get())) {
    const auto slots = nary->slotPhrases();
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i])
        slots[i]->slotIndex = static_cast<uint16_t>(i);
  }
  entering->relayout();
  // Without the replaced construct there is no "after it" to go to.
  if (replaced.expired())
    return;
  if (auto s = entering->scene(); s && s->cursor() && after) {
    s->cursor()->setPosition(textCursorAtStart(after));
    s->syncSelection();
  }
}

void pushKindSwitch(TypesetScene& scene, const std::shared_ptr<Construct>& old, const std::shared_ptr<Construct>& made,
                    const std::vector<std::shared_ptr<SubPhrase>>& kept) {
  if (made && old && old->previousText() && old->nextText())
    scene.commandStack().push(std::make_unique<KindSwitchCommand>(old, made, kept));
}

}  // namespace EquationConstruct

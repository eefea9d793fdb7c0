/*
 * Swaps one construct for another between the same two texts, and back, without destroying the one
 * that leaves. The constructor has the enclosing phrase adopt the replacement and points it at the
 * old construct's neighbours; the texts themselves are relinked only on redo. Redo and undo run
 * the same entering step with the roles exchanged. Constructs and shared slots are held weakly, so
 * something else must keep them alive.
 */
#include "editor/construct/KindSwitchCommand.h"

#include "editor/view/CommandStack.h"
#include "editor/view/Construct.h"
#include "editor/view/SceneCursor.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

KindSwitchCommand::KindSwitchCommand(const std::shared_ptr<Construct>& old, const std::shared_ptr<Construct>& made,
                                     std::vector<std::shared_ptr<SubPhrase>> shared)
    : replaced(old), replacement(made), sharedSlots(shared.begin(), shared.end()) {
  if (!old || !made)
    return;
  if (auto before = old->previousText())
    if (auto phrase = before->enclosingPhrase())
      phrase->adopt(made);
  made->setNextText(old->nextSibling());
  made->setPreviousText(old->firstChild());
}

void KindSwitchCommand::redo() {
  applied = true;
  enter(replacement.lock(), replaced.lock());
}

void KindSwitchCommand::undo() {
  applied = false;
  enter(replaced.lock(), replacement.lock());
}

void KindSwitchCommand::enter(const std::shared_ptr<Construct>& entering,
                              const std::shared_ptr<Construct>& leaving) const {
  if (leaving)
    leaving->visible = false;
  if (!entering)
    return;
  entering->visible = true;
  // The leaving construct keeps its own links to these texts, so it can find its place when it
  // enters again.
  auto after = entering->nextText();
  auto before = entering->previousText();
  if (after)
    after->setPreviousConstruct(entering);
  if (before)
    before->setNextConstruct(entering);
  // A shared slot has one parent at a time and follows whichever construct enters. This comes
  // before relayout so that layout finds the slots in place.
  for (const auto& weak : sharedSlots)
    if (auto slot = weak.lock(); slot && slot->parent() != entering)
      entering->adopt(slot);
  entering->relayout();
  if (auto s = entering->scene(); s && s->sceneCursor() && after) {
    s->sceneCursor()->setPosition(textCursorAtStart(after));
    s->syncSelection();
  }
}

// The slot holds one empty text run without neighbouring constructs, one script level below the
// given attribute.
std::shared_ptr<SubPhrase> emptyScriptSlot(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& attribute) {
  TextAttribute slotAttribute = scriptTextAttribute(attribute);
  auto run = makeText(scene, u"", slotAttribute);
  if (!run)
    return nullptr;
  run->setNextConstruct(nullptr);
  run->setPreviousConstruct(nullptr);
  return SubPhrase::create(scene, slotAttribute, {run});
}

void pushKindSwitch(TypesetScene& scene, const std::shared_ptr<Construct>& old, const std::shared_ptr<Construct>& made,
                    std::vector<std::shared_ptr<SubPhrase>> shared) {
  if (made)
    scene.commandStack().push(std::make_unique<KindSwitchCommand>(old, made, std::move(shared)));
}

}  // namespace EquationConstruct

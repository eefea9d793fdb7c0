// The big operators' context menus and the undoable switches between
// neighbouring kinds (adding or removing a script or limit). Both constructs
// stay children of their phrase; the switch decides which one the phrase's
// chain passes through and which one holds the slots both have, so a typed
// script survives any number of undo and redo steps.
#include "editor/construct/BigOperator.h"
#include "editor/construct/Menu.h"
#include "editor/edit/Command.h"
#include "editor/edit/CommandStack.h"
#include "editor/edit/Cursor.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include <vector>

namespace EquationConstruct {

namespace {

class KindSwitch : public Command::Command {
public:
  KindSwitch(const std::shared_ptr<Construct>& old, const std::shared_ptr<Construct>& made,
             const std::vector<std::shared_ptr<SubPhrase>>& kept)
      : replaced(old), replacement(made), keptSlots(kept.begin(), kept.end()) {
    if (auto before = old->previousText())
      if (auto phrase = before->enclosingPhrase())
        phrase->adopt(made);
    made->setNextText(old->nextSibling());
    made->setPreviousText(old->firstChild());
  }

  void redo() override { enter(replacement.lock(), replaced.lock()); }
  void undo() override { enter(replaced.lock(), replacement.lock()); }

private:
  // Hides `leaving`, links `entering` into the chain, hands it the shared
  // slots and lays it out; the caret goes just after the construct.
  void enter(const std::shared_ptr<Construct>& entering, const std::shared_ptr<Construct>& leaving) {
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

  std::weak_ptr<Construct> replaced;
  std::weak_ptr<Construct> replacement;
  std::vector<std::weak_ptr<SubPhrase>> keptSlots;
};

// A new script or limit: one empty run, a script level below the construct.
std::shared_ptr<SubPhrase> emptyScript(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& attribute) {
  TextAttribute script = scriptTextAttribute(attribute);
  auto run = makeText(scene, u"", script);
  if (!run)
    return nullptr;
  return SubPhrase::create(scene, script, {run});
}

template <class Kind>
std::shared_ptr<Kind> self(Kind& construct) {
  return std::static_pointer_cast<Kind>(construct.shared_from_this());
}

void pushSwitch(const std::shared_ptr<TypesetScene>& scene, const std::shared_ptr<Construct>& old,
                const std::shared_ptr<Construct>& made, const std::vector<std::shared_ptr<SubPhrase>>& kept) {
  if (made && old->previousText() && old->nextText())
    scene->commandStack().push(std::make_unique<KindSwitch>(old, made, kept));
}

template <class Kind>
void addEntry(Menu& menu, Kind& construct, const char* label, void (Kind::*action)()) {
  std::weak_ptr<Kind> weak = self(construct);
  menu.addItem(std::make_shared<MenuItem>(label, 0, [weak, action](const MenuItem&) {
    if (auto live = weak.lock())
      ((*live).*action)();
  }));
}

}  // namespace

void BigChar::addUnderscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this), BigChar_S::create(s, attribute, codePoint, emptyScript(s, attribute), allowOverscript),
               {});
}

void BigChar_S::addOverscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this), BigChar_SN::create(s, attribute, codePoint, slot, emptyScript(s, attribute)), {slot});
}

void BigChar_S::removeUnderscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this), BigChar::create(s, attribute, codePoint, allowOverscript), {});
}

void BigChar_SN::removeOverscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this), BigChar_S::create(s, attribute, codePoint, second, true), {second});
}

void BigOperatorWithMainSlot::addUnderscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this),
               BigOperator_SWithMainSlot::create(s, attribute, slot, emptyScript(s, attribute), allowSuperscript,
                                                 codePoint, useSumStyle),
               {slot});
}

void BigOperator_SWithMainSlot::addOverscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this),
               BigOperator_SNWithMainSlot::create(s, attribute, first, second, emptyScript(s, attribute), codePoint,
                                                  useSumStyle),
               {first, second});
}

void BigOperator_SWithMainSlot::removeUnderscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this),
               BigOperatorWithMainSlot::create(s, attribute, first, allowSuperscript, codePoint, useSumStyle),
               {first});
}

void BigOperator_SNWithMainSlot::removeOverscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this),
               BigOperator_SWithMainSlot::create(s, attribute, operand(), lowerLimit(), true, codePoint, useSumStyle),
               {operand(), lowerLimit()});
}

void IntegralStyleBigOperatorWithSuper::addUnderscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this),
               IntegralStyleBigOperatorWithSubAndSuper::create(s, attribute, first, emptyScript(s, attribute), second),
               {first, second});
}

void SumStyleBigOperatorWithSuper::addUnderscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this),
               SumStyleBigOperatorWithSubAndSuper::create(s, attribute, first, emptyScript(s, attribute), second),
               {first, second});
}

void BigChar::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addEntry(menu, *this, "Add underscript", &BigChar::addUnderscript);
}

void BigChar_S::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  if (allowOverscript)
    addEntry(menu, *this, "Add overscript", &BigChar_S::addOverscript);
  addEntry(menu, *this, "Remove underscript", &BigChar_S::removeUnderscript);
}

void BigChar_SN::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addEntry(menu, *this, "Remove overscript", &BigChar_SN::removeOverscript);
}

void BigOperatorWithMainSlot::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addEntry(menu, *this, "Add underscript", &BigOperatorWithMainSlot::addUnderscript);
}

void BigOperator_SWithMainSlot::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  if (allowSuperscript)
    addEntry(menu, *this, "Add overscript", &BigOperator_SWithMainSlot::addOverscript);
  addEntry(menu, *this, "Remove underscript", &BigOperator_SWithMainSlot::removeUnderscript);
}

void BigOperator_SNWithMainSlot::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addEntry(menu, *this, "Remove overscript", &BigOperator_SNWithMainSlot::removeOverscript);
}

void IntegralStyleBigOperatorWithSuper::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addEntry(menu, *this, "Add underscript", &IntegralStyleBigOperatorWithSuper::addUnderscript);
}

void SumStyleBigOperatorWithSuper::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addEntry(menu, *this, "Add underscript", &SumStyleBigOperatorWithSuper::addUnderscript);
}

}  // namespace EquationConstruct

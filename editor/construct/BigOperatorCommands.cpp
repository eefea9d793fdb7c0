// The big operators' context menus and their switches between neighbouring
// kinds (adding or removing a script or limit), each one undo step.
#include "editor/construct/BigOperator.h"
#include "editor/construct/KindSwitchCommand.h"
#include "editor/view/Menu.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include <vector>

namespace EquationConstruct {

namespace {

// Recovers a shared_ptr of the concrete kind from a plain reference. The construct must already be
// owned by a shared_ptr, since shared_from_this has nothing to share otherwise. The static cast
// holds because Kind is the type of the reference passed in.
template <class Kind>
std::shared_ptr<Kind> self(Kind& construct) {
  return std::static_pointer_cast<Kind>(construct.shared_from_this());
}

// Only a construct that stands between two runs can be switched.
void pushSwitch(const std::shared_ptr<TypesetScene>& scene, const std::shared_ptr<Construct>& old,
                const std::shared_ptr<Construct>& made, std::vector<std::shared_ptr<SubPhrase>> kept) {
  // The caller has already built the replacement, so when either neighbour is absent it is simply
  // dropped and no command is pushed.
  if (old->previousText() && old->nextText())
    pushKindSwitch(*scene, old, made, std::move(kept));
}

}  // namespace

// A plain character has no slot to carry over, so the kept list is empty and the new underscript
// starts as an empty slot. The overscript permission travels along unchanged.
void BigChar::addUnderscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this), BigChar_S::create(s, attribute, codePoint, emptyScriptSlot(s, attribute), allowOverscript),
               {});
}

// The existing underscript slot is both handed to the new construct and listed as kept, so its
// content survives the switch.
void BigChar_S::addOverscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this), BigChar_SN::create(s, attribute, codePoint, slot, emptyScriptSlot(s, attribute)), {slot});
}

// The underscript is left out of the kept list because the plain character has no place for it.
void BigChar_S::removeUnderscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this), BigChar::create(s, attribute, codePoint, allowOverscript), {});
}

// Here second is the underscript. Passing true keeps "Add overscript" in the new construct's menu,
// so the overscript can be put back.
void BigChar_SN::removeOverscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this), BigChar_S::create(s, attribute, codePoint, second, true), {second});
}

void BigOperatorWithMainSlot::addUnderscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this),
               BigOperator_SWithMainSlot::create(s, attribute, slot, emptyScriptSlot(s, attribute), allowSuperscript,
                                                 codePoint, useSumStyle),
               {slot});
}

// The permission flag is not passed on, as the kind with both limits takes none; removeOverscript
// supplies true on the way back.
void BigOperator_SWithMainSlot::addOverscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this),
               BigOperator_SNWithMainSlot::create(s, attribute, first, second, emptyScriptSlot(s, attribute), codePoint,
                                                  useSumStyle),
               {first, second});
}

// Only the operand is kept; the lower limit in second goes with the old construct.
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

// In this kind second is the upper limit. The target takes operator, lower, upper, so the new
// empty slot goes between the two existing ones.
void IntegralStyleBigOperatorWithSuper::addUnderscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this),
               IntegralStyleBigOperatorWithSubAndSuper::create(s, attribute, first, emptyScriptSlot(s, attribute), second),
               {first, second});
}

// Same slot order as the integral style: the upper limit moves from second place to third.
void SumStyleBigOperatorWithSuper::addUnderscript() {
  if (auto s = scene())
    pushSwitch(s, self(*this),
               SumStyleBigOperatorWithSubAndSuper::create(s, attribute, first, emptyScriptSlot(s, attribute), second),
               {first, second});
}

void BigChar::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addConstructAction(menu, *this, "Add underscript", &BigChar::addUnderscript);
}

void BigChar_S::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  // The flag is only tested here, not in addOverscript itself, so other callers of that method
  // have to test it themselves.
  if (allowOverscript)
    addConstructAction(menu, *this, "Add overscript", &BigChar_S::addOverscript);
  addConstructAction(menu, *this, "Remove underscript", &BigChar_S::removeUnderscript);
}

// The underscript cannot be removed directly from this kind; the user removes the overscript
// first, and the resulting construct offers the other removal.
void BigChar_SN::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addConstructAction(menu, *this, "Remove overscript", &BigChar_SN::removeOverscript);
}

void BigOperatorWithMainSlot::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addConstructAction(menu, *this, "Add underscript", &BigOperatorWithMainSlot::addUnderscript);
}

void BigOperator_SWithMainSlot::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  // An operator created without permission for an upper limit still lets its lower limit be
  // removed.
  if (allowSuperscript)
    addConstructAction(menu, *this, "Add overscript", &BigOperator_SWithMainSlot::addOverscript);
  addConstructAction(menu, *this, "Remove underscript", &BigOperator_SWithMainSlot::removeUnderscript);
}

void BigOperator_SNWithMainSlot::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addConstructAction(menu, *this, "Remove overscript", &BigOperator_SNWithMainSlot::removeOverscript);
}

void IntegralStyleBigOperatorWithSuper::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addConstructAction(menu, *this, "Add underscript", &IntegralStyleBigOperatorWithSuper::addUnderscript);
}

void SumStyleBigOperatorWithSuper::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addConstructAction(menu, *this, "Add underscript", &SumStyleBigOperatorWithSuper::addUnderscript);
}

}  // namespace EquationConstruct

// The integrals' context menus and the commands behind them: adding or
// removing a limit switches the construct to the kind with or without that
// limit, in place and undoably. A limit or integrand that both kinds have is
// handed over as the same phrase; a removed limit waits, with its contents,
// inside the construct that left, and comes back on undo. The caret ends
// after the integral.
#include "editor/construct/Integral.h"
#include "editor/construct/KindSwitchCommand.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// The switch commands, one per menu action; each is a kind switch whose
// replacement it builds for the construct it is made for.
class AddSubscript : public KindSwitchCommand {
public:
  explicit AddSubscript(const std::shared_ptr<Integral>& s)
      : KindSwitchCommand(s,
                          Integral_S::create(s->scene(), s->attribute, s->sign.codePoint,
                                             emptyScriptSlot(s->scene(), s->attribute), s->allowSuperscript),
                          {}) {}
  explicit AddSubscript(const std::shared_ptr<IntegralWithMainSlot>& s)
      : KindSwitchCommand(s,
                          Integral_SWithMainSlot::create(s->scene(), s->attribute, s->integrand(),
                                                         emptyScriptSlot(s->scene(), s->attribute), s->sign.codePoint,
                                                         s->allowSuperscript, s->useSumStyle),
                          {s->integrand()}) {}
};

class AddSuperscript : public KindSwitchCommand {
public:
  explicit AddSuperscript(const std::shared_ptr<Integral_S>& s)
      : KindSwitchCommand(s,
                          Integral_SN::create(s->scene(), s->attribute, s->sign.codePoint, s->lowerLimit(),
                                              emptyScriptSlot(s->scene(), s->attribute)),
                          {s->lowerLimit()}) {}
  explicit AddSuperscript(const std::shared_ptr<Integral_SWithMainSlot>& s)
      : KindSwitchCommand(s,
                          Integral_SNWithMainSlot::create(s->scene(), s->attribute, s->integrand(), s->lowerLimit(),
                                                          emptyScriptSlot(s->scene(), s->attribute),
                                                          s->sign.codePoint, s->useSumStyle),
                          {s->integrand(), s->lowerLimit()}) {}
};

class RemoveSubscript : public KindSwitchCommand {
public:
  explicit RemoveSubscript(const std::shared_ptr<Integral_S>& s)
      : KindSwitchCommand(s, Integral::create(s->scene(), s->attribute, s->sign.codePoint, s->allowSuperscript), {}) {}
  explicit RemoveSubscript(const std::shared_ptr<Integral_SWithMainSlot>& s)
      : KindSwitchCommand(s,
                          IntegralWithMainSlot::create(s->scene(), s->attribute, s->integrand(), s->sign.codePoint,
                                                       s->allowSuperscript, s->useSumStyle),
                          {s->integrand()}) {}
};

// The kind left after removing the upper limit always offers it again.
class RemoveSuperscript : public KindSwitchCommand {
public:
  explicit RemoveSuperscript(const std::shared_ptr<Integral_SN>& s)
      : KindSwitchCommand(s, Integral_S::create(s->scene(), s->attribute, s->sign.codePoint, s->lowerLimit(), true),
                          {s->lowerLimit()}) {}
  explicit RemoveSuperscript(const std::shared_ptr<Integral_SNWithMainSlot>& s)
      : KindSwitchCommand(s,
                          Integral_SWithMainSlot::create(s->scene(), s->attribute, s->integrand(), s->lowerLimit(),
                                                         s->sign.codePoint, true, s->useSumStyle),
                          {s->integrand(), s->lowerLimit()}) {}
};

// Makes the command for the construct and pushes it; nothing outside a scene.
template <class Switch, class Kind>
void pushSwitch(Kind& construct) {
  auto s = construct.scene();
  if (!s)
    return;
  auto self = std::static_pointer_cast<Kind>(construct.shared_from_this());
  auto command = std::make_unique<Switch>(self);
  s->commandStack().push(std::move(command));
}

}  // namespace

void Integral::addSubscript() { pushSwitch<AddSubscript>(*this); }
void IntegralWithMainSlot::addSubscript() { pushSwitch<AddSubscript>(*this); }
void Integral_S::addSuperscript() { pushSwitch<AddSuperscript>(*this); }
void Integral_SWithMainSlot::addSuperscript() { pushSwitch<AddSuperscript>(*this); }
void Integral_S::removeSubscript() { pushSwitch<RemoveSubscript>(*this); }
void Integral_SWithMainSlot::removeSubscript() { pushSwitch<RemoveSubscript>(*this); }
void Integral_SN::removeSuperscript() { pushSwitch<RemoveSuperscript>(*this); }
void Integral_SNWithMainSlot::removeSuperscript() { pushSwitch<RemoveSuperscript>(*this); }

void Integral::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addConstructAction(menu, *this, "Add subscript", &Integral::addSubscript);
}

void IntegralWithMainSlot::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addConstructAction(menu, *this, "Add subscript", &IntegralWithMainSlot::addSubscript);
}

void Integral_S::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  if (allowSuperscript)
    addConstructAction(menu, *this, "Add superscript", &Integral_S::addSuperscript);
  addConstructAction(menu, *this, "Remove subscript", &Integral_S::removeSubscript);
}

void Integral_SWithMainSlot::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  if (allowSuperscript)
    addConstructAction(menu, *this, "Add superscript", &Integral_SWithMainSlot::addSuperscript);
  addConstructAction(menu, *this, "Remove subscript", &Integral_SWithMainSlot::removeSubscript);
}

void Integral_SN::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addConstructAction(menu, *this, "Remove superscript", &Integral_SN::removeSuperscript);
}

void Integral_SNWithMainSlot::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addConstructAction(menu, *this, "Remove superscript", &Integral_SNWithMainSlot::removeSuperscript);
}

}  // namespace EquationConstruct

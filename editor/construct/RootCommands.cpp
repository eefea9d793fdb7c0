// The roots' context menus and the undoable switch between a square root and
// an n-th root. Both constructs stay children of their phrase; the switch
// only decides which one the phrase's chain passes through, so the shared
// radicand and a typed index survive any number of undo and redo steps.
#include "editor/construct/Menu.h"
#include "editor/construct/Root.h"
#include "editor/edit/Command.h"
#include "editor/edit/CommandStack.h"
#include "editor/edit/Cursor.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

std::shared_ptr<SubPhrase> radicandOf(const Construct& c) {
  if (auto* square = dynamic_cast<const SquareRoot*>(&c))
    return square->radicand();
  if (auto* nth = dynamic_cast<const ScriptedRoot*>(&c))
    return nth->radicand();
  return nullptr;
}

class KindSwitch : public Command::Command {
public:
  KindSwitch(const std::shared_ptr<Construct>& old, const std::shared_ptr<Construct>& made)
      : replaced(old), replacement(made) {
    if (!old || !made)
      return;
    if (auto before = old->previousText())
      if (auto phrase = before->enclosingPhrase())
        phrase->adopt(made);
    made->setNextText(old->nextSibling());
    made->setPreviousText(old->firstChild());
  }

  void redo() override {
    applied = true;
    enter(replacement.lock(), replaced.lock());
  }

  void undo() override {
    applied = false;
    enter(replaced.lock(), replacement.lock());
  }

private:
  // Hides `leaving`, links `entering` into the chain and lays it out; the
  // caret goes just after the root.
  static void enter(const std::shared_ptr<Construct>& entering, const std::shared_ptr<Construct>& leaving) {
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
    if (auto radicand = radicandOf(*entering))
      entering->adopt(radicand);
    entering->relayout();
    if (auto s = entering->scene(); s && s->cursor() && after) {
      s->cursor()->setPosition(textCursorAtStart(after));
      s->syncSelection();
    }
  }

  bool applied = false;
  std::weak_ptr<Construct> replaced;
  std::weak_ptr<Construct> replacement;
};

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
                const std::shared_ptr<Construct>& made) {
  if (made)
    scene->commandStack().push(std::make_unique<KindSwitch>(old, made));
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
  pushSwitch(s, self, ScriptedRoot::create(s, attribute, emptyIndex(s, attribute), slot));
}

void ScriptedRoot::removePowerScript() {
  auto s = scene();
  if (!s)
    return;
  auto self = std::static_pointer_cast<ScriptedRoot>(shared_from_this());
  pushSwitch(s, self, SquareRoot::create(s, attribute, second));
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

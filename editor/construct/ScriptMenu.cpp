// The scripts' context menus: a superscript or subscript becomes a dual
// script and back. The replacement goes in through the cursor, so the edit
// is one undo step of the ordinary insertion.
#include <functional>

#include "editor/construct/Script.h"
#include "editor/view/Menu.h"
#include "editor/view/SceneCursor.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

enum class Conversion { AddSubscript, AddSuperscript, RemoveSuperscript, RemoveSubscript };

// The attribute of the surviving slot's first character.
TextAttribute slotAttribute(const SubPhrase& slot) {
  auto run = slot.firstText();
  return run ? run->attributeAt(0) : slot.attribute;
}

EquationModel::SubPhrase emptySlotModel(const TypesetScene& scene, const TextAttribute& attribute) {
  return makePhraseModel({makeTextModel(scene, u"", attribute)});
}

// Selects the construct and replaces it by the replacement between two
// empty runs.
void replaceThroughCursor(Construct& old, TypesetScene& scene, const EquationModel::View& replacement,
                          const TextAttribute& attribute) {
  SceneCursor* cursor = scene.sceneCursor();
  auto before = old.previousText();
  auto after = old.nextText();
  if (!cursor || !before || !after)
    return;
  cursor->setAnchor(textCursorAtEnd(before));
  cursor->setActive(textCursorAtStart(after));
  cursor->insertModel(makePhraseModelView(
      {makeTextModel(scene, u"", attribute), replacement, makeTextModel(scene, u"", attribute)}));
}

// The replacement keeps the old construct's attribute, so that it lays out
// at the same size as the one it replaces; new slots take the attribute of
// the surviving slot.
void convert(Construct& c, Conversion kind) {
  auto s = c.scene();
  if (!s)
    return;
  EquationModel::View replacement;
  TextAttribute slotAttr;
  switch (kind) {
  case Conversion::AddSubscript: {
    auto& sup = static_cast<Superscript&>(c);
    if (!sup.slot)
      return;
    slotAttr = slotAttribute(*sup.slot);
    replacement = Dualscript::makeModel(*s, emptySlotModel(*s, slotAttr), sup.slot->phraseToModel(), c.attribute, false);
    break;
  }
  case Conversion::AddSuperscript: {
    auto& sub = static_cast<Subscript&>(c);
    if (!sub.slot)
      return;
    slotAttr = slotAttribute(*sub.slot);
    replacement = Dualscript::makeModel(*s, sub.slot->phraseToModel(), emptySlotModel(*s, slotAttr), c.attribute, false);
    break;
  }
  case Conversion::RemoveSuperscript: {
    auto& dual = static_cast<Dualscript&>(c);
    if (!dual.subscriptSlot())
      return;
    slotAttr = slotAttribute(*dual.subscriptSlot());
    replacement = Subscript::makeModel(*s, dual.subscriptSlot()->phraseToModel(), c.attribute, false);
    break;
  }
  case Conversion::RemoveSubscript: {
    auto& dual = static_cast<Dualscript&>(c);
    if (!dual.superscriptSlot())
      return;
    slotAttr = slotAttribute(*dual.superscriptSlot());
    replacement = Superscript::makeModel(*s, dual.superscriptSlot()->phraseToModel(), c.attribute, false);
    break;
  }
  }
  replaceThroughCursor(c, *s, replacement, slotAttr);
}

template <class Kind>
void addEntry(Menu& menu, Kind& c, const char* label, Conversion kind) {
  std::weak_ptr<Kind> weak = std::static_pointer_cast<Kind>(c.shared_from_this());
  menu.addItem(std::make_shared<MenuItem>(label, 0, [weak, kind](const MenuItem&) {
    if (auto self = weak.lock())
      convert(*self, kind);
  }));
}

}  // namespace

void Superscript::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addEntry(menu, *this, "Add subscript", Conversion::AddSubscript);
}

void Subscript::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addEntry(menu, *this, "Add superscript", Conversion::AddSuperscript);
}

void Dualscript::populateMenu(Menu& menu, const SubPhrase&) {
  menu.addItem(makeMenuSeparator());
  addEntry(menu, *this, "Remove superscript", Conversion::RemoveSuperscript);
  addEntry(menu, *this, "Remove subscript", Conversion::RemoveSubscript);
}

}  // namespace EquationConstruct

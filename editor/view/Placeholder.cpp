/*
 * Wraps a single slot and takes on its exact measurements, adding no room or drawing of its own.
 * create builds the object and initialize then lays it out, which sets the layoutPointSize that
 * viewState writes. The slot's content goes to the model and the view state through the slot
 * itself.
 */
#include "editor/view/Placeholder.h"

#include "editor/view/ConstructSupport.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"

namespace EquationConstruct {

Placeholder::Placeholder(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)) {}

Placeholder::~Placeholder() = default;

std::shared_ptr<Placeholder> Placeholder::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                 std::shared_ptr<SubPhrase> slot) {
  auto p = std::make_shared<Placeholder>(std::move(scene), std::move(attribute), std::move(slot));
  return p->initialize() ? p : nullptr;
}

bool Placeholder::initialize() {
  // The base class goes first, and its failure makes create return null without a layout.
  if (!UnaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

void Placeholder::updateLayout() {
  auto s = scene();
  // Without a slot or a scene the earlier measurements stay as they were.
  if (!slot || !s)
    return;
  layoutPointSize = constructPointSize(*this, *s, *slot);
  width = slot->width;
  ascent = slot->ascent;
  descent = slot->descent;
  // The slot sits at the origin because both boxes are the same size.
  slot->x = 0;
  slot->y = 0;
}

EquationModel::View& Placeholder::toModel(EquationModel::View& out) {
  EquationModel::Placeholder m;
  if (slot)
    *m.mutable_content() = slot->phraseToModel();
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
  m.set_nudgex(nudgeX);
  m.set_nudgey(nudgeY);
  out.set_view_type(EquationModel::ViewType_Placeholder);
  out.mutable_content()->PackFrom(m);
  return out;
}

bool Placeholder::viewState(ViewStateWriter& writer) {
  if (!scene())
    return false;
  writeConstructPrologue(writer, 3, *this, layoutPointSize);
  return writeSlotRecord(writer, slot.get());
}

}  // namespace EquationConstruct

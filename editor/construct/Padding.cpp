/*
 * Lays out a blank stretch that has width but no height or depth, and converts it to and from the
 * document's model. Both ways of making one pass through create, which gives null when initialize
 * fails. Layout copies length into width and picks the point size that viewState later writes in
 * the record's prologue.
 */
#include "editor/construct/Padding.h"

#include "editor/view/ConstructSupport.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"

namespace EquationConstruct {

namespace {

constexpr uint8_t kPaddingKind = 57;
constexpr int kFullTypeSize = 0;

}  // namespace

Padding::Padding(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, double length_)
    : TerminalConstruct(std::move(scene), std::move(attribute)), length(length_) {
  updateLayout();
}

std::shared_ptr<Padding> Padding::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                         double length) {
  auto c = std::make_shared<Padding>(std::move(scene), std::move(attribute), length);
  return c->initialize() ? c : nullptr;
}

std::shared_ptr<Padding> Padding::fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Padding& m) {
  return create(std::move(scene), TextAttribute::fromModel(m.attribute()), m.length());
}

void Padding::updateLayout() {
  auto s = scene();
  if (!s)
    return;
  const TypographySettings& t = s->typographySettings();
  // A size set on the attribute wins; without one the scene's type size 0 is used. Neither changes
  // the width.
  paddingPointSize =
      static_cast<float>(attribute.size ? t.pointSize(*attribute.size) : t.typeSizePoints(kFullTypeSize));
  width = length;
  ascent = 0;
  descent = 0;
}

EquationModel::View& Padding::toModel(EquationModel::View& out) {
  EquationModel::Padding m;
  m.set_length(length);
  // Converting the attribute needs the scene. Without one the model still carries the length, but
  // no attribute.
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
  out.set_view_type(EquationModel::ViewType_Padding);
  out.mutable_content()->PackFrom(m);
  return out;
}

bool Padding::viewState(ViewStateWriter& writer) {
  if (!scene())
    return false;
  writeConstructPrologue(writer, kPaddingKind, *this, paddingPointSize);
  writer.writeDouble(length);
  return true;
}

}  // namespace EquationConstruct

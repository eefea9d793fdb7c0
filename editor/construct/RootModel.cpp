// Roots to the document's native data.
#include "editor/construct/Root.h"

#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

template <class Message>
void fillCommon(Message& m, const View& root) {
  if (auto s = root.scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, root.attribute);
  m.set_nudgex(root.nudgeX);
  m.set_nudgey(root.nudgeY);
}

template <class Message>
EquationModel::View& pack(EquationModel::View& out, EquationModel::ViewType type, const Message& m) {
  out.set_view_type(type);
  out.mutable_content()->PackFrom(m);
  return out;
}

}  // namespace

EquationModel::View& SquareRoot::toModel(EquationModel::View& out) {
  EquationModel::SquareRoot m;
  if (slot)
    *m.mutable_child() = slot->phraseToModel();
  fillCommon(m, *this);
  return pack(out, EquationModel::ViewType_SquareRoot, m);
}

EquationModel::View& ScriptedRoot::toModel(EquationModel::View& out) {
  EquationModel::ScriptedRoot m;
  if (second)
    *m.mutable_child() = second->phraseToModel();
  if (first)
    *m.mutable_power() = first->phraseToModel();
  fillCommon(m, *this);
  return pack(out, EquationModel::ViewType_ScriptedRoot, m);
}

EquationModel::View SquareRoot::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                          const TextAttribute& attribute) {
  EquationModel::SquareRoot m;
  *m.mutable_child() = child;
  *m.mutable_attribute() = TextAttribute::toModel(scene, attribute);
  m.set_nudgex(0);
  m.set_nudgey(0);
  EquationModel::View out;
  return pack(out, EquationModel::ViewType_SquareRoot, m);
}

EquationModel::View ScriptedRoot::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                            const EquationModel::SubPhrase& power, const TextAttribute& attribute) {
  EquationModel::ScriptedRoot m;
  *m.mutable_child() = child;
  *m.mutable_power() = power;
  *m.mutable_attribute() = TextAttribute::toModel(scene, attribute);
  m.set_nudgex(0);
  m.set_nudgey(0);
  EquationModel::View out;
  return pack(out, EquationModel::ViewType_ScriptedRoot, m);
}

}  // namespace EquationConstruct

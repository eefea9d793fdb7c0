// Scripts to and from the document's native data.
#include "editor/construct/Script.h"

#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

template <class Message>
void fillCommon(Message& m, const View& construct, bool precede) {
  if (auto s = construct.scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, construct.attribute);
  m.set_precede(precede);
  m.set_nudgex(construct.nudgeX);
  m.set_nudgey(construct.nudgeY);
}

template <class Message>
void fillFresh(Message& m, const TypesetScene& scene, const TextAttribute& attribute, bool precede) {
  *m.mutable_attribute() = TextAttribute::toModel(scene, attribute);
  m.set_precede(precede);
  m.set_nudgex(0);
  m.set_nudgey(0);
}

template <class Message>
EquationModel::View& pack(EquationModel::View& out, EquationModel::ViewType type, const Message& m) {
  out.set_view_type(type);
  out.mutable_content()->PackFrom(m);
  return out;
}

}  // namespace

EquationModel::View& Superscript::toModel(EquationModel::View& out) {
  EquationModel::Superscript m;
  if (slot)
    *m.mutable_child() = slot->phraseToModel();
  fillCommon(m, *this, precede);
  return pack(out, EquationModel::ViewType_Superscript, m);
}

EquationModel::View& Subscript::toModel(EquationModel::View& out) {
  EquationModel::Subscript m;
  if (slot)
    *m.mutable_child() = slot->phraseToModel();
  fillCommon(m, *this, precede);
  return pack(out, EquationModel::ViewType_Subscript, m);
}

EquationModel::View& Dualscript::toModel(EquationModel::View& out) {
  EquationModel::Dualscript m;
  if (second)
    *m.mutable_subscript() = second->phraseToModel();
  if (first)
    *m.mutable_superscript() = first->phraseToModel();
  m.set_eval(false);
  fillCommon(m, *this, precede);
  return pack(out, EquationModel::ViewType_Dualscript, m);
}

EquationModel::View Superscript::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                           const TextAttribute& attribute, bool precede) {
  EquationModel::Superscript m;
  *m.mutable_child() = child;
  fillFresh(m, scene, attribute, precede);
  EquationModel::View out;
  return pack(out, EquationModel::ViewType_Superscript, m);
}

EquationModel::View Subscript::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                         const TextAttribute& attribute, bool precede) {
  EquationModel::Subscript m;
  *m.mutable_child() = child;
  fillFresh(m, scene, attribute, precede);
  EquationModel::View out;
  return pack(out, EquationModel::ViewType_Subscript, m);
}

EquationModel::View Dualscript::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& subscript,
                                          const EquationModel::SubPhrase& superscript,
                                          const TextAttribute& attribute, bool precede) {
  EquationModel::Dualscript m;
  *m.mutable_subscript() = subscript;
  *m.mutable_superscript() = superscript;
  m.set_eval(false);
  fillFresh(m, scene, attribute, precede);
  EquationModel::View out;
  return pack(out, EquationModel::ViewType_Dualscript, m);
}

}  // namespace EquationConstruct

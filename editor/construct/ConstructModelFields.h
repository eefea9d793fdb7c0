#pragma once
// The fields every construct message shares (attribute and nudges) and the
// packing of a message into its document node, for the root and script
// families' toModel and makeModel.

#include "editor/view/TypesetScene.h"
#include "editor/view/View.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// The attribute while the construct is in a scene; the nudges always.
template <class Message>
void writeAttributeAndNudges(Message& m, const View& construct) {
  if (auto s = construct.scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, construct.attribute);
  m.set_nudgex(construct.nudgeX);
  m.set_nudgey(construct.nudgeY);
}

// A new node's attribute and zero nudges.
template <class Message>
void writeFreshAttributeAndNudges(Message& m, const TypesetScene& scene, const TextAttribute& attribute) {
  *m.mutable_attribute() = TextAttribute::toModel(scene, attribute);
  m.set_nudgex(0);
  m.set_nudgey(0);
}

template <class Message>
EquationModel::View& packConstruct(EquationModel::View& out, EquationModel::ViewType type, const Message& m) {
  out.set_view_type(type);
  out.mutable_content()->PackFrom(m);
  return out;
}

}  // namespace EquationConstruct

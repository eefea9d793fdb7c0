// Scripts to the document's native data.
#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/Script.h"
#include "editor/view/SubPhrase.h"

namespace EquationConstruct {

namespace {

// Superscript and Subscript share their message's shape.
template <class Message>
EquationModel::View& oneSlotToModel(EquationModel::View& out, EquationModel::ViewType type, const UnaryConstruct& c,
                                    bool precede) {
  Message m;
  // mutable_child() marks the field as present even when the phrase is empty, so it is called only
  // for a slot that exists. A null slot leaves the field unset, and fromModel then sees
  // has_child() false and gives a null slot back.
  if (c.slot)
    *m.mutable_child() = c.slot->phraseToModel();
  writeAttributeAndNudges(m, c);
  m.set_precede(precede);
  return packConstruct(out, type, m);
}

// The counterpart of oneSlotToModel for a node with no construct behind it yet: the child is
// copied in unconditionally, so it counts as present even when empty, and the attribute comes from
// the caller instead of a construct.
template <class Message>
EquationModel::View oneSlotModel(EquationModel::ViewType type, const TypesetScene& scene,
                                 const EquationModel::SubPhrase& child, const TextAttribute& attribute, bool precede) {
  Message m;
  *m.mutable_child() = child;
  writeFreshAttributeAndNudges(m, scene, attribute);
  m.set_precede(precede);
  EquationModel::View out;
  // The result is returned by value because packConstruct hands back a reference and out is a
  // local that ends here.
  return packConstruct(out, type, m);
}

}  // namespace

EquationModel::View& Superscript::toModel(EquationModel::View& out) {
  return oneSlotToModel<EquationModel::Superscript>(out, EquationModel::ViewType_Superscript, *this, precede);
}

EquationModel::View& Subscript::toModel(EquationModel::View& out) {
  return oneSlotToModel<EquationModel::Subscript>(out, EquationModel::ViewType_Subscript, *this, precede);
}

EquationModel::View& Dualscript::toModel(EquationModel::View& out) {
  EquationModel::Dualscript m;
  // The slots are crossed over: second holds the subscript and first the superscript. Each is
  // written only if it exists, so a dual script with one slot missing keeps that gap when it is
  // read back.
  if (second)
    *m.mutable_subscript() = second->phraseToModel();
  if (first)
    *m.mutable_superscript() = first->phraseToModel();
  m.set_eval(false);
  writeAttributeAndNudges(m, *this);
  m.set_precede(precede);
  return packConstruct(out, EquationModel::ViewType_Dualscript, m);
}

EquationModel::View Superscript::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                           const TextAttribute& attribute, bool precede) {
  return oneSlotModel<EquationModel::Superscript>(EquationModel::ViewType_Superscript, scene, child, attribute,
                                                  precede);
}

EquationModel::View Subscript::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                         const TextAttribute& attribute, bool precede) {
  return oneSlotModel<EquationModel::Subscript>(EquationModel::ViewType_Subscript, scene, child, attribute, precede);
}

// The subscript comes before the superscript, the reverse of the slot order in the class. Both
// parameters have the same type, so swapped arguments would compile and silently exchange the two
// scripts.
EquationModel::View Dualscript::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& subscript,
                                          const EquationModel::SubPhrase& superscript,
                                          const TextAttribute& attribute, bool precede) {
  EquationModel::Dualscript m;
  *m.mutable_subscript() = subscript;
  *m.mutable_superscript() = superscript;
  m.set_eval(false);
  writeFreshAttributeAndNudges(m, scene, attribute);
  m.set_precede(precede);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_Dualscript, m);
}

}  // namespace EquationConstruct

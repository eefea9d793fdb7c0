// Roots to the document's native data.
#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/Root.h"
#include "editor/view/SubPhrase.h"

namespace EquationConstruct {

// A missing slot leaves its field unset, so fromModel's has_child test tells it from an empty
// phrase.
EquationModel::View& SquareRoot::toModel(EquationModel::View& out) {
  EquationModel::SquareRoot m;
  if (slot)
    *m.mutable_child() = slot->phraseToModel();
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_SquareRoot, m);
}

EquationModel::View& ScriptedRoot::toModel(EquationModel::View& out) {
  EquationModel::ScriptedRoot m;
  // The document's child is the radicand, held as second, and power is the index, held as first;
  // swapping them would exchange the two when the document is read back.
  if (second)
    *m.mutable_child() = second->phraseToModel();
  if (first)
    *m.mutable_power() = first->phraseToModel();
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_ScriptedRoot, m);
}

// Builds the node straight from document data, without creating a construct or laying anything
// out.
EquationModel::View SquareRoot::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                          const TextAttribute& attribute) {
  EquationModel::SquareRoot m;
  *m.mutable_child() = child;
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  // packConstruct hands back a reference, and returning by value copies the message before the
  // local out is destroyed.
  return packConstruct(out, EquationModel::ViewType_SquareRoot, m);
}

EquationModel::View ScriptedRoot::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                            const EquationModel::SubPhrase& power, const TextAttribute& attribute) {
  EquationModel::ScriptedRoot m;
  *m.mutable_child() = child;
  *m.mutable_power() = power;
  // The attribute and nudges come from the arguments, as there is no construct to read them from.
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_ScriptedRoot, m);
}

}  // namespace EquationConstruct

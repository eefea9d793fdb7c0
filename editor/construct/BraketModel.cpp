// Bra-kets to and from the document's native data: the present slot fields
// tell the three classes apart.
#include "editor/construct/Braket.h"
#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/SubPhrase.h"

namespace EquationConstruct {

namespace {

// An absent field reads as the empty phrase message: the slot is built
// empty rather than left missing.
std::shared_ptr<SubPhrase> partFromModel(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& attribute,
                                         const EquationModel::SubPhrase& part) {
  return viewFromModel(scene, attribute, part);
}

// A null pointer means that the field is to stay unset, which is not the same as passing an empty
// phrase. Assigning through the mutable accessor marks the field as present even when the phrase
// is empty, so a new bra with nothing in it still reads back as a bra.
EquationModel::View newModel(const TypesetScene& scene, const EquationModel::SubPhrase* left,
                             const EquationModel::SubPhrase* right, const TextAttribute& attribute) {
  EquationModel::BraketNotation m;
  if (left)
    *m.mutable_leftslot() = *left;
  if (right)
    *m.mutable_rightslot() = *right;
  // No construct exists yet, so the attribute comes from the arguments here, whereas the toModel
  // methods take it from the live object.
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_BraketNotation, m);
}

}  // namespace

std::shared_ptr<Construct> braketFromModel(std::shared_ptr<TypesetScene> scene,
                                           const EquationModel::BraketNotation& m) {
  // The test for both fields must come first, since the next test looks at the left field alone
  // and would take a full bracket for a bra.
  if (m.has_leftslot() && m.has_rightslot())
    return BraketNotation::fromModel(std::move(scene), m);
  if (m.has_leftslot())
    return BraketNotationWithoutRightPart::fromModel(std::move(scene), m);
  // Reached with the right field alone or with no field at all; both cases give a ket.
  return BraketNotationWithoutLeftPart::fromModel(std::move(scene), m);
}

std::shared_ptr<BraketNotation> BraketNotation::fromModel(std::shared_ptr<TypesetScene> scene,
                                                          const EquationModel::BraketNotation& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  // Both parts get the construct's own attribute, so neither starts at a reduced size. The scene
  // is still needed for the second part and is moved only in the call to create.
  auto left = partFromModel(scene, attribute, m.leftslot());
  auto right = partFromModel(scene, attribute, m.rightslot());
  return create(std::move(scene), std::move(attribute), std::move(left), std::move(right), m);
}

std::shared_ptr<BraketNotationWithoutRightPart> BraketNotationWithoutRightPart::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::BraketNotation& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  // rightslot is not looked at, so calling this directly on a message with both fields would drop
  // the right part.
  auto left = partFromModel(scene, attribute, m.leftslot());
  return create(std::move(scene), std::move(attribute), std::move(left), m);
}

std::shared_ptr<BraketNotationWithoutLeftPart> BraketNotationWithoutLeftPart::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::BraketNotation& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto right = partFromModel(scene, attribute, m.rightslot());
  return create(std::move(scene), std::move(attribute), std::move(right), m);
}

EquationModel::View& BraketNotation::toModel(EquationModel::View& out) {
  EquationModel::BraketNotation m;
  // Writing both fields is what makes the node read back as a two-slot bracket. The check avoids
  // calling through a null slot, and a field skipped this way stays absent.
  if (first)
    *m.mutable_leftslot() = first->phraseToModel();
  if (second)
    *m.mutable_rightslot() = second->phraseToModel();
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_BraketNotation, m);
}

EquationModel::View& BraketHalf::writeModel(EquationModel::View& out, bool slotIsLeftPart) {
  EquationModel::BraketNotation m;
  // Only the chosen accessor is called. Calling both would mark both fields as present, and
  // braketFromModel would then build a two-slot bracket.
  if (slot)
    *(slotIsLeftPart ? m.mutable_leftslot() : m.mutable_rightslot()) = slot->phraseToModel();
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_BraketNotation, m);
}

EquationModel::View& BraketNotationWithoutRightPart::toModel(EquationModel::View& out) {
  // True selects the left field, which braketFromModel maps back to this class when the right
  // field is absent.
  return writeModel(out, true);
}

EquationModel::View& BraketNotationWithoutLeftPart::toModel(EquationModel::View& out) {
  return writeModel(out, false);
}

EquationModel::View BraketNotation::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& left,
                                              const EquationModel::SubPhrase& right, const TextAttribute& attribute) {
  // References cannot be null, so both fields are set here even for empty phrases.
  return newModel(scene, &left, &right, attribute);
}

EquationModel::View BraketNotationWithoutRightPart::makeModel(const TypesetScene& scene,
                                                              const EquationModel::SubPhrase& left,
                                                              const TextAttribute& attribute) {
  return newModel(scene, &left, nullptr, attribute);
}

EquationModel::View BraketNotationWithoutLeftPart::makeModel(const TypesetScene& scene,
                                                             const EquationModel::SubPhrase& right,
                                                             const TextAttribute& attribute) {
  // The null left pointer keeps leftslot absent, as the reader requires for a ket.
  return newModel(scene, nullptr, &right, attribute);
}

}  // namespace EquationConstruct

// The big operators built from the document's native data. The operand and
// the operator slot take the construct's attribute, every limit or script
// one script level down; the code point is kept whole.
#include "editor/construct/BigOperator.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// The attribute comes in by const reference and goes on unchanged, so a caller can build several
// slots from the same one before moving it into create.
std::shared_ptr<SubPhrase> fullSlot(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& a,
                                    const EquationModel::SubPhrase& m) {
  return viewFromModel(scene, a, m);
}

// The smaller attribute is worked out afresh from the construct's own on each call and the
// caller's copy stays as it was. Two limits of one operator therefore come out at the same level,
// whichever is built first, and not one level below each other.
std::shared_ptr<SubPhrase> scriptSlot(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& a,
                                      const EquationModel::SubPhrase& m) {
  return viewFromModel(scene, scriptTextAttribute(a), m);
}

// A large character's script that the message lacks is left for initialize
// to make empty (at the construct's own size).
template <class Message>
std::shared_ptr<SubPhrase> presentScript(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& a,
                                         bool present, const Message& m) {
  // The presence flag alone decides. The caller has already fetched the message to pass it in, so
  // a script that is present but has no content still goes through viewFromModel, while an absent
  // one gives null.
  return present ? scriptSlot(scene, a, m) : nullptr;
}

}  // namespace

// With no slots to build, nothing else needs the attribute, so it can be moved on at once.
std::shared_ptr<BigChar> BigChar::fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Character& m) {
  TextAttribute a = TextAttribute::fromModel(m.attribute());
  return create(std::move(scene), std::move(a), m.code_point(), m.allow_overscript());
}

std::shared_ptr<BigChar_S> BigChar_S::fromModel(std::shared_ptr<TypesetScene> scene,
                                                const EquationModel::CharacterWithSub& m) {
  TextAttribute a = TextAttribute::fromModel(m.attribute());
  // The slot must be built before the return statement. The call to create moves both scene and
  // attribute, and the order in which arguments are evaluated is not fixed, so building the slot
  // inside that call could read them after the move.
  auto under = presentScript(scene, a, m.has_sub_script(), m.sub_script());
  return create(std::move(scene), std::move(a), m.code_point(), std::move(under), m.allow_overscript());
}

// Both scripts are optional independently of each other. One, both or neither may be null when
// they reach create.
std::shared_ptr<BigChar_SN> BigChar_SN::fromModel(std::shared_ptr<TypesetScene> scene,
                                                  const EquationModel::CharacterWithSubAndSuper& m) {
  TextAttribute a = TextAttribute::fromModel(m.attribute());
  auto over = presentScript(scene, a, m.has_super_script(), m.super_script());
  auto under = presentScript(scene, a, m.has_sub_script(), m.sub_script());
  // The lower script goes before the upper one, the reverse of the order they are built in above.
  // Both have the same pointer type, so the compiler would accept them swapped.
  return create(std::move(scene), std::move(a), m.code_point(), std::move(under), std::move(over));
}

// The operator is a code point here and the operand is the slot. The permission flag comes before
// the code point, while the large characters pass the code point first; flags and numbers convert
// to each other silently, so check the order when changing this call.
std::shared_ptr<BigOperatorWithMainSlot> BigOperatorWithMainSlot::fromModel(std::shared_ptr<TypesetScene> scene,
                                                                            const EquationModel::BigOperator& m) {
  TextAttribute a = TextAttribute::fromModel(m.attribute());
  auto operand = fullSlot(scene, a, m.mainchild());
  return create(std::move(scene), std::move(a), std::move(operand), m.allow_superscript(), m.code_point(),
                m.usesumstyle());
}

// The limit is built without asking whether the message has one, unlike the scripts of the large
// characters, so viewFromModel decides what an absent limit turns into.
std::shared_ptr<BigOperator_SWithMainSlot> BigOperator_SWithMainSlot::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::BigOperatorWithSub& m) {
  TextAttribute a = TextAttribute::fromModel(m.attribute());
  auto operand = fullSlot(scene, a, m.mainchild());
  auto lower = scriptSlot(scene, a, m.sub_script());
  return create(std::move(scene), std::move(a), std::move(operand), std::move(lower), m.allow_superscript(),
                m.code_point(), m.usesumstyle());
}

// Operand, lower limit, upper limit is also the order in which viewState writes the slots of this
// class. With both limits taken, no permission flag is passed on.
std::shared_ptr<BigOperator_SNWithMainSlot> BigOperator_SNWithMainSlot::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::BigOperatorWithSubAndSuper& m) {
  TextAttribute a = TextAttribute::fromModel(m.attribute());
  auto operand = fullSlot(scene, a, m.mainchild());
  auto lower = scriptSlot(scene, a, m.sub_script());
  auto upper = scriptSlot(scene, a, m.super_script());
  return create(std::move(scene), std::move(a), std::move(operand), std::move(lower), std::move(upper),
                m.code_point(), m.usesumstyle());
}

// The operator is itself a slot here, read from the message as a phrase at full size, so neither a
// code point nor a sum-style flag goes to create. There is no operand slot.
std::shared_ptr<IntegralStyleBigOperatorWithSub> IntegralStyleBigOperatorWithSub::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::IntegralStyleBigOperatorWithSub& m) {
  TextAttribute a = TextAttribute::fromModel(m.attribute());
  auto op = fullSlot(scene, a, m.largeoperatorcharacter());
  auto lower = scriptSlot(scene, a, m.sub_script());
  return create(std::move(scene), std::move(a), std::move(op), std::move(lower), m.allow_superscript());
}

// Mirror of the reader for the lower limit: the limit held is the upper one, so the flag passed on
// is the one for a subscript.
std::shared_ptr<IntegralStyleBigOperatorWithSuper> IntegralStyleBigOperatorWithSuper::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::IntegralStyleBigOperatorWithSuper& m) {
  TextAttribute a = TextAttribute::fromModel(m.attribute());
  auto op = fullSlot(scene, a, m.largeoperatorcharacter());
  auto upper = scriptSlot(scene, a, m.super_script());
  return create(std::move(scene), std::move(a), std::move(op), std::move(upper), m.allow_subscript());
}

// Both limits are filled, so neither permission flag is read.
std::shared_ptr<IntegralStyleBigOperatorWithSubAndSuper> IntegralStyleBigOperatorWithSubAndSuper::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::IntegralStyleBigOperatorWithSubAndSuper& m) {
  TextAttribute a = TextAttribute::fromModel(m.attribute());
  auto op = fullSlot(scene, a, m.largeoperatorcharacter());
  auto lower = scriptSlot(scene, a, m.sub_script());
  auto upper = scriptSlot(scene, a, m.super_script());
  return create(std::move(scene), std::move(a), std::move(op), std::move(lower), std::move(upper));
}

// Takes the same steps as the integral-style reader with a lower limit; the style lies in the
// class that is created and not in an argument. A change to how these messages are read has to be
// made in both families.
std::shared_ptr<SumStyleBigOperatorWithSub> SumStyleBigOperatorWithSub::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::SumStyleBigOperatorWithSub& m) {
  TextAttribute a = TextAttribute::fromModel(m.attribute());
  auto op = fullSlot(scene, a, m.largeoperatorcharacter());
  auto lower = scriptSlot(scene, a, m.sub_script());
  return create(std::move(scene), std::move(a), std::move(op), std::move(lower), m.allow_superscript());
}

std::shared_ptr<SumStyleBigOperatorWithSuper> SumStyleBigOperatorWithSuper::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::SumStyleBigOperatorWithSuper& m) {
  TextAttribute a = TextAttribute::fromModel(m.attribute());
  auto op = fullSlot(scene, a, m.largeoperatorcharacter());
  auto upper = scriptSlot(scene, a, m.super_script());
  // The last argument is the permission for the side still free, here the lower one.
  return create(std::move(scene), std::move(a), std::move(op), std::move(upper), m.allow_subscript());
}

std::shared_ptr<SumStyleBigOperatorWithSubAndSuper> SumStyleBigOperatorWithSubAndSuper::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::SumStyleBigOperatorWithSubAndSuper& m) {
  TextAttribute a = TextAttribute::fromModel(m.attribute());
  auto op = fullSlot(scene, a, m.largeoperatorcharacter());
  auto lower = scriptSlot(scene, a, m.sub_script());
  auto upper = scriptSlot(scene, a, m.super_script());
  // The operator slot comes first, then lower, then upper. All three share one pointer type, so
  // only their position tells them apart.
  return create(std::move(scene), std::move(a), std::move(op), std::move(lower), std::move(upper));
}

}  // namespace EquationConstruct

// The big operators to the document's native data: toModel of a live
// construct and makeModel of a new one.
#include "editor/construct/BigOperator.h"
#include "editor/construct/ConstructModelFields.h"
#include "editor/view/SubPhrase.h"

namespace EquationConstruct {

namespace {

// A template because each message is its own type with its own attribute field. A construct that
// is no longer in a scene leaves the attribute unset, as the conversion needs the scene.
template <class Message>
void writeAttribute(Message& m, const View& construct) {
  if (auto s = construct.scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, construct.attribute);
}

// Callers pass the result of a mutable_ accessor, which creates the field before the null test
// here. A missing slot is therefore written as an empty sub-phrase, not as an absent one.
void writeSlot(EquationModel::SubPhrase* field, const std::shared_ptr<SubPhrase>& slot) {
  if (slot)
    *field = slot->phraseToModel();
}

// The operator kinds mark their optional flag and nudges present, also when
// they are false and 0.
template <class Message>
void writeOperatorFields(Message& m, const View& construct, uint32_t codePoint, bool useSumStyle,
                         const std::shared_ptr<SubPhrase>& operand) {
  // The limits and the permission flag are left to the callers, because the operator kinds differ
  // in which of them their messages have.
  m.set_code_point(codePoint);
  m.set_usesumstyle(useSumStyle);
  writeAttributeAndNudges(m, construct);
  // The accessor is reached only with an operand, so unlike the limits written through writeSlot,
  // a missing operand leaves its field absent.
  if (operand)
    *m.mutable_mainchild() = operand->phraseToModel();
}

// Counterpart of writeOperatorFields for an operator that does not exist yet: the operand is
// already a model, and scene and attribute come as arguments since there is no construct to read
// them from.
template <class Message>
void writeFreshOperatorFields(Message& m, const TypesetScene& scene, uint32_t codePoint, bool useSumStyle,
                              const EquationModel::SubPhrase& operand, const TextAttribute& attribute) {
  m.set_code_point(codePoint);
  m.set_usesumstyle(useSumStyle);
  *m.mutable_mainchild() = operand;
  writeFreshAttributeAndNudges(m, scene, attribute);
}

// Returns by value on purpose: packConstruct returns a reference, which must not outlive the local
// it was given.
template <class Message>
EquationModel::View packed(EquationModel::ViewType type, const Message& m) {
  EquationModel::View out;
  return packConstruct(out, type, m);
}

}  // namespace

// Fills the caller's view and returns the reference from packConstruct. The view type passed there
// has to match the message type, here and in every toModel and makeModel below, because the tag is
// what names the packed content.
EquationModel::View& BigChar::toModel(EquationModel::View& out) {
  EquationModel::Character m;
  m.set_code_point(codePoint);
  m.set_allow_overscript(allowOverscript);
  writeAttribute(m, *this);
  return packConstruct(out, EquationModel::ViewType_Character, m);
}

// The single slot of this kind is the underscript. The flag is stored so that a reloaded character
// still knows whether its menu may offer an overscript.
EquationModel::View& BigChar_S::toModel(EquationModel::View& out) {
  EquationModel::CharacterWithSub m;
  m.set_code_point(codePoint);
  m.set_allow_overscript(allowOverscript);
  writeSlot(m.mutable_sub_script(), slot);
  writeAttribute(m, *this);
  return packConstruct(out, EquationModel::ViewType_CharacterWithSub, m);
}

// This kind holds the overscript in first and the underscript in second, so the order is upper
// before lower; swapping the two lines' slots would exchange the limits in the document. No
// permission flag is written, as the overscript is already there.
EquationModel::View& BigChar_SN::toModel(EquationModel::View& out) {
  EquationModel::CharacterWithSubAndSuper m;
  m.set_code_point(codePoint);
  writeSlot(m.mutable_super_script(), first);
  writeSlot(m.mutable_sub_script(), second);
  writeAttribute(m, *this);
  return packConstruct(out, EquationModel::ViewType_CharacterWithSubAndSuper, m);
}

// The only slot is the operand, which goes to the main child through the shared helper. The flag
// is set here because the helper also serves the kind with both limits, whose message is written
// without it.
EquationModel::View& BigOperatorWithMainSlot::toModel(EquationModel::View& out) {
  EquationModel::BigOperator m;
  m.set_allow_superscript(allowSuperscript);
  writeOperatorFields(m, *this, codePoint, useSumStyle, slot);
  return packConstruct(out, EquationModel::ViewType_BigOperator, m);
}

// Here first is the operand and second the lower limit, the same order in which the menu switches
// pass them on.
EquationModel::View& BigOperator_SWithMainSlot::toModel(EquationModel::View& out) {
  EquationModel::BigOperatorWithSub m;
  m.set_allow_superscript(allowSuperscript);
  writeSlot(m.mutable_sub_script(), second);
  writeOperatorFields(m, *this, codePoint, useSumStyle, first);
  return packConstruct(out, EquationModel::ViewType_BigOperatorWithSub, m);
}

// Reads the slots through named accessors, so this code does not depend on the order in which the
// three are stored. With both limits present there is no flag to save.
EquationModel::View& BigOperator_SNWithMainSlot::toModel(EquationModel::View& out) {
  EquationModel::BigOperatorWithSubAndSuper m;
  writeSlot(m.mutable_sub_script(), lowerLimit());
  writeSlot(m.mutable_super_script(), upperLimit());
  writeOperatorFields(m, *this, codePoint, useSumStyle, operand());
  return packConstruct(out, EquationModel::ViewType_BigOperatorWithSubAndSuper, m);
}

// The operator is itself a slot in this family, so its content is saved as a sub-phrase and
// neither a code point nor a sum style flag is written; the view type alone carries the style.
EquationModel::View& IntegralStyleBigOperatorWithSub::toModel(EquationModel::View& out) {
  EquationModel::IntegralStyleBigOperatorWithSub m;
  writeSlot(m.mutable_largeoperatorcharacter(), first);
  writeSlot(m.mutable_sub_script(), second);
  // allowOther refers to whichever limit the construct lacks: the superscript here, the subscript
  // in the kind with only an upper limit.
  m.set_allow_superscript(allowOther);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_IntegralStyleBigOperatorWithSub, m);
}

// Here second is the upper limit, where the kind with only a lower limit keeps the lower one, so
// it goes to the superscript field.
EquationModel::View& IntegralStyleBigOperatorWithSuper::toModel(EquationModel::View& out) {
  EquationModel::IntegralStyleBigOperatorWithSuper m;
  writeSlot(m.mutable_largeoperatorcharacter(), first);
  writeSlot(m.mutable_super_script(), second);
  m.set_allow_subscript(allowOther);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_IntegralStyleBigOperatorWithSuper, m);
}

// Both limits exist, so nothing is left to permit and only the three slots, the attribute and the
// nudges are written.
EquationModel::View& IntegralStyleBigOperatorWithSubAndSuper::toModel(EquationModel::View& out) {
  EquationModel::IntegralStyleBigOperatorWithSubAndSuper m;
  writeSlot(m.mutable_largeoperatorcharacter(), operatorSlot());
  writeSlot(m.mutable_sub_script(), lowerLimit());
  writeSlot(m.mutable_super_script(), upperLimit());
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_IntegralStyleBigOperatorWithSubAndSuper, m);
}

// Same fields as the integral style; only the message and view type differ. A field added to one
// style has to be added to the other as well to keep them alike.
EquationModel::View& SumStyleBigOperatorWithSub::toModel(EquationModel::View& out) {
  EquationModel::SumStyleBigOperatorWithSub m;
  writeSlot(m.mutable_largeoperatorcharacter(), first);
  writeSlot(m.mutable_sub_script(), second);
  m.set_allow_superscript(allowOther);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_SumStyleBigOperatorWithSub, m);
}

// As in the integral style, second is the upper limit and allowOther stands for the missing lower
// one.
EquationModel::View& SumStyleBigOperatorWithSuper::toModel(EquationModel::View& out) {
  EquationModel::SumStyleBigOperatorWithSuper m;
  writeSlot(m.mutable_largeoperatorcharacter(), first);
  writeSlot(m.mutable_super_script(), second);
  m.set_allow_subscript(allowOther);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_SumStyleBigOperatorWithSuper, m);
}

// The message with all three slots, again without a permission flag.
EquationModel::View& SumStyleBigOperatorWithSubAndSuper::toModel(EquationModel::View& out) {
  EquationModel::SumStyleBigOperatorWithSubAndSuper m;
  writeSlot(m.mutable_largeoperatorcharacter(), operatorSlot());
  writeSlot(m.mutable_sub_script(), lowerLimit());
  writeSlot(m.mutable_super_script(), upperLimit());
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_SumStyleBigOperatorWithSubAndSuper, m);
}

// Builds the same message as toModel, but from arguments, so no live construct is needed. The
// caller decides on the overscript permission, whereas the operator kinds below fix theirs to
// true.
EquationModel::View BigChar::makeModel(const TypesetScene& scene, uint32_t codePoint, bool allowOverscript,
                                       const TextAttribute& attribute) {
  EquationModel::Character m;
  m.set_code_point(codePoint);
  m.set_allow_overscript(allowOverscript);
  *m.mutable_attribute() = TextAttribute::toModel(scene, attribute);
  return packed(EquationModel::ViewType_Character, m);
}

// The underscript arrives as a finished model and is copied into the message, so the caller's
// sub-phrase stays untouched.
EquationModel::View BigChar_S::makeModel(const TypesetScene& scene, uint32_t codePoint, bool allowOverscript,
                                         const EquationModel::SubPhrase& underscript,
                                         const TextAttribute& attribute) {
  EquationModel::CharacterWithSub m;
  m.set_code_point(codePoint);
  m.set_allow_overscript(allowOverscript);
  *m.mutable_sub_script() = underscript;
  *m.mutable_attribute() = TextAttribute::toModel(scene, attribute);
  return packed(EquationModel::ViewType_CharacterWithSub, m);
}

// The overscript comes before the underscript. Both have the same type, so the compiler does not
// notice swapped arguments.
EquationModel::View BigChar_SN::makeModel(const TypesetScene& scene, uint32_t codePoint,
                                          const EquationModel::SubPhrase& overscript,
                                          const EquationModel::SubPhrase& underscript,
                                          const TextAttribute& attribute) {
  EquationModel::CharacterWithSubAndSuper m;
  m.set_code_point(codePoint);
  *m.mutable_super_script() = overscript;
  *m.mutable_sub_script() = underscript;
  *m.mutable_attribute() = TextAttribute::toModel(scene, attribute);
  return packed(EquationModel::ViewType_CharacterWithSubAndSuper, m);
}

// The sum style flag comes last, after the attribute, while the writer helper takes it before the
// operand.
EquationModel::View BigOperatorWithMainSlot::makeModel(const TypesetScene& scene, uint32_t codePoint,
                                                       const EquationModel::SubPhrase& operand,
                                                       const TextAttribute& attribute, bool useSumStyle) {
  EquationModel::BigOperator m;
  // New operators always permit an upper limit. The value matters later: the flag is handed on
  // when an underscript is added, and then decides whether "Add overscript" is offered.
  m.set_allow_superscript(true);
  writeFreshOperatorFields(m, scene, codePoint, useSumStyle, operand, attribute);
  return packed(EquationModel::ViewType_BigOperator, m);
}

// Takes the operand first and then the lower limit, matching first and second of the live
// construct.
EquationModel::View BigOperator_SWithMainSlot::makeModel(const TypesetScene& scene, uint32_t codePoint,
                                                         const EquationModel::SubPhrase& operand,
                                                         const EquationModel::SubPhrase& lower,
                                                         const TextAttribute& attribute, bool useSumStyle) {
  EquationModel::BigOperatorWithSub m;
  // Set to true so that the menu of the resulting operator offers the missing upper limit.
  m.set_allow_superscript(true);
  *m.mutable_sub_script() = lower;
  writeFreshOperatorFields(m, scene, codePoint, useSumStyle, operand, attribute);
  return packed(EquationModel::ViewType_BigOperatorWithSub, m);
}

// The limits come as upper, then lower, while create, as the menu switches call it, takes the
// lower one first. Check the order when moving a call from one to the other, as all three
// sub-phrases share one type.
EquationModel::View BigOperator_SNWithMainSlot::makeModel(const TypesetScene& scene, uint32_t codePoint,
                                                          const EquationModel::SubPhrase& operand,
                                                          const EquationModel::SubPhrase& upper,
                                                          const EquationModel::SubPhrase& lower,
                                                          const TextAttribute& attribute, bool useSumStyle) {
  EquationModel::BigOperatorWithSubAndSuper m;
  *m.mutable_super_script() = upper;
  *m.mutable_sub_script() = lower;
  writeFreshOperatorFields(m, scene, codePoint, useSumStyle, operand, attribute);
  return packed(EquationModel::ViewType_BigOperatorWithSubAndSuper, m);
}

// The operator slot is a full sub-phrase supplied by the caller, so the operator's character has
// to be in it already; there is no code point argument.
EquationModel::View IntegralStyleBigOperatorWithSub::makeModel(const TypesetScene& scene,
                                                               const EquationModel::SubPhrase& operatorSlot,
                                                               const EquationModel::SubPhrase& lower,
                                                               const TextAttribute& attribute) {
  EquationModel::IntegralStyleBigOperatorWithSub m;
  *m.mutable_largeoperatorcharacter() = operatorSlot;
  *m.mutable_sub_script() = lower;
  // The model's counterpart of allowOther, which toModel writes back to the same field.
  m.set_allow_superscript(true);
  writeFreshAttributeAndNudges(m, scene, attribute);
  return packed(EquationModel::ViewType_IntegralStyleBigOperatorWithSub, m);
}

// The limit given here is the upper one, so the permission below concerns the subscript.
EquationModel::View IntegralStyleBigOperatorWithSuper::makeModel(const TypesetScene& scene,
                                                                 const EquationModel::SubPhrase& operatorSlot,
                                                                 const EquationModel::SubPhrase& upper,
                                                                 const TextAttribute& attribute) {
  EquationModel::IntegralStyleBigOperatorWithSuper m;
  *m.mutable_largeoperatorcharacter() = operatorSlot;
  *m.mutable_super_script() = upper;
  m.set_allow_subscript(true);
  writeFreshAttributeAndNudges(m, scene, attribute);
  return packed(EquationModel::ViewType_IntegralStyleBigOperatorWithSuper, m);
}

// Argument order is operator, upper, lower; the live construct's create takes the lower limit
// before the upper.
EquationModel::View IntegralStyleBigOperatorWithSubAndSuper::makeModel(const TypesetScene& scene,
                                                                       const EquationModel::SubPhrase& operatorSlot,
                                                                       const EquationModel::SubPhrase& upper,
                                                                       const EquationModel::SubPhrase& lower,
                                                                       const TextAttribute& attribute) {
  EquationModel::IntegralStyleBigOperatorWithSubAndSuper m;
  *m.mutable_largeoperatorcharacter() = operatorSlot;
  *m.mutable_super_script() = upper;
  *m.mutable_sub_script() = lower;
  writeFreshAttributeAndNudges(m, scene, attribute);
  return packed(EquationModel::ViewType_IntegralStyleBigOperatorWithSubAndSuper, m);
}

// Differs from the integral style maker only in message and view type, so the same arguments can
// produce either style.
EquationModel::View SumStyleBigOperatorWithSub::makeModel(const TypesetScene& scene,
                                                          const EquationModel::SubPhrase& operatorSlot,
                                                          const EquationModel::SubPhrase& lower,
                                                          const TextAttribute& attribute) {
  EquationModel::SumStyleBigOperatorWithSub m;
  *m.mutable_largeoperatorcharacter() = operatorSlot;
  *m.mutable_sub_script() = lower;
  m.set_allow_superscript(true);
  writeFreshAttributeAndNudges(m, scene, attribute);
  return packed(EquationModel::ViewType_SumStyleBigOperatorWithSub, m);
}

// With only an upper limit given, the flag set to true records that a lower one may follow.
EquationModel::View SumStyleBigOperatorWithSuper::makeModel(const TypesetScene& scene,
                                                            const EquationModel::SubPhrase& operatorSlot,
                                                            const EquationModel::SubPhrase& upper,
                                                            const TextAttribute& attribute) {
  EquationModel::SumStyleBigOperatorWithSuper m;
  *m.mutable_largeoperatorcharacter() = operatorSlot;
  *m.mutable_super_script() = upper;
  m.set_allow_subscript(true);
  writeFreshAttributeAndNudges(m, scene, attribute);
  return packed(EquationModel::ViewType_SumStyleBigOperatorWithSuper, m);
}

// Upper comes before lower here too, and no permission is written because both limits are filled
// from the start.
EquationModel::View SumStyleBigOperatorWithSubAndSuper::makeModel(const TypesetScene& scene,
                                                                  const EquationModel::SubPhrase& operatorSlot,
                                                                  const EquationModel::SubPhrase& upper,
                                                                  const EquationModel::SubPhrase& lower,
                                                                  const TextAttribute& attribute) {
  EquationModel::SumStyleBigOperatorWithSubAndSuper m;
  *m.mutable_largeoperatorcharacter() = operatorSlot;
  *m.mutable_super_script() = upper;
  *m.mutable_sub_script() = lower;
  writeFreshAttributeAndNudges(m, scene, attribute);
  return packed(EquationModel::ViewType_SumStyleBigOperatorWithSubAndSuper, m);
}

}  // namespace EquationConstruct

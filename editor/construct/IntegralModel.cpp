// Integrals to the document's native data. The kinds with and without
// integrand share a message; the integrand (`mainChild`) tells them apart.
#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/Integral.h"
#include "editor/view/SubPhrase.h"

namespace EquationConstruct {

namespace {

// Passes the field as a pointer to its `mutable_` accessor, so one helper serves the three message
// types.
template <class Message>
void writeSlot(Message& m, EquationModel::SubPhrase* (Message::*field)(), const std::shared_ptr<SubPhrase>& slot) {
  // Calling a `mutable_` accessor marks the field present even if nothing is written to it. A null
  // slot must therefore skip the call, or an absent integrand would read back as an empty one and
  // change the kind.
  if (slot)
    *(m.*field)() = slot->phraseToModel();
}

}  // namespace

// Leaves `mainChild` unset, which is what makes integralFromModel build this kind again instead of
// IntegralWithMainSlot.
EquationModel::View& Integral::toModel(EquationModel::View& out) {
  EquationModel::Integral m;
  m.set_code_point(sign.codePoint);
  m.set_allow_superscript(allowSuperscript);
  m.set_usesumstyle(false);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_Integral, m);
}

// `slot` is the integrand here, whereas in Integral_S the member of the same name is the lower
// limit. The message type is the one Integral writes, so only the presence of `mainChild`
// separates the two on reading.
EquationModel::View& IntegralWithMainSlot::toModel(EquationModel::View& out) {
  EquationModel::Integral m;
  m.set_code_point(sign.codePoint);
  m.set_allow_superscript(allowSuperscript);
  m.set_usesumstyle(useSumStyle);
  writeSlot(m, &EquationModel::Integral::mutable_mainchild, slot);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_Integral, m);
}

// The single `slot` goes to the lower limit's field. Writing it to `mainChild` would compile just
// as well, but would read back as Integral_SWithMainSlot.
EquationModel::View& Integral_S::toModel(EquationModel::View& out) {
  EquationModel::IntegralWithSub m;
  m.set_code_point(sign.codePoint);
  m.set_allow_superscript(allowSuperscript);
  m.set_usesumstyle(false);
  writeSlot(m, &EquationModel::IntegralWithSub::mutable_sub_script, slot);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_IntegralWithSub, m);
}

// `first` is the lower limit and `second` the upper. There is no superscript permission to store,
// because the upper limit is already there and removing it passes true to the kind that follows.
EquationModel::View& Integral_SN::toModel(EquationModel::View& out) {
  EquationModel::IntegralWithSubAndSuper m;
  m.set_code_point(sign.codePoint);
  m.set_usesumstyle(false);
  writeSlot(m, &EquationModel::IntegralWithSubAndSuper::mutable_sub_script, first);
  writeSlot(m, &EquationModel::IntegralWithSubAndSuper::mutable_super_script, second);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_IntegralWithSubAndSuper, m);
}

// The pair is used differently from Integral_SN: `first` is the integrand and `second` the lower
// limit.
EquationModel::View& Integral_SWithMainSlot::toModel(EquationModel::View& out) {
  EquationModel::IntegralWithSub m;
  m.set_code_point(sign.codePoint);
  m.set_allow_superscript(allowSuperscript);
  m.set_usesumstyle(useSumStyle);
  writeSlot(m, &EquationModel::IntegralWithSub::mutable_mainchild, first);
  writeSlot(m, &EquationModel::IntegralWithSub::mutable_sub_script, second);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_IntegralWithSub, m);
}

// Three slots go out through the named accessors, so the order in which the construct stores them
// does not matter here.
EquationModel::View& Integral_SNWithMainSlot::toModel(EquationModel::View& out) {
  EquationModel::IntegralWithSubAndSuper m;
  m.set_code_point(sign.codePoint);
  m.set_usesumstyle(useSumStyle);
  writeSlot(m, &EquationModel::IntegralWithSubAndSuper::mutable_mainchild, integrand());
  writeSlot(m, &EquationModel::IntegralWithSubAndSuper::mutable_sub_script, lowerLimit());
  writeSlot(m, &EquationModel::IntegralWithSubAndSuper::mutable_super_script, upperLimit());
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_IntegralWithSubAndSuper, m);
}

// Builds the message directly from values, with no construct to read from, so attribute and nudges
// come from the fresh-attribute helper. The code point is cut to its low 16 bits, as
// Integral::fromModel also does: 0x1222B would be stored as 0x222B.
EquationModel::View Integral::makeModel(const TypesetScene& scene, uint32_t codePoint, bool allowSuperscript,
                                        const TextAttribute& attribute) {
  EquationModel::Integral m;
  m.set_code_point(codePoint & 0xFFFFu);
  m.set_allow_superscript(allowSuperscript);
  m.set_usesumstyle(false);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  // Returning by value copies the packed view, so the caller never holds a reference to the local
  // `out`.
  return packConstruct(out, EquationModel::ViewType_Integral, m);
}

// The lower limit is copied in whole and counts as present even when the phrase is empty. The sum
// style is stored as passed, while toModel writes false for this kind.
EquationModel::View Integral_S::makeModel(const TypesetScene& scene, uint32_t codePoint, bool allowSuperscript,
                                          const EquationModel::SubPhrase& lowerLimit, const TextAttribute& attribute,
                                          bool useSumStyle) {
  EquationModel::IntegralWithSub m;
  m.set_code_point(codePoint & 0xFFFFu);
  m.set_allow_superscript(allowSuperscript);
  *m.mutable_sub_script() = lowerLimit;
  m.set_usesumstyle(useSumStyle);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_IntegralWithSub, m);
}

// The upper limit comes before the lower one in the parameters, the reverse of
// Integral_SNWithMainSlot::makeModel. Both have the same type, so swapped arguments compile
// without complaint and exchange the limits.
EquationModel::View Integral_SN::makeModel(const TypesetScene& scene, uint32_t codePoint,
                                           const EquationModel::SubPhrase& upperLimit,
                                           const EquationModel::SubPhrase& lowerLimit, const TextAttribute& attribute,
                                           bool useSumStyle) {
  EquationModel::IntegralWithSubAndSuper m;
  m.set_code_point(codePoint & 0xFFFFu);
  *m.mutable_sub_script() = lowerLimit;
  *m.mutable_super_script() = upperLimit;
  m.set_usesumstyle(useSumStyle);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_IntegralWithSubAndSuper, m);
}

// The unnamed int is ignored, and the message always permits a superscript. Assigning the
// integrand marks `mainChild` present even for an empty phrase, so the result reads back as a kind
// with an integrand slot. The code point is stored at full width, unlike in the kinds without
// integrand.
EquationModel::View IntegralWithMainSlot::makeModel(const TypesetScene& scene, uint32_t codePoint,
                                                    const EquationModel::SubPhrase& integrand, int,
                                                    const TextAttribute& attribute, bool useSumStyle) {
  EquationModel::Integral m;
  m.set_code_point(codePoint);
  m.set_allow_superscript(true);
  *m.mutable_mainchild() = integrand;
  m.set_usesumstyle(useSumStyle);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_Integral, m);
}

// Here the caller decides whether an upper limit may be added later. The integrand precedes the
// lower limit in the parameters, and both have the same type, so their order needs care at the
// call.
EquationModel::View Integral_SWithMainSlot::makeModel(const TypesetScene& scene, uint32_t codePoint,
                                                      const EquationModel::SubPhrase& integrand,
                                                      const EquationModel::SubPhrase& lowerLimit,
                                                      bool allowSuperscript, const TextAttribute& attribute,
                                                      bool useSumStyle) {
  EquationModel::IntegralWithSub m;
  m.set_code_point(codePoint);
  m.set_allow_superscript(allowSuperscript);
  *m.mutable_mainchild() = integrand;
  *m.mutable_sub_script() = lowerLimit;
  m.set_usesumstyle(useSumStyle);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_IntegralWithSub, m);
}

// Takes integrand, lower limit, upper limit, in that order. No superscript permission is written,
// since this message already carries the upper limit.
EquationModel::View Integral_SNWithMainSlot::makeModel(const TypesetScene& scene, uint32_t codePoint,
                                                       const EquationModel::SubPhrase& integrand,
                                                       const EquationModel::SubPhrase& lowerLimit,
                                                       const EquationModel::SubPhrase& upperLimit,
                                                       const TextAttribute& attribute, bool useSumStyle) {
  EquationModel::IntegralWithSubAndSuper m;
  m.set_code_point(codePoint);
  *m.mutable_mainchild() = integrand;
  *m.mutable_sub_script() = lowerLimit;
  *m.mutable_super_script() = upperLimit;
  m.set_usesumstyle(useSumStyle);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_IntegralWithSubAndSuper, m);
}

}  // namespace EquationConstruct

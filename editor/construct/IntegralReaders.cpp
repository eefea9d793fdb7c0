// Integrals built from the document's native data. A message with an
// integrand (`mainChild`) makes a kind with an integrand slot; limits are
// read one script level down, the integrand at the construct's level.
#include "editor/construct/Integral.h"

#include "editor/construct/ViewFromModel.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// A slot of a kind with integrand: always built, an absent field read as an
// empty phrase.
std::shared_ptr<SubPhrase> everySlot(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& attribute,
                                     bool has, const EquationModel::SubPhrase& phrase) {
  // The default instance is a shared, immutable message that lives as long as the program, so
  // choosing it here needs no copy and leaves no dangling reference.
  return viewFromModel(scene, attribute, has ? phrase : EquationModel::SubPhrase::default_instance());
}

// A limit of a kind without integrand: null when absent (initialize then
// makes it empty).
std::shared_ptr<SubPhrase> presentSlot(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& attribute,
                                       bool has, const EquationModel::SubPhrase& phrase) {
  // Unlike everySlot, this passes the absence on to the construct instead of filling it in here.
  return has ? viewFromModel(scene, attribute, phrase) : nullptr;
}

// Each generated message type has one descriptor, so comparing the pointers identifies the type
// before the downcast. Any other message gives null, which the callers below pass on as a null
// construct.
template <class Message>
const Message* as(const google::protobuf::Message& m) {
  return m.GetDescriptor() == Message::descriptor() ? static_cast<const Message*>(&m) : nullptr;
}

}  // namespace

// Keeps only the low 16 bits of the code point, so 0x1222B becomes 0x222B. The message's sum style
// is not read for this kind.
std::shared_ptr<Integral> Integral::fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Integral& m) {
  return create(std::move(scene), TextAttribute::fromModel(m.attribute()), m.code_point() & 0xFFFFu,
                m.allow_superscript());
}

// The integrand is built first because it needs both scene and attribute, which the create call
// then moves away. The same order holds in the other readers with slots.
std::shared_ptr<IntegralWithMainSlot> IntegralWithMainSlot::fromModel(std::shared_ptr<TypesetScene> scene,
                                                                      const EquationModel::Integral& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto integrand = everySlot(scene, attribute, m.has_mainchild(), m.mainchild());
  return create(std::move(scene), std::move(attribute), std::move(integrand), m.code_point(), m.allow_superscript(),
                m.usesumstyle());
}

// A missing lower limit reaches create as null. The code point is cut to 16 bits, as in Integral.
std::shared_ptr<Integral_S> Integral_S::fromModel(std::shared_ptr<TypesetScene> scene,
                                                  const EquationModel::IntegralWithSub& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  // The script attribute is derived while `attribute` is still intact; the construct itself gets
  // the unscripted one.
  auto lower = presentSlot(scene, scriptTextAttribute(attribute), m.has_sub_script(), m.sub_script());
  return create(std::move(scene), std::move(attribute), m.code_point() & 0xFFFFu, std::move(lower),
                m.allow_superscript());
}

std::shared_ptr<Integral_SN> Integral_SN::fromModel(std::shared_ptr<TypesetScene> scene,
                                                    const EquationModel::IntegralWithSubAndSuper& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  // One derived attribute serves both limits, so they sit at the same script level. It has to be
  // taken before `attribute` is moved into create.
  const TextAttribute limit = scriptTextAttribute(attribute);
  auto lower = presentSlot(scene, limit, m.has_sub_script(), m.sub_script());
  auto upper = presentSlot(scene, limit, m.has_super_script(), m.super_script());
  return create(std::move(scene), std::move(attribute), m.code_point() & 0xFFFFu, std::move(lower), std::move(upper));
}

// Uses two levels: the integrand is read with the construct's own attribute and the lower limit
// with the script one. The code point is passed on unmasked.
std::shared_ptr<Integral_SWithMainSlot> Integral_SWithMainSlot::fromModel(std::shared_ptr<TypesetScene> scene,
                                                                          const EquationModel::IntegralWithSub& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto integrand = everySlot(scene, attribute, m.has_mainchild(), m.mainchild());
  auto lower = everySlot(scene, scriptTextAttribute(attribute), m.has_sub_script(), m.sub_script());
  return create(std::move(scene), std::move(attribute), std::move(integrand), std::move(lower), m.code_point(),
                m.allow_superscript(), m.usesumstyle());
}

// All three slots exist after this, even if the message holds none of them. They go to create as
// integrand, lower limit, upper limit; all have one pointer type, so the compiler would not notice
// a swap.
std::shared_ptr<Integral_SNWithMainSlot> Integral_SNWithMainSlot::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::IntegralWithSubAndSuper& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  const TextAttribute limit = scriptTextAttribute(attribute);
  auto integrand = everySlot(scene, attribute, m.has_mainchild(), m.mainchild());
  auto lower = everySlot(scene, limit, m.has_sub_script(), m.sub_script());
  auto upper = everySlot(scene, limit, m.has_super_script(), m.super_script());
  return create(std::move(scene), std::move(attribute), std::move(integrand), std::move(lower), std::move(upper),
                m.code_point(), m.usesumstyle());
}

// Entry point for a message whose concrete type is not known statically; null means it was not an
// Integral message.
std::shared_ptr<Construct> integralFromModel(std::shared_ptr<TypesetScene> scene,
                                             const google::protobuf::Message& message) {
  const auto* m = as<EquationModel::Integral>(message);
  if (!m)
    return nullptr;
  // Presence decides, not content: an integrand that is present but empty still gives the kind
  // with an integrand slot.
  if (m->has_mainchild())
    return IntegralWithMainSlot::fromModel(std::move(scene), *m);
  return Integral::fromModel(std::move(scene), *m);
}

// Makes the same choice for integrals with a lower limit only. A missing lower limit does not
// change the kind, since only `mainChild` is tested.
std::shared_ptr<Construct> integralWithSubFromModel(std::shared_ptr<TypesetScene> scene,
                                                    const google::protobuf::Message& message) {
  const auto* m = as<EquationModel::IntegralWithSub>(message);
  if (!m)
    return nullptr;
  if (m->has_mainchild())
    return Integral_SWithMainSlot::fromModel(std::move(scene), *m);
  return Integral_S::fromModel(std::move(scene), *m);
}

// Makes the same choice for integrals with both limits; either limit may be absent from the
// message without changing the kind.
std::shared_ptr<Construct> integralWithSubAndSuperFromModel(std::shared_ptr<TypesetScene> scene,
                                                            const google::protobuf::Message& message) {
  const auto* m = as<EquationModel::IntegralWithSubAndSuper>(message);
  if (!m)
    return nullptr;
  if (m->has_mainchild())
    return Integral_SNWithMainSlot::fromModel(std::move(scene), *m);
  return Integral_SN::fromModel(std::move(scene), *m);
}

}  // namespace EquationConstruct

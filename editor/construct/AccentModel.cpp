// Accents to and from the document's native data, and their view-state records.
#include "editor/construct/Accent.h"

#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/CreateInitialized.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/GlyphRun.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Font.h"

namespace EquationConstruct {

namespace {

// No character is passed on, because each concrete class fixes its own in its constructor.
template <class Kind>
std::shared_ptr<Accent> make(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                             std::shared_ptr<SubPhrase> slot) {
  return createInitialized<Kind>(std::move(scene), std::move(attribute), std::move(slot));
}

}  // namespace

// Each case must agree with the character its class fixes, since that is what toModel later saves.
// A character not listed, such as 773, gives null. One case runs per call, so the arguments are
// moved only once.
std::shared_ptr<Accent> Accent::create(uint32_t accentChar, std::shared_ptr<TypesetScene> scene,
                                       TextAttribute attribute, std::shared_ptr<SubPhrase> slot) {
  switch (accentChar) {
  case 768: return make<GraveAccent>(std::move(scene), std::move(attribute), std::move(slot));
  case 769: return make<AcuteAccent>(std::move(scene), std::move(attribute), std::move(slot));
  case 770: return make<HatAccent>(std::move(scene), std::move(attribute), std::move(slot));
  case 771: return make<TildeAccent>(std::move(scene), std::move(attribute), std::move(slot));
  case 772: return make<OverbarAccent>(std::move(scene), std::move(attribute), std::move(slot));
  case 774: return make<BreveAccent>(std::move(scene), std::move(attribute), std::move(slot));
  case 775: return make<DotAccent>(std::move(scene), std::move(attribute), std::move(slot));
  case 776: return make<DdotAccent>(std::move(scene), std::move(attribute), std::move(slot));
  case 780: return make<CheckAccent>(std::move(scene), std::move(attribute), std::move(slot));
  case 8407: return make<ArrowAccent>(std::move(scene), std::move(attribute), std::move(slot));
  case 8411: return make<DddotAccent>(std::move(scene), std::move(attribute), std::move(slot));
  // An accent message can therefore yield an over-brace, which then saves itself as an OverBrace
  // message.
  case 9182: return make<OverBrace>(std::move(scene), std::move(attribute), std::move(slot));
  case 9696: return make<ArcAccent>(std::move(scene), std::move(attribute), std::move(slot));
  case 9698: return make<JointStatusAccent>(std::move(scene), std::move(attribute), std::move(slot));
  default: return nullptr;
  }
}

// The slot is read before the scene and attribute are moved away, since reading it needs both. A
// message without a child passes on a null slot.
std::shared_ptr<Accent> Accent::fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Accent& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  std::shared_ptr<SubPhrase> slot;
  if (m.has_child())
    slot = viewFromModel(scene, attribute, m.child());
  return create(m.accent_char(), std::move(scene), std::move(attribute), std::move(slot));
}

// This message has no character to dispatch on, so the class is built directly instead of through
// create.
std::shared_ptr<Accent> OverBrace::fromModel(std::shared_ptr<TypesetScene> scene,
                                             const EquationModel::OverBrace& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  std::shared_ptr<SubPhrase> slot;
  if (m.has_child())
    slot = viewFromModel(scene, attribute, m.child());
  return make<OverBrace>(std::move(scene), std::move(attribute), std::move(slot));
}

// The character is what lets create pick the same class again on reading. A missing slot leaves
// the child field unset.
EquationModel::View& Accent::toModel(EquationModel::View& out) {
  EquationModel::Accent m;
  m.set_accent_char(accentChar);
  if (slot)
    *m.mutable_child() = slot->phraseToModel();
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_Accent, m);
}

// The view type alone identifies the brace, so no character is written. The attribute needs a
// scene for its conversion and is left out when there is none.
EquationModel::View& OverBrace::toModel(EquationModel::View& out) {
  EquationModel::OverBrace m;
  if (slot)
    *m.mutable_child() = slot->phraseToModel();
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
  return packConstruct(out, EquationModel::ViewType_OverBrace, m);
}

// Builds only the message; no construct is created or laid out, and the character is not checked
// against the kinds that create knows. The view type is Accent even for 9182, which create turns
// into an OverBrace on reading.
EquationModel::View Accent::makeModel(const TypesetScene& scene, char16_t accentChar,
                                      const EquationModel::SubPhrase& child, const TextAttribute& attribute) {
  EquationModel::Accent m;
  m.set_accent_char(accentChar);
  *m.mutable_child() = child;
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_Accent, m);
}

// The order of the writes is the record's layout: prologue, attachment, glyph run, slot. The
// values come from the last layout. Without a scene nothing is written, but a later failure
// returns false with the first fields already in the writer, so a caller cannot take false to mean
// an untouched writer.
bool Accent::viewState(ViewStateWriter& writer) {
  auto s = scene();
  if (!s)
    return false;
  // The kind is virtual: 4 for the glyph marks and the over-brace, 72 for the arc and 73 for the
  // joint-status mark.
  writeConstructPrologue(writer, viewStateKind(), *this, pointSize);
  writer.writeFloat(attachmentX);
  if (!writeMathGlyphRun(writer, *s, *glyphRun, pointSize))
    return false;
  return writeSlotRecord(writer, slot.get());
}

}  // namespace EquationConstruct

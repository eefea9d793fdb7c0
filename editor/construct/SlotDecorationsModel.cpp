// The slot decorations to and from the document's native data, and their
// view-state records.
#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/CreateInitialized.h"
#include "editor/construct/SlotDecorations.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/GlyphRun.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Font.h"

namespace EquationConstruct {

namespace {

// Lets two message types that share only a field name reach the one RuledSlot constructor.
template <class Kind, class Message>
std::shared_ptr<Kind> makeRuled(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                std::shared_ptr<SubPhrase> slot, const Message& m) {
  // A message without the field gives a single rule, the same as one that holds false.
  return createInitialized<Kind>(std::move(scene), std::move(attribute), std::move(slot),
                                 m.has_doubleline() && m.doubleline());
}

// A slot read only when the message carries one (initialize makes an empty one).
template <class Message>
std::shared_ptr<SubPhrase> optionalChild(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& attribute,
                                         const Message& m) {
  // A missing child is passed on as null and is not treated as a failure at this point.
  return m.has_child() ? viewFromModel(scene, attribute, m.child()) : nullptr;
}

// A kind whose slot is the message's main slot, read from the empty phrase
// when the message has none.
template <class Kind, class Message>
std::shared_ptr<Kind> fromMainSlot(std::shared_ptr<TypesetScene> scene, const Message& m) {
  // The attribute comes first because the slot is built with it.
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  // Has to run before the return line, whose moves empty both `scene` and `attribute`.
  auto slot = viewFromModel(scene, attribute, m.mainslot());
  // The message goes along as well, since the construct's flags are still to be read from it.
  return Kind::create(std::move(scene), std::move(attribute), std::move(slot), m);
}

// Works on any message with child, attribute and double-line fields, so both toModel methods save
// the same data.
template <class Message>
void writeRuled(Message& m, const RuledSlot& c) {
  // Calling mutable_child() alone would mark the field as present. Skipping it for a null slot
  // keeps has_child() false, and optionalChild then gives null again on loading.
  if (c.slot)
    *m.mutable_child() = c.slot->phraseToModel();
  writeAttributeAndNudges(m, c);
  // Written even when false, so a saved single rule carries the field explicitly; makeRuled reads
  // that and a missing field alike.
  m.set_doubleline(c.doubleLine);
}

// Nothing ties `type` to the template argument, so each caller has to pass the view type that
// belongs to its Message.
template <class Message>
EquationModel::View freshRuled(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                               const TextAttribute& attribute, bool doubleLine, EquationModel::ViewType type) {
  Message m;
  *m.mutable_child() = child;
  // The counterpart of writeAttributeAndNudges for when no construct exists yet: scene and
  // attribute come in as arguments.
  writeFreshAttributeAndNudges(m, scene, attribute);
  m.set_doubleline(doubleLine);
  EquationModel::View out;
  // The return by value copies the packed view, so no reference to the local `out` gets away.
  return packConstruct(out, type, m);
}

// The record up to the construct's own bytes.
bool prologue(ViewStateWriter& writer, const View& c, uint8_t kind, float pointSize) {
  // Without a scene nothing is written at all. A true result also tells the caller that scene() is
  // set, which the viewState methods rely on when they dereference it for the glyph run.
  if (!c.scene())
    return false;
  writeConstructPrologue(writer, kind, c, pointSize);
  return true;
}

// A false result comes after the prologue has gone out, so a viewState that returns false may
// already have written part of a record.
bool writeRun(ViewStateWriter& writer, const TypesetScene& scene, const GlyphRun& run, float pointSize) {
  return writeMathGlyphRun(writer, scene, run, pointSize);
}

}  // namespace

// Rules

std::shared_ptr<OverLine> OverLine::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                           std::shared_ptr<SubPhrase> slot, const EquationModel::OverLine& m) {
  return makeRuled<OverLine>(std::move(scene), std::move(attribute), std::move(slot), m);
}

std::shared_ptr<UnderLine> UnderLine::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                             std::shared_ptr<SubPhrase> slot, const EquationModel::UnderLine& m) {
  return makeRuled<UnderLine>(std::move(scene), std::move(attribute), std::move(slot), m);
}

// The message is used three times: for the attribute, for the slot, and in create for the rule
// count.
std::shared_ptr<OverLine> OverLine::fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::OverLine& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto slot = optionalChild(scene, attribute, m);
  return create(std::move(scene), std::move(attribute), std::move(slot), m);
}

// The same steps as OverLine::fromModel with another message type; a change to one belongs in the
// other.
std::shared_ptr<UnderLine> UnderLine::fromModel(std::shared_ptr<TypesetScene> scene,
                                                const EquationModel::UnderLine& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto slot = optionalChild(scene, attribute, m);
  return create(std::move(scene), std::move(attribute), std::move(slot), m);
}

// Starts from an empty message and fills it from the current fields, so nothing of the message the
// construct was loaded from survives unless the construct holds it.
EquationModel::View& OverLine::toModel(EquationModel::View& out) {
  EquationModel::OverLine m;
  writeRuled(m, *this);
  // The view type tells a reader which message is packed inside, so it has to agree with the type
  // of `m`.
  return packConstruct(out, EquationModel::ViewType_OverLine, m);
}

EquationModel::View& UnderLine::toModel(EquationModel::View& out) {
  EquationModel::UnderLine m;
  writeRuled(m, *this);
  return packConstruct(out, EquationModel::ViewType_UnderLine, m);
}

EquationModel::View OverLine::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                        const TextAttribute& attribute, bool doubleLine) {
  return freshRuled<EquationModel::OverLine>(scene, child, attribute, doubleLine, EquationModel::ViewType_OverLine);
}

EquationModel::View UnderLine::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                         const TextAttribute& attribute, bool doubleLine) {
  return freshRuled<EquationModel::UnderLine>(scene, child, attribute, doubleLine,
                                              EquationModel::ViewType_UnderLine);
}

// Serves both ruled kinds: the virtual viewStateKind() gives 5 or 25, then come the rule byte and
// the slot. The order of the writes is the format.
bool RuledSlot::viewState(ViewStateWriter& writer) {
  if (!prologue(writer, *this, viewStateKind(), pointSize))
    return false;
  // 1 stands for two rules, 0 for one.
  writer.writeByte(doubleLine ? 1 : 0);
  return writeSlotRecord(writer, slot.get());
}

// Under-brace

std::shared_ptr<UnderBrace> UnderBrace::fromModel(std::shared_ptr<TypesetScene> scene,
                                                  const EquationModel::UnderBrace& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto slot = optionalChild(scene, attribute, m);
  return create(std::move(scene), std::move(attribute), std::move(slot));
}

// Saves the slot and the attribute only, which is also all that fromModel reads.
EquationModel::View& UnderBrace::toModel(EquationModel::View& out) {
  EquationModel::UnderBrace m;
  if (slot)
    *m.mutable_child() = slot->phraseToModel();
  // Converting the attribute needs the scene; without one the field stays unset and the rest is
  // still packed.
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
  return packConstruct(out, EquationModel::ViewType_UnderBrace, m);
}

bool UnderBrace::viewState(ViewStateWriter& writer) {
  if (!prologue(writer, *this, 14, pointSize))
    return false;
  // Comes before the glyph run, unlike Vector, which has its flag byte in this place.
  writer.writeFloat(attachmentX);
  // Dereferencing scene() is allowed here because prologue() has just found it set.
  if (!writeRun(writer, *scene(), *glyphRun, pointSize))
    return false;
  return writeSlotRecord(writer, slot.get());
}

// Vector

std::shared_ptr<Vector> Vector::fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Vector& m) {
  return fromMainSlot<Vector>(std::move(scene), m);
}

// Writes all four flags even when false, so the saved message does not lean on field defaults.
EquationModel::View& Vector::toModel(EquationModel::View& out) {
  EquationModel::Vector m;
  if (slot)
    *m.mutable_mainslot() = slot->phraseToModel();
  m.set_arrowunderslot(arrowUnderSlot);
  m.set_harpoon(harpoon);
  m.set_hasleftarrow(hasLeftArrow);
  m.set_hasrightarrow(hasRightArrow);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_Vector, m);
}

EquationModel::View Vector::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                      const TextAttribute& attribute, bool arrowUnderSlot, bool harpoon,
                                      bool hasLeftArrow, bool hasRightArrow) {
  // Sets the same fields as toModel, from the arguments instead of an instance. A field added to
  // one is needed in the other, or fresh and saved vectors will differ.
  EquationModel::Vector m;
  *m.mutable_mainslot() = child;
  m.set_arrowunderslot(arrowUnderSlot);
  m.set_harpoon(harpoon);
  m.set_hasleftarrow(hasLeftArrow);
  m.set_hasrightarrow(hasRightArrow);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_Vector, m);
}

bool Vector::viewState(ViewStateWriter& writer) {
  if (!prologue(writer, *this, 65, pointSize))
    return false;
  // One bit per flag: a harpoon under the slot with only a right end gives 1 | 2 | 8 = 11.
  writer.writeByte(uint8_t((arrowUnderSlot ? 1 : 0) | (harpoon ? 2 : 0) | (hasLeftArrow ? 4 : 0) |
                           (hasRightArrow ? 8 : 0)));
  if (!writeRun(writer, *scene(), *glyphRun, pointSize))
    return false;
  return writeSlotRecord(writer, slot.get());
}

// Strike-outs

std::shared_ptr<OverstrikeCrossOut> OverstrikeCrossOut::fromModel(std::shared_ptr<TypesetScene> scene,
                                                                  const EquationModel::OverstrikeCrossOut& m) {
  return fromMainSlot<OverstrikeCrossOut>(std::move(scene), m);
}

// Only the flags are saved; the height of the strike is left to layout.
EquationModel::View& OverstrikeCrossOut::toModel(EquationModel::View& out) {
  EquationModel::OverstrikeCrossOut m;
  if (slot)
    *m.mutable_mainslot() = slot->phraseToModel();
  m.set_horizontal(horizontal);
  m.set_slashup(slashUp);
  m.set_slashdown(slashDown);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_OverstrikeCrossOut, m);
}

EquationModel::View OverstrikeCrossOut::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                                  const TextAttribute& attribute, bool horizontal, bool slashUp,
                                                  bool slashDown) {
  // Keep these fields in step with toModel above.
  EquationModel::OverstrikeCrossOut m;
  *m.mutable_mainslot() = child;
  m.set_horizontal(horizontal);
  m.set_slashup(slashUp);
  m.set_slashdown(slashDown);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_OverstrikeCrossOut, m);
}

bool OverstrikeCrossOut::viewState(ViewStateWriter& writer) {
  if (!prologue(writer, *this, 26, pointSize))
    return false;
  // A horizontal strike together with a downward slash gives 1 | 4 = 5. No glyph run follows, as
  // it does for Vector: the flags alone describe the strokes.
  writer.writeByte(uint8_t((horizontal ? 1 : 0) | (slashUp ? 2 : 0) | (slashDown ? 4 : 0)));
  return writeSlotRecord(writer, slot.get());
}

// Box

std::shared_ptr<Box> Box::fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Box& m) {
  return fromMainSlot<Box>(std::move(scene), m);
}

// A frame with no sides is saved like any other, with its four side flags false.
EquationModel::View& Box::toModel(EquationModel::View& out) {
  EquationModel::Box m;
  if (slot)
    *m.mutable_mainslot() = slot->phraseToModel();
  m.set_useroundcorner(useRoundCorner);
  m.set_hasleftside(hasLeftSide);
  m.set_hasrightside(hasRightSide);
  m.set_hastopside(hasTopSide);
  m.set_hasbottomside(hasBottomSide);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_Box, m);
}

EquationModel::View Box::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                   const TextAttribute& attribute, bool useRoundCorner, bool hasLeftSide,
                                   bool hasRightSide, bool hasTopSide, bool hasBottomSide) {
  // Mirrors toModel field by field, so a new flag has to be added in both, and in viewState.
  EquationModel::Box m;
  *m.mutable_mainslot() = child;
  m.set_useroundcorner(useRoundCorner);
  m.set_hasleftside(hasLeftSide);
  m.set_hasrightside(hasRightSide);
  m.set_hastopside(hasTopSide);
  m.set_hasbottomside(hasBottomSide);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_Box, m);
}

bool Box::viewState(ViewStateWriter& writer) {
  if (!prologue(writer, *this, 41, pointSize))
    return false;
  // The corner flag takes the lowest bit and the sides follow: four square-cornered sides give 2 +
  // 4 + 8 + 16 = 30, and rounding them makes it 31.
  writer.writeByte(uint8_t((useRoundCorner ? 1 : 0) | (hasLeftSide ? 2 : 0) | (hasRightSide ? 4 : 0) |
                           (hasTopSide ? 8 : 0) | (hasBottomSide ? 16 : 0)));
  return writeSlotRecord(writer, slot.get());
}

}  // namespace EquationConstruct

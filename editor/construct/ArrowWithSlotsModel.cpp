// Arrows with slots to and from the document's native data, and their
// view-state records.
#include "editor/construct/ArrowWithSlots.h"
#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Font.h"
#include "proto/ConstructValues.h"

namespace EquationConstruct {

namespace {

// Tags passed to the prologue of each view-state record to tell the constructs apart. The values
// follow no order; they have to stay distinct, and changing one changes the record that a reader
// sees.
constexpr uint8_t kSingleUpKind = 69;
constexpr uint8_t kSingleBottomKind = 19;
constexpr uint8_t kSingleBothKind = 20;
constexpr uint8_t kDoubleUpKind = 30;
constexpr uint8_t kDoubleBottomKind = 59;
constexpr uint8_t kDoubleBothKind = 24;

// The slots are read from empty phrases when the message lacks them.
template <class Kind, class Message>
std::shared_ptr<Kind> readUp(std::shared_ptr<TypesetScene> scene, const Message& m) {
  // Read first because the slot is built with it as well. Scene and attribute are moved only in
  // the final call; moving either one earlier would leave nothing for the later use.
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto slot = viewFromModel(scene, attribute, m.upslot());
  // The whole message goes along, but the constructors take only the arrow type from it and, for a
  // pair, the harpoon flag. The slot has been converted by now.
  return Kind::create(std::move(scene), std::move(attribute), std::move(slot), m);
}

// Differs from readUp only in the accessor, since these messages name their slot field bottomslot.
template <class Kind, class Message>
std::shared_ptr<Kind> readBottom(std::shared_ptr<TypesetScene> scene, const Message& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto slot = viewFromModel(scene, attribute, m.bottomslot());
  return Kind::create(std::move(scene), std::move(attribute), std::move(slot), m);
}

// Kind must accept two slots, the upper one first. They end up as the construct's first and
// second, and toModel writes them back in that order, so swapping them here would swap them in the
// document.
template <class Kind, class Message>
std::shared_ptr<Kind> readBoth(std::shared_ptr<TypesetScene> scene, const Message& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto up = viewFromModel(scene, attribute, m.upslot());
  auto bottom = viewFromModel(scene, attribute, m.bottomslot());
  return Kind::create(std::move(scene), std::move(attribute), std::move(up), std::move(bottom), m);
}

// Counterpart of the DoubleArrowShape constructor: the two fields set here are the two it is built
// from. Being a template, it serves all three pair messages.
template <class Message>
void writeDoubleArrows(Message& m, const DoubleArrowShape& arrows) {
  m.set_arrowtype(arrows.modelType());
  m.set_harpoon(arrows.harpoon);
}

// Completes a message whose slots makeModel has already filled in, without building a construct or
// laying anything out.
template <class Message>
EquationModel::View freshSingle(Message& m, const TypesetScene& scene, const TextAttribute& attribute, bool leftHead,
                                bool rightHead, EquationModel::ViewType type) {
  m.set_arrowtype(NativeData::singleArrowTypeFor(leftHead, rightHead));
  // There is no construct yet to take attribute and nudges from, so the scene and the given
  // attribute supply them; toModel uses writeAttributeAndNudges on the live construct instead.
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  // The by-value return type matters: the result refers to the local `out`, so it has to be copied
  // before the function ends.
  return packConstruct(out, type, m);
}

template <class Message>
EquationModel::View freshDouble(Message& m, const TypesetScene& scene, const TextAttribute& attribute, bool harpoon,
                                bool largeOverSmall, bool smallOverLarge, EquationModel::ViewType type) {
  // Two length flags become one arrow type, while the head style travels separately in the harpoon
  // field.
  m.set_arrowtype(NativeData::doubleArrowTypeFor(largeOverSmall, smallOverLarge));
  m.set_harpoon(harpoon);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, type, m);
}

// Kind, nudges, colour, size, 'P', then the arrow bytes the caller wrote
// after it. False without a scene.
bool prologue(ViewStateWriter& writer, const View& c, uint8_t kind, float pointSize) {
  // Tested before the first byte, so a construct without a scene leaves the writer as it was.
  if (!c.scene())
    return false;
  writeConstructPrologue(writer, kind, c, pointSize);
  return true;
}

// The list holds addresses of the shape's own runs, and their order in the braces is their order
// in the record. It stops at the first run that cannot be written; what was written before stays
// in the writer, and false tells the caller that the record is incomplete.
bool writeRuns(ViewStateWriter& writer, const View& c, float pointSize, std::initializer_list<const GlyphRun*> runs) {
  auto s = c.scene();
  if (!s)
    return false;
  for (const GlyphRun* run : runs)
    if (!writeMathGlyphRun(writer, *s, *run, pointSize))
      return false;
  return true;
}

}  // namespace

// The record is the prologue, one byte for the arrow type and the run. Size and run come from the
// last layout, so updateLayout has to succeed before the record describes the current slots.
bool SingleArrowShape::writeViewState(ViewStateWriter& writer, const View& c, uint8_t kind) const {
  if (!prologue(writer, c, kind, pointSize))
    return false;
  // The constructor sets only 0, 1 or 2, so the cast loses nothing.
  writer.writeByte(uint8_t(arrowType));
  return writeRuns(writer, c, pointSize, {&glyphRun});
}

// After the prologue come the length code, the harpoon byte, the upper run and the lower run. A
// harpoon pair with the short arrow on top writes 1 and 1 before its runs. No run count is written
// here, so the kind has to tell a reader to expect two.
bool DoubleArrowShape::writeViewState(ViewStateWriter& writer, const View& c, uint8_t kind) const {
  if (!prologue(writer, c, kind, pointSize))
    return false;
  writer.writeByte(uint8_t(pairKind));
  writer.writeByte(harpoon ? 1 : 0);
  return writeRuns(writer, c, pointSize, {&upperRun, &lowerRun});
}

// SingleArrowWithUpSlot

std::shared_ptr<SingleArrowWithUpSlot> SingleArrowWithUpSlot::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::SingleArrowWithUpSlot& m) {
  return readUp<SingleArrowWithUpSlot>(std::move(scene), m);
}

EquationModel::View& SingleArrowWithUpSlot::toModel(EquationModel::View& out) {
  EquationModel::SingleArrowWithUpSlot m;
  m.set_arrowtype(arrow.modelType());
  // A missing slot leaves the field unset, which fromModel later reads as an empty phrase.
  if (slot)
    *m.mutable_upslot() = slot->phraseToModel();
  writeAttributeAndNudges(m, *this);
  // The view type has to name the same message class as m, as it is what tells the constructs
  // apart in the document.
  return packConstruct(out, EquationModel::ViewType_SingleArrowWithUpSlot, m);
}

// Produces document data only: the phrase is copied into the message, and no SubPhrase or
// construct is created.
EquationModel::View SingleArrowWithUpSlot::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& slot,
                                                     const TextAttribute& attribute, bool leftHead, bool rightHead) {
  EquationModel::SingleArrowWithUpSlot m;
  *m.mutable_upslot() = slot;
  return freshSingle(m, scene, attribute, leftHead, rightHead, EquationModel::ViewType_SingleArrowWithUpSlot);
}

bool SingleArrowWithUpSlot::viewState(ViewStateWriter& writer) {
  // The && fixes the byte order and stops at the first failure, so the slot record follows only a
  // complete arrow record.
  return arrow.writeViewState(writer, *this, kSingleUpKind) && writeSlotRecord(writer, slot.get());
}

// SingleArrowWithBottomSlot

std::shared_ptr<SingleArrowWithBottomSlot> SingleArrowWithBottomSlot::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::SingleArrowWithBottomSlot& m) {
  return readBottom<SingleArrowWithBottomSlot>(std::move(scene), m);
}

EquationModel::View& SingleArrowWithBottomSlot::toModel(EquationModel::View& out) {
  EquationModel::SingleArrowWithBottomSlot m;
  // Goes through modelType, because arrowType uses the shape's own numbering and not the
  // message's.
  m.set_arrowtype(arrow.modelType());
  if (slot)
    *m.mutable_bottomslot() = slot->phraseToModel();
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_SingleArrowWithBottomSlot, m);
}

EquationModel::View SingleArrowWithBottomSlot::makeModel(const TypesetScene& scene,
                                                         const EquationModel::SubPhrase& slot,
                                                         const TextAttribute& attribute, bool leftHead,
                                                         bool rightHead) {
  EquationModel::SingleArrowWithBottomSlot m;
  *m.mutable_bottomslot() = slot;
  return freshSingle(m, scene, attribute, leftHead, rightHead, EquationModel::ViewType_SingleArrowWithBottomSlot);
}

bool SingleArrowWithBottomSlot::viewState(ViewStateWriter& writer) {
  // Same record shape as the up-slot kind; only the tag says that the slot belongs below.
  return arrow.writeViewState(writer, *this, kSingleBottomKind) && writeSlotRecord(writer, slot.get());
}

// SingleArrowWithUpAndBottomSlot

std::shared_ptr<SingleArrowWithUpAndBottomSlot> SingleArrowWithUpAndBottomSlot::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::SingleArrowWithUpAndBottomSlot& m) {
  return readBoth<SingleArrowWithUpAndBottomSlot>(std::move(scene), m);
}

EquationModel::View& SingleArrowWithUpAndBottomSlot::toModel(EquationModel::View& out) {
  EquationModel::SingleArrowWithUpAndBottomSlot m;
  m.set_arrowtype(arrow.modelType());
  // first is the upper slot and second the lower one. Each is tested separately, so one missing
  // slot does not keep the other from being saved.
  if (first)
    *m.mutable_upslot() = first->phraseToModel();
  if (second)
    *m.mutable_bottomslot() = second->phraseToModel();
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_SingleArrowWithUpAndBottomSlot, m);
}

// Both phrases have the same type, so calling this with them swapped still compiles and puts each
// on the wrong side of the arrow.
EquationModel::View SingleArrowWithUpAndBottomSlot::makeModel(const TypesetScene& scene,
                                                              const EquationModel::SubPhrase& upSlot,
                                                              const EquationModel::SubPhrase& bottomSlot,
                                                              const TextAttribute& attribute, bool leftHead,
                                                              bool rightHead) {
  EquationModel::SingleArrowWithUpAndBottomSlot m;
  *m.mutable_upslot() = upSlot;
  *m.mutable_bottomslot() = bottomSlot;
  return freshSingle(m, scene, attribute, leftHead, rightHead,
                     EquationModel::ViewType_SingleArrowWithUpAndBottomSlot);
}

bool SingleArrowWithUpAndBottomSlot::viewState(ViewStateWriter& writer) {
  // Upper slot before lower slot; the order is all that distinguishes the two slot records here.
  return arrow.writeViewState(writer, *this, kSingleBothKind) && writeSlotRecord(writer, first.get()) &&
         writeSlotRecord(writer, second.get());
}

// DoubleArrowWithUpSlot

std::shared_ptr<DoubleArrowWithUpSlot> DoubleArrowWithUpSlot::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::DoubleArrowWithUpSlot& m) {
  return readUp<DoubleArrowWithUpSlot>(std::move(scene), m);
}

EquationModel::View& DoubleArrowWithUpSlot::toModel(EquationModel::View& out) {
  EquationModel::DoubleArrowWithUpSlot m;
  // Saves length code and head style together; without the harpoon flag the message would not
  // record which heads the pair has.
  writeDoubleArrows(m, arrows);
  if (slot)
    *m.mutable_upslot() = slot->phraseToModel();
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_DoubleArrowWithUpSlot, m);
}

// The three flags are all bool and harpoon comes first, so the compiler will not notice arguments
// given in the wrong order.
EquationModel::View DoubleArrowWithUpSlot::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& slot,
                                                     const TextAttribute& attribute, bool harpoon,
                                                     bool largeOverSmall, bool smallOverLarge) {
  EquationModel::DoubleArrowWithUpSlot m;
  *m.mutable_upslot() = slot;
  return freshDouble(m, scene, attribute, harpoon, largeOverSmall, smallOverLarge,
                     EquationModel::ViewType_DoubleArrowWithUpSlot);
}

bool DoubleArrowWithUpSlot::viewState(ViewStateWriter& writer) {
  // The arrow part already holds both runs, upper then lower, before the slot record begins.
  return arrows.writeViewState(writer, *this, kDoubleUpKind) && writeSlotRecord(writer, slot.get());
}

// DoubleArrowWithBottomSlot

std::shared_ptr<DoubleArrowWithBottomSlot> DoubleArrowWithBottomSlot::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::DoubleArrowWithBottomSlot& m) {
  return readBottom<DoubleArrowWithBottomSlot>(std::move(scene), m);
}

EquationModel::View& DoubleArrowWithBottomSlot::toModel(EquationModel::View& out) {
  EquationModel::DoubleArrowWithBottomSlot m;
  writeDoubleArrows(m, arrows);
  if (slot)
    *m.mutable_bottomslot() = slot->phraseToModel();
  // Written from the live construct, so changes made to its attribute or nudges since loading are
  // carried into the document.
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_DoubleArrowWithBottomSlot, m);
}

EquationModel::View DoubleArrowWithBottomSlot::makeModel(const TypesetScene& scene,
                                                         const EquationModel::SubPhrase& slot,
                                                         const TextAttribute& attribute, bool harpoon,
                                                         bool largeOverSmall, bool smallOverLarge) {
  EquationModel::DoubleArrowWithBottomSlot m;
  *m.mutable_bottomslot() = slot;
  // The slot is already in m at this point; freshDouble adds the arrow type, harpoon flag,
  // attribute and nudges, then packs it.
  return freshDouble(m, scene, attribute, harpoon, largeOverSmall, smallOverLarge,
                     EquationModel::ViewType_DoubleArrowWithBottomSlot);
}

bool DoubleArrowWithBottomSlot::viewState(ViewStateWriter& writer) {
  return arrows.writeViewState(writer, *this, kDoubleBottomKind) && writeSlotRecord(writer, slot.get());
}

// DoubleArrowWithUpAndBottomSlot

std::shared_ptr<DoubleArrowWithUpAndBottomSlot> DoubleArrowWithUpAndBottomSlot::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::DoubleArrowWithUpAndBottomSlot& m) {
  // Layout does not need a separate call after this: create goes through initialize, which lays
  // the construct out once both slots are in place.
  return readBoth<DoubleArrowWithUpAndBottomSlot>(std::move(scene), m);
}

EquationModel::View& DoubleArrowWithUpAndBottomSlot::toModel(EquationModel::View& out) {
  EquationModel::DoubleArrowWithUpAndBottomSlot m;
  writeDoubleArrows(m, arrows);
  if (first)
    *m.mutable_upslot() = first->phraseToModel();
  if (second)
    *m.mutable_bottomslot() = second->phraseToModel();
  writeAttributeAndNudges(m, *this);
  // Packs into the caller's `out` and returns that same object, unlike makeModel, which returns a
  // new one.
  return packConstruct(out, EquationModel::ViewType_DoubleArrowWithUpAndBottomSlot, m);
}

EquationModel::View DoubleArrowWithUpAndBottomSlot::makeModel(const TypesetScene& scene,
                                                              const EquationModel::SubPhrase& upSlot,
                                                              const EquationModel::SubPhrase& bottomSlot,
                                                              const TextAttribute& attribute, bool harpoon,
                                                              bool largeOverSmall, bool smallOverLarge) {
  EquationModel::DoubleArrowWithUpAndBottomSlot m;
  *m.mutable_upslot() = upSlot;
  *m.mutable_bottomslot() = bottomSlot;
  return freshDouble(m, scene, attribute, harpoon, largeOverSmall, smallOverLarge,
                     EquationModel::ViewType_DoubleArrowWithUpAndBottomSlot);
}

bool DoubleArrowWithUpAndBottomSlot::viewState(ViewStateWriter& writer) {
  // A failure in the upper slot's record keeps the lower one from being written, so a reader never
  // finds the lower slot in the upper one's place.
  return arrows.writeViewState(writer, *this, kDoubleBothKind) && writeSlotRecord(writer, first.get()) &&
         writeSlotRecord(writer, second.get());
}

}  // namespace EquationConstruct

// The view-state records of the big operators: kind byte and state records,
// the italic-correction record of an operator with limits beside it, 'P',
// the glyph's metrics and outline reference, then the slots.
#include "editor/construct/BigOperator.h"
#include "editor/construct/BigOperatorLayout.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Font.h"

namespace EquationConstruct {

using namespace bigop;

namespace {

// These values go into the stream as the record's kind, so whoever reads the stream depends on
// them. They follow no sequence; do not renumber them.
constexpr uint8_t kBigCharKind = 15;
constexpr uint8_t kBigCharUnderKind = 16;
constexpr uint8_t kBigCharUnderOverKind = 56;
constexpr uint8_t kOperatorKind = 49;
constexpr uint8_t kOperatorLowerKind = 52;
constexpr uint8_t kOperatorLimitsKind = 31;

// Kind, nudges, colour and size (the own record, else the laid-out point
// size), without the closing 'P'.
void writeState(ViewStateWriter& writer, uint8_t kind, const View& construct, float fontSize) {
  // A null pointer means the construct has no size record of its own, and the laid-out size is
  // then turned into one.
  const SizeInfo* own = ownOperatorSize(construct);
  writeConstructState(writer, kind, construct, own ? *own : pointSizeRecord(fontSize));
}

// Advance first, then the bounds in their stored order. No count is written, so a reader must know
// how many values follow.
void writeMetrics(ViewStateWriter& writer, const OperatorGlyphCache& glyph) {
  writer.writeFloat(glyph.glyphAdvance);
  for (float v : glyph.glyphBounds)
    writer.writeFloat(v);
}

// The outline (defined once per stream), then its number.
bool writeGlyphReference(ViewStateWriter& writer, const TypesetScene& scene, uint16_t glyphId) {
  // Without a drawing font the method fails before any part of the reference is written.
  const gfx::Font* font = scene.mathDrawingFont();
  if (!font)
    return false;
  uint32_t id = 0;
  // The outlines are flushed before the number is written, so that a definition stands in the
  // stream ahead of its first use. If no number can be found, the flush is skipped as well.
  if (!writer.glyphOutlineId(*font, glyphId, id) || !writer.flushOutlines())
    return false;
  writer.writeCompactUInt(id);
  return true;
}

// Stops at the first slot that fails, leaving the earlier ones in the stream. The list holds
// shared pointers, which keep the slots alive while they are written.
bool writeSlots(ViewStateWriter& writer, std::initializer_list<std::shared_ptr<SubPhrase>> slots) {
  bool ok = true;
  for (const auto& slot : slots) {
    ok = writeSlotRecord(writer, slot.get());
    if (!ok)
      return false;
  }
  return ok;
}

// The record name of an operator with limits beside it; none in sum style.
void writeItalicCorrectionRecord(ViewStateWriter& writer, const TypesetScene& scene, const std::string& name) {
  // When the name is empty or the font tables are absent nothing is written, not even a
  // placeholder.
  if (!name.empty() && scene.mathFontTables())
    writer.writeGlyphName(name, *scene.mathFontTables());
}

}  // namespace

// Writes the laid-out box as three doubles where the other glyph records write the glyph's own
// metrics as floats. It has no slots, so the outline reference ends the record.
bool BigChar::viewState(ViewStateWriter& writer) {
  auto s = scene();
  if (!s)
    return false;
  writeState(writer, kBigCharKind, *this, glyph.fontSize);
  writer.writeByte('P');
  writer.writeDouble(width);
  writer.writeDouble(ascent);
  writer.writeDouble(descent);
  return writeGlyphReference(writer, *s, glyph.glyphId);
}

bool BigChar_S::viewState(ViewStateWriter& writer) {
  auto s = scene();
  // The check comes before the first write, so a construct without a scene adds nothing to the
  // stream. A later failure returns false with part of the record already written.
  if (!s)
    return false;
  writeState(writer, kBigCharUnderKind, *this, glyph.fontSize);
  writer.writeByte('P');
  writeMetrics(writer, glyph);
  // The short circuit keeps the order: the slots follow the reference and are left out if it
  // fails.
  return writeGlyphReference(writer, *s, glyph.glyphId) && writeSlots(writer, {slot});
}

bool BigChar_SN::viewState(ViewStateWriter& writer) {
  auto s = scene();
  if (!s)
    return false;
  writeState(writer, kBigCharUnderOverKind, *this, glyph.fontSize);
  writer.writeByte('P');
  writeMetrics(writer, glyph);
  return writeGlyphReference(writer, *s, glyph.glyphId) && writeSlots(writer, {first, second});
}

bool BigOperatorWithMainSlot::viewState(ViewStateWriter& writer) {
  auto s = scene();
  if (!s)
    return false;
  writeState(writer, kOperatorKind, *this, glyph.fontSize);
  writer.writeByte('P');
  writeMetrics(writer, glyph);
  // The style byte sits between the metrics and the outline reference.
  writer.writeByte(useSumStyle ? 1 : 0);
  return writeGlyphReference(writer, *s, glyph.glyphId) && writeSlots(writer, {slot});
}

bool BigOperator_SWithMainSlot::viewState(ViewStateWriter& writer) {
  auto s = scene();
  if (!s)
    return false;
  writeState(writer, kOperatorLowerKind, *this, glyph.fontSize);
  writeItalicCorrectionRecord(writer, *s, glyphName);
  writer.writeByte('P');
  // The name is written here even when it is empty, in contrast to the record before the 'P',
  // which is then left out.
  writer.writeString(glyphName);
  writeMetrics(writer, glyph);
  writer.writeByte(useSumStyle ? 1 : 0);
  return writeGlyphReference(writer, *s, glyph.glyphId) && writeSlots(writer, {first, second});
}

bool BigOperator_SNWithMainSlot::viewState(ViewStateWriter& writer) {
  auto s = scene();
  if (!s)
    return false;
  writeState(writer, kOperatorLimitsKind, *this, glyph.fontSize);
  writeItalicCorrectionRecord(writer, *s, glyphName);
  writer.writeByte('P');
  writer.writeString(glyphName);
  writeMetrics(writer, glyph);
  writer.writeByte(useSumStyle ? 1 : 0);
  // The slot count is tested before the three accessors below are used, so a shorter list ends in
  // failure.
  if (!writeGlyphReference(writer, *s, glyph.glyphId) || slotList.size() < 3)
    return false;
  return writeSlots(writer, {operand(), lowerLimit(), upperLimit()});
}

// The subclass supplies the kind through viewStateKind, so the classes built on this one share a
// single record layout. The operator is a slot, hence no metrics or outline reference. The scene
// is only tested for being there.
bool OperatorSlotWithLimit::viewState(ViewStateWriter& writer) {
  if (!scene())
    return false;
  writeState(writer, viewStateKind(), *this, fontSize);
  writer.writeByte('P');
  return writeSlots(writer, {first, second});
}

bool OperatorSlotWithLimits::viewState(ViewStateWriter& writer) {
  if (!scene())
    return false;
  writeState(writer, viewStateKind(), *this, fontSize);
  writer.writeByte('P');
  // Operator first, then lower, then upper, matching the order in which the readers pass them to
  // create.
  return writeSlots(writer, {operatorSlot(), lowerLimit(), upperLimit()});
}

}  // namespace EquationConstruct

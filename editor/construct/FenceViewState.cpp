// The view-state records of the fences: the shared prologue, the width of
// the delimiter that closes the record's right edge, the delimiter runs, then
// the slot.
#include "editor/construct/Fence.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Font.h"

namespace EquationConstruct {

namespace {

// These tags belong to the view-state record and differ from the document's view types: a paired
// fence is 35 here but type 21 in the document.
constexpr uint8_t kPairKind = 35;
constexpr uint8_t kIntervalKind = 47;
constexpr uint8_t kLeftSingleKind = 36;
constexpr uint8_t kRightSingleKind = 22;

// The prologue, the closing delimiter's width, the runs, the slot.
bool writeFence(ViewStateWriter& writer, const UnaryConstruct& fence, uint8_t kind, float pointSize,
                double closingWidth, std::initializer_list<const GlyphRun*> runs) {
  // Without a scene nothing is written. Once the prologue is out, a false result means the record
  // is incomplete, and the slot is skipped if a run failed.
  auto s = fence.scene();
  if (!s)
    return false;
  writeConstructPrologue(writer, kind, fence, pointSize);
  writer.writeFloat(static_cast<float>(closingWidth));
  return writeDelimiterRuns(writer, *s, runs) && writeSlotRecord(writer, fence.slot.get());
}

}  // namespace

// The font is checked before the first run; after that, writing stops at the first run that fails,
// with the earlier ones already written.
bool writeDelimiterRuns(ViewStateWriter& writer, const TypesetScene& scene,
                        std::initializer_list<const GlyphRun*> runs) {
  const gfx::Font* font = scene.mathDrawingFont();
  if (!font || !font->typeface())
    return false;
  for (const GlyphRun* run : runs)
    if (!GlyphRun::writeViewState(*run, writer, *font))
      return false;
  return true;
}

// The closing delimiter is the right one. The 0.0 only covers a missing scene, for which
// writeFence returns false before writing a width.
bool TwoSidedFence::writeRecord(ViewStateWriter& writer, uint8_t kind) {
  auto s = scene();
  const double closing = s ? measureFenceWidth(*s, rightRun, layoutPointSize) : 0.0;
  return writeFence(writer, *this, kind, layoutPointSize, closing, {&leftRun, &rightRun});
}

bool PartitionBox::viewState(ViewStateWriter& writer) { return writeRecord(writer, kPairKind); }

bool Interval::viewState(ViewStateWriter& writer) { return writeRecord(writer, kIntervalKind); }

// Uses the fenceWidth stored by the last updateLayout, whichever side the delimiter is on, and
// does not measure again.
bool SingleGroup::writeRecord(ViewStateWriter& writer, uint8_t kind) {
  return writeFence(writer, *this, kind, layoutPointSize, fenceWidth, {&glyphRun});
}

bool LeftSingleGroup::viewState(ViewStateWriter& writer) { return writeRecord(writer, kLeftSingleKind); }

bool RightSingleGroup::viewState(ViewStateWriter& writer) { return writeRecord(writer, kRightSingleKind); }

}  // namespace EquationConstruct

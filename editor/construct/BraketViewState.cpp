// The view-state records of the bra-kets: the shared prologue, the delimiter
// runs from left to right, then the slots.
#include "editor/construct/Braket.h"
#include "editor/construct/Fence.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"

namespace EquationConstruct {

namespace {

// The document model uses one view type for all three classes, but the view state has a separate
// number for each.
constexpr uint8_t kBraketKind = 40;
constexpr uint8_t kBraKind = 33;
constexpr uint8_t kKetKind = 64;

bool writeBraket(ViewStateWriter& writer, const View& construct, uint8_t kind, float pointSize,
                 std::initializer_list<const GlyphRun*> runs, std::initializer_list<SubPhrase*> slots) {
  // The scene is checked before anything is written, so this failure leaves the writer untouched.
  // Later failures return false with the earlier parts already written.
  auto s = construct.scene();
  if (!s)
    return false;
  writeConstructPrologue(writer, kind, construct, pointSize);
  if (!writeDelimiterRuns(writer, *s, runs))
    return false;
  // Slots follow the runs in the order of the list, and the first slot that fails ends the record.
  for (SubPhrase* slot : slots)
    if (!writeSlotRecord(writer, slot))
      return false;
  return true;
}

}  // namespace

bool BraketNotation::viewState(ViewStateWriter& writer) {
  return writeBraket(writer, *this, kBraketKind, layoutPointSize, {&leftRun, &barRun, &rightRun},
                     {first.get(), second.get()});
}

// The run order, first then second, matches left to right, because firstRun is the delimiter left
// of the slot.
bool BraketHalf::writeRecord(ViewStateWriter& writer, uint8_t kind) {
  return writeBraket(writer, *this, kind, layoutPointSize, {&firstRun, &secondRun}, {slot.get()});
}

bool BraketNotationWithoutRightPart::viewState(ViewStateWriter& writer) { return writeRecord(writer, kBraKind); }

bool BraketNotationWithoutLeftPart::viewState(ViewStateWriter& writer) { return writeRecord(writer, kKetKind); }

}  // namespace EquationConstruct

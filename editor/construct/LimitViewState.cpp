// The view-state records of the limit and the limit-style stacks: the
// shared prologue, the limit's measured word and arrow, then the slots.
#include "editor/construct/Limit.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/ViewStateWriter.h"

namespace EquationConstruct {

namespace {

// The kind goes into the shared prologue; it is what tells apart the stacks that all use
// writeStack.
constexpr uint8_t kLimitKind = 54;
constexpr uint8_t kStackWithSuperKind = 51;
constexpr uint8_t kStackWithSubKind = 61;
constexpr uint8_t kStackWithSubAndSuperKind = 75;

// Writes the prologue, then one record per slot in the order the caller lists them. Without a
// scene nothing is written; a slot that fails ends the record with the prologue and earlier slots
// already in the writer.
bool writeStack(ViewStateWriter& writer, const View& stack, uint8_t kind, float pointSize,
                std::initializer_list<std::shared_ptr<SubPhrase>> slots) {
  if (!stack.scene())
    return false;
  writeConstructPrologue(writer, kind, stack, pointSize);
  for (const auto& slot : slots)
    if (!writeSlotRecord(writer, slot.get()))
      return false;
  return true;
}

}  // namespace

bool Limit::viewState(ViewStateWriter& writer) {
  if (!scene())
    return false;
  writeConstructPrologue(writer, kLimitKind, *this, layoutPointSize);
  // The order is fixed: advance then bounds, for the word and then for the arrow. No labels go
  // between the floats, so a reader has to take them in the same order.
  writer.writeFloat(limAdvance);
  for (float v : limGlyphBounds)
    writer.writeFloat(v);
  writer.writeFloat(arrowAdvance);
  for (float v : arrowBounds)
    writer.writeFloat(v);
  // The && stops at the first failure, so second is not attempted once first has failed.
  return writeSlotRecord(writer, first.get()) && writeSlotRecord(writer, second.get());
}

bool LimitStyleStackWithSuper::viewState(ViewStateWriter& writer) {
  return writeStack(writer, *this, kStackWithSuperKind, layoutPointSize, {first, second});
}

bool LimitStyleStackWithSub::viewState(ViewStateWriter& writer) {
  return writeStack(writer, *this, kStackWithSubKind, layoutPointSize, {first, second});
}

bool LimitStyleStackWithSubAndSuper::viewState(ViewStateWriter& writer) {
  return writeStack(writer, *this, kStackWithSubAndSuperKind, layoutPointSize, {mainSlot(), lowerSlot(), upperSlot()});
}

}  // namespace EquationConstruct

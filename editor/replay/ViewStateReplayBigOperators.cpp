// Replay of the big operators: the glyph's metrics and outline come from the
// record (a large character alone keeps only its box); the operator-slot
// kinds draw nothing of their own and lay out from their slots.

#include "editor/construct/BigOperator.h"
#include "editor/replay/ViewStateReplayKinds.h"
#include "editor/view/SubPhrase.h"

using namespace EquationConstruct;

namespace {

// The operator's code point is not recorded; the recorded glyph is drawn.
constexpr uint32_t kOperator = 0x2211;

// Advance and ink top, bottom, left, right at `offset`.
void pendGlyph(const ReplayInput& in, size_t offset) { in.pendMeasures(in.floatsAt(offset, 5)); }

}  // namespace

std::shared_ptr<View> replayBigChar(ReplayInput& in) {
  in.requireSlots(0);
  // Width, ascent and descent: a glyph whose advance and ink fill that box.
  const double w = in.doubleAt(0), a = in.doubleAt(8), d = in.doubleAt(16);
  in.pendMeasures({w, -a, d, 0, w});
  return BigChar::create(in.scene, in.attribute, kOperator, false);
}

std::shared_ptr<View> replayBigChar_S(ReplayInput& in) {
  in.requireSlots(1);
  pendGlyph(in, 0);
  return BigChar_S::create(in.scene, in.attribute, kOperator, in.slot(0), false);
}

std::shared_ptr<View> replayBigChar_SN(ReplayInput& in) {
  in.requireSlots(2);
  pendGlyph(in, 0);
  // Recorded overscript first.
  return BigChar_SN::create(in.scene, in.attribute, kOperator, in.slot(1), in.slot(0));
}

// The kinds with an operand: the sum-style byte after the metrics.
std::shared_ptr<View> replayBigOperatorWithMainSlot(ReplayInput& in) {
  in.requireSlots(1);
  pendGlyph(in, 0);
  return BigOperatorWithMainSlot::create(in.scene, in.attribute, in.slot(0), false, kOperator, in.flag(20));
}

std::shared_ptr<View> replayBigOperator_SWithMainSlot(ReplayInput& in) {
  in.requireSlots(2);
  pendGlyph(in, 0);
  return BigOperator_SWithMainSlot::create(in.scene, in.attribute, in.slot(0), in.slot(1), false, kOperator,
                                           in.flag(20));
}

std::shared_ptr<View> replayBigOperator_SNWithMainSlot(ReplayInput& in) {
  in.requireSlots(3);
  pendGlyph(in, 0);
  return BigOperator_SNWithMainSlot::create(in.scene, in.attribute, in.slot(0), in.slot(1), in.slot(2), kOperator,
                                            in.flag(20));
}

std::shared_ptr<View> replayIntegralStyleBigOperatorWithSub(ReplayInput& in) {
  in.requireSlots(2);
  return IntegralStyleBigOperatorWithSub::create(in.scene, in.attribute, in.slot(0), in.slot(1), false);
}

std::shared_ptr<View> replayIntegralStyleBigOperatorWithSuper(ReplayInput& in) {
  in.requireSlots(2);
  return IntegralStyleBigOperatorWithSuper::create(in.scene, in.attribute, in.slot(0), in.slot(1), false);
}

std::shared_ptr<View> replayIntegralStyleBigOperatorWithSubAndSuper(ReplayInput& in) {
  in.requireSlots(3);
  return IntegralStyleBigOperatorWithSubAndSuper::create(in.scene, in.attribute, in.slot(0), in.slot(1), in.slot(2));
}

std::shared_ptr<View> replaySumStyleBigOperatorWithSub(ReplayInput& in) {
  in.requireSlots(2);
  return SumStyleBigOperatorWithSub::create(in.scene, in.attribute, in.slot(0), in.slot(1), false);
}

std::shared_ptr<View> replaySumStyleBigOperatorWithSuper(ReplayInput& in) {
  in.requireSlots(2);
  return SumStyleBigOperatorWithSuper::create(in.scene, in.attribute, in.slot(0), in.slot(1), false);
}

std::shared_ptr<View> replaySumStyleBigOperatorWithSubAndSuper(ReplayInput& in) {
  in.requireSlots(3);
  return SumStyleBigOperatorWithSubAndSuper::create(in.scene, in.attribute, in.slot(0), in.slot(1), in.slot(2));
}

// Replay of the integrals: the sign's size, metrics, italic correction and
// outline come from the record; the integral's own layout places the limits.

#include "editor/construct/Integral.h"
#include "editor/replay/ViewStateReplayKinds.h"
#include "editor/view/SubPhrase.h"

using namespace EquationConstruct;

namespace {

// The sign's code point is not recorded; the recorded glyph is drawn.
constexpr uint32_t kIntegralSign = 0x222B;

// The state's point size is the sign's; at `offset` the sign's advance and
// ink top, bottom, left, right, then `extra` more floats (the italic
// correction of the kinds without integrand and with limits).
void pendSign(const ReplayInput& in, size_t offset, size_t extra) {
  const ViewStateState& state = in.record.state;
  in.pendMeasures(in.floatsAt(offset, 5 + extra), state.usePointSize ? float(state.pointSize) : 0.0f);
}

}  // namespace

std::shared_ptr<View> replayIntegral(ReplayInput& in) {
  in.requireSlots(0);
  pendSign(in, 1, 0);
  return Integral::create(in.scene, in.attribute, kIntegralSign, true);
}

std::shared_ptr<View> replayIntegralWithMainSlot(ReplayInput& in) {
  in.requireSlots(1);
  pendSign(in, 0, 0);
  return IntegralWithMainSlot::create(in.scene, in.attribute, in.slot(0), kIntegralSign, true, false);
}

std::shared_ptr<View> replayIntegral_S(ReplayInput& in) {
  in.requireSlots(1);
  pendSign(in, 1, 1);
  return Integral_S::create(in.scene, in.attribute, kIntegralSign, in.slot(0), true);
}

std::shared_ptr<View> replayIntegral_SN(ReplayInput& in) {
  in.requireSlots(2);
  pendSign(in, 1, 1);
  return Integral_SN::create(in.scene, in.attribute, kIntegralSign, in.slot(0), in.slot(1));
}

std::shared_ptr<View> replayIntegral_SWithMainSlot(ReplayInput& in) {
  in.requireSlots(2);
  pendSign(in, 1, 0);
  return Integral_SWithMainSlot::create(in.scene, in.attribute, in.slot(0), in.slot(1), kIntegralSign, true,
                                        in.flag(0));
}

std::shared_ptr<View> replayIntegral_SNWithMainSlot(ReplayInput& in) {
  in.requireSlots(3);
  pendSign(in, 1, 0);
  return Integral_SNWithMainSlot::create(in.scene, in.attribute, in.slot(0), in.slot(1), in.slot(2), kIntegralSign,
                                         in.flag(0));
}

// Replay of the limit and the limit-style stacks: the limit's word and arrow
// metrics come from the record; the stacks lay out from their slots alone.

#include "editor/construct/Limit.h"
#include "editor/replay/ViewStateReplayKinds.h"
#include "editor/view/SubPhrase.h"

using namespace EquationConstruct;

std::shared_ptr<View> replayLimit(ReplayInput& in) {
  in.requireSlots(2);
  // The advance and the ink of "l", "i", "m", then the arrow's.
  in.pendMeasures(in.floatsAt(0, 18));
  return Limit::create(in.scene, in.attribute, in.slot(0), in.slot(1));
}

std::shared_ptr<View> replayLimitStyleStackWithSuper(ReplayInput& in) {
  in.requireSlots(2);
  return LimitStyleStackWithSuper::create(in.scene, in.attribute, in.slot(0), in.slot(1), true);
}

std::shared_ptr<View> replayLimitStyleStackWithSub(ReplayInput& in) {
  in.requireSlots(2);
  return LimitStyleStackWithSub::create(in.scene, in.attribute, in.slot(0), in.slot(1), true);
}

std::shared_ptr<View> replayLimitStyleStackWithSubAndSuper(ReplayInput& in) {
  in.requireSlots(3);
  return LimitStyleStackWithSubAndSuper::create(in.scene, in.attribute, in.slot(0), in.slot(1), in.slot(2));
}

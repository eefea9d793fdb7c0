// Replay of the arrows with slots, the arrow stacks and the dual stack.

#include <type_traits>

#include "editor/construct/ArrowStack.h"
#include "editor/construct/ArrowWithSlots.h"
#include "editor/construct/DualStack.h"
#include "editor/replay/ViewStateReplayRecorded.h"
#include "editor/view/SubPhrase.h"

using namespace EquationConstruct;

namespace {

// The record's arrow type: 0 left, 1 right, 2 both ways, as the model numbers them.
EquationModel::SingleArrowType singleType(const ReplayInput& in) {
  // A record without payload counts as 1, and so does a byte the model has no number for: 0 gives
  // left, 2 gives both ways, while 1, 7 or an empty payload all give right.
  const uint8_t t = in.record.payload.empty() ? 1 : in.record.payload[0];
  return t == 0 ? EquationModel::SingleArrowTypeLeft
         : t == 2 ? EquationModel::SingleArrowTypeLeftAndRight
                  : EquationModel::SingleArrowTypeRight;
}

// The record's pair kind: 0 long over short, 1 short over long, 2 both long.
EquationModel::DoubleArrowType pairType(const ReplayInput& in) {
  // An empty payload reads as 2, and an unknown byte falls through to the same result, so 5 gives
  // both arrows long, just as 2 does.
  const uint8_t k = in.record.payload.empty() ? 2 : in.record.payload[0];
  return k == 0 ? EquationModel::DoubleArrowTypeLargeOverSmall
         : k == 1 ? EquationModel::DoubleArrowTypeSmallOverLarge
                  : EquationModel::DoubleArrowTypeNormal;
}

// Shared body of the single-arrow kinds: Kind is the construct to build and Message the model
// settings its create() takes. The construct is made inside the callback, so
// buildWithRecordedValues controls when create() runs.
template <class Kind, class Message>
std::shared_ptr<View> singleArrow(ReplayInput& in) {
  Message m;
  m.set_arrowtype(singleType(in));
  return buildWithRecordedValues(in, 1, {}, [&]() -> std::shared_ptr<View> {
    // The choice has to be made at compile time: only the kind with two slots is created from five
    // arguments, and the discarded branch is not instantiated for the others.
    if constexpr (std::is_same_v<Kind, SingleArrowWithUpAndBottomSlot>)
      return Kind::create(in.scene, in.attribute, in.slot(0), in.slot(1), m);
    else
      return Kind::create(in.scene, in.attribute, in.slot(0), m);
  });
}

// Counterpart of singleArrow for the paired arrows, with two payload bytes instead of one: byte 0
// picks the lengths and byte 1 turns on harpoons. The bytes 0, 1 therefore mean long over short,
// drawn as harpoons.
template <class Kind, class Message>
std::shared_ptr<View> doubleArrow(ReplayInput& in) {
  Message m;
  m.set_arrowtype(pairType(in));
  // flag() answers false past the end, so a payload of one byte gives plain arrows.
  m.set_harpoon(in.flag(1));
  return buildWithRecordedValues(in, 2, {}, [&]() -> std::shared_ptr<View> {
    if constexpr (std::is_same_v<Kind, DoubleArrowWithUpAndBottomSlot>)
      return Kind::create(in.scene, in.attribute, in.slot(0), in.slot(1), m);
    else
      return Kind::create(in.scene, in.attribute, in.slot(0), m);
  });
}

// The side decides where the slot goes; the arrow drawn is the recorded run.
template <class Kind>
std::shared_ptr<View> arrowStack(ReplayInput& in) {
  // Read before the build because the number travels with the builder as a recorded value;
  // create() itself receives just the slot.
  const float attachment = recordedNumber<float>(in, 0);
  return buildWithRecordedValues(in, 1, {attachment},
                                 [&] { return Kind::create(in.scene, in.attribute, in.slot(0)); });
}

}  // namespace

std::shared_ptr<View> replaySingleArrowWithUpSlot(ReplayInput& in) {
  return singleArrow<SingleArrowWithUpSlot, EquationModel::SingleArrowWithUpSlot>(in);
}

std::shared_ptr<View> replaySingleArrowWithBottomSlot(ReplayInput& in) {
  return singleArrow<SingleArrowWithBottomSlot, EquationModel::SingleArrowWithBottomSlot>(in);
}

// Slot 0 is passed ahead of slot 1, and the type test in singleArrow must name this kind for the
// second slot to be passed at all.
std::shared_ptr<View> replaySingleArrowWithUpAndBottomSlot(ReplayInput& in) {
  return singleArrow<SingleArrowWithUpAndBottomSlot, EquationModel::SingleArrowWithUpAndBottomSlot>(in);
}

std::shared_ptr<View> replayDoubleArrowWithUpSlot(ReplayInput& in) {
  return doubleArrow<DoubleArrowWithUpSlot, EquationModel::DoubleArrowWithUpSlot>(in);
}

std::shared_ptr<View> replayDoubleArrowWithBottomSlot(ReplayInput& in) {
  return doubleArrow<DoubleArrowWithBottomSlot, EquationModel::DoubleArrowWithBottomSlot>(in);
}

std::shared_ptr<View> replayDoubleArrowWithUpAndBottomSlot(ReplayInput& in) {
  return doubleArrow<DoubleArrowWithUpAndBottomSlot, EquationModel::DoubleArrowWithUpAndBottomSlot>(in);
}

std::shared_ptr<View> replayAboveStack(ReplayInput& in) { return arrowStack<AboveRightArrowStack>(in); }

std::shared_ptr<View> replayBelowStack(ReplayInput& in) { return arrowStack<BelowRightArrowStack>(in); }

// Both slots come from in.slot(), which returns null for an index the record does not have.
std::shared_ptr<View> replayDualStack(ReplayInput& in) {
  // Any symbol: the stack draws its recorded run.
  return buildWithRecordedValues(in, 1, {}, [&] {
    return DualStack::create(in.scene, in.attribute, kRightArrowSymbol, in.slot(0), in.slot(1));
  });
}

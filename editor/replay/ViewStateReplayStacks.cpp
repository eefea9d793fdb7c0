// Replay of binomials, limit stacks, underscripted words and padding.

#include "editor/construct/Binomial.h"
#include "editor/construct/Padding.h"
#include "editor/construct/UnderscriptedWord.h"
#include "editor/replay/ViewStateReplayRecorded.h"
#include "editor/view/SubPhrase.h"

using namespace EquationConstruct;

std::shared_ptr<View> replayBinomial(ReplayInput& in) {
  const float left = recordedNumber<float>(in, 0);
  const float right = recordedNumber<float>(in, 4);
  return buildWithRecordedValues(in, 2, {left, right},
                                 [&] { return Binomial::create(in.scene, in.attribute, in.slot(0), in.slot(1)); });
}

std::shared_ptr<View> replayLimitStack(ReplayInput& in) {
  requireSlots(in);
  return LimitStack::create(in.scene, in.attribute, in.slot(0), in.slot(1));
}

// The word is not kept, only its box and its glyphs (older records have no
// glyphs and picture the box empty).
std::shared_ptr<View> replayUnderscriptedWord(ReplayInput& in) {
  const float width = recordedNumber<float>(in, 0);
  const float height = recordedNumber<float>(in, 4);
  const size_t runs = in.values.pending.empty() ? 0 : 1;
  return buildWithRecordedValues(in, runs, {width, height}, [&] {
    return UnderscriptedWord::create(in.scene, in.attribute, u"", 0, in.slot(0));
  });
}

std::shared_ptr<View> replayPadding(ReplayInput& in) {
  requireSlots(in);
  return Padding::create(in.scene, in.attribute, recordedNumber<double>(in, 0));
}

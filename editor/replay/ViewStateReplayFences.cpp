// Replay of the fences, the bra-kets, the horizontal braces and brackets,
// cases and long division. The records name no delimiter: the recorded runs
// draw whatever the editor drew, so any class of the family with the
// record's shape stands in.

#include <string>

#include "editor/construct/Braket.h"
#include "editor/construct/Cases.h"
#include "editor/construct/Fence.h"
#include "editor/construct/HorizontalBrace.h"
#include "editor/construct/LongDivision.h"
#include "editor/replay/ViewStateReplayKinds.h"
#include "editor/replay/ViewStateReplayValues.h"
#include "editor/view/SubPhrase.h"

using namespace EquationConstruct;

namespace {

// A record must carry exactly the slots and runs its construct lays out.
void expectShape(const ReplayInput& in, size_t slots, size_t runs, const char* what) {
  if (in.slots.size() != slots || in.values.pending.size() != runs)
    throw ReplayFailure{std::string(what) + " needs " + std::to_string(slots) + " slots and " + std::to_string(runs) +
                        " glyph runs"};
  for (const GlyphRun& run : in.values.pending)
    checkReplayNumbers(std::vector<double>(run.offsets.begin(), run.offsets.end()));
}

}  // namespace

std::shared_ptr<View> replayPairedFence(ReplayInput& in) {
  expectShape(in, 1, 2, "a fence");
  return ParenGroup::create(in.scene, in.attribute, in.slot(0));
}

std::shared_ptr<View> replayInterval(ReplayInput& in) {
  expectShape(in, 1, 2, "an interval");
  return Interval::create(in.scene, in.attribute, "parenleft", "parenright", in.slot(0));
}

std::shared_ptr<View> replayLeftSingleGroup(ReplayInput& in) {
  expectShape(in, 1, 1, "a one-sided fence");
  return LeftSingleGroup::create(in.scene, in.attribute, 0, in.slot(0));
}

std::shared_ptr<View> replayRightSingleGroup(ReplayInput& in) {
  expectShape(in, 1, 1, "a one-sided fence");
  return RightSingleGroup::create(in.scene, in.attribute, 0, in.slot(0));
}

std::shared_ptr<View> replayBraket(ReplayInput& in) {
  expectShape(in, 2, 3, "a bra-ket");
  return BraketNotation::create(in.scene, in.attribute, in.slot(0), in.slot(1), {});
}

std::shared_ptr<View> replayBra(ReplayInput& in) {
  expectShape(in, 1, 2, "a bra");
  return BraketNotationWithoutRightPart::create(in.scene, in.attribute, in.slot(0), {});
}

std::shared_ptr<View> replayKet(ReplayInput& in) {
  expectShape(in, 1, 2, "a ket");
  return BraketNotationWithoutLeftPart::create(in.scene, in.attribute, in.slot(0), {});
}

// The brace and the bracket differ only in their glyphs, which the run brings.
std::shared_ptr<View> replayHorizontalBrace(ReplayInput& in) {
  expectShape(in, 2, 1, "a horizontal brace");
  EquationModel::HorizontalBrace m;
  m.set_smallslotisontop(in.flag(0));
  return HorizontalBrace::create(in.scene, in.attribute, in.slot(0), in.slot(1), m);
}

// The brace's width is recorded on its own: the run keeps the width its
// layout gave, and the brace width stands in for it here.
std::shared_ptr<View> replayCases(ReplayInput& in) {
  expectShape(in, in.slots.size(), 1, "cases");
  checkReplayNumbers({double(in.record.leftFenceWidth)});
  in.values.pending.front().width = in.record.leftFenceWidth;
  return Cases::create(in.scene, in.attribute, in.slots);
}

std::shared_ptr<View> replayLongDivision(ReplayInput& in) {
  expectShape(in, 1, 0, "a long division");
  return LongDivision::create(in.scene, in.attribute, in.slot(0), {});
}

std::shared_ptr<View> replayLongDivisionWithUp(ReplayInput& in) {
  expectShape(in, 2, 0, "a long division");
  return LongDivisionWithUp::create(in.scene, in.attribute, in.slot(0), in.slot(1), {});
}

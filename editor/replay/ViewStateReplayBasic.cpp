// Replay of the placeholder, the fractions, the scripts, the roots and piles.

#include "editor/construct/Fraction.h"
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"
#include "editor/replay/ViewStateReplayKinds.h"
#include "editor/replay/ViewStateReplayValues.h"
#include "editor/view/Pile.h"
#include "editor/view/Placeholder.h"
#include "editor/view/SubPhrase.h"

using namespace EquationConstruct;

// No slot count is checked here: for a record without children, slot(0) hands create() a null row.
std::shared_ptr<View> replayPlaceholder(ReplayInput& in) {
  return Placeholder::create(in.scene, in.attribute, in.slot(0));
}

std::shared_ptr<View> replayFraction(ReplayInput& in) {
  EquationModel::Fraction m;
  // The style byte is optional: when it is absent or zero the piece-fraction setting is false.
  m.set_piecefraction(in.flag(0));
  return Fraction::create(in.scene, in.attribute, in.slot(0), in.slot(1), m);
}

std::shared_ptr<View> replaySkewedFraction(ReplayInput& in) {
  EquationModel::SkewedFraction m;
  m.set_piecefraction(in.flag(0));
  // Byte 1 is independent of byte 0, so the payload 0, 1 gives a baseline-aligned fraction without
  // the piece setting.
  m.set_baselinealigned(in.flag(1));
  return SkewedFraction::create(in.scene, in.attribute, in.slot(0), in.slot(1), m);
}

std::shared_ptr<View> replaySuperscript(ReplayInput& in) {
  return Superscript::create(in.scene, in.attribute, in.slot(0), in.flag(0));
}

std::shared_ptr<View> replaySubscript(ReplayInput& in) {
  return Subscript::create(in.scene, in.attribute, in.slot(0), in.flag(0));
}

// The slots are crossed on purpose: create() takes the record's slot 1 first and its slot 0
// second. Passing them in record order would swap the two scripts.
std::shared_ptr<View> replayDualscript(ReplayInput& in) {
  return Dualscript::create(in.scene, in.attribute, in.slot(1), in.slot(0), in.flag(0));
}

std::shared_ptr<View> replaySquareRoot(ReplayInput& in) {
  return SquareRoot::create(in.scene, in.attribute, in.slot(0));
}

std::shared_ptr<View> replayScriptedRoot(ReplayInput& in) {
  return ScriptedRoot::create(in.scene, in.attribute, in.slot(0), in.slot(1));
}

std::shared_ptr<View> replayPile(ReplayInput& in) {
  const ViewStateRecord& r = in.record;
  // The upper bound protects the cast in the create() call below, where 256 rows would wrap to 0
  // in a uint8_t.
  if (in.slots.empty() || in.slots.size() > 255)
    throw ReplayFailure{"a pile needs 1 to 255 rows"};
  EquationModel::Pile settings;
  // Out-of-range alignments read as the scene writes them: centred.
  const int h = r.horizontalAlignment >= 1 && r.horizontalAlignment <= 5 ? r.horizontalAlignment : 2;
  // Vertical values are accepted up to 3 and fall back to 1, whereas horizontal ones run from 1 to
  // 5 and fall back to 2; a record with 9 in both fields gets 2 and 1.
  const int v = r.verticalAlignment <= 3 ? r.verticalAlignment : 1;
  settings.set_horizontalalignment(static_cast<EquationModel::HorizontalAlignment>(h));
  settings.set_verticalalignment(static_cast<EquationModel::VerticalAlignment>(v));
  checkReplayNumbers(r.alignmentOffsets);
  // The offsets do not go through create()'s arguments, so they must be pending before the call.
  // They are cleared after it so that the next construct does not find this pile's anchors.
  in.values.pendingAnchors = r.alignmentOffsets;
  auto p = Pile::create(in.scene, in.attribute, in.slots, uint8_t(in.slots.size()), settings);
  in.values.pendingAnchors.clear();
  return p;
}

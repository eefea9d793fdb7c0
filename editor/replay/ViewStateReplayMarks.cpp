// Replay of accents and of the decorations of a slot: rules, the under-brace,
// the vector arrow, strike-outs and frames.

#include "editor/construct/Accent.h"
#include "editor/construct/SlotDecorations.h"
#include "editor/replay/ViewStateReplayRecorded.h"
#include "editor/view/SubPhrase.h"

using namespace EquationConstruct;

namespace {

// The glyph kinds draw whatever run they recorded, so any of their
// characters builds them.
constexpr uint32_t kAnyGlyphAccent = 0x0302;
constexpr uint32_t kArc = 9696;
constexpr uint32_t kJointStatus = 9698;

// Common path of the three accent kinds, which differ here only in the character. The attachment
// is read from the start of the payload and supplied as a recorded value, not as an argument of
// create().
std::shared_ptr<View> accentOf(ReplayInput& in, uint32_t character) {
  const float attachment = recordedNumber<float>(in, 0);
  return buildWithRecordedValues(in, 1, {attachment}, [&] {
    return Accent::create(character, in.scene, in.attribute, in.slot(0));
  });
}

// One rule or two.
template <class Kind, class Message>
std::shared_ptr<View> ruled(ReplayInput& in) {
  // This is the free helper taking the whole input, not the ReplayInput member that takes a count.
  // It runs before the slot is used.
  requireSlots(in);
  Message m;
  m.set_doubleline(in.flag(0));
  return Kind::create(in.scene, in.attribute, in.slot(0), m);
}

// The payload's first byte as a bit set; an empty payload gives 0, which leaves every option off.
uint8_t flags(const ReplayInput& in) { return in.record.payload.empty() ? 0 : in.record.payload[0]; }

}  // namespace

std::shared_ptr<View> replayAccent(ReplayInput& in) { return accentOf(in, kAnyGlyphAccent); }

std::shared_ptr<View> replayArcAccent(ReplayInput& in) { return accentOf(in, kArc); }

std::shared_ptr<View> replayJointStatusAccent(ReplayInput& in) { return accentOf(in, kJointStatus); }

std::shared_ptr<View> replayOverLine(ReplayInput& in) { return ruled<OverLine, EquationModel::OverLine>(in); }

std::shared_ptr<View> replayUnderLine(ReplayInput& in) { return ruled<UnderLine, EquationModel::UnderLine>(in); }

// Reads its attachment the same way as accentOf, but needs no character because UnderBrace::create
// takes only the slot.
std::shared_ptr<View> replayUnderBrace(ReplayInput& in) {
  const float attachment = recordedNumber<float>(in, 0);
  return buildWithRecordedValues(in, 1, {attachment},
                                 [&] { return UnderBrace::create(in.scene, in.attribute, in.slot(0)); });
}

std::shared_ptr<View> replayVector(ReplayInput& in) {
  EquationModel::Vector m;
  const uint8_t f = flags(in);
  // Each bit is one setting: 9 is 1 + 8, an arrow under the slot with a right arrowhead, and
  // adding 2 turns it into a harpoon.
  m.set_arrowunderslot(f & 1);
  m.set_harpoon(f & 2);
  m.set_hasleftarrow(f & 4);
  m.set_hasrightarrow(f & 8);
  return buildWithRecordedValues(in, 1, {}, [&] { return Vector::create(in.scene, in.attribute, in.slot(0), m); });
}

std::shared_ptr<View> replayOverstrike(ReplayInput& in) {
  requireSlots(in);
  EquationModel::OverstrikeCrossOut m;
  // The strokes combine freely: 6 is 2 + 4, both slashes and no horizontal line.
  const uint8_t f = flags(in);
  m.set_horizontal(f & 1);
  m.set_slashup(f & 2);
  m.set_slashdown(f & 4);
  return OverstrikeCrossOut::create(in.scene, in.attribute, in.slot(0), m);
}

std::shared_ptr<View> replayBox(ReplayInput& in) {
  requireSlots(in);
  EquationModel::Box m;
  // Bit 0 is the corner style and the next four are the sides, so 30 (2 + 4 + 8 + 16) is a full
  // frame without round corners and 31 the same frame with them.
  const uint8_t f = flags(in);
  m.set_useroundcorner(f & 1);
  m.set_hasleftside(f & 2);
  m.set_hasrightside(f & 4);
  m.set_hastopside(f & 8);
  m.set_hasbottomside(f & 16);
  return Box::create(in.scene, in.attribute, in.slot(0), m);
}

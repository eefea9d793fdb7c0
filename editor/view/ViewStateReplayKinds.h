#pragma once
// The replay's builders by construct kind: each family builds its construct
// from a record whose slots are already rows, in its own file, registered by
// one row of the table in ViewStateReplayKinds.cpp.

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/view/TextAttribute.h"
#include "editor/view/ViewStateReader.h"

class RecordedFontValues;
class SubPhrase;
class TypesetScene;
class View;

struct ReplayInput {
  std::shared_ptr<TypesetScene> scene;
  const ViewStateRecord& record;
  TextAttribute attribute;
  // The record's children, built as rows (a missing slot an empty row).
  std::vector<std::shared_ptr<SubPhrase>> slots;
  // The record's glyph runs are pending here while the builder runs.
  RecordedFontValues& values;

  bool flag(size_t i) const { return i < record.payload.size() && record.payload[i] != 0; }
  std::shared_ptr<SubPhrase> slot(size_t i) const { return i < slots.size() ? slots[i] : nullptr; }
};

// Null when the construct refuses the record; throw ReplayFailure for a
// reason of the builder's own.
using ReplayBuilder = std::shared_ptr<View> (*)(ReplayInput&);

// The builder of a kind, or null for a kind without replay.
ReplayBuilder replayBuilderFor(uint8_t kind);

// Placeholder, fractions, scripts, roots and piles.
std::shared_ptr<View> replayPlaceholder(ReplayInput&);
std::shared_ptr<View> replayFraction(ReplayInput&);
std::shared_ptr<View> replaySkewedFraction(ReplayInput&);
std::shared_ptr<View> replaySuperscript(ReplayInput&);
std::shared_ptr<View> replaySubscript(ReplayInput&);
std::shared_ptr<View> replayDualscript(ReplayInput&);
std::shared_ptr<View> replaySquareRoot(ReplayInput&);
std::shared_ptr<View> replayScriptedRoot(ReplayInput&);
std::shared_ptr<View> replayPile(ReplayInput&);

// Accents and slot decorations.
std::shared_ptr<View> replayAccent(ReplayInput&);
std::shared_ptr<View> replayArcAccent(ReplayInput&);
std::shared_ptr<View> replayJointStatusAccent(ReplayInput&);
std::shared_ptr<View> replayOverLine(ReplayInput&);
std::shared_ptr<View> replayUnderLine(ReplayInput&);
std::shared_ptr<View> replayUnderBrace(ReplayInput&);
std::shared_ptr<View> replayVector(ReplayInput&);
std::shared_ptr<View> replayOverstrike(ReplayInput&);
std::shared_ptr<View> replayBox(ReplayInput&);

// Arrows with slots, arrow stacks and the dual stack.
std::shared_ptr<View> replaySingleArrowWithUpSlot(ReplayInput&);
std::shared_ptr<View> replaySingleArrowWithBottomSlot(ReplayInput&);
std::shared_ptr<View> replaySingleArrowWithUpAndBottomSlot(ReplayInput&);
std::shared_ptr<View> replayDoubleArrowWithUpSlot(ReplayInput&);
std::shared_ptr<View> replayDoubleArrowWithBottomSlot(ReplayInput&);
std::shared_ptr<View> replayDoubleArrowWithUpAndBottomSlot(ReplayInput&);
std::shared_ptr<View> replayAboveStack(ReplayInput&);
std::shared_ptr<View> replayBelowStack(ReplayInput&);
std::shared_ptr<View> replayDualStack(ReplayInput&);

// Binomials, limit stacks, underscripted words and padding.
std::shared_ptr<View> replayBinomial(ReplayInput&);
std::shared_ptr<View> replayLimitStack(ReplayInput&);
std::shared_ptr<View> replayUnderscriptedWord(ReplayInput&);
std::shared_ptr<View> replayPadding(ReplayInput&);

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

  // Integrals, big operators, limits and matrices: the record's own bytes
  // read as numbers (throw ReplayFailure past them or when not finite), and
  // the slot count a kind must have (throw otherwise).
  double floatAt(size_t offset) const;
  double doubleAt(size_t offset) const;
  std::vector<double> floatsAt(size_t offset, size_t count) const;
  void requireSlots(size_t count) const;
  // The construct built next answers its measures from these values (the
  // record's glyph, its name and italics correction go along).
  void pendMeasures(std::vector<double> measured, float pointSize = 0) const;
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

// Integrals.
std::shared_ptr<View> replayIntegral(ReplayInput&);
std::shared_ptr<View> replayIntegralWithMainSlot(ReplayInput&);
std::shared_ptr<View> replayIntegral_S(ReplayInput&);
std::shared_ptr<View> replayIntegral_SN(ReplayInput&);
std::shared_ptr<View> replayIntegral_SWithMainSlot(ReplayInput&);
std::shared_ptr<View> replayIntegral_SNWithMainSlot(ReplayInput&);

// Big operators: large characters, operators with an operand, operator slots.
std::shared_ptr<View> replayBigChar(ReplayInput&);
std::shared_ptr<View> replayBigChar_S(ReplayInput&);
std::shared_ptr<View> replayBigChar_SN(ReplayInput&);
std::shared_ptr<View> replayBigOperatorWithMainSlot(ReplayInput&);
std::shared_ptr<View> replayBigOperator_SWithMainSlot(ReplayInput&);
std::shared_ptr<View> replayBigOperator_SNWithMainSlot(ReplayInput&);
std::shared_ptr<View> replayIntegralStyleBigOperatorWithSub(ReplayInput&);
std::shared_ptr<View> replayIntegralStyleBigOperatorWithSuper(ReplayInput&);
std::shared_ptr<View> replayIntegralStyleBigOperatorWithSubAndSuper(ReplayInput&);
std::shared_ptr<View> replaySumStyleBigOperatorWithSub(ReplayInput&);
std::shared_ptr<View> replaySumStyleBigOperatorWithSuper(ReplayInput&);
std::shared_ptr<View> replaySumStyleBigOperatorWithSubAndSuper(ReplayInput&);

// Limits and limit-style stacks.
std::shared_ptr<View> replayLimit(ReplayInput&);
std::shared_ptr<View> replayLimitStyleStackWithSuper(ReplayInput&);
std::shared_ptr<View> replayLimitStyleStackWithSub(ReplayInput&);
std::shared_ptr<View> replayLimitStyleStackWithSubAndSuper(ReplayInput&);

// Matrix.
std::shared_ptr<View> replayMatrix(ReplayInput&);
// Fences, bra-kets, horizontal braces and brackets, cases and long division.
std::shared_ptr<View> replayPairedFence(ReplayInput&);
std::shared_ptr<View> replayInterval(ReplayInput&);
std::shared_ptr<View> replayLeftSingleGroup(ReplayInput&);
std::shared_ptr<View> replayRightSingleGroup(ReplayInput&);
std::shared_ptr<View> replayBraket(ReplayInput&);
std::shared_ptr<View> replayBra(ReplayInput&);
std::shared_ptr<View> replayKet(ReplayInput&);
std::shared_ptr<View> replayHorizontalBrace(ReplayInput&);
std::shared_ptr<View> replayCases(ReplayInput&);
std::shared_ptr<View> replayLongDivision(ReplayInput&);
std::shared_ptr<View> replayLongDivisionWithUp(ReplayInput&);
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

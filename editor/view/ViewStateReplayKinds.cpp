/*
 * Finds the function that builds a construct from its record's kind byte. The rows of a short
 * table are spread once into an array of 256 entries, so a lookup is a single index and no byte
 * value can fall outside it.
 */
#include "editor/view/ViewStateReplayKinds.h"

#include <array>

namespace {

struct ReplayKind {
  uint8_t kind;
  ReplayBuilder build;
};

// Row order does not matter, but a kind must appear once: with two rows for the same kind the
// later one silently replaces the earlier.
constexpr ReplayKind kReplayKinds[] = {
    // Placeholder, fractions, scripts, roots and piles.
    {3, replayPlaceholder},
    {9, replaySuperscript},
    {11, replaySquareRoot},
    {12, replayFraction},
    {13, replaySkewedFraction},
    {21, replayScriptedRoot},
    {29, replaySubscript},
    {46, replayPile},
    {58, replayDualscript},
    // Accents and slot decorations.
    {4, replayAccent},
    {72, replayArcAccent},
    {73, replayJointStatusAccent},
    {5, replayOverLine},
    {25, replayUnderLine},
    {14, replayUnderBrace},
    {65, replayVector},
    {26, replayOverstrike},
    {41, replayBox},
    // Arrows with slots, arrow stacks and the dual stack.
    {69, replaySingleArrowWithUpSlot},
    {19, replaySingleArrowWithBottomSlot},
    {20, replaySingleArrowWithUpAndBottomSlot},
    {30, replayDoubleArrowWithUpSlot},
    {59, replayDoubleArrowWithBottomSlot},
    {24, replayDoubleArrowWithUpAndBottomSlot},
    {23, replayAboveStack},
    {17, replayBelowStack},
    {8, replayDualStack},
    // Binomials, limit stacks, underscripted words and padding.
    {34, replayBinomial},
    {6, replayLimitStack},
    {45, replayUnderscriptedWord},
    {57, replayPadding},
};

}  // namespace

ReplayBuilder replayBuilderFor(uint8_t kind) {
  // Filled on the first call, and the language makes that initialisation thread-safe. The empty
  // braces set all entries to null first, so kind 46 yields replayPile while kind 1, which has no
  // row, yields null.
  static const std::array<ReplayBuilder, 256> byKind = [] {
    std::array<ReplayBuilder, 256> table{};
    for (const ReplayKind& k : kReplayKinds)
      table[k.kind] = k.build;
    return table;
  }();
  return byKind[kind];
}

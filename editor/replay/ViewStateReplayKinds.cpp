/*
 * Maps a record's kind byte to the function that rebuilds its construct. The rows are written as a
 * sparse list grouped by family, and the first lookup spreads them into a table with one entry for
 * each possible byte, which later lookups index directly. A kind without a row yields null, which
 * callers must test before calling the result.
 */
#include "editor/replay/ViewStateReplayKinds.h"

#include <array>

namespace {

struct ReplayKind {
  uint8_t kind;
  ReplayBuilder build;
};

// Row order has no effect on lookup, but each kind number should appear once, because a later row
// would replace an earlier one. Two kinds may share a builder, as 28 and 37 do with
// replayHorizontalBrace.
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
    // Integrals.
    {44, replayIntegral},
    {18, replayIntegralWithMainSlot},
    {43, replayIntegral_S},
    {78, replayIntegral_SN},
    {10, replayIntegral_SWithMainSlot},
    {53, replayIntegral_SNWithMainSlot},
    // Big operators.
    {15, replayBigChar},
    {16, replayBigChar_S},
    {56, replayBigChar_SN},
    {49, replayBigOperatorWithMainSlot},
    {52, replayBigOperator_SWithMainSlot},
    {31, replayBigOperator_SNWithMainSlot},
    {32, replayIntegralStyleBigOperatorWithSub},
    {27, replayIntegralStyleBigOperatorWithSuper},
    {66, replayIntegralStyleBigOperatorWithSubAndSuper},
    {74, replaySumStyleBigOperatorWithSub},
    {48, replaySumStyleBigOperatorWithSuper},
    {60, replaySumStyleBigOperatorWithSubAndSuper},
    // Limits and limit-style stacks.
    {54, replayLimit},
    {51, replayLimitStyleStackWithSuper},
    {61, replayLimitStyleStackWithSub},
    {75, replayLimitStyleStackWithSubAndSuper},
    // Matrix.
    {55, replayMatrix},
    // Fences, bra-kets, horizontal braces and brackets, cases and long division.
    {7, replayCases},
    {22, replayRightSingleGroup},
    {28, replayHorizontalBrace},
    {33, replayBra},
    {35, replayPairedFence},
    {36, replayLeftSingleGroup},
    {37, replayHorizontalBrace},
    {38, replayLongDivision},
    {39, replayLongDivisionWithUp},
    {40, replayBraket},
    {47, replayInterval},
    {64, replayKet},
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
  // Built once, on the first call; C++ makes the initialisation of a local static thread-safe. The
  // braces after table set every entry to null before the rows are filled in.
  static const std::array<ReplayBuilder, 256> byKind = [] {
    std::array<ReplayBuilder, 256> table{};
    for (const ReplayKind& k : kReplayKinds)
      table[k.kind] = k.build;
    return table;
  }();
  // No range check is needed: a uint8_t cannot exceed 255, the last index of the array.
  return byKind[kind];
}

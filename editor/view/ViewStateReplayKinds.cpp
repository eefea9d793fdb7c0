#include "editor/view/ViewStateReplayKinds.h"

#include <array>

namespace {

struct ReplayKind {
  uint8_t kind;
  ReplayBuilder build;
};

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
};

}  // namespace

ReplayBuilder replayBuilderFor(uint8_t kind) {
  static const std::array<ReplayBuilder, 256> byKind = [] {
    std::array<ReplayBuilder, 256> table{};
    for (const ReplayKind& k : kReplayKinds)
      table[k.kind] = k.build;
    return table;
  }();
  return byKind[kind];
}

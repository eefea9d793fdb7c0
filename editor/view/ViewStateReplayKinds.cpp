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

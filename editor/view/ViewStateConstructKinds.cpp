#include "editor/view/ViewStateConstructKinds.h"

#include <array>

namespace {

// kind byte, payload bytes, slots
constexpr std::array kKinds{
    ViewStateConstructKind{3, 0, 1},   // Placeholder
    ViewStateConstructKind{12, 1, 2},  // Fraction: piece flag; numerator, denominator
    ViewStateConstructKind{13, 2, 2},  // SkewedFraction: piece and baseline flags
    ViewStateConstructKind{9, 1, 1},   // Superscript: precede flag
    ViewStateConstructKind{29, 1, 1},  // Subscript: precede flag
    ViewStateConstructKind{58, 1, 2},  // Dualscript: precede flag; superscript, subscript
    ViewStateConstructKind{11, 0, 1},  // SquareRoot: sign run; radicand
    ViewStateConstructKind{21, 0, 2},  // ScriptedRoot: sign run; index, radicand
};

}  // namespace

const ViewStateConstructKind* viewStateConstructKind(uint8_t kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind)
      return &k;
  return nullptr;
}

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
    // Accents, slot decorations and long division:
    ViewStateConstructKind{4, 4, 1},   // Accent: attachment x, accent run
    ViewStateConstructKind{72, 4, 1},  // ArcAccent: attachment x, circumflex run
    ViewStateConstructKind{73, 4, 1},  // JointStatusAccent: attachment x, circumflex run
    ViewStateConstructKind{5, 1, 1},   // OverLine: double flag
    ViewStateConstructKind{25, 1, 1},  // UnderLine: double flag
    ViewStateConstructKind{14, 4, 1},  // UnderBrace: attachment x, brace run
    ViewStateConstructKind{65, 1, 1},  // Vector: flags, arrow run
    ViewStateConstructKind{26, 1, 1},  // OverstrikeCrossOut: flags
    ViewStateConstructKind{41, 1, 1},  // Box: flags
    ViewStateConstructKind{38, 0, 1},  // LongDivision: dividend
    ViewStateConstructKind{39, 0, 2},  // LongDivisionWithUp: dividend, quotient
    // Fences: closing delimiter width (float); delimiter runs; content
    ViewStateConstructKind{35, 4, 1},  // paired fences
    ViewStateConstructKind{47, 4, 1},  // Interval
    ViewStateConstructKind{36, 4, 1},  // LeftSingleGroup
    ViewStateConstructKind{22, 4, 1},  // RightSingleGroup
    // Bra-kets: delimiter runs; parts
    ViewStateConstructKind{40, 0, 2},  // BraketNotation
    ViewStateConstructKind{33, 0, 1},  // bra
    ViewStateConstructKind{64, 0, 1},  // ket
    // Horizontal brace and bracket: label-on-top flag; run; main, label
    ViewStateConstructKind{28, 1, 2},
    ViewStateConstructKind{37, 1, 2},
};

}  // namespace

const ViewStateConstructKind* viewStateConstructKind(uint8_t kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind)
      return &k;
  return nullptr;
}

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
    // Big operators: large characters, operators with an operand, operator-slot kinds.
    ViewStateConstructKind{15, 0, 0, "dddg"},      // BigChar: box; glyph
    ViewStateConstructKind{16, 0, 1, "fffffg"},    // BigChar_S: glyph metrics, glyph; underscript
    ViewStateConstructKind{56, 0, 2, "fffffg"},    // BigChar_SN: overscript, underscript
    ViewStateConstructKind{49, 0, 1, "fffffbg"},   // BigOperatorWithMainSlot: style byte; operand
    ViewStateConstructKind{52, 0, 2, "nfffffbg"},  // BigOperator_SWithMainSlot: glyph name; operand, lower
    ViewStateConstructKind{31, 0, 3, "nfffffbg"},  // BigOperator_SNWithMainSlot: operand, lower, upper
    ViewStateConstructKind{32, 0, 2},              // IntegralStyleBigOperatorWithSub: operator, lower
    ViewStateConstructKind{27, 0, 2},              // IntegralStyleBigOperatorWithSuper: operator, upper
    ViewStateConstructKind{66, 0, 3},              // IntegralStyleBigOperatorWithSubAndSuper
    ViewStateConstructKind{74, 0, 2},              // SumStyleBigOperatorWithSub
    ViewStateConstructKind{48, 0, 2},              // SumStyleBigOperatorWithSuper
    ViewStateConstructKind{60, 0, 3},              // SumStyleBigOperatorWithSubAndSuper
};

}  // namespace

const ViewStateConstructKind* viewStateConstructKind(uint8_t kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind)
      return &k;
  return nullptr;
}

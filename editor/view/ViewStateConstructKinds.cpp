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
    // Integrals: a 0 byte (kinds without integrand) or the glyph name and the
    // style byte (with integrand and a limit), the sign's advance and ink
    // bounds (and its italic correction beside limits), the sign's outline.
    ViewStateConstructKind{44, 21, 0, false, true},  // Integral
    ViewStateConstructKind{18, 20, 1, false, true},  // IntegralWithMainSlot: integrand
    ViewStateConstructKind{43, 25, 1, false, true},  // Integral_S: lower limit
    ViewStateConstructKind{78, 25, 2, false, true},  // Integral_SN: lower, upper limit
    ViewStateConstructKind{10, 21, 2, true, true},   // Integral_SWithMainSlot: integrand, lower limit
    ViewStateConstructKind{53, 21, 3, true, true},   // Integral_SNWithMainSlot: integrand, lower, upper
    // Limit: the advance and ink bounds of "lim" and of the arrow (18 floats).
    ViewStateConstructKind{54, 72, 2},  // Limit: variable, target
    ViewStateConstructKind{51, 0, 2},   // LimitStyleStackWithSuper: main, upper
    ViewStateConstructKind{61, 0, 2},   // LimitStyleStackWithSub: main, lower
    ViewStateConstructKind{75, 0, 3},   // LimitStyleStackWithSubAndSuper: main, lower, upper
    // Big operators: the operator kinds with limits write a glyph name; the
    // glyph kinds their box or glyph metrics (and a style byte), then the glyph.
    ViewStateConstructKind{15, 24, 0, false, true},  // BigChar: width, ascent, descent
    ViewStateConstructKind{16, 20, 1, false, true},  // BigChar_S: underscript
    ViewStateConstructKind{56, 20, 2, false, true},  // BigChar_SN: overscript, underscript
    ViewStateConstructKind{49, 21, 1, false, true},  // BigOperatorWithMainSlot: operand
    ViewStateConstructKind{52, 21, 2, true, true},   // BigOperator_SWithMainSlot: operand, lower
    ViewStateConstructKind{31, 21, 3, true, true},   // BigOperator_SNWithMainSlot: operand, lower, upper
    ViewStateConstructKind{32, 0, 2},                // IntegralStyleBigOperatorWithSub: operator, lower
    ViewStateConstructKind{27, 0, 2},                // IntegralStyleBigOperatorWithSuper: operator, upper
    ViewStateConstructKind{66, 0, 3},                // IntegralStyleBigOperatorWithSubAndSuper
    ViewStateConstructKind{74, 0, 2},                // SumStyleBigOperatorWithSub
    ViewStateConstructKind{48, 0, 2},                // SumStyleBigOperatorWithSuper
    ViewStateConstructKind{60, 0, 3},                // SumStyleBigOperatorWithSubAndSuper
    // Binomial: fence widths (2 floats), fence runs; upper, lower. LimitStack: upper, lower.
    ViewStateConstructKind{34, 8, 2},
    ViewStateConstructKind{6, 0, 2},
    // UnderscriptedWord: word width and height (2 floats); underscript. Padding: length (double).
    ViewStateConstructKind{45, 8, 1},
    ViewStateConstructKind{57, 8, 0},
};

}  // namespace

const ViewStateConstructKind* viewStateConstructKind(uint8_t kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind)
      return &k;
  return nullptr;
}

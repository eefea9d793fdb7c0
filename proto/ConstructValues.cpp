/*
 * Maps stored numbers and flags to enum values, glyphs and delimiter names, with a fallback for
 * values that name nothing. No state is kept, so each function can be called on its own and in any
 * order.
 */
#include "proto/ConstructValues.h"

namespace NativeData {

using namespace EquationModel;

SingleArrowType singleArrowTypeOf(int value) {
  return SingleArrowType_IsValid(value) ? static_cast<SingleArrowType>(value) : SingleArrowTypeRight;
}

DoubleArrowType doubleArrowTypeOf(int value) {
  return DoubleArrowType_IsValid(value) ? static_cast<DoubleArrowType>(value) : DoubleArrowTypeNormal;
}

SingleArrowType singleArrowTypeFor(bool left, bool right) {
  // Testing right first settles both cases without it: (true, false) and (false, false) each give
  // Left.
  if (!right)
    return SingleArrowTypeLeft;
  return left ? SingleArrowTypeLeftAndRight : SingleArrowTypeRight;
}

DoubleArrowType doubleArrowTypeFor(bool largeOverSmall, bool smallOverLarge) {
  if (largeOverSmall)
    return DoubleArrowTypeLargeOverSmall;
  return smallOverLarge ? DoubleArrowTypeSmallOverLarge : DoubleArrowTypeNormal;
}

// Both arrows win before harpoon is looked at, so a two-headed vector with harpoon set still gives
// U+2194. With neither arrow flag the rightward branch applies.
char32_t vectorGlyph(const Vector& v) {
  if (v.hasleftarrow() && v.hasrightarrow())
    return U'\u2194';
  if (v.hasleftarrow()) {
    if (!v.harpoon())
      return U'\u2190';
    return v.arrowunderslot() ? U'\u21BD' : U'\u21BC';
  }
  if (!v.harpoon())
    return U'\u2192';
  return v.arrowunderslot() ? U'\u21C1' : U'\u21C0';
}

char32_t horizontalBraceGlyph(bool smallSlotIsOnTop) { return smallSlotIsOnTop ? U'\u23DE' : U'\u23DF'; }

char32_t horizontalBracketGlyph(bool smallSlotIsOnTop) { return smallSlotIsOnTop ? U'\u23B4' : U'\u23B5'; }

std::optional<DelimiterPair> matrixStyleDelimiters(int style) {
  switch (style) {
  // Each name returned here is also in kGlyphs, so delimiterCodePoint can resolve it; a new style
  // needs the same.
  case Bracket: return DelimiterPair{"bracketleft", "bracketright"};
  case Vmatrix: return DelimiterPair{"uni2016", "uni2016"};
  case Vmatrix2: return DelimiterPair{"bar", "bar"};
  case Brace: return DelimiterPair{"braceleft", "braceright"};
  case Paren: return DelimiterPair{"parenleft", "parenright"};
  default: return std::nullopt;
  }
}

}  // namespace NativeData

#pragma once
// Values of construct messages that the readers map or fall back on, and the
// glyphs the message tables fix for them.

#include "proto/DelimiterGlyphs.h"
#include "proto/NativeDataKinds.h"

namespace NativeData {

// Arrow kinds outside their enumerations read as a rightwards single arrow
// and as two equally long double arrows.
EquationModel::SingleArrowType singleArrowTypeOf(int value);
EquationModel::DoubleArrowType doubleArrowTypeOf(int value);

// New arrows from the insert palette's flags. Single: right false gives Left
// (whatever left is), both give LeftAndRight, right alone Right. Double:
// large-over-small wins over small-over-large; neither gives Normal.
EquationModel::SingleArrowType singleArrowTypeFor(bool left, bool right);
EquationModel::DoubleArrowType doubleArrowTypeFor(bool largeOverSmall, bool smallOverLarge);

// The arrow or harpoon a Vector draws, chosen in the table's order.
char32_t vectorGlyph(const EquationModel::Vector& vector);

// The bracket of a HorizontalBrace or HorizontalBracket.
char32_t horizontalBraceGlyph(bool smallSlotIsOnTop);
char32_t horizontalBracketGlyph(bool smallSlotIsOnTop);

// The delimiters a matrix style draws; none for NoBorder (and values outside
// the enumeration, which read as NoBorder).
std::optional<DelimiterPair> matrixStyleDelimiters(int style);

}  // namespace NativeData

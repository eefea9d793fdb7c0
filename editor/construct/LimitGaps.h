#pragma once
// Where a limit stands above or below what it belongs to (a main slot or an
// operator glyph): the rise from the top of that element up to the upper
// limit's baseline, and the drop from its bottom down to the lower limit's
// baseline, at least the document's limit spacing and the math font's
// limit gap between the limit's ink box and the element.

class TypesetScene;

namespace EquationConstruct {

// Spacing entries of the document: least rise of an upper limit and least
// drop of a lower limit.
inline constexpr int kUpperLimitRiseEntry = 6;
inline constexpr int kLowerLimitDropEntry = 7;

// max(floor, upper descent, gapMin + upper descent), in single precision.
double limitRise(double floor, double gapMin, double upperDescent);
// max(floor, lower ascent, gapMin + lower ascent), in single precision.
double limitDrop(double floor, double gapMin, double lowerAscent);

// The same with the scene's spacing entries 6 and 7 as floors and the math
// font's upperLimitGapMin and lowerLimitGapMin scaled to the point size.
double upperLimitRise(const TypesetScene& scene, double pointSize, double upperDescent);
double lowerLimitDrop(const TypesetScene& scene, double pointSize, double lowerAscent);

}  // namespace EquationConstruct

#pragma once
// What the big-operator constructs share when they measure and place their
// glyph and limits: the point size, the glyph's metrics, the limit distances
// of the sum style and the script shifts of limits set beside the operator.

#include <cstdint>

#include "editor/construct/BigOperator.h"

namespace gfx {
class Font;
}
class Graphics;

namespace EquationConstruct::bigop {

// OpenType MATH constants the big operators read.
enum MathConstant : uint8_t {
  SubscriptShiftDown = 8,
  SubscriptTopMax = 9,
  SuperscriptShiftUp = 11,
  SuperscriptShiftUpCramped = 12,
  SuperscriptBottomMin = 13,
  SubSuperscriptGapMin = 15,
  SuperscriptBottomMaxWithSubscript = 16,
  SpaceAfterScript = 17,
  UpperLimitGapMin = 18,
  UpperLimitBaselineRiseMin = 19,
  LowerLimitGapMin = 20,
  LowerLimitBaselineDropMin = 21,
};

// The construct's own size; a size record at the text's plain level (what
// every construct carries when nobody chose a size for it) means the
// Symbol size, and the script levels the Sub-symbol size.
float operatorPointSize(const View& construct, const TypesetScene& scene);
// The size record that counts as the construct's own; null when it lays out
// at the operator size the settings give.
const SizeInfo* ownOperatorSize(const View& construct);

// Measures the glyph of the code point into the cache (the offset is left
// alone). With outlineBounds the outline's box replaces the font's box. A
// replayed construct takes its record's values.
void measureOperatorGlyph(const TypesetScene& scene, const View& construct, uint32_t codePoint, float size,
                          bool outlineBounds, OperatorGlyphCache& glyph);

// The advance widened by any ink right of it.
double glyphWidth(const OperatorGlyphCache& glyph);
inline double inkAscent(const OperatorGlyphCache& glyph) { return -double(glyph.glyphBounds[0]); }
inline double inkDescent(const OperatorGlyphCache& glyph) { return glyph.glyphBounds[1]; }

// A MATH constant at the size (0 when the font lacks it) and whether the font has it.
double mathConstant(const TypesetScene& scene, uint8_t index, float size);
bool hasMathConstant(const TypesetScene& scene, uint8_t index);
double spacing(const TypesetScene& scene, int entry);

// Spacing 17 times SpaceAfterScript: the room after every kind but the large characters.
double trailingSpace(const TypesetScene& scene, float size);
// Horizontal gap between an operator and limits beside it (spacing 19).
double besideGap(const TypesetScene& scene);

// From the top of the operator up to the upper limit's baseline, and from its
// bottom down to the lower limit's baseline. fontMinima uses the font's own
// baseline minima instead of spacings 6 and 7 (the large characters).
double limitRise(const TypesetScene& scene, float size, const SubPhrase& upper, bool fontMinima);
double limitDrop(const TypesetScene& scene, float size, const SubPhrase& lower, bool fontMinima);

// Limits set beside the operator like scripts: the tops of the upper and the
// lower limit above the baseline, and the subscript shift.
struct ScriptLimits {
  double sup = 0;
  double sub = 0;
  double upperTop = 0;
  double lowerTop = 0;
};
ScriptLimits scriptLimits(const TypesetScene& scene, const View& construct, float size, const SubPhrase* upper,
                          const SubPhrase* lower);

// Paints the glyph with its origin at (x, baseline) in the construct's coordinates.
void drawOperatorGlyph(Graphics& graphics, const TypesetScene& scene, const View& construct, uint16_t glyphId,
                       float size, double x, double baseline);

// Centres `inner` in `width`.
inline double centred(double width, double inner) { return (width - inner) / 2; }

}  // namespace EquationConstruct::bigop

namespace EquationConstruct::bigop {

// The Text of a slot at the caret's x; null without the slot.
std::shared_ptr<View> enterSlot(const std::shared_ptr<SubPhrase>& slot, double x);

// The italic correction of the glyph at the size, and its name in the font
// (a replayed construct: in its record).
double italicCorrection(const TypesetScene& scene, const View& construct, uint16_t glyphId, float size,
                        std::string& glyphName);

}  // namespace EquationConstruct::bigop

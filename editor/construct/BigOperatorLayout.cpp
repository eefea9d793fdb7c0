/*
 * Turns an operator's size record, the scene's typography settings and the font's MATH constants
 * into the distances by which its glyph and limits are placed. A construct first gets its point
 * size, then has its glyph measured into a cache it owns, and then asks either for the rise and
 * drop of limits above and below or for the script shifts of limits beside it. Where the scene
 * holds recorded measures for the construct, they take the place of the font's glyph metrics and
 * italic correction. Constants the font lacks count as 0, so the results stay usable without a
 * MATH table.
 */
#include "editor/view/SceneFontValues.h"
#include "editor/construct/BigOperatorLayout.h"

#include <algorithm>

#include "editor/construct/Root.h"
#include "editor/view/Graphics.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/Paint.h"

namespace EquationConstruct::bigop {

namespace {

// These four are indices into the typography settings' spacings, to be read through spacing(), not
// distances.
constexpr int kUpperLimitSpacing = 6;
constexpr int kLowerLimitSpacing = 7;
constexpr int kTrailingSpaceFactor = 17;
constexpr int kBesideGap = 19;

// Inside a radical the upper limit beside the operator takes the cramped shift.
bool isCramped(const View& construct) {
  // Only the nearest enclosing construct counts: an operator in a fraction under a root is not
  // cramped. At the top level owner is null, both casts give null and the result is false.
  auto phrase = construct.parent();
  auto owner = phrase ? phrase->enclosingConstruct() : nullptr;
  return std::dynamic_pointer_cast<SquareRoot>(owner) || std::dynamic_pointer_cast<ScriptedRoot>(owner);
}

}  // namespace

const SizeInfo* ownOperatorSize(const View& construct) {
  const SizeInfo* own = construct.attribute.size.get();
  // A record counts as a choice when it gives a point size, a nonzero delta or a type size other
  // than the three plain levels. Full with delta 0 gives null, while Full with delta 2 is
  // returned.
  if (!own || (!own->usePointSize && own->deltaSize == 0 &&
               (own->typeSize == EquationModel::TypeSize_Full || own->typeSize == EquationModel::TypeSize_Subscript ||
                own->typeSize == EquationModel::TypeSize_SubSubscript)))
    return nullptr;
  return own;
}

float operatorPointSize(const View& construct, const TypesetScene& scene) {
  const TypographySettings& typography = scene.typographySettings();
  if (const SizeInfo* own = ownOperatorSize(construct))
    return float(typography.pointSize(*own));
  // Past the test above, a record that exists has one of the three plain levels, so anything but
  // Full is a subscript or sub-subscript level, and both share the Sub-symbol size.
  const SizeInfo* level = construct.attribute.size.get();
  const bool scriptLevel = level && level->typeSize != EquationModel::TypeSize_Full;
  return float(typography.typeSizePoints(scriptLevel ? EquationModel::TypeSize_SubSymbol
                                                     : EquationModel::TypeSize_Symbol));
}

void measureOperatorGlyph(const TypesetScene& scene, const View& construct, uint32_t codePoint, float size,
                          bool outlineBounds, OperatorGlyphCache& glyph) {
  // Set before the early return so that the cache carries its size on the recorded path too.
  glyph.fontSize = size;
  // advance, ink top, bottom, left, right
  if (const RecordedMeasures* recorded = scene.fontValues->recordedMeasures(construct);
      recorded && recorded->values.size() >= 5) {
    // A record with fewer than five values never gets here; the glyph is then measured from the
    // font.
    const auto& v = recorded->values;
    glyph.glyphId = recorded->glyph;
    glyph.glyphAdvance = float(v[0]);
    glyph.glyphBounds = {float(v[1]), float(v[2]), float(v[3]), float(v[4])};
    return;
  }
  const gfx::Font font = mathGlyphFont(scene, size);
  glyph.glyphId = font.unicharToGlyph(char32_t(codePoint));
  glyph.glyphAdvance = font.glyphAdvance(glyph.glyphId);
  gfx::RectF box = font.glyphBounds(glyph.glyphId);
  // A glyph without an outline, or with an empty one, keeps the font's box.
  if (outlineBounds) {
    gfx::Path outline;
    if (font.getPath(glyph.glyphId, outline) && !outline.isEmpty())
      box = outline.bounds();
  }
  // The cache order is top, bottom, left, right, which differs from the usual rectangle order;
  // inkAscent, inkDescent and glyphWidth index into it.
  glyph.glyphBounds = {box.top, box.bottom, box.left, box.right};
}

// With advance 10 and ink ending at 12 the width is 10 + 2 = 12; with ink ending at 8 it stays 10.
double glyphWidth(const OperatorGlyphCache& glyph) {
  return double(glyph.glyphAdvance) + std::max(0.0, double(glyph.glyphBounds[3]) - double(glyph.glyphAdvance));
}

// Negative sizes are treated as 0. The result is narrowed to float before it widens to double, so
// changing the cast shifts layout slightly.
double mathConstant(const TypesetScene& scene, uint8_t index, float size) {
  const MathFontTables* tables = scene.mathFontTables();
  int32_t value = 0;
  if (!tables || !tables->mathConstant(index, value))
    return 0;
  return float(value * tables->scale(std::max(0.0f, size)));
}

// Needed because mathConstant returns 0 both for a missing constant and for one that is really 0.
bool hasMathConstant(const TypesetScene& scene, uint8_t index) {
  int32_t value = 0;
  return scene.mathFontTables() && scene.mathFontTables()->mathConstant(index, value);
}

double spacing(const TypesetScene& scene, int entry) { return float(scene.typographySettings().spacings[entry]); }

double trailingSpace(const TypesetScene& scene, float size) {
  return spacing(scene, kTrailingSpaceFactor) * mathConstant(scene, SpaceAfterScript, size);
}

double besideGap(const TypesetScene& scene) { return spacing(scene, kBesideGap); }

double limitRise(const TypesetScene& scene, float size, const SubPhrase& upper, bool fontMinima) {
  const double least = fontMinima ? mathConstant(scene, UpperLimitBaselineRiseMin, size)
                                  : spacing(scene, kUpperLimitSpacing);
  // With a minimum gap of 2, a descent of 3 and a least rise of 4 the result is max(5, 4, 3) = 5.
  // The last term keeps the limit's bottom from dipping below the operator's top when the other
  // two are small.
  return std::max({mathConstant(scene, UpperLimitGapMin, size) + upper.descent, least, upper.descent});
}

double limitDrop(const TypesetScene& scene, float size, const SubPhrase& lower, bool fontMinima) {
  const double least = fontMinima ? mathConstant(scene, LowerLimitBaselineDropMin, size)
                                  : spacing(scene, kLowerLimitSpacing);
  // Mirror of limitRise, with the ascent in place of the descent: gap 2, ascent 8 and least drop 6
  // give 10.
  return std::max({mathConstant(scene, LowerLimitGapMin, size) + lower.ascent, least, lower.ascent});
}

ScriptLimits scriptLimits(const TypesetScene& scene, const View& construct, float size, const SubPhrase* upper,
                          const SubPhrase* lower) {
  ScriptLimits out;
  if (upper) {
    double shift = mathConstant(scene, SuperscriptShiftUp, size);
    // Without the test, a font lacking the cramped constant would give a shift of 0 instead of the
    // ordinary one.
    if (isCramped(construct) && hasMathConstant(scene, SuperscriptShiftUpCramped))
      shift = mathConstant(scene, SuperscriptShiftUpCramped, size);
    out.sup = std::max(shift, mathConstant(scene, SuperscriptBottomMin, size) + upper->descent);
  }
  if (lower) {
    out.sub = mathConstant(scene, SubscriptShiftDown, size);
    // Caps how high the lower limit reaches: with ascent 9, shift 2 and cap 4 its top would be at
    // 7, so the shift becomes 5 and the top lands at 4.
    const double topMax = mathConstant(scene, SubscriptTopMax, size);
    if (lower->ascent - out.sub > topMax)
      out.sub = lower->ascent - topMax;
  }
  // Opens the gap between the two limits. With sup 4, upper descent 2, sub 2 and lower ascent 5,
  // the upper bottom is at 2 and the lower top at 3, a gap of -1. For a minimum of 1, sub grows to
  // 4; if the upper bottom may rise to 3, both limits then move up by 1, giving sup 5 and sub 3
  // with the gap still 1.
  if (upper && lower) {
    const double supBottom = std::max(out.sup, upper->descent) - upper->descent;
    const double subTop = lower->ascent - out.sub;
    const double gap = supBottom - subTop;
    const double gapMin = mathConstant(scene, SubSuperscriptGapMin, size);
    if (gap < gapMin) {
      out.sub += gapMin - gap;
      const double bottomMax = mathConstant(scene, SuperscriptBottomMaxWithSubscript, size);
      if (bottomMax > supBottom) {
        const double excess = bottomMax - supBottom;
        out.sup += excess;
        out.sub -= excess;
      }
    }
  }
  if (upper)
    out.upperTop = float(std::max(out.sup, upper->descent) + upper->ascent);
  // Negative when the lower limit lies wholly below the baseline.
  if (lower)
    out.lowerTop = float(lower->ascent - out.sub);
  return out;
}

void drawOperatorGlyph(Graphics& graphics, const TypesetScene& scene, const View& construct, uint16_t glyphId,
                       float size, double x, double baseline) {
  if (gfx::Canvas* canvas = graphics.canvas())
    scene.fontValues->drawMathGlyph(scene, *canvas, glyphId, size, construct.color(), x, baseline);
}

}  // namespace EquationConstruct::bigop

namespace EquationConstruct::bigop {

std::shared_ptr<View> enterSlot(const std::shared_ptr<SubPhrase>& slot, double x) {
  return slot ? std::static_pointer_cast<View>(slot->textAtX(x)) : nullptr;
}

double italicCorrection(const TypesetScene& scene, const View& construct, uint16_t glyphId, float size,
                        std::string& glyphName) {
  // Cleared first so that a scene without font tables yields an empty name, not the caller's
  // previous one.
  glyphName.clear();
  const MathFontTables* tables = scene.mathFontTables();
  if (const RecordedMeasures* recorded = scene.fontValues->recordedMeasures(construct)) {
    glyphName = recorded->glyphName;
    // The recorded correction is in font units and is scaled like the font's own. A record without
    // one means 0; the font is not asked.
    return recorded->italicsCorrection && tables
               ? float(*recorded->italicsCorrection * tables->scale(std::max(0.0f, size)))
               : 0.0;
  }
  if (!tables || !tables->glyphName(glyphId, glyphName))
    return 0;
  // The correction is looked up by glyph name, so the name stays filled in even when the glyph has
  // no correction.
  int32_t correction = 0;
  if (!tables->italicsCorrection(glyphName, correction))
    return 0;
  return float(correction * tables->scale(std::max(0.0f, size)));
}

}  // namespace EquationConstruct::bigop

/*
 * Lays out and draws an integral sign with its optional limits and integrand, one class for each
 * combination of slots. A create call builds the object and runs initialize, which ends in the
 * first updateLayout. Each updateLayout picks the point size, measures the sign, works out width,
 * ascent and descent, and then places the slots; it reads the slots' own sizes, so those must be
 * current beforehand. Drawing reuses the stored sign and ascent, so it depends on a finished
 * layout. Measures recorded for a construct take precedence over the font at the sizing and
 * measuring steps. Heights are counted up from the baseline, while slot positions run down from
 * the construct's top.
 */
#include "editor/view/SceneFontValues.h"
#include "editor/construct/Integral.h"

#include <algorithm>
#include <utility>

#include "editor/construct/IntegralLayout.h"
#include "editor/construct/LimitGaps.h"
#include "editor/construct/Root.h"
#include "editor/construct/StackedSlotMoves.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/Graphics.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Canvas.h"

namespace EquationConstruct {

namespace {

// OpenType MATH constant indices.
constexpr uint8_t kSubscriptShiftDown = 8;
constexpr uint8_t kSubscriptTopMax = 9;
constexpr uint8_t kSuperscriptShiftUp = 11;
constexpr uint8_t kSuperscriptShiftUpCramped = 12;
constexpr uint8_t kSuperscriptBottomMin = 13;
constexpr uint8_t kSubSuperscriptGapMin = 15;
constexpr uint8_t kSuperscriptBottomMaxWithSubscript = 16;
constexpr uint8_t kSpaceAfterScript = 17;

// Spacing entries of the document.
constexpr int kIntegrandGapEntry = 17;  // a ratio
// Added to a limit's x as it stands, whereas the ratio above multiplies a scaled font constant. It
// applies when limits stand beside the sign in the kinds that have an integrand.
constexpr int kLimitGapEntry = 19;

// An index into the document's type sizes, not a size in points; index 0 is the Full size that the
// sign's size is compared with.
constexpr int kSymbolTypeSize = 3;

// Tells whether the font supplies the constant and drops its value. This lets a caller keep
// another constant when the font has no tables or lacks this entry.
bool hasMathConstant(const TypesetScene& scene, uint8_t index) {
  int32_t value = 0;
  return scene.mathFontTables() && scene.mathFontTables()->mathConstant(index, value);
}

// Inside a radical the upper limit takes the cramped shift.
bool isCramped(const Construct& integral) {
  // Asks for one enclosing construct and does not climb any further. Without a parent or an owner
  // both casts work on a null pointer and give null, so the answer is false.
  auto owner = integral.parent() ? integral.parent()->enclosingConstruct() : nullptr;
  return std::dynamic_pointer_cast<SquareRoot>(owner) || std::dynamic_pointer_cast<ScriptedRoot>(owner);
}

// The gap between the sign (and its limits) and the integrand.
double integrandGap(const TypesetScene& scene, float p) {
  // With a ratio of 2 and a scaled constant of 0.5 the gap is 1. The constant is scaled to the
  // sign's size p, so the gap grows with the sign.
  return scene.typography.spacings[kIntegrandGapEntry] * scaledMathConstant(scene, kSpaceAfterScript, p);
}

// Splits construction from initialize so that a failed setup can be reported as a null pointer;
// callers have to test the result. A non-null result has already been through its first layout.
template <class Kind, class... Args>
std::shared_ptr<Kind> createIntegral(Args&&... args) {
  auto c = std::make_shared<Kind>(std::forward<Args>(args)...);
  return c->initialize() ? c : nullptr;
}

// Where a lower limit beside the sign stands: its baseline `shift` below
// the construct's baseline, pushed down when its top would pass subscriptTopMax.
double lowerScriptShift(const TypesetScene& scene, float p, const SubPhrase& lower) {
  double shift = scaledMathConstant(scene, kSubscriptShiftDown, p);
  const double topMax = scaledMathConstant(scene, kSubscriptTopMax, p);
  // The limit's top stands at ascent - shift above the baseline. With ascent 9, shift 3 and topMax
  // 4 the top would be at 6, so the shift becomes 5 and the top comes down to 4.
  if (lower.ascent - shift > topMax)
    shift = lower.ascent - topMax;
  return shift;
}

// Both limits beside the sign: the superscript rise `up` and the subscript
// drop `down`, kept apart by subSuperscriptGapMin.
struct ScriptShifts {
  double up = 0;
  double down = 0;
};

// Starts from the font's shifts, then corrects them in a fixed order: the upper limit's minimum
// height, the lower limit's maximum height, and last the gap between the two. The gap has to come
// last because it is computed from both corrected shifts.
ScriptShifts bothScriptShifts(const TypesetScene& scene, const Construct& integral, float p, const SubPhrase& lower,
                              const SubPhrase& upper) {
  ScriptShifts s;
  s.up = scaledMathConstant(scene, kSuperscriptShiftUp, p);
  if (isCramped(integral) && hasMathConstant(scene, kSuperscriptShiftUpCramped))
    s.up = scaledMathConstant(scene, kSuperscriptShiftUpCramped, p);
  // Keeps the bottom of the upper limit at least superscriptBottomMin above the baseline: with a
  // minimum of 2 and a descent of 3, the rise is at least 5.
  s.up = std::max(s.up, scaledMathConstant(scene, kSuperscriptBottomMin, p) + upper.descent);
  s.down = lowerScriptShift(scene, p, lower);
  // The rise is floored at the upper limit's descent, so its bottom does not fall below the
  // baseline. The layouts apply the same floor when they compute the upper limit's top; change
  // them together.
  const double raised = std::max(s.up, upper.descent);
  // Bottom of the upper limit minus top of the lower one, both measured up from the baseline; a
  // negative value means they overlap.
  const double gap = (raised - upper.descent) - (lower.ascent - s.down);
  const double gapMin = scaledMathConstant(scene, kSubSuperscriptGapMin, p);
  if (gap < gapMin) {
    // The whole shortage is first taken by lowering the subscript. Example: up 5, upper descent 1,
    // lower ascent 6, down 3 give a gap of 4 - 3 = 1; with a minimum of 2, down becomes 4.
    s.down += gapMin - gap;
    const double lift = scaledMathConstant(scene, kSuperscriptBottomMaxWithSubscript, p) - (raised - upper.descent);
    // If the upper limit's bottom is still under superscriptBottomMaxWithSubscript, both limits
    // move up by the same amount, which leaves the gap just set unchanged. Continuing the example
    // with a maximum of 5: lift is 5 - 4 = 1, so down returns to 3, up becomes 6, and the gap
    // stays 5 - 3 = 2.
    if (lift > 0) {
      s.down -= lift;
      s.up += lift;
    }
  }
  return s;
}

// The y is the slot's top edge, counted down from the construct's top. Callers derive it from the
// construct's ascent, so it can be set only once that ascent is final.
void placeSlot(SubPhrase& slot, double x, double y) {
  slot.x = x;
  slot.y = y;
}

}  // namespace

// Zero when the ink ends inside the advance. An advance of 10 with inkRight 14 gives 4, and the
// full width is then 14.
double IntegralSign::overhang() const { return inkRight > advance ? double(inkRight) - advance : 0.0; }

double IntegralSign::fullWidth() const { return advance + overhang(); }

// Chooses the size in three steps: a recorded size above zero, then the plain Symbol size if the
// construct has no size of its own, and otherwise its own size scaled by Symbol over Full. With
// Full 12, Symbol 18 and an own size of 8, the sign is set at 12.
float integralPointSize(const View& integral, const TypesetScene& scene) {
  if (const RecordedMeasures* recorded = scene.fontValues->recordedMeasures(integral); recorded && recorded->pointSize > 0)
    return recorded->pointSize;
  const TypographySettings& t = scene.typographySettings();
  const double symbol = t.typeSizePoints(kSymbolTypeSize);
  if (!integral.attribute.size)
    return static_cast<float>(symbol);
  // Every construct here carries its text's size record (a document loaded
  // back stores it in points): the sign stands as much larger than that
  // size as the Symbol size is larger than the Full size.
  const double full = t.typeSizePoints(0);
  const double own = t.pointSize(*integral.attribute.size);
  // A Full size of zero would make the ratio a division by zero, so the own size is then used
  // unscaled.
  return static_cast<float>(full > 0 ? own * symbol / full : own);
}

// Fills in the glyph, advance and ink bounds. The caller must have set pointSize and codePoint
// first, as the font path reads both. A record with fewer than five values is ignored and the font
// is measured instead.
void measureIntegralSign(const TypesetScene& scene, const View& integral, IntegralSign& sign, bool outlineBounds) {
  // advance, ink top, bottom, left, right
  if (const RecordedMeasures* recorded = scene.fontValues->recordedMeasures(integral);
      recorded && recorded->values.size() >= 5) {
    const auto& v = recorded->values;
    sign.glyph = recorded->glyph;
    sign.advance = float(v[0]);
    sign.inkTop = float(v[1]);
    sign.inkBottom = float(v[2]);
    sign.inkLeft = float(v[3]);
    sign.inkRight = float(v[4]);
    // Recorded numbers are final: neither the font nor outlineBounds is consulted after them.
    return;
  }
  const gfx::Font font = mathGlyphFont(scene, sign.pointSize);
  // The kinds with an integrand store their code point unmasked, so the cut to 16 bits has to
  // happen here as well; 0x222B passes through unchanged.
  sign.glyph = font.unicharToGlyph(static_cast<char32_t>(sign.codePoint & 0xFFFFu));
  sign.advance = font.glyphAdvance(sign.glyph);
  gfx::RectF bounds = font.glyphBounds(sign.glyph);
  // The outline's tight bounds replace the glyph bounds where a path exists and is not empty.
  // Otherwise the glyph bounds stand, so the sign does not lose its extents.
  if (outlineBounds) {
    gfx::Path path;
    if (font.getPath(sign.glyph, path)) {
      const gfx::RectF tight = path.tightBounds();
      if (!tight.isEmpty())
        bounds = tight;
    }
  }
  sign.inkLeft = bounds.left;
  sign.inkTop = bounds.top;
  sign.inkRight = bounds.right;
  sign.inkBottom = bounds.bottom;
}

// Returns the correction in points. Call it after measureIntegralSign, because it uses the sign's
// glyph and point size. A glyph without a name or without a correction yields 0, which leaves the
// lower limit unshifted.
double integralItalicCorrection(const TypesetScene& scene, const View& integral, const IntegralSign& sign,
                                std::string* glyphName) {
  const MathFontTables* tables = scene.mathFontTables();
  // A record keeps the correction in points after the sign's metrics, or
  // the glyph's name and its correction in design units.
  if (const RecordedMeasures* recorded = scene.fontValues->recordedMeasures(integral)) {
    // The sixth value is already in points and must not be scaled again; glyphName is left
    // untouched on this path.
    if (recorded->values.size() >= 6)
      return recorded->values[5];
    if (glyphName)
      *glyphName = recorded->glyphName;
    // Once a record exists the font's own correction is not looked up: a record without one gives
    // 0. A recorded correction is in design units, so it needs the tables for its scale.
    return recorded->italicsCorrection && tables ? *recorded->italicsCorrection * tables->scale(sign.pointSize) : 0.0;
  }
  std::string name;
  if (!tables || !tables->glyphName(sign.glyph, name))
    return 0;
  if (glyphName)
    *glyphName = name;
  int32_t value = 0;
  if (!tables->italicsCorrection(name, value))
    return 0;
  return value * tables->scale(sign.pointSize);
}

// The baseline lies `ascent` below the construct's top, hence integral.ascent as the y. The x
// shifts the sign when a limit is wider than it. Without a scene or a canvas nothing is drawn.
void drawIntegralSign(Graphics& graphics, const View& integral, const IntegralSign& sign, double x) {
  auto s = integral.scene();
  gfx::Canvas* canvas = graphics.canvas();
  if (!s || !canvas)
    return;
  s->fontValues->drawMathGlyph(*s, *canvas, sign.glyph, sign.pointSize, integral.color(), x, integral.ascent);
}

// ---------------------------------------------------------------- Integral

Integral::Integral(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint32_t codePoint,
                   bool allowSuperscript_)
    : TerminalConstruct(std::move(scene), std::move(attribute)), allowSuperscript(allowSuperscript_) {
  sign.codePoint = codePoint & 0xFFFFu;
}

std::shared_ptr<Integral> Integral::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                           uint32_t codePoint, bool allowSuperscript) {
  return createIntegral<Integral>(std::move(scene), std::move(attribute), codePoint, allowSuperscript);
}

bool Integral::initialize() {
  if (!TerminalConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

// Ink bounds have y pointing down, so the top is negated: inkTop -20 and inkBottom 6 give ascent
// 20 and descent 6. The floors at zero keep both extents from going negative when the ink lies
// wholly on one side of the baseline.
void Integral::updateLayout() {
  auto s = scene();
  if (!s)
    return;
  sign.pointSize = integralPointSize(*this, *s);
  measureIntegralSign(*s, *this, sign, false);
  width = sign.fullWidth();
  ascent = std::max(0.0, -double(sign.inkTop));
  descent = std::max(0.0, double(sign.inkBottom));
}

void Integral::draw(Graphics& graphics, bool) { drawIntegralSign(graphics, *this, sign, 0); }

// ---------------------------------------------------- IntegralWithMainSlot

IntegralWithMainSlot::IntegralWithMainSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                           std::shared_ptr<SubPhrase> integrand, uint32_t codePoint,
                                           bool allowSuperscript_, bool useSumStyle_)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(integrand)),
      allowSuperscript(allowSuperscript_),
      useSumStyle(useSumStyle_) {
  sign.codePoint = codePoint;
}

std::shared_ptr<IntegralWithMainSlot> IntegralWithMainSlot::create(std::shared_ptr<TypesetScene> scene,
                                                                   TextAttribute attribute,
                                                                   std::shared_ptr<SubPhrase> integrand,
                                                                   uint32_t codePoint, bool allowSuperscript,
                                                                   bool useSumStyle) {
  return createIntegral<IntegralWithMainSlot>(std::move(scene), std::move(attribute), std::move(integrand), codePoint,
                                              allowSuperscript, useSumStyle);
}

bool IntegralWithMainSlot::initialize() {
  if (!UnaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

// Sets the sign and integrand on a common baseline. Without a scene or a slot it returns early and
// leaves the previous numbers in place.
void IntegralWithMainSlot::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  const SubPhrase& integrand = *slot;
  sign.pointSize = integralPointSize(*this, *s);
  measureIntegralSign(*s, *this, sign, false);
  // Counts the plain advance, not fullWidth as the kinds with limits do, so ink that reaches past
  // the advance extends into the gap before the integrand.
  width = sign.advance + integrandGap(*s, sign.pointSize) + integrand.width;
  ascent = std::max(integrand.ascent, -double(sign.inkTop));
  descent = std::max(integrand.descent, double(sign.inkBottom));
  // Subtracting the integrand's width puts it flush with the right edge, just after the gap. With
  // ascent 20 and an integrand ascent of 8 its top is at 12, so both baselines meet at 20.
  placeSlot(*slot, width - integrand.width, ascent - integrand.ascent);
}

void IntegralWithMainSlot::draw(Graphics& graphics, bool) { drawIntegralSign(graphics, *this, sign, 0); }

// -------------------------------------------------------------- Integral_S

Integral_S::Integral_S(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint32_t codePoint,
                       std::shared_ptr<SubPhrase> lowerLimit, bool allowSuperscript_)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(lowerLimit)),
      allowSuperscript(allowSuperscript_) {
  sign.codePoint = codePoint & 0xFFFFu;
}

std::shared_ptr<Integral_S> Integral_S::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                               uint32_t codePoint, std::shared_ptr<SubPhrase> lowerLimit,
                                               bool allowSuperscript) {
  return createIntegral<Integral_S>(std::move(scene), std::move(attribute), codePoint, std::move(lowerLimit),
                                    allowSuperscript);
}

bool Integral_S::initialize() {
  if (!UnaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

// Sets the lower limit as a script at the sign's lower right. The italic correction and the shift
// depend on the size and glyph, so sizing and measuring come first.
void Integral_S::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  const SubPhrase& lower = *slot;
  const float p = integralPointSize(*this, *s);
  sign.pointSize = p;
  measureIntegralSign(*s, *this, sign, false);
  italicCorrection = static_cast<float>(integralItalicCorrection(*s, *this, sign, nullptr));
  const double shift = lowerScriptShift(*s, p, lower);
  // The italic correction draws the limit back towards the sign's foot. With a full width of 12
  // and a correction of 3 the limit starts at 9.
  const double lowerX = sign.overhang() + sign.advance - italicCorrection;
  // The limit can end to the left of the sign's right edge after being drawn back, so the wider of
  // the two decides before the trailing space is added.
  width = std::max(lowerX + lower.width, sign.fullWidth()) + scaledMathConstant(*s, kSpaceAfterScript, p);
  ascent = std::max({0.0, -double(sign.inkTop), lower.ascent - shift});
  descent = std::max({0.0, double(sign.inkBottom), shift + lower.descent});
  // lower.ascent - shift is the limit's top relative to the baseline and may be negative. With
  // construct ascent 20, limit ascent 6 and shift 8 it is -2, which puts the slot's top at 22,
  // below the baseline.
  placeSlot(*slot, lowerX, ascent - (lower.ascent - shift));
}

void Integral_S::draw(Graphics& graphics, bool) { drawIntegralSign(graphics, *this, sign, 0); }

// ------------------------------------------------------------- Integral_SN

Integral_SN::Integral_SN(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint32_t codePoint,
                         std::shared_ptr<SubPhrase> lowerLimit, std::shared_ptr<SubPhrase> upperLimit)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(lowerLimit), std::move(upperLimit)) {
  sign.codePoint = codePoint & 0xFFFFu;
}

std::shared_ptr<Integral_SN> Integral_SN::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                 uint32_t codePoint, std::shared_ptr<SubPhrase> lowerLimit,
                                                 std::shared_ptr<SubPhrase> upperLimit) {
  return createIntegral<Integral_SN>(std::move(scene), std::move(attribute), codePoint, std::move(lowerLimit),
                                     std::move(upperLimit));
}

bool Integral_SN::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

// Here `first` is the lower limit and `second` the upper one. Both shifts come from one call
// because moving either limit can change the gap to the other.
void Integral_SN::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const SubPhrase& lower = *first;
  const SubPhrase& upper = *second;
  const float p = integralPointSize(*this, *s);
  sign.pointSize = p;
  measureIntegralSign(*s, *this, sign, false);
  italicCorrection = static_cast<float>(integralItalicCorrection(*s, *this, sign, nullptr));
  const ScriptShifts shifts = bothScriptShifts(*s, *this, p, lower, upper);
  // k is the sign's right extreme, ink included. The upper limit starts there, while the lower one
  // starts further left by the italic correction.
  const double k = sign.overhang() + sign.advance;
  const double lowerX = k - italicCorrection;
  width = std::max({lowerX + lower.width, k, k + upper.width}) + scaledMathConstant(*s, kSpaceAfterScript, p);
  ascent = std::max(-double(sign.inkTop),
                    std::max(std::max(shifts.up, upper.descent) + upper.ascent, lower.ascent - shifts.down));
  descent = std::max(double(sign.inkBottom), std::max(0.0, lower.descent + shifts.down));
  placeSlot(*second, k, 0);
  placeSlot(*first, lowerX, ascent - (lower.ascent - shifts.down));
}

void Integral_SN::draw(Graphics& graphics, bool) { drawIntegralSign(graphics, *this, sign, 0); }

std::shared_ptr<View> Integral_SN::positionAboveSlot(const View& from, double px) {
  return raisedPositionAboveSlot(*this, from, px);
}

std::shared_ptr<View> Integral_SN::positionBelowSlot(const View& from, double px) {
  return raisedPositionBelowSlot(*this, from, px);
}

// -------------------------------------------------- Integral_SWithMainSlot

Integral_SWithMainSlot::Integral_SWithMainSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                               std::shared_ptr<SubPhrase> integrand,
                                               std::shared_ptr<SubPhrase> lowerLimit, uint32_t codePoint,
                                               bool allowSuperscript_, bool useSumStyle_)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(integrand), std::move(lowerLimit)),
      allowSuperscript(allowSuperscript_),
      useSumStyle(useSumStyle_) {
  sign.codePoint = codePoint;
}

std::shared_ptr<Integral_SWithMainSlot> Integral_SWithMainSlot::create(std::shared_ptr<TypesetScene> scene,
                                                                       TextAttribute attribute,
                                                                       std::shared_ptr<SubPhrase> integrand,
                                                                       std::shared_ptr<SubPhrase> lowerLimit,
                                                                       uint32_t codePoint, bool allowSuperscript,
                                                                       bool useSumStyle) {
  return createIntegral<Integral_SWithMainSlot>(std::move(scene), std::move(attribute), std::move(integrand),
                                                std::move(lowerLimit), codePoint, allowSuperscript, useSumStyle);
}

bool Integral_SWithMainSlot::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

// Here `first` is the integrand and `second` the lower limit. useSumStyle decides whether the
// limit is centred under the sign or set beside it as a script; both ways end with the integrand
// on the right.
void Integral_SWithMainSlot::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const SubPhrase& integrand = *first;
  const SubPhrase& lower = *second;
  const float p = integralPointSize(*this, *s);
  sign.pointSize = p;
  // Asks for outline bounds, since the limit's position is taken from the sign's ink.
  measureIntegralSign(*s, *this, sign, true);
  const double e = sign.fullWidth();
  const double g = integrandGap(*s, p);
  if (useSumStyle) {
    // Sign and limit share a column as wide as the wider of them, each centred in it. With a sign
    // of 10 and a limit of 16 the column is 16, the sign moves right by 3 and the limit starts at
    // 0.
    const double w = std::max(e, lower.width);
    signOffset = (w - e) / 2;
    width = w + g + integrand.width;
    // The drop runs from the bottom of the sign's ink to the limit's baseline; so the limit's
    // descent is added to reach the construct's bottom, and its ascent subtracted to find the
    // slot's top.
    const double drop = lowerLimitDrop(*s, p, lower.ascent);
    ascent = std::max(-double(sign.inkTop), integrand.ascent);
    descent = std::max(sign.inkBottom + drop + lower.descent, integrand.descent);
    placeSlot(*second, (w - lower.width) / 2, ascent + sign.inkBottom + drop - lower.ascent);
  } else {
    // Must be reset, as an earlier layout in the centred style may have left an offset that draw
    // would still apply.
    signOffset = 0;
    const double c = integralItalicCorrection(*s, *this, sign, &glyphName);
    const double lowerX = e - c + s->typography.spacings[kLimitGapEntry];
    // The gap follows whichever reaches further right, the limit or the sign, so a wide limit
    // pushes the integrand away instead of running under it.
    width = g + std::max(lowerX + lower.width, e) + integrand.width;
    const double shift = lowerScriptShift(*s, p, lower);
    ascent = std::max({integrand.ascent, -double(sign.inkTop), 0.0, lower.ascent - shift});
    descent = std::max({integrand.descent, double(sign.inkBottom), 0.0, lower.descent + shift});
    placeSlot(*second, lowerX, ascent - (lower.ascent - shift));
  }
  // Shared by both styles, and last because it needs the final width and ascent.
  placeSlot(*first, width - integrand.width, ascent - integrand.ascent);
}

void Integral_SWithMainSlot::draw(Graphics& graphics, bool) { drawIntegralSign(graphics, *this, sign, signOffset); }

std::shared_ptr<View> Integral_SWithMainSlot::positionAboveSlot(const View& from, double px) {
  return raisedPositionAboveSlot(*this, from, px);
}

std::shared_ptr<View> Integral_SWithMainSlot::positionBelowSlot(const View& from, double px) {
  return raisedPositionBelowSlot(*this, from, px);
}

// ------------------------------------------------- Integral_SNWithMainSlot

Integral_SNWithMainSlot::Integral_SNWithMainSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                 std::shared_ptr<SubPhrase> integrand,
                                                 std::shared_ptr<SubPhrase> lowerLimit,
                                                 std::shared_ptr<SubPhrase> upperLimit, uint32_t codePoint,
                                                 bool useSumStyle_)
    : NaryConstruct(std::move(scene), std::move(attribute),
                    {std::move(integrand), std::move(lowerLimit), std::move(upperLimit)}),
      useSumStyle(useSumStyle_) {
  sign.codePoint = codePoint;
}

std::shared_ptr<Integral_SNWithMainSlot> Integral_SNWithMainSlot::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> integrand,
    std::shared_ptr<SubPhrase> lowerLimit, std::shared_ptr<SubPhrase> upperLimit, uint32_t codePoint,
    bool useSumStyle) {
  return createIntegral<Integral_SNWithMainSlot>(std::move(scene), std::move(attribute), std::move(integrand),
                                                 std::move(lowerLimit), std::move(upperLimit), codePoint,
                                                 useSumStyle);
}

// Slots are filled before the base is initialized, so that the base starts with a complete list.
// The attributes follow the slot order: integrand, lower limit, upper limit, the two limits in
// script size. A failure in either step makes create return null.
bool Integral_SNWithMainSlot::initialize() {
  // The many-slot base makes no slots: the missing ones are made here.
  const TextAttribute limit = scriptTextAttribute(attribute);
  if (!fillMissingSlots(scene(), slotList, {attribute, limit, limit}))
    return false;
  if (!NaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

void Integral_SNWithMainSlot::updateLayout() {
  auto s = scene();
  // The accessors are called before the references below are declared, because the local
  // `integrand` hides the method of that name from there on. These pointers also keep the slots
  // alive while the references are in use.
  auto integrandSlot = integrand();
  auto lowerSlot = lowerLimit();
  auto upperSlot = upperLimit();
  if (!s || !integrandSlot || !lowerSlot || !upperSlot)
    return;
  const SubPhrase& integrand = *integrandSlot;
  const SubPhrase& lower = *lowerSlot;
  const SubPhrase& upper = *upperSlot;
  const float p = integralPointSize(*this, *s);
  sign.pointSize = p;
  measureIntegralSign(*s, *this, sign, true);
  const double e = sign.fullWidth();
  const double g = integrandGap(*s, p);
  if (useSumStyle) {
    // The column takes the widest of sign, lower limit and upper limit, and all three are centred
    // in it, so signOffset is zero when the sign itself is widest.
    const double w = std::max({e, lower.width, upper.width});
    signOffset = (w - e) / 2;
    width = w + g + integrand.width;
    const double drop = lowerLimitDrop(*s, p, lower.ascent);
    const double rise = upperLimitRise(*s, p, upper.descent);
    // Height of the upper limit's top above the baseline: ink top -20, a rise of 4 and a limit
    // ascent of 6 give 30. If the integrand reaches 35, ascent is 35 and the upper limit starts 5
    // below the construct's top.
    const double top = -double(sign.inkTop) + rise + upper.ascent;
    ascent = std::max(top, integrand.ascent);
    descent = std::max(sign.inkBottom + drop + lower.descent, integrand.descent);
    placeSlot(*upperSlot, (w - upper.width) / 2, ascent - top);
    placeSlot(*lowerSlot, (w - lower.width) / 2, ascent + sign.inkBottom + drop - lower.ascent);
  } else {
    signOffset = 0;
    const double c = integralItalicCorrection(*s, *this, sign, &glyphName);
    const double gapX = s->typography.spacings[kLimitGapEntry];
    // Both limits get the same gap, but only the lower one is drawn back by the italic correction.
    // With e 12, correction 3 and gap 1, the lower limit starts at 10 and the upper at 13.
    const double lowerX = e - c + gapX;
    const double upperX = e + gapX;
    width = g + std::max({lowerX + lower.width, e, upperX + upper.width}) + integrand.width;
    const ScriptShifts shifts = bothScriptShifts(*s, *this, p, lower, upper);
    // Repeats the floor used inside bothScriptShifts, so the drawn position agrees with the gap
    // computed there.
    const double upperTop = std::max(shifts.up, upper.descent) + upper.ascent;
    ascent = std::max({integrand.ascent, -double(sign.inkTop), upperTop, lower.ascent - shifts.down});
    descent = std::max({integrand.descent, double(sign.inkBottom), 0.0, lower.descent + shifts.down});
    placeSlot(*upperSlot, upperX, ascent - upperTop);
    placeSlot(*lowerSlot, lowerX, ascent - (lower.ascent - shifts.down));
  }
  placeSlot(*integrandSlot, width - integrand.width, ascent - integrand.ascent);
}

void Integral_SNWithMainSlot::draw(Graphics& graphics, bool) { drawIntegralSign(graphics, *this, sign, signOffset); }

std::shared_ptr<View> Integral_SNWithMainSlot::positionAboveSlot(const View& from, double px) {
  // Slots are recognised by address, so `from` has to be the slot object itself, not a view inside
  // it. A missing upper limit cannot match, since a reference's address is not null.
  if (&from == upperLimit().get()) {
    auto target = integrand();
    return target ? std::static_pointer_cast<View>(target->textAtX(px)) : nullptr;
  }
  return firstChild();
}

std::shared_ptr<View> Integral_SNWithMainSlot::positionBelowSlot(const View& from, double px) {
  if (&from == integrand().get()) {
    auto target = upperLimit();
    return target ? std::static_pointer_cast<View>(target->textAtX(px)) : nullptr;
  }
  return nextSibling();
}

}  // namespace EquationConstruct

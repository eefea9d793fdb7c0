/*
 * Lays out and draws a fraction whose numerator and denominator stand on either side of a slanted
 * stroke, and converts it to and from the document model. updateLayout has two forms: with
 * baselineAligned both slots share one baseline beside a steep stroke, otherwise the numerator is
 * raised and the denominator lowered by the font's fraction constants. It stores the slot
 * positions, size, slant angle and stroke thickness, and draw works from those alone, so a layout
 * has to come first. Slot positions are top-left corners with y growing downward, and the
 * construct's baseline lies at y = ascent.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/construct/Fraction.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/Graphics.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// MATH constant indices.
constexpr uint8_t kAxisHeight = 5;
constexpr uint8_t kNumeratorShiftUp = 32;
constexpr uint8_t kNumeratorDisplayStyleShiftUp = 33;
constexpr uint8_t kDenominatorShiftDown = 34;
constexpr uint8_t kDenominatorDisplayStyleShiftDown = 35;
constexpr uint8_t kNumeratorGapMin = 36;
constexpr uint8_t kNumeratorDisplayStyleGapMin = 37;
constexpr uint8_t kDenominatorGapMin = 39;
constexpr uint8_t kDenominatorDisplayStyleGapMin = 40;
constexpr uint8_t kSkewedVerticalGap = 42;

// Spacing entries.
constexpr int kRuleThickness = 12;
// Counted twice between the slots: the skewed form puts this much on each side of the stroke's
// centre, and the aligned form uses twice the value as its smallest distance.
constexpr int kStrokeGap = 14;

double tanDegrees(double degrees) { return std::tan(degrees * std::numbers::pi / 180.0); }

}  // namespace

SkewedFraction::SkewedFraction(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                               std::shared_ptr<SubPhrase> numerator, std::shared_ptr<SubPhrase> denominator,
                               const EquationModel::SkewedFraction& model)
    : FractionBase(std::move(scene), std::move(attribute), std::move(numerator), std::move(denominator)) {
  // An absent flag leaves the member at its initial value instead of overwriting it with the
  // message's default.
  if (model.has_piecefraction())
    pieceFraction = model.piecefraction();
  if (model.has_baselinealigned())
    baselineAligned = model.baselinealigned();
}

std::shared_ptr<SkewedFraction> SkewedFraction::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                       std::shared_ptr<SubPhrase> numerator,
                                                       std::shared_ptr<SubPhrase> denominator,
                                                       const EquationModel::SkewedFraction& model) {
  return make<SkewedFraction>(std::move(scene), std::move(attribute), std::move(numerator), std::move(denominator),
                              model);
}

std::shared_ptr<SkewedFraction> SkewedFraction::fromModel(std::shared_ptr<TypesetScene> scene,
                                                          const EquationModel::SkewedFraction& model) {
  return makeFromModel<SkewedFraction>(std::move(scene), model);
}

EquationModel::View SkewedFraction::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& numerator,
                                              const EquationModel::SubPhrase& denominator,
                                              const TextAttribute& attribute, bool piece, bool aligned) {
  auto m = newModel<EquationModel::SkewedFraction>(scene, numerator, denominator, attribute, piece);
  m.set_baselinealigned(aligned);
  return packModel(EquationModel::ViewType_SkewedFraction, m);
}

void SkewedFraction::updateLayout() {
  auto s = scene();
  // Returning here leaves the size and the slot positions of the previous layout as they were.
  if (!s || !first || !second)
    return;
  const SubPhrase& n = *first;
  const SubPhrase& d = *second;
  const double p = constructPointSize(*this, *s, n);
  layoutPointSize = static_cast<float>(p);
  const bool display = s->layoutMode == 1;
  const auto& spacing = s->typographySettings().spacings;

  const double t = spacing[kRuleThickness];
  ruleThickness = static_cast<float>(t);
  const double h = spacing[kStrokeGap];

  if (baselineAligned) {
    ascent = std::max(n.ascent, d.ascent);
    descent = std::max(n.descent, d.descent);
    slantAngle = 76;
    // The slots stand as far apart as the stroke runs sideways over the full height, but at least
    // 2 * h. With a height of 20 and h = 2, 20 / tan 76° is about 4.99, which beats 4. The angle
    // must match slantAngle, since draw derives the stroke's run from that field.
    width = std::max((ascent + descent) / tanDegrees(76), 2 * h) + n.width + d.width;
    first->x = 0;
    // Each slot is pushed down by what its ascent lacks, so both baselines meet at y = ascent.
    // With ascents 9 and 7, the numerator gets y = 0 and the denominator y = 2.
    first->y = ascent - n.ascent;
    second->x = width - d.width;
    second->y = ascent - d.ascent;
    return;
  }

  slantAngle = 45;
  width = h + n.width + h + d.width;
  double shiftUp = scaledMathConstant(*s, display ? kNumeratorDisplayStyleShiftUp : kNumeratorShiftUp, p);
  const double axis = scaledMathConstant(*s, kAxisHeight, p);
  double numGapMin = scaledMathConstant(*s, display ? kNumeratorDisplayStyleGapMin : kNumeratorGapMin, p);
  double shiftDown = scaledMathConstant(*s, display ? kDenominatorDisplayStyleShiftDown : kDenominatorShiftDown, p);
  double denomGapMin = scaledMathConstant(*s, display ? kDenominatorDisplayStyleGapMin : kDenominatorGapMin, p);
  // A font with a skewed vertical gap sets both minimums to half of it.
  int32_t verticalGap = 0;
  const MathFontTables* tables = s->mathFontTables();
  // verticalGap only tests whether the font has the constant; the value used is the one scaled to
  // the point size. Without tables or without the constant, the two minimums chosen above stay.
  if (tables && tables->mathConstant(kSkewedVerticalGap, verticalGap))
    numGapMin = denomGapMin = scaledMathConstant(*s, kSkewedVerticalGap, p) / 2;

  // The distance from the numerator's bottom to the upper edge of a level rule on the math axis.
  // With shiftUp 6, descent 2, axis 3 and t = 1 it is 6 - 2 - 3.5 = 0.5, so a minimum of 1 raises
  // shiftUp to 6.5.
  const double gapAbove = shiftUp - n.descent - (axis + t / 2);
  if (numGapMin > gapAbove)
    shiftUp += numGapMin - gapAbove;
  ascent = shiftUp + n.ascent;
  // From here on distances are measured down from the top, so ascent must already include the
  // corrected shiftUp. With ascent 14.5 and axis 3 the axis lies at 11.5. For shiftDown 7 and a
  // denominator ascent of 8, the denominator's top is at 13.5 and the gap below the rule is 13.5 -
  // 12 = 1.5.
  const float mid = static_cast<float>(ascent - axis);
  const double gapBelow = (ascent + shiftDown - d.ascent) - (mid + t / 2);
  if (denomGapMin > gapBelow)
    shiftDown += denomGapMin - gapBelow;
  const double denomTop = ascent + shiftDown - d.ascent;
  descent = denomTop + d.ascent + d.descent - ascent;

  first->x = 0;
  first->y = 0;
  second->x = 2 * h + n.width;
  second->y = denomTop;
}

void SkewedFraction::draw(Graphics& graphics, bool) {
  if (!first || !second)
    return;
  graphics.setColor(color());
  graphics.setStrokeWidth(ruleThickness);
  // The middle of the space between the slots. The stroke extends hx to either side of it and
  // rises from bottom left to top right; at 45 degrees its sideways run equals the full height, so
  // it can reach over the columns of both slots.
  const double cx = first->width + (width - first->width - second->width) / 2;
  const double hx = (ascent + descent) / tanDegrees(slantAngle) / 2;
  const double bottom = second->y + second->ascent + second->descent;
  graphics.drawLine(Line{cx - hx, bottom, cx + hx, 0});
}

EquationModel::View& SkewedFraction::toModel(EquationModel::View& out) {
  EquationModel::SkewedFraction m;
  fillModel(m);
  m.set_baselinealigned(baselineAligned);
  out.set_view_type(EquationModel::ViewType_SkewedFraction);
  out.mutable_content()->PackFrom(m);
  return out;
}

bool SkewedFraction::viewState(ViewStateWriter& writer) {
  // The two extra bytes are the piece flag and then the alignment flag, each 0 or 1.
  return writeRecord(writer, 13,
                     {static_cast<uint8_t>(pieceFraction ? 1 : 0), static_cast<uint8_t>(baselineAligned ? 1 : 0)});
}

}  // namespace EquationConstruct

/*
 * Lays out, draws and saves a numerator stacked over a denominator with a bar between them. create
 * and fromModel go through the FractionBase templates, which run initialize, so a caller receives
 * a fraction that has been through updateLayout. updateLayout turns the slots' measures, the MATH
 * constants and the spacing entries into the size, the slot positions and the bar, and draw relies
 * on those stored values. toModel saves a live fraction, while makeModel builds such a node
 * without one.
 */
#include "editor/construct/Fraction.h"

#include <algorithm>

#include "editor/view/ConstructSupport.h"
#include "editor/view/Graphics.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// MATH constant indices.
constexpr uint8_t kAxisHeight = 5;
constexpr uint8_t kNumeratorShiftUp = 32;
constexpr uint8_t kNumeratorDisplayStyleShiftUp = 33;
constexpr uint8_t kDenominatorGapMin = 39;
constexpr uint8_t kDenominatorDisplayStyleGapMin = 40;

// Spacing entries.
constexpr int kNumeratorGap = 9;
constexpr int kDenominatorShift = 10;
constexpr int kBarOverhang = 11;
constexpr int kRuleThickness = 12;

// The empty room beside a fraction, in ems of its size (1.2 pt at 10 pt), as
// mathematical typesetting leaves for a fraction's missing fences.
constexpr double kSideGapEm = 0.12;

}  // namespace

Fraction::Fraction(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> numerator,
                   std::shared_ptr<SubPhrase> denominator, const EquationModel::Fraction& model)
    : FractionBase(std::move(scene), std::move(attribute), std::move(numerator), std::move(denominator)) {
  if (model.has_piecefraction())
    pieceFraction = model.piecefraction();
}

std::shared_ptr<Fraction> Fraction::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                           std::shared_ptr<SubPhrase> numerator,
                                           std::shared_ptr<SubPhrase> denominator,
                                           const EquationModel::Fraction& model) {
  return make<Fraction>(std::move(scene), std::move(attribute), std::move(numerator), std::move(denominator), model);
}

std::shared_ptr<Fraction> Fraction::fromModel(std::shared_ptr<TypesetScene> scene,
                                              const EquationModel::Fraction& model) {
  return makeFromModel<Fraction>(std::move(scene), model);
}

EquationModel::View Fraction::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& numerator,
                                        const EquationModel::SubPhrase& denominator, const TextAttribute& attribute,
                                        bool piece) {
  return packModel(EquationModel::ViewType_Fraction,
                   newModel<EquationModel::Fraction>(scene, numerator, denominator, attribute, piece));
}

void Fraction::updateLayout() {
  auto s = scene();
  // Without a scene or one of the slots the previous measures stay as they are.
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
  double shiftUp = scaledMathConstant(*s, display ? kNumeratorDisplayStyleShiftUp : kNumeratorShiftUp, p);
  const double axis = scaledMathConstant(*s, kAxisHeight, p);
  const double denomGapMin =
      scaledMathConstant(*s, display ? kDenominatorDisplayStyleGapMin : kDenominatorGapMin, p);
  // The piece form asks for no gap above the bar and starts the denominator without a shift, so
  // the minimum gap below pushes it down as far as needed.
  const double numGapMin = pieceFraction ? 0 : spacing[kNumeratorGap];
  double shiftDown = pieceFraction ? 0 : spacing[kDenominatorShift];

  sideGap = static_cast<float>(kSideGapEm * p);
  // With slots 20 and 30 wide, an overhang of 1 and a side gap of 1.2 the width is 34.4; the bar
  // then runs from 1.2 to 33.2, one overhang past the wider slot at each end.
  width = std::max(n.width, d.width) + 2 * spacing[kBarOverhang] + 2 * double(sideGap);
  // Space from the numerator's bottom to the bar's upper edge, measured up from the baseline. With
  // shiftUp 7, descent 2, axis 2.5 and t 1 it is 2; a minimum of 3 raises shiftUp to 8. This must
  // be settled before ascent and barY, which depend on shiftUp.
  const double gapAbove = shiftUp - n.descent - (axis + t / 2);
  if (numGapMin > gapAbove)
    shiftUp += numGapMin - gapAbove;
  ascent = shiftUp + n.ascent;
  barY = static_cast<float>(ascent - axis);
  // From here y runs down from the construct's top. Continuing with ascent 15, barY 12.5,
  // shiftDown 7 and a denominator ascent of 7, the gap is 8 + 7 - 13 = 2, so a minimum of 3 makes
  // shiftDown 8 and denomTop 16.
  const double gapBelow = (ascent + shiftDown - d.ascent) - (barY + t / 2);
  if (denomGapMin > gapBelow)
    shiftDown += denomGapMin - gapBelow;
  const double denomTop = ascent + shiftDown - d.ascent;
  descent = denomTop + d.ascent + d.descent - ascent;

  first->x = (width - n.width) / 2;
  first->y = 0;
  second->x = (width - d.width) / 2;
  second->y = denomTop;
}

// Strokes the bar alone; barY is its centre line, which is why updateLayout counts half the
// thickness on each side.
void Fraction::draw(Graphics& graphics, bool) {
  graphics.setColor(color());
  graphics.setStrokeWidth(ruleThickness);
  graphics.drawLine(Line{sideGap, barY, width - sideGap, barY});
}

EquationModel::View& Fraction::toModel(EquationModel::View& out) {
  EquationModel::Fraction m;
  fillModel(m);
  out.set_view_type(EquationModel::ViewType_Fraction);
  out.mutable_content()->PackFrom(m);
  return out;
}

bool Fraction::viewState(ViewStateWriter& writer) {
  return writeRecord(writer, 12, {static_cast<uint8_t>(pieceFraction ? 1 : 0)});
}

}  // namespace EquationConstruct

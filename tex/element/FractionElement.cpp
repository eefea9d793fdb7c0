/*
 * Lays out one part above another by TeX's rules for generalized fractions. The constructors
 * reduce each form to a thickness request, and createView turns that into theta, the rule's
 * thickness in the current style. Both parts are laid out and brought to one width, then shifted
 * from the baseline by font parameters that grow where the parts would come too close. A positive
 * theta puts a rule on the math axis; otherwise only a gap separates the parts. Side space, if
 * wanted, goes around the finished column.
 */
#include "tex/element/FractionElement.h"

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/SpaceElements.h"

namespace element {

FractionElement::FractionElement(std::shared_ptr<Element> num, std::shared_ptr<Element> den, bool explicitThick,
                                 uint8_t unit, float thick)
    : explicitThickness(explicitThick), thicknessUnit(unit), numerator(orPlaceholder(std::move(num))),
      denominator(orPlaceholder(std::move(den))), thickness(thick) {
  limits = kNoLimits;
}

// No rule is stored as an explicit thickness of 0, which makes theta 0 in createView; with a rule
// the 0 is ignored and the font's default counts. The float literal also picks the delegate, as
// another constructor takes two alignments in those places.
FractionElement::FractionElement(std::shared_ptr<Element> num, std::shared_ptr<Element> den, bool rule)
    : FractionElement(std::move(num), std::move(den), !rule, 2, 0.0f) {}

FractionElement::FractionElement(std::shared_ptr<Element> num, std::shared_ptr<Element> den, uint8_t unit,
                                 float thick)
    : FractionElement(std::move(num), std::move(den), true, unit, thick) {}

FractionElement::FractionElement(std::shared_ptr<Element> num, std::shared_ptr<Element> den, bool rule,
                                 uint8_t numAlign, uint8_t denAlign)
    : FractionElement(std::move(num), std::move(den), rule) {
  numeratorAlignment = numAlign > 1 ? 2 : numAlign;
  denominatorAlignment = denAlign > 1 ? 2 : denAlign;
}

std::shared_ptr<view::View> FractionElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                        std::string& msg) {
  if (!env.font) return failLayout(err);
  const auto& font = *env.font;
  const auto style = static_cast<int8_t>(env.style);
  const bool display = env.style <= core::kStyleDisplayCramped;
  const float drt = font.getDefaultRuleThickness(style, ctx.context);
  // Computed from the stored request every time: a second layout must not see a converted value.
  const float theta =
      explicitThickness ? tex::convertUnit(static_cast<int8_t>(thicknessUnit), env) * thickness : drt;

  auto num = boxedChildView(numerator, ctx, *env.numStyle(), err, msg);
  if (!num) return nullptr;
  auto den = boxedChildView(denominator, ctx, *env.dnomStyle(), err, msg);
  if (!den) return nullptr;
  // Taken from the text style and not from `style`, so the strut and the side space keep their
  // size in scripts.
  const float textEm = font.getEm(core::kStyleText, ctx.context);
  if (numeratorStrut) {
    // A \strut: 0.7 and 0.3 of the 1.2 em baselineskip of the text size.
    auto strutted = std::make_shared<view::HorizontalView>();
    strutted->add(num);
    strutted->add(std::make_shared<view::StrutView>(0.f, 0.84f * textEm, 0.36f * textEm, 0.f));
    num = strutted;
  }

  // Only one part is wrapped to the other's width: at widths 4 and 10 the numerator is set in a
  // row of 10. From here on both share the width that the rule takes too.
  if (den->width > num->width) {
    num = std::make_shared<view::HorizontalView>(num, den->width, static_cast<int8_t>(numeratorAlignment));
  } else {
    den = std::make_shared<view::HorizontalView>(den, num->width, static_cast<int8_t>(denominatorAlignment));
  }
  const float width = num->width;

  float shiftUp;
  float shiftDown;
  if (display) {
    shiftUp = font.getNum1(style, ctx.context);
    shiftDown = font.getDenom1(style, ctx.context);
  } else {
    shiftDown = font.getDenom2(style, ctx.context);
    shiftUp = theta > 0 ? font.getNum2(style, ctx.context) : font.getNum3(style, ctx.context);
  }

  auto column = view::makeVerticalView();
  column->add(num);
  const float axis = font.getAxisHeight(style, ctx.context);
  if (theta > 0) {
    const float clearance = display ? 3 * theta : theta;
    // The free space between the numerator's bottom and the rule's top, negative when they
    // overlap. In text style with shiftUp 0.4, depth 0.2, axis 0.25 and theta 0.04 it is 0.2 -
    // 0.27 = -0.07; the clearance is 0.04, so shiftUp grows by 0.11 to 0.51 and the kern becomes
    // 0.04.
    float kernUp = (shiftUp - num->depth) - (axis + theta / 2);
    if (clearance > kernUp) {
      shiftUp += clearance - kernUp;
      kernUp = clearance;
    }
    // The same below the rule: from its lower edge to the denominator's top, which lies at height
    // - shiftDown above the baseline.
    float kernDown = (axis - theta / 2) - (den->height - shiftDown);
    if (clearance > kernDown) {
      shiftDown += clearance - kernDown;
      kernDown = clearance;
    }
    column->add(verticalKern(kernUp));
    column->add(std::make_shared<view::RuleView>(theta, width, 0, 0, true));
    column->add(verticalKern(kernDown));
  } else {
    // Theta gives no measure without a rule, so the least gap comes from the default thickness.
    // Half of what is missing goes to each shift: with drt 0.04 in text style the least gap is
    // 0.12, and a gap of 0.02 moves each part by 0.05.
    const float minGap = (display ? 7 : 3) * drt;
    float gap = (shiftUp - num->depth) - (den->height - shiftDown);
    const float d = (minGap - gap) / 2;
    if (d > 0) {
      shiftUp += d;
      shiftDown += d;
      gap += 2 * d;
    }
    column->add(verticalKern(gap));
  }
  column->add(den);
  // Set after the last add, so that the baseline lies between the parts where the shifts put it.
  // The kerns must match the final shifts, or these measures would differ from the sum of the
  // column's parts.
  column->height = shiftUp + num->height;
  column->depth = shiftDown + den->depth;

  if (!sideSpace) return column;
  // TeX's \nulldelimiterspace: 1.2pt at 10pt in every style.
  const float side = 0.12f * textEm;
  if (!closingSideSpace) {
    auto open = std::make_shared<view::HorizontalView>();
    open->add(std::make_shared<view::StrutView>(side, 0.f, 0.f, 0.f));
    open->add(column);
    return open;
  }
  // Centring in a row wider by two sides leaves one side free at each end: 20 wide with a side of
  // 1.2 gives 22.4.
  return std::make_shared<view::HorizontalView>(column, column->width + 2 * side, 2);
}

// The copy shares the numerator and denominator elements, since only their pointers are copied.
std::shared_ptr<Element> FractionElement::clone() const { return std::make_shared<FractionElement>(*this); }

}  // namespace element

// The operator-slot kinds: the operator is a slot into which the user types
// any character, with limits beside it (integral style) or under and over it
// (sum style). The operator slot's box stands where a glyph would.
#include <algorithm>

#include "editor/construct/BigOperator.h"
#include "editor/construct/BigOperatorLayout.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

using namespace bigop;

// The base keeps the operator as first and the limit as second, whether that limit is a lower or
// an upper one. The updateLayout of each kind decides which it is.
OperatorSlotWithLimit::OperatorSlotWithLimit(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                             std::shared_ptr<SubPhrase> operatorSlot,
                                             std::shared_ptr<SubPhrase> limit, bool allowOther)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(operatorSlot), std::move(limit)),
      allowOther(allowOther) {}

// The first layout is done here and not in the constructor, because updateLayout belongs to the
// derived kinds and a virtual call from a base constructor would not reach them. A failed base
// initialize skips it.
bool OperatorSlotWithLimit::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

// Up from the operator enters the limit; down from the limit comes back.
std::shared_ptr<View> OperatorSlotWithLimit::positionAboveSlot(const View& s, double x) {
  return &s == first.get() ? enterSlot(second, x) : firstChild();
}

std::shared_ptr<View> OperatorSlotWithLimit::positionBelowSlot(const View& s, double x) {
  return &s == second.get() ? enterSlot(first, x) : nextSibling();
}

OperatorSlotWithLimits::OperatorSlotWithLimits(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                               std::shared_ptr<SubPhrase> operatorSlot,
                                               std::shared_ptr<SubPhrase> lower, std::shared_ptr<SubPhrase> upper)
    : NaryConstruct(std::move(scene), std::move(attribute),
                    {std::move(operatorSlot), std::move(lower), std::move(upper)}) {}

bool OperatorSlotWithLimits::initialize() {
  if (!NaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

std::shared_ptr<View> OperatorSlotWithLimits::positionAboveSlot(const View& s, double x) {
  return &s == upperLimit().get() ? enterSlot(operatorSlot(), x) : firstChild();
}

std::shared_ptr<View> OperatorSlotWithLimits::positionBelowSlot(const View& s, double x) {
  return &s == operatorSlot().get() ? enterSlot(upperLimit(), x) : nextSibling();
}

namespace {

// Every create function below ends here. Construction and initialize are separate steps, and a
// failure in the second gives null instead of a half-built construct.
template <class Kind, class... Slots>
std::shared_ptr<Kind> makeKind(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, Slots&&... slots) {
  auto c = std::make_shared<Kind>(std::move(scene), std::move(attribute), std::forward<Slots>(slots)...);
  return c->initialize() ? c : nullptr;
}

// Limits under and over the operator slot; either may be absent.
void layoutSumStyle(View& c, const TypesetScene& s, float size, SubPhrase& op, SubPhrase* lower, SubPhrase* upper) {
  // The widest of operator and limits sets w, and all of them are centred in it. The trailing
  // space is added to the construct's width alone, so it does not shift the centring.
  double w = op.width;
  if (lower)
    w = std::max(w, lower->width);
  if (upper)
    w = std::max(w, upper->width);
  c.width = w + trailingSpace(s, size);
  // upperTop is the height of the upper limit's top above the baseline. With an operator ascent of
  // 10, a rise of 2 and a limit ascent of 6 it is 18, which becomes the ascent. The max keeps the
  // operator inside if the sum comes out lower.
  double upperTop = 0;
  c.ascent = op.ascent;
  if (upper) {
    upperTop = op.ascent + limitRise(s, size, *upper, false) + upper->ascent;
    c.ascent = std::max(upperTop, op.ascent);
  }
  double drop = 0;
  c.descent = op.descent;
  if (lower) {
    drop = limitDrop(s, size, *lower, false);
    c.descent = std::max(op.descent + drop + lower->descent, op.descent);
  }
  op.x = centred(w, op.width);
  // y runs down from the construct's top and the baseline lies at c.ascent, so the ascent must be
  // final before anything is placed. In the example above the operator gets y 8 and the upper
  // limit y 0.
  op.y = c.ascent - op.ascent;
  if (upper) {
    upper->x = centred(w, upper->width);
    upper->y = c.ascent - upperTop;
  }
  if (lower) {
    lower->x = centred(w, lower->width);
    // The limit's baseline lies drop below the operator's bottom, and its own ascent is taken off
    // to find its top. With ascent 18, operator descent 3, drop 7 and limit ascent 5, y is 23.
    lower->y = c.ascent + op.descent + drop - lower->ascent;
  }
}

// Limits beside the operator slot like scripts.
void layoutIntegralStyle(View& c, const TypesetScene& s, float size, SubPhrase& op, SubPhrase* lower,
                         SubPhrase* upper) {
  // Both limits start at the same x, past the operator and a gap. With an operator 12 wide, a gap
  // of 2 and limits 8 and 5 wide, xs is 14 and w is 22.
  const double xs = op.width + besideGap(s);
  double w = op.width;
  if (lower)
    w = std::max(w, xs + lower->width);
  if (upper)
    w = std::max(w, xs + upper->width);
  c.width = w + trailingSpace(s, size);
  // scriptLimits takes upper before lower, the reverse of this function's own parameters. Both are
  // pointers of the same type, so the compiler would not notice a swap.
  const ScriptLimits limits = scriptLimits(s, c, size, upper, lower);
  double a = op.ascent;
  double d = op.descent;
  if (upper)
    a = std::max(a, limits.upperTop);
  // A tall lower limit can reach above the operator, so its top counts towards the ascent too.
  if (lower)
    a = std::max(a, limits.lowerTop);
  // limits.sub is how far the lower limit's baseline sits below the construct's: a limit descent
  // of 2 and a sub of 4 reach down 6. The sum is rounded through float only when the lower limit
  // stands alone, so merging the branches could change the last digits of the result.
  if (lower && upper)
    d = std::max(d, std::max(0.0, lower->descent + limits.sub));
  else if (lower)
    d = std::max(d, double(float(lower->descent + limits.sub)));
  else
    d = std::max(d, 0.0);
  c.ascent = a;
  c.descent = d;
  op.x = 0;
  op.y = c.ascent - op.ascent;
  // The tops are heights above the baseline, and subtracting them from the final ascent turns them
  // into distances from the construct's top.
  if (upper) {
    upper->x = xs;
    upper->y = c.ascent - limits.upperTop;
  }
  if (lower) {
    lower->x = xs;
    lower->y = c.ascent - limits.lowerTop;
  }
}

}  // namespace

// allowSuperscript ends up as allowOther in the base, which names the limit this kind lacks.
std::shared_ptr<IntegralStyleBigOperatorWithSub> IntegralStyleBigOperatorWithSub::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> operatorSlot,
    std::shared_ptr<SubPhrase> lower, bool allowSuperscript) {
  return makeKind<IntegralStyleBigOperatorWithSub>(std::move(scene), std::move(attribute), std::move(operatorSlot),
                                                   std::move(lower), allowSuperscript);
}

void IntegralStyleBigOperatorWithSub::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  // The size is worked out anew on each layout and kept in fontSize, so the spacing follows a
  // change of size at the next updateLayout.
  fontSize = operatorPointSize(*this, *s);
  layoutIntegralStyle(*this, *s, fontSize, *first, second.get(), nullptr);
}

std::shared_ptr<IntegralStyleBigOperatorWithSuper> IntegralStyleBigOperatorWithSuper::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> operatorSlot,
    std::shared_ptr<SubPhrase> upper, bool allowSubscript) {
  return makeKind<IntegralStyleBigOperatorWithSuper>(std::move(scene), std::move(attribute), std::move(operatorSlot),
                                                     std::move(upper), allowSubscript);
}

// Here second is the upper limit, so it goes in the last argument and the lower one is null.
// Swapping them would compile and set the limit as a subscript.
void IntegralStyleBigOperatorWithSuper::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  fontSize = operatorPointSize(*this, *s);
  layoutIntegralStyle(*this, *s, fontSize, *first, nullptr, second.get());
}

std::shared_ptr<IntegralStyleBigOperatorWithSubAndSuper> IntegralStyleBigOperatorWithSubAndSuper::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> operatorSlot,
    std::shared_ptr<SubPhrase> lower, std::shared_ptr<SubPhrase> upper) {
  return makeKind<IntegralStyleBigOperatorWithSubAndSuper>(std::move(scene), std::move(attribute),
                                                           std::move(operatorSlot), std::move(lower),
                                                           std::move(upper));
}

// All three slots must exist, since the layout takes the operator by reference. If one is missing
// or the scene is gone, the previous measurements stay.
void IntegralStyleBigOperatorWithSubAndSuper::updateLayout() {
  auto s = scene();
  if (!s || !operatorSlot() || !lowerLimit() || !upperLimit())
    return;
  fontSize = operatorPointSize(*this, *s);
  layoutIntegralStyle(*this, *s, fontSize, *operatorSlot(), lowerLimit().get(), upperLimit().get());
}

std::shared_ptr<SumStyleBigOperatorWithSub> SumStyleBigOperatorWithSub::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> operatorSlot,
    std::shared_ptr<SubPhrase> lower, bool allowSuperscript) {
  return makeKind<SumStyleBigOperatorWithSub>(std::move(scene), std::move(attribute), std::move(operatorSlot),
                                              std::move(lower), allowSuperscript);
}

// Differs from the integral kind only in the layout function: the same two slots are stacked
// instead of set side by side.
void SumStyleBigOperatorWithSub::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  fontSize = operatorPointSize(*this, *s);
  layoutSumStyle(*this, *s, fontSize, *first, second.get(), nullptr);
}

std::shared_ptr<SumStyleBigOperatorWithSuper> SumStyleBigOperatorWithSuper::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> operatorSlot,
    std::shared_ptr<SubPhrase> upper, bool allowSubscript) {
  return makeKind<SumStyleBigOperatorWithSuper>(std::move(scene), std::move(attribute), std::move(operatorSlot),
                                                std::move(upper), allowSubscript);
}

void SumStyleBigOperatorWithSuper::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  fontSize = operatorPointSize(*this, *s);
  layoutSumStyle(*this, *s, fontSize, *first, nullptr, second.get());
}

std::shared_ptr<SumStyleBigOperatorWithSubAndSuper> SumStyleBigOperatorWithSubAndSuper::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> operatorSlot,
    std::shared_ptr<SubPhrase> lower, std::shared_ptr<SubPhrase> upper) {
  return makeKind<SumStyleBigOperatorWithSubAndSuper>(std::move(scene), std::move(attribute), std::move(operatorSlot),
                                                      std::move(lower), std::move(upper));
}

// The accessors are used here because the three-slot base has no first and second pair; lower goes
// before upper, as layoutSumStyle expects.
void SumStyleBigOperatorWithSubAndSuper::updateLayout() {
  auto s = scene();
  if (!s || !operatorSlot() || !lowerLimit() || !upperLimit())
    return;
  fontSize = operatorPointSize(*this, *s);
  layoutSumStyle(*this, *s, fontSize, *operatorSlot(), lowerLimit().get(), upperLimit().get());
}

}  // namespace EquationConstruct

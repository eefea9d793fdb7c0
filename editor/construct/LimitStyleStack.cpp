// The limit-style stacks: small slots centred over and under a full-size
// main slot, at the document's limit spacings and the font's limit gaps;
// the trailing space after script lies on the right.
#include <algorithm>

#include "editor/construct/Limit.h"
#include "editor/construct/LimitGaps.h"
#include "editor/construct/StackedSlotMoves.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// The index of the font's spaceAfterScript in the OpenType MATH constants. It equals the entry
// below by chance: that one indexes the document's spacings, so the two must stay separate.
constexpr uint8_t kSpaceAfterScript = 17;
constexpr int kScriptSpaceRatioEntry = 17;

// The widest slot's width, and the construct's width with the space after it.
struct StackWidth {
  // Slots are centred within this width, so the trailing space never shifts them.
  double slots = 0;
  // The width the construct reports to its surroundings.
  double total = 0;
};

// The pointers must not be null. With slots 30 and 10 wide, a ratio of 1 and a scaled font
// constant of 2, slots is 30 and total 32.
StackWidth stackWidth(const TypesetScene& scene, float p, std::initializer_list<const SubPhrase*> slots) {
  StackWidth w;
  for (const SubPhrase* s : slots)
    w.slots = std::max(w.slots, s->width);
  const float ratio = static_cast<float>(scene.typography.spacings[kScriptSpaceRatioEntry]);
  w.total = w.slots + ratio * scaledMathConstant(scene, kSpaceAfterScript, p);
  return w;
}

// Height of the upper slot's top above the main slot's baseline.
double upperTop(const TypesetScene& scene, float p, const SubPhrase& main, const SubPhrase& upper) {
  // With a main ascent of 10, an upper slot of ascent 6 and descent 2, a least rise of 3 and a gap
  // of 2, the rise is max(3, 2 + 2) = 4 and the result 10 + 4 + 6 = 20.
  return main.ascent + upperLimitRise(scene, p, upper.descent) + upper.ascent;
}

// Depth of the lower slot's bottom below the main slot's baseline.
double lowerBottom(const TypesetScene& scene, float p, const SubPhrase& main, const SubPhrase& lower) {
  // With a main descent of 3, a lower slot of ascent 6 and descent 1, a least drop of 5 and a gap
  // of 2, the drop is max(5, 2 + 6) = 8 and the result 3 + 8 + 1 = 12.
  return main.descent + lowerLimitDrop(scene, p, lower.ascent) + lower.descent;
}

// The text of a slot at x, as a plain View; a null slot gives null.
std::shared_ptr<View> textIn(const std::shared_ptr<SubPhrase>& slot, double x) {
  return slot ? std::static_pointer_cast<View>(slot->textAtX(x)) : nullptr;
}

template <class Stack, class... Args>
std::shared_ptr<Stack> createStack(Args&&... args) {
  // The stacks' constructors do no layout, so one made without this step keeps layoutPointSize 0
  // until initialize or updateLayout runs. A failed initialize yields null, which callers must
  // check for.
  auto c = std::make_shared<Stack>(std::forward<Args>(args)...);
  return c->initialize() ? c : nullptr;
}

}  // namespace

// ------------------------------------------------ LimitStyleStackWithSuper

LimitStyleStackWithSuper::LimitStyleStackWithSuper(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                   std::shared_ptr<SubPhrase> main, std::shared_ptr<SubPhrase> upper,
                                                   bool allowSubscript_)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(main), std::move(upper)),
      allowSubscript(allowSubscript_) {}

std::shared_ptr<LimitStyleStackWithSuper> LimitStyleStackWithSuper::create(std::shared_ptr<TypesetScene> scene,
                                                                           TextAttribute attribute,
                                                                           std::shared_ptr<SubPhrase> main,
                                                                           std::shared_ptr<SubPhrase> upper,
                                                                           bool allowSubscript) {
  return createStack<LimitStyleStackWithSuper>(std::move(scene), std::move(attribute), std::move(main),
                                               std::move(upper), allowSubscript);
}

bool LimitStyleStackWithSuper::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  // Laid out only after the base succeeds, since updateLayout returns without effect when a slot
  // is missing.
  updateLayout();
  return true;
}

// Reads the slots' current widths, ascents and descents, so they must be laid out first. The slots
// are placed from the construct's top left corner, with y growing downwards and the baseline at
// ascent.
void LimitStyleStackWithSuper::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const SubPhrase& main = *first;
  const SubPhrase& upper = *second;
  layoutPointSize = constructPointSize(*this, *s, main);
  const StackWidth w = stackWidth(*s, layoutPointSize, {&main, &upper});
  const double top = upperTop(*s, layoutPointSize, main, upper);
  width = w.total;
  // top normally exceeds the main ascent; the maximum keeps the main slot inside the construct
  // when an upper slot of negative ascent would bring top below it.
  ascent = std::max(top, main.ascent);
  descent = main.descent;
  second->x = (w.slots - upper.width) / 2;
  // With top 20 and a main ascent of 10, the upper slot sits at y 0 and the main slot at y 10,
  // which puts the main baseline at 20, the construct's own.
  second->y = ascent - top;
  first->x = (w.slots - main.width) / 2;
  first->y = ascent - main.ascent;
}

// The second slot lies above the first here, hence the raised helpers; the stack with a slot below
// uses the stacked pair.
std::shared_ptr<View> LimitStyleStackWithSuper::positionAboveSlot(const View& from, double x) {
  return raisedPositionAboveSlot(*this, from, x);
}

std::shared_ptr<View> LimitStyleStackWithSuper::positionBelowSlot(const View& from, double x) {
  return raisedPositionBelowSlot(*this, from, x);
}

// -------------------------------------------------- LimitStyleStackWithSub

LimitStyleStackWithSub::LimitStyleStackWithSub(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                               std::shared_ptr<SubPhrase> main, std::shared_ptr<SubPhrase> lower,
                                               bool allowSuperscript_)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(main), std::move(lower)),
      allowSuperscript(allowSuperscript_) {}

std::shared_ptr<LimitStyleStackWithSub> LimitStyleStackWithSub::create(std::shared_ptr<TypesetScene> scene,
                                                                       TextAttribute attribute,
                                                                       std::shared_ptr<SubPhrase> main,
                                                                       std::shared_ptr<SubPhrase> lower,
                                                                       bool allowSuperscript) {
  return createStack<LimitStyleStackWithSub>(std::move(scene), std::move(attribute), std::move(main),
                                             std::move(lower), allowSuperscript);
}

bool LimitStyleStackWithSub::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

// The mirror of the layout with an upper slot: the main slot's top is the construct's top, so the
// ascent is the main slot's alone and only the descent grows.
void LimitStyleStackWithSub::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const SubPhrase& main = *first;
  const SubPhrase& lower = *second;
  layoutPointSize = constructPointSize(*this, *s, main);
  const StackWidth w = stackWidth(*s, layoutPointSize, {&main, &lower});
  const double bottom = lowerBottom(*s, layoutPointSize, main, lower);
  width = w.total;
  ascent = main.ascent;
  descent = std::max(bottom, main.descent);
  first->x = (w.slots - main.width) / 2;
  first->y = 0;
  second->x = (w.slots - lower.width) / 2;
  // bottom is measured from the baseline, so adding ascent turns it into a distance from the top.
  // With ascent 10, bottom 12 and a lower slot 7 high, y is 15: the main slot ends at 10 + 3 = 13
  // and the gap of 2 follows.
  second->y = bottom + ascent - (lower.ascent + lower.descent);
}

// Here the main slot is the upper of the two, so the slot order matches the order from top to
// bottom.
std::shared_ptr<View> LimitStyleStackWithSub::positionAboveSlot(const View& from, double x) {
  return stackedPositionAboveSlot(*this, from, x);
}

std::shared_ptr<View> LimitStyleStackWithSub::positionBelowSlot(const View& from, double x) {
  return stackedPositionBelowSlot(*this, from, x);
}

// ------------------------------------------ LimitStyleStackWithSubAndSuper

LimitStyleStackWithSubAndSuper::LimitStyleStackWithSubAndSuper(std::shared_ptr<TypesetScene> scene,
                                                               TextAttribute attribute,
                                                               std::shared_ptr<SubPhrase> main,
                                                               std::shared_ptr<SubPhrase> lower,
                                                               std::shared_ptr<SubPhrase> upper)
    : NaryConstruct(std::move(scene), std::move(attribute), {std::move(main), std::move(lower), std::move(upper)}) {}

std::shared_ptr<LimitStyleStackWithSubAndSuper> LimitStyleStackWithSubAndSuper::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> main,
    std::shared_ptr<SubPhrase> lower, std::shared_ptr<SubPhrase> upper) {
  return createStack<LimitStyleStackWithSubAndSuper>(std::move(scene), std::move(attribute), std::move(main),
                                                     std::move(lower), std::move(upper));
}

bool LimitStyleStackWithSubAndSuper::initialize() {
  const TextAttribute small = scriptTextAttribute(attribute);
  // Missing slots are filled before the base initializes, and a failure there skips the base
  // altogether. The attributes are listed in slot order, main, lower, upper, so a changed order in
  // slotList has to be repeated here.
  if (!fillMissingSlots(scene(), slotList, {attribute, small, small}) || !NaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

void LimitStyleStackWithSubAndSuper::updateLayout() {
  auto s = scene();
  auto mainPhrase = mainSlot();
  auto lowerPhrase = lowerSlot();
  auto upperPhrase = upperSlot();
  // Without a scene or one of the three slots the previous sizes and positions stay in place.
  if (!s || !mainPhrase || !lowerPhrase || !upperPhrase)
    return;
  const SubPhrase& main = *mainPhrase;
  const SubPhrase& lower = *lowerPhrase;
  const SubPhrase& upper = *upperPhrase;
  // The trailing space and both limit gaps scale with this size, so it is set before they are
  // computed.
  layoutPointSize = constructPointSize(*this, *s, main);
  const StackWidth w = stackWidth(*s, layoutPointSize, {&main, &lower, &upper});
  // Rise and drop are computed independently, each from the main slot and one small slot, so a
  // tall upper limit does not move the lower one away from the main slot.
  const double top = upperTop(*s, layoutPointSize, main, upper);
  const double bottom = lowerBottom(*s, layoutPointSize, main, lower);
  width = w.total;
  ascent = std::max(top, main.ascent);
  descent = std::max(bottom, main.descent);
  upperPhrase->x = (w.slots - upper.width) / 2;
  upperPhrase->y = ascent - top;
  mainPhrase->x = (w.slots - main.width) / 2;
  mainPhrase->y = ascent - main.ascent;
  lowerPhrase->x = (w.slots - lower.width) / 2;
  // With top 20, bottom 12, a main slot of ascent 10 and descent 3 and a lower slot 7 high, the
  // upper slot is at y 0, the main slot at 10 and the lower slot at 12 + 20 - 7 = 25, 2 below the
  // main slot's end at 23.
  lowerPhrase->y = bottom + ascent - (lower.ascent + lower.descent);
}

// Steps up one slot at a time, from lower to main to upper. Slots are matched by address, so from
// must be the slot itself and not a view inside it; the upper slot and unmatched views go to
// firstChild().
std::shared_ptr<View> LimitStyleStackWithSubAndSuper::positionAboveSlot(const View& from, double x) {
  if (&from == lowerSlot().get())
    return textIn(mainSlot(), x);
  if (&from == mainSlot().get())
    return textIn(upperSlot(), x);
  return firstChild();
}

// The same walk downwards, from upper to main to lower; the lower slot and unmatched views leave
// for nextSibling().
std::shared_ptr<View> LimitStyleStackWithSubAndSuper::positionBelowSlot(const View& from, double x) {
  if (&from == upperSlot().get())
    return textIn(mainSlot(), x);
  if (&from == mainSlot().get())
    return textIn(lowerSlot(), x);
  return nextSibling();
}

}  // namespace EquationConstruct

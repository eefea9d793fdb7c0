/*
 * Lays out and draws angle-bracket notation, with delimiters stretched to fit one or two slots.
 * Each create builds the object and runs initialize, which lets the base class prepare its slots
 * and then calls updateLayout. That step measures the slots, makes the delimiter runs, and sets
 * the construct's size and the slot positions. Drawing reuses those stored runs and sizes, so a
 * layout has to come first, and the offsets in draw must agree with the ones in updateLayout. The
 * one-slot classes differ only in the two character codes they hand to their shared base.
 */
#include "editor/construct/Braket.h"

#include <algorithm>

#include "editor/construct/Fence.h"
#include "editor/construct/StackedSlotMoves.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// These are the mathematical angle brackets of Unicode, not the less-than and greater-than signs.
constexpr uint32_t kLeftAngle = 0x27E8;
constexpr uint32_t kBar = 0x007C;
constexpr uint32_t kRightAngle = 0x27E9;

// Spacing entries: how far the delimiters reach past the slots, and the gap
// between a delimiter and a slot.
constexpr int kOvershootEntry = 15;
constexpr int kGapEntry = 19;

// A positive shift moves a run down, so it takes from the part above the baseline and adds to the
// part below. With ascent 10, descent 2 and shift 3, the run reaches 7 above and 5 below, and the
// total stays 12.
double above(const GlyphRun& run) { return run.ascent - run.shift; }
double below(const GlyphRun& run) { return run.shift + run.descent; }

}  // namespace

// The message parameter is unnamed because nothing is read from it; the slots and the attribute
// arrive already converted.
BraketNotation::BraketNotation(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                               std::shared_ptr<SubPhrase> left, std::shared_ptr<SubPhrase> right,
                               const EquationModel::BraketNotation&)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(left), std::move(right)) {}

BraketNotation::~BraketNotation() = default;

std::shared_ptr<BraketNotation> BraketNotation::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                       std::shared_ptr<SubPhrase> left,
                                                       std::shared_ptr<SubPhrase> right,
                                                       const EquationModel::BraketNotation& message) {
  // Setup is kept out of the constructor so that a failure can be reported: callers get null
  // instead of a half-prepared object.
  auto c = std::make_shared<BraketNotation>(std::move(scene), std::move(attribute), std::move(left), std::move(right),
                                            message);
  return c->initialize() ? c : nullptr;
}

bool BraketNotation::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  // Layout comes after the base's initialize has succeeded, because updateLayout returns without
  // doing anything while a slot is missing.
  updateLayout();
  return true;
}

// ⟨ gap L gap | gap R gap ⟩, all three delimiters as tall as the taller part.
void BraketNotation::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  SubPhrase& l = *first;
  SubPhrase& r = *second;
  // The left slot alone is passed for the point size, and the resulting size serves all three
  // delimiters.
  layoutPointSize = constructPointSize(*this, *s, l);
  const float p = layoutPointSize;
  const double pad = s->typography.spacings[kOvershootEntry];
  const double gap = s->typography.spacings[kGapEntry];
  // Ascent and descent are maximised separately, as the parts share a baseline. With a left part
  // of 10 and 2, a right part of 8 and 5 and a pad of 1, the target is 10 + 1 + 5 + 1 = 17, more
  // than either part needs alone.
  const double target = std::max(l.ascent, r.ascent) + pad + std::max(l.descent, r.descent) + pad;
  leftRun = layoutFenceRun(*s, *this, kLeftAngle, target, p);
  barRun = layoutFenceRun(*s, *this, kBar, target, p);
  rightRun = layoutFenceRun(*s, *this, kRightAngle, target, p);
  // Four gaps, two slots and three runs. With gap 2, slots 20 and 10, bar 1 and angles 4 each, the
  // width is 8 + 30 + 1 + 8 = 47; the slots then start at x = 6 and x = 31.
  width = gap + l.width + gap + barRun.width + gap + r.width + gap + leftRun.width + rightRun.width;
  // The slots are included as well as the runs, so the box still covers the content when a run
  // comes out shorter than the target.
  ascent = std::max({above(leftRun), above(barRun), above(rightRun), l.ascent, r.ascent});
  descent = std::max({below(leftRun), below(barRun), below(rightRun), l.descent, r.descent});
  l.x = gap + leftRun.width;
  // A slot's y is its top edge, so subtracting its ascent puts both slots on one baseline. With a
  // construct ascent of 12 and slot ascents of 10 and 8, the tops lie at 2 and 4.
  l.y = ascent - l.ascent;
  r.x = l.x + l.width + gap + barRun.width + gap;
  r.y = ascent - r.ascent;
}

void BraketNotation::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s || !first)
    return;
  const float p = layoutPointSize;
  const double gap = s->typography.spacings[kGapEntry];
  drawFenceRun(graphics, *s, *this, leftRun, p, 0);
  // The bar's place is rebuilt from the left slot instead of being stored. In the example of
  // updateLayout it is 6 + 20 + 2 = 28, which leaves the bar's width and one gap before the right
  // slot at 31. A change to the gaps there must be repeated here.
  drawFenceRun(graphics, *s, *this, barRun, p, first->x + first->width + gap);
  // The closing angle is aligned to the right edge by subtracting its measured width from the
  // construct's width.
  drawFenceRun(graphics, *s, *this, rightRun, p, width - measureFenceWidth(*s, rightRun, p));
}

std::shared_ptr<View> BraketNotation::positionAboveSlot(const View& slot, double x) {
  return stackedPositionAboveSlot(*this, slot, x);
}

std::shared_ptr<View> BraketNotation::positionBelowSlot(const View& slot, double x) {
  return stackedPositionBelowSlot(*this, slot, x);
}

// The two codes are fixed here by the derived class; everything else about the bra and the ket's
// layout is the same.
BraketHalf::BraketHalf(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
                       uint32_t firstCode_, uint32_t secondCode_)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)),
      firstCode(firstCode_),
      secondCode(secondCode_) {}

BraketHalf::~BraketHalf() = default;

bool BraketHalf::initialize() {
  if (!UnaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

// first delimiter, gap, the slot, gap, second delimiter.
void BraketHalf::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  SubPhrase& content = *slot;
  layoutPointSize = constructPointSize(*this, *s, content);
  const float p = layoutPointSize;
  const double pad = s->typography.spacings[kOvershootEntry];
  const double gap = s->typography.spacings[kGapEntry];
  // With one slot the target is its own height plus a pad at each end: ascent 10, descent 3 and
  // pad 1 give 15.
  const double target = content.descent + content.ascent + 2 * pad;
  firstRun = layoutFenceRun(*s, *this, firstCode, target, p);
  secondRun = layoutFenceRun(*s, *this, secondCode, target, p);
  // Just two gaps are needed here, one on each side of the slot.
  width = gap + content.width + gap + firstRun.width + secondRun.width;
  ascent = std::max({above(firstRun), above(secondRun), content.ascent});
  descent = std::max({below(firstRun), below(secondRun), content.descent});
  content.x = gap + firstRun.width;
  content.y = ascent - content.ascent;
}

void BraketHalf::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s)
    return;
  // Both positions follow from the construct's edges, so unlike the two-slot version this needs no
  // slot to place a delimiter.
  drawFenceRun(graphics, *s, *this, firstRun, layoutPointSize, 0);
  drawFenceRun(graphics, *s, *this, secondRun, layoutPointSize,
               width - measureFenceWidth(*s, secondRun, layoutPointSize));
}

BraketNotationWithoutRightPart::BraketNotationWithoutRightPart(std::shared_ptr<TypesetScene> scene,
                                                               TextAttribute attribute,
                                                               std::shared_ptr<SubPhrase> slot,
                                                               const EquationModel::BraketNotation&)
    : BraketHalf(std::move(scene), std::move(attribute), std::move(slot), kLeftAngle, kBar) {}

std::shared_ptr<BraketNotationWithoutRightPart> BraketNotationWithoutRightPart::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
    const EquationModel::BraketNotation& message) {
  auto c = std::make_shared<BraketNotationWithoutRightPart>(std::move(scene), std::move(attribute), std::move(slot),
                                                            message);
  return c->initialize() ? c : nullptr;
}

BraketNotationWithoutLeftPart::BraketNotationWithoutLeftPart(std::shared_ptr<TypesetScene> scene,
                                                             TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
                                                             const EquationModel::BraketNotation&)
    : BraketHalf(std::move(scene), std::move(attribute), std::move(slot), kBar, kRightAngle) {}

std::shared_ptr<BraketNotationWithoutLeftPart> BraketNotationWithoutLeftPart::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
    const EquationModel::BraketNotation& message) {
  auto c = std::make_shared<BraketNotationWithoutLeftPart>(std::move(scene), std::move(attribute), std::move(slot),
                                                           message);
  return c->initialize() ? c : nullptr;
}

}  // namespace EquationConstruct

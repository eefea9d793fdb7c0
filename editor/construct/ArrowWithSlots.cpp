/*
 * Sizes and paints math constructs made of a stretched arrow, or a pair of arrows, with a slot
 * above, below or on both sides. Each construct holds one shape object, built from the message's
 * arrow type, that keeps the glyph runs and point size of the last layout. In updateLayout the
 * shape first stretches its runs over the slot width, then placeArrowSlots turns run extents and
 * slot sizes into the construct's metrics and the slots' positions. Drawing only reads those
 * results, so a layout has to come before it. Vertical positions count down from the construct's
 * top edge, and the baseline lies at its ascent.
 */
#include "editor/construct/ArrowWithSlots.h"

#include <algorithm>

#include "editor/construct/Accent.h"
#include "editor/construct/CreateInitialized.h"
#include "editor/construct/StackedSlotMoves.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "proto/ConstructValues.h"

namespace EquationConstruct {

namespace {

// Spacing entries: the gap under an up slot, twice the drop of a bottom slot.
constexpr size_t kUpGapEntry = 9;
constexpr size_t kDropEntry = 10;

constexpr char32_t kLeftArrow = 0x2190;
constexpr char32_t kRightArrow = 0x2192;
constexpr char32_t kLeftRightArrow = 0x2194;
// In a harpoon pair the upper arrow has its barb on top and the lower one has it underneath, so
// each barb faces away from the other arrow.
constexpr char32_t kRightHarpoon = 0x21C0;
constexpr char32_t kLeftHarpoon = 0x21BD;

// Maps the message's value to the shape's own code, which the view state later writes as a byte.
// Right is the fallback: whatever singleArrowTypeOf yields besides the two named cases becomes 1
// and is then saved as a right arrow.
int32_t singleArrowTypeFromModel(int value) {
  switch (NativeData::singleArrowTypeOf(value)) {
    case EquationModel::SingleArrowTypeLeft:
      return 0;
    case EquationModel::SingleArrowTypeLeftAndRight:
      return 2;
    default:
      return 1;
  }
}

// Same scheme for a pair, with two long arrows as the fallback. The code decides which run gets
// the smaller margin in upperLength and lowerLength.
int32_t pairKindFromModel(int value) {
  switch (NativeData::doubleArrowTypeOf(value)) {
    case EquationModel::DoubleArrowTypeLargeOverSmall:
      return 0;
    case EquationModel::DoubleArrowTypeSmallOverLarge:
      return 1;
    default:
      return 2;
  }
}

// With two slots the arrow is stretched once, over the wider one, and placeArrowSlots centres the
// narrower one. Widths 20 and 34 give 34.
double widerSlot(const SubPhrase& up, const SubPhrase& bottom) { return std::max(up.width, bottom.width); }

}  // namespace

// Reads each slot's size and changes only its x and y. The arrow runs must be laid out already,
// since width, top and hang are derived from them. `top` counts only when there is no up slot.
void placeArrowSlots(View& c, const TypesetScene& scene, double width, double top, double hang,
                     std::optional<double> upOnlyAscent, SubPhrase* up, SubPhrase* bottom) {
  // Both entries are read on every call, even for the slot a construct lacks, so the spacing table
  // must hold at least eleven values.
  const double g9 = scene.typography.spacings[kUpGapEntry];
  const double g10 = scene.typography.spacings[kDropEntry];
  c.width = width;
  if (up) {
    // The caller's ascent counts only when there is no bottom slot. Otherwise the slot's full
    // height plus the gap is stacked on the baseline: ascent 8, descent 2 and a gap of 3 give 13,
    // which leaves the slot's lower edge 3 above the baseline.
    c.ascent = (upOnlyAscent && !bottom) ? *upOnlyAscent : up->ascent + up->descent + g9;
    // Half the spare width goes on each side: a slot 30 wide in a construct 54 wide starts at 12.
    up->x = (width - up->width) * 0.5;
    up->y = 0;
  } else {
    c.ascent = top;
  }
  if (!bottom) {
    c.descent = hang;
    return;
  }
  // Distance from the construct's baseline down to the slot's baseline. The second term keeps the
  // slot's top from rising above the arrow's lowest point. With g10 = 20, a slot ascent of 7 and a
  // hang of 2 the drop is max(10, 9) = 10; with a hang of 5 it is 12, and the slot's top meets the
  // arrow's lower edge.
  const double drop = std::max(g10 * 0.5, bottom->ascent + hang);
  c.descent = drop + bottom->descent;
  bottom->x = (width - bottom->width) * 0.5;
  // Needs the final ascent and descent, so it comes last. The slot's lower edge lands on the
  // construct's lower edge: for ascent 13, drop 10 and a slot of 7 plus 3, y is 13 + 13 - 10 = 16,
  // and the slot's baseline falls at 23, which is 10 below the construct's.
  bottom->y = c.ascent + c.descent - (bottom->ascent + bottom->descent);
}

// Single arrows ----------------------------------------------------------

SingleArrowShape::SingleArrowShape(int messageType) : arrowType(singleArrowTypeFromModel(messageType)) {}

char32_t SingleArrowShape::glyphCharacter() const {
  return arrowType == 0 ? kLeftArrow : arrowType == 2 ? kLeftRightArrow : kRightArrow;
}

// Inverse of singleArrowTypeFromModel, used when the construct is written back to the document.
EquationModel::SingleArrowType SingleArrowShape::modelType() const {
  return arrowType == 0   ? EquationModel::SingleArrowTypeLeft
         : arrowType == 2 ? EquationModel::SingleArrowTypeLeftAndRight
                          : EquationModel::SingleArrowTypeRight;
}

// The size is stored as well as used, because width, draw and writeViewState read it later. The
// run is asked to cover the slot plus one point size at either end: a slot 30 wide at size 12 asks
// for 54. On false, updateLayout returns without touching the construct's metrics.
bool SingleArrowShape::layout(const TypesetScene& scene, const View& owner, double w, float size) {
  pointSize = size;
  return stretchOverWidth(scene, owner, 0, glyphRun, glyphCharacter(), w + 2.0 * size, size);
}

// The run may come out wider than the length asked for, and then the run decides: a request of 54
// and a run of 57 give 57. Uses the size and run left by layout, so it is meaningful only
// afterwards.
double SingleArrowShape::width(double w) const { return std::max(w + 2.0 * pointSize, glyphRun.width); }

void SingleArrowShape::draw(Graphics& graphics, const View& c) const {
  // Without a scene nothing is painted. The run starts at the left edge and sits on the baseline.
  if (auto s = c.scene())
    drawHorizontalRun(graphics, *s, c, glyphRun, pointSize, c.color(), 0, c.ascent);
}

// Double arrows ----------------------------------------------------------

DoubleArrowShape::DoubleArrowShape(int messageType, bool harpoon_)
    : harpoon(harpoon_), pairKind(pairKindFromModel(messageType)) {}

EquationModel::DoubleArrowType DoubleArrowShape::modelType() const {
  return pairKind == 0   ? EquationModel::DoubleArrowTypeLargeOverSmall
         : pairKind == 1 ? EquationModel::DoubleArrowTypeSmallOverLarge
                         : EquationModel::DoubleArrowTypeNormal;
}

// At size 12 over a slot 30 wide, kind 1 gives 42 here and 54 for the lower arrow.
double DoubleArrowShape::upperLength(double w) const { return w + (pairKind == 1 ? pointSize : 2.0 * pointSize); }

// The mirror case: kind 0 shortens the lower arrow. No kind shortens both, so the longer request
// is w + 2 * pointSize whatever the kind.
double DoubleArrowShape::lowerLength(double w) const { return w + (pairKind == 0 ? pointSize : 2.0 * pointSize); }

// pointSize has to be set first, since upperLength and lowerLength compute from it in the return
// expression. A failure on the upper run skips the lower one.
bool DoubleArrowShape::layout(const TypesetScene& scene, const View& owner, double w, float size) {
  pointSize = size;
  return stretchOverWidth(scene, owner, 0, upperRun, harpoon ? kRightHarpoon : kRightArrow, upperLength(w), size) &&
         stretchOverWidth(scene, owner, 1, lowerRun, harpoon ? kLeftHarpoon : kLeftArrow, lowerLength(w), size);
}

// Takes in both requested lengths and both actual runs, so neither arrow sticks out at the sides
// when draw centres it.
double DoubleArrowShape::width(double w) const {
  return std::max({upperLength(w), lowerLength(w), upperRun.width, lowerRun.width});
}

// The lower run's reach above its baseline less the upper run's reach below its own, stopping at
// zero: 6 and 1 give 5, while 4 and 7 give 0. The updateLayout methods add the same figure to the
// hang, which keeps the descent in step with where draw puts the lower arrow.
double DoubleArrowShape::lowerOffset() const {
  return runTop(lowerRun) - std::min(runTop(lowerRun), runBottom(upperRun));
}

void DoubleArrowShape::draw(Graphics& graphics, const View& c, bool slotAboveOnly) const {
  auto s = c.scene();
  if (!s)
    return;
  // Each run is centred by its own width, so a short arrow sits midway along the long one: 42 in
  // 54 starts at 6.
  const double upperX = (c.width - upperRun.width) * 0.5;
  const double lowerX = (c.width - lowerRun.width) * 0.5;
  if (slotAboveOnly) {
    // Lifted by its reach below the baseline, so that its lower edge touches the baseline. The
    // ascent from DoubleArrowWithUpSlot::updateLayout includes the same runBottom.
    drawHorizontalRun(graphics, *s, c, upperRun, pointSize, c.color(), upperX, c.ascent - runBottom(upperRun));
    // With an up slot alone the descent is runBottom(lowerRun) + lowerOffset(), so this works out
    // at c.ascent + lowerOffset(), the same height as in the other branch. Only the upper arrow
    // differs between the two.
    drawHorizontalRun(graphics, *s, c, lowerRun, pointSize, c.color(), lowerX,
                      c.ascent + c.descent - runBottom(lowerRun));
    return;
  }
  drawHorizontalRun(graphics, *s, c, upperRun, pointSize, c.color(), upperX, c.ascent);
  drawHorizontalRun(graphics, *s, c, lowerRun, pointSize, c.color(), lowerX, c.ascent + lowerOffset());
}

// SingleArrowWithUpSlot ---------------------------------------------------

SingleArrowWithUpSlot::SingleArrowWithUpSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                             std::shared_ptr<SubPhrase> slot,
                                             const EquationModel::SingleArrowWithUpSlot& m)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)), arrow(m.arrowtype()) {}

SingleArrowWithUpSlot::~SingleArrowWithUpSlot() = default;

std::shared_ptr<SingleArrowWithUpSlot> SingleArrowWithUpSlot::create(std::shared_ptr<TypesetScene> scene,
                                                                     TextAttribute attribute,
                                                                     std::shared_ptr<SubPhrase> slot,
                                                                     const EquationModel::SingleArrowWithUpSlot& m) {
  return createInitialized<SingleArrowWithUpSlot>(std::move(scene), std::move(attribute), std::move(slot), m);
}

bool SingleArrowWithUpSlot::initialize() { return initializeUnaryAndLayOut(*this); }

// The null checks stand first in the condition because the layout call dereferences both scene and
// slot. On any early return the previous width, ascent and descent stay in place.
void SingleArrowWithUpSlot::updateLayout() {
  auto s = scene();
  if (!s || !slot || !arrow.layout(*s, *this, slot->width, constructPointSize(*this, *s, *slot)))
    return;
  // nullopt selects slot height plus gap for the ascent, so the arrow's own top has no effect
  // here.
  placeArrowSlots(*this, *s, arrow.width(slot->width), runTop(arrow.glyphRun), runBottom(arrow.glyphRun),
                  std::nullopt, slot.get(), nullptr);
}

// Paints just the arrow; the slot is not drawn here and the flag is ignored.
void SingleArrowWithUpSlot::draw(Graphics& graphics, bool) { arrow.draw(graphics, *this); }

// SingleArrowWithBottomSlot -----------------------------------------------

SingleArrowWithBottomSlot::SingleArrowWithBottomSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                     std::shared_ptr<SubPhrase> slot,
                                                     const EquationModel::SingleArrowWithBottomSlot& m)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)), arrow(m.arrowtype()) {}

SingleArrowWithBottomSlot::~SingleArrowWithBottomSlot() = default;

std::shared_ptr<SingleArrowWithBottomSlot> SingleArrowWithBottomSlot::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
    const EquationModel::SingleArrowWithBottomSlot& m) {
  return createInitialized<SingleArrowWithBottomSlot>(std::move(scene), std::move(attribute), std::move(slot), m);
}

bool SingleArrowWithBottomSlot::initialize() { return initializeUnaryAndLayOut(*this); }

void SingleArrowWithBottomSlot::updateLayout() {
  auto s = scene();
  if (!s || !slot || !arrow.layout(*s, *this, slot->width, constructPointSize(*this, *s, *slot)))
    return;
  // With the slot below, the ascent is the arrow's runTop and the slot adds only to the descent.
  placeArrowSlots(*this, *s, arrow.width(slot->width), runTop(arrow.glyphRun), runBottom(arrow.glyphRun),
                  std::nullopt, nullptr, slot.get());
}

void SingleArrowWithBottomSlot::draw(Graphics& graphics, bool) { arrow.draw(graphics, *this); }

// SingleArrowWithUpAndBottomSlot ------------------------------------------

SingleArrowWithUpAndBottomSlot::SingleArrowWithUpAndBottomSlot(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> upSlot,
    std::shared_ptr<SubPhrase> bottomSlot, const EquationModel::SingleArrowWithUpAndBottomSlot& m)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(upSlot), std::move(bottomSlot)),
      arrow(m.arrowtype()) {}

SingleArrowWithUpAndBottomSlot::~SingleArrowWithUpAndBottomSlot() = default;

std::shared_ptr<SingleArrowWithUpAndBottomSlot> SingleArrowWithUpAndBottomSlot::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> upSlot,
    std::shared_ptr<SubPhrase> bottomSlot, const EquationModel::SingleArrowWithUpAndBottomSlot& m) {
  return createInitialized<SingleArrowWithUpAndBottomSlot>(std::move(scene), std::move(attribute),
                                                           std::move(upSlot), std::move(bottomSlot), m);
}

// Layout runs only once the base class has succeeded. updateLayout reports nothing back, so a font
// that lacks the arrow does not make this return false.
bool SingleArrowWithUpAndBottomSlot::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

void SingleArrowWithUpAndBottomSlot::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const double w = widerSlot(*first, *second);
  // The point size is worked out from the upper slot, even when the lower one is wider and sets
  // the length.
  if (!arrow.layout(*s, *this, w, constructPointSize(*this, *s, *first)))
    return;
  placeArrowSlots(*this, *s, arrow.width(w), runTop(arrow.glyphRun), runBottom(arrow.glyphRun), std::nullopt,
                  first.get(), second.get());
}

void SingleArrowWithUpAndBottomSlot::draw(Graphics& graphics, bool) { arrow.draw(graphics, *this); }

// Of the arrow constructs, only the kinds with two slots override these moves, and single and
// double arrows share the same helpers.
std::shared_ptr<View> SingleArrowWithUpAndBottomSlot::positionAboveSlot(const View& slot, double x) {
  return stackedPositionAboveSlot(*this, slot, x);
}

std::shared_ptr<View> SingleArrowWithUpAndBottomSlot::positionBelowSlot(const View& slot, double x) {
  return stackedPositionBelowSlot(*this, slot, x);
}

// DoubleArrowWithUpSlot ---------------------------------------------------

DoubleArrowWithUpSlot::DoubleArrowWithUpSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                             std::shared_ptr<SubPhrase> slot,
                                             const EquationModel::DoubleArrowWithUpSlot& m)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)), arrows(m.arrowtype(), m.harpoon()) {}

DoubleArrowWithUpSlot::~DoubleArrowWithUpSlot() = default;

std::shared_ptr<DoubleArrowWithUpSlot> DoubleArrowWithUpSlot::create(std::shared_ptr<TypesetScene> scene,
                                                                     TextAttribute attribute,
                                                                     std::shared_ptr<SubPhrase> slot,
                                                                     const EquationModel::DoubleArrowWithUpSlot& m) {
  return createInitialized<DoubleArrowWithUpSlot>(std::move(scene), std::move(attribute), std::move(slot), m);
}

bool DoubleArrowWithUpSlot::initialize() { return initializeUnaryAndLayOut(*this); }

// The slot rests on the upper arrow, which rests on the baseline; the lower
// arrow hangs below it.
void DoubleArrowWithUpSlot::updateLayout() {
  auto s = scene();
  if (!s || !slot || !arrows.layout(*s, *this, slot->width, constructPointSize(*this, *s, *slot)))
    return;
  const GlyphRun& upper = arrows.upperRun;
  // Measured down from the slot's top: slot ascent, then the distance to the upper arrow's
  // baseline, then that arrow's reach below it. A slot of 8 and 2 with runTop 5 and runBottom 1
  // gives 5 + 8 + 1 = 14. The max keeps the arrow's baseline from rising above the slot's lower
  // edge when the slot's descent is the larger figure.
  const double upAscent = std::max(slot->descent, runTop(upper)) + slot->ascent + runBottom(upper);
  placeArrowSlots(*this, *s, arrows.width(slot->width), runTop(upper),
                  runBottom(arrows.lowerRun) + arrows.lowerOffset(), upAscent, slot.get(), nullptr);
}

// The true must go together with upAscent above: with false the upper arrow would be off by its
// runBottom.
void DoubleArrowWithUpSlot::draw(Graphics& graphics, bool) { arrows.draw(graphics, *this, true); }

// DoubleArrowWithBottomSlot -----------------------------------------------

DoubleArrowWithBottomSlot::DoubleArrowWithBottomSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                     std::shared_ptr<SubPhrase> slot,
                                                     const EquationModel::DoubleArrowWithBottomSlot& m)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)), arrows(m.arrowtype(), m.harpoon()) {}

DoubleArrowWithBottomSlot::~DoubleArrowWithBottomSlot() = default;

std::shared_ptr<DoubleArrowWithBottomSlot> DoubleArrowWithBottomSlot::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
    const EquationModel::DoubleArrowWithBottomSlot& m) {
  return createInitialized<DoubleArrowWithBottomSlot>(std::move(scene), std::move(attribute), std::move(slot), m);
}

bool DoubleArrowWithBottomSlot::initialize() { return initializeUnaryAndLayOut(*this); }

void DoubleArrowWithBottomSlot::updateLayout() {
  auto s = scene();
  if (!s || !slot || !arrows.layout(*s, *this, slot->width, constructPointSize(*this, *s, *slot)))
    return;
  // The upper arrow's baseline is the construct's baseline here. The slot has to clear the lower
  // arrow, whose lower edge lies lowerOffset() plus its runBottom down: 5 + 1 makes a hang of 6.
  placeArrowSlots(*this, *s, arrows.width(slot->width), runTop(arrows.upperRun),
                  runBottom(arrows.lowerRun) + arrows.lowerOffset(), std::nullopt, nullptr, slot.get());
}

void DoubleArrowWithBottomSlot::draw(Graphics& graphics, bool) { arrows.draw(graphics, *this, false); }

// DoubleArrowWithUpAndBottomSlot ------------------------------------------

DoubleArrowWithUpAndBottomSlot::DoubleArrowWithUpAndBottomSlot(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> upSlot,
    std::shared_ptr<SubPhrase> bottomSlot, const EquationModel::DoubleArrowWithUpAndBottomSlot& m)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(upSlot), std::move(bottomSlot)),
      arrows(m.arrowtype(), m.harpoon()) {}

DoubleArrowWithUpAndBottomSlot::~DoubleArrowWithUpAndBottomSlot() = default;

std::shared_ptr<DoubleArrowWithUpAndBottomSlot> DoubleArrowWithUpAndBottomSlot::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> upSlot,
    std::shared_ptr<SubPhrase> bottomSlot, const EquationModel::DoubleArrowWithUpAndBottomSlot& m) {
  return createInitialized<DoubleArrowWithUpAndBottomSlot>(std::move(scene), std::move(attribute),
                                                           std::move(upSlot), std::move(bottomSlot), m);
}

bool DoubleArrowWithUpAndBottomSlot::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

void DoubleArrowWithUpAndBottomSlot::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const double w = widerSlot(*first, *second);
  if (!arrows.layout(*s, *this, w, constructPointSize(*this, *s, *first)))
    return;
  // The up slot gets the plain gap above the baseline; an ascent passed here would be ignored
  // anyway, because there is a bottom slot.
  placeArrowSlots(*this, *s, arrows.width(w), runTop(arrows.upperRun),
                  runBottom(arrows.lowerRun) + arrows.lowerOffset(), std::nullopt, first.get(), second.get());
}

void DoubleArrowWithUpAndBottomSlot::draw(Graphics& graphics, bool) { arrows.draw(graphics, *this, false); }

std::shared_ptr<View> DoubleArrowWithUpAndBottomSlot::positionAboveSlot(const View& slot, double x) {
  return stackedPositionAboveSlot(*this, slot, x);
}

std::shared_ptr<View> DoubleArrowWithUpAndBottomSlot::positionBelowSlot(const View& slot, double x) {
  return stackedPositionBelowSlot(*this, slot, x);
}

}  // namespace EquationConstruct

/*
 * Lays out and draws decorations around a single slot: rules above or below it, a brace beneath
 * it, a stretched arrow, strike-out lines and a frame. In each construct updateLayout measures the
 * slot, reserves room for the decoration, stores what drawing needs and places the slot; draw then
 * uses the stored geometry, so it depends on an earlier layout. Distances come from the document's
 * spacing entries and, for the brace and the strike-out, also from the font's MATH constants.
 * Coordinates start at the construct's top left with y growing downward, and the baseline lies at
 * y = ascent.
 */
#include "editor/construct/SlotDecorations.h"

#include <algorithm>

#include "editor/construct/Accent.h"
#include "editor/construct/CreateInitialized.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/GlyphRun.h"
#include "editor/view/Graphics.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// Spacing entries of the document.
constexpr int kRuleThicknessEntry = 12;
// Shared by three constructs: the space between slot and arrow, the margin around a diagonal
// strike-out and the space inside a frame. A change to this entry moves all three.
constexpr int kInnerGapEntry = 19;
constexpr int kRuleGapEntry = 23;
constexpr int kFrameStrokeEntry = 25;
constexpr int kStrikeStrokeEntry = 26;

// OpenType MATH constants.
constexpr uint8_t kAxisHeight = 5;
constexpr uint8_t kUnderbarVerticalGap = 46;
constexpr uint8_t kUnderbarExtraDescender = 48;

double spacing(const TypesetScene& scene, int entry) { return scene.typography.spacings[size_t(entry)]; }

// Needs the final width and ascent of the construct, so it comes last in each layout, and the
// caller must have checked the slot. With width 30 around a slot of 20, x is 5; with ascent 12
// over a slot ascent of 9, y is 3, which puts the slot's baseline on the construct's.
void placeSlotCentred(UnaryConstruct& c) {
  c.slot->x = (c.width - c.slot->width) * 0.5;
  c.slot->y = c.ascent - c.slot->ascent;
}

}  // namespace

// Rules ------------------------------------------------------------------

RuledSlot::RuledSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
                     bool doubleLine_)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)), doubleLine(doubleLine_) {}

bool RuledSlot::initialize() { return initializeUnaryAndLayOut(*this); }

// Refreshes the measures both rule layouts share and returns the number of rules, which they use
// as a factor. Scene and slot are dereferenced unchecked, so callers test them first.
int RuledSlot::layoutInputs() {
  auto s = scene();
  pointSize = constructPointSize(*this, *s, *slot);
  thickness = float(spacing(*s, kRuleThicknessEntry));
  gap = float(spacing(*s, kRuleGapEntry));
  return doubleLine ? 2 : 1;
}

void OverLine::updateLayout() {
  if (!scene() || !slot)
    return;
  const int n = layoutInputs();
  width = slot->width;
  // Each rule takes its thickness plus one gap below it. With gap 2, thickness 1, two rules and a
  // slot ascent of 10, the ascent is 16: the rules are centred at 0.5 and 3.5, and the slot starts
  // at 6, again 2 below the second rule.
  ascent = (gap + thickness) * n + slot->ascent;
  descent = slot->descent;
  firstRuleY = thickness * 0.5f;
  placeSlotCentred(*this);
}

void UnderLine::updateLayout() {
  if (!scene() || !slot)
    return;
  const int n = layoutInputs();
  width = slot->width;
  ascent = slot->ascent;
  descent = (thickness + gap) * n + slot->descent;
  // Half a thickness below the gap under the slot, because a line is centred on its y. With slot
  // ascent 10, descent 3, gap 2 and thickness 1 this is 15.5; a second rule at 18.5 ends at 19,
  // exactly ascent plus descent.
  firstRuleY = float(slot->descent + slot->ascent + gap + thickness * 0.5);
  placeSlotCentred(*this);
}

void RuledSlot::draw(Graphics& graphics, bool) {
  if (!scene())
    return;
  graphics.setColor(color());
  graphics.setStrokeWidth(thickness);
  // The same loop serves both kinds: only firstRuleY differs, and the step down to a second rule
  // is one gap plus one thickness.
  double y = firstRuleY;
  for (int i = 0; i < (doubleLine ? 2 : 1); ++i, y += gap + thickness)
    graphics.drawLine(Line{0, y, width, y});
}

// Under-brace --------------------------------------------------------------

UnderBrace::UnderBrace(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)),
      glyphRun(std::make_unique<GlyphRun>()) {}

// Defined here because destroying the unique_ptr needs the complete GlyphRun type, which this file
// includes.
UnderBrace::~UnderBrace() = default;

std::shared_ptr<UnderBrace> UnderBrace::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                               std::shared_ptr<SubPhrase> slot) {
  return createInitialized<UnderBrace>(std::move(scene), std::move(attribute), std::move(slot));
}

bool UnderBrace::initialize() { return initializeUnaryAndLayOut(*this); }

void UnderBrace::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  attachmentX = accentAttachmentX(*this);
  pointSize = constructPointSize(*this, *s, *slot);
  // If no run can be made, width, ascent and descent keep their earlier values, although
  // attachmentX and pointSize are already updated.
  if (!stretchOverWidth(*s, *this, 0, *glyphRun, braceChar, slot->width, pointSize))
    return;
  const GlyphRun& run = *glyphRun;
  width = std::max(slot->width, run.width);
  ascent = slot->ascent;
  const double u = scaledMathConstant(*s, kUnderbarVerticalGap, pointSize);
  const double e = scaledMathConstant(*s, kUnderbarExtraDescender, pointSize);
  descent = slot->descent + u + run.ascent + run.descent + e;
  // The slot's bottom, then the gap u, then the run's ascent lead down to the baseline, corrected
  // by the run's shift. With ascent 10, slot descent 3, u = 1, run ascent 2 and shift 0.5 it is
  // 15.5. The extra space e lies below the brace and so enters only the descent.
  braceBaselineY = float(ascent + slot->descent + u + run.ascent - run.shift);
  placeSlotCentred(*this);
}

void UnderBrace::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s || !slot)
    return;
  const GlyphRun& run = *glyphRun;
  double originX = 0;
  // A run of at most one glyph is placed so that the middle of its ink falls on the slot's
  // attachment point; a longer run starts at the left edge. With attachmentX 10, slot x 2 and ink
  // from 1 to 7, originX is 12 - 3 - 1 = 8, and the ink covers 9 to 15, centred on 12.
  if (run.count <= 1) {
    const auto [left, right] = firstGlyphInk(*s, run, pointSize);
    originX = attachmentX + slot->x - (right - left) * 0.5 - left;
  }
  drawHorizontalRun(graphics, *s, *this, run, pointSize, color(), originX, braceBaselineY);
}

// Vector -----------------------------------------------------------------

Vector::Vector(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
               const EquationModel::Vector& m)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)),
      arrowUnderSlot(m.arrowunderslot()),
      harpoon(m.harpoon()),
      hasLeftArrow(m.hasleftarrow()),
      hasRightArrow(m.hasrightarrow()),
      glyphRun(std::make_unique<GlyphRun>()) {}

Vector::~Vector() = default;

std::shared_ptr<Vector> Vector::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                       std::shared_ptr<SubPhrase> slot, const EquationModel::Vector& message) {
  return createInitialized<Vector>(std::move(scene), std::move(attribute), std::move(slot), message);
}

bool Vector::initialize() { return initializeUnaryAndLayOut(*this); }

// Two heads take precedence and ignore harpoon; with neither head set, the result points right. A
// harpoon's barb points away from the slot: downward when the arrow is under it, upward when it is
// above.
uint32_t Vector::arrowCharacter() const {
  if (hasLeftArrow && hasRightArrow)
    return 0x2194;
  if (hasLeftArrow)
    return harpoon ? (arrowUnderSlot ? 0x21BD : 0x21BC) : 0x2190;
  return harpoon ? (arrowUnderSlot ? 0x21C1 : 0x21C0) : 0x2192;
}

void Vector::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  pointSize = constructPointSize(*this, *s, *slot);
  const double gap = spacing(*s, kInnerGapEntry);
  if (!stretchOverWidth(*s, *this, 0, *glyphRun, arrowCharacter(), slot->width, pointSize))
    return;
  const GlyphRun& run = *glyphRun;
  width = std::max(slot->width, run.width);
  // The arrow's height and the gap are added only on the side where it stands, so the slot's own
  // baseline remains the construct's baseline either way.
  if (arrowUnderSlot) {
    ascent = slot->ascent;
    descent = slot->descent + gap + run.ascent + run.descent;
  } else {
    ascent = slot->ascent + gap + run.ascent + run.descent;
    descent = slot->descent;
  }
  placeSlotCentred(*this);
}

void Vector::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s || !slot)
    return;
  const GlyphRun& run = *glyphRun;
  // Under the slot the baseline is found from the construct's bottom edge, above it from the top
  // edge. With a total height of 17, run descent 1 and shift 0.5, an arrow below gets y = 15.5.
  const double y = arrowUnderSlot ? (ascent + descent) - (run.shift + run.descent) : run.ascent - run.shift;
  drawHorizontalRun(graphics, *s, *this, run, pointSize, color(), 0, y);
}

// Strike-outs --------------------------------------------------------------

OverstrikeCrossOut::OverstrikeCrossOut(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                       std::shared_ptr<SubPhrase> slot, const EquationModel::OverstrikeCrossOut& m)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)),
      horizontal(m.horizontal()),
      slashUp(m.slashup()),
      slashDown(m.slashdown()) {}

std::shared_ptr<OverstrikeCrossOut> OverstrikeCrossOut::create(std::shared_ptr<TypesetScene> scene,
                                                               TextAttribute attribute,
                                                               std::shared_ptr<SubPhrase> slot,
                                                               const EquationModel::OverstrikeCrossOut& message) {
  return createInitialized<OverstrikeCrossOut>(std::move(scene), std::move(attribute), std::move(slot), message);
}

bool OverstrikeCrossOut::initialize() { return initializeUnaryAndLayOut(*this); }

void OverstrikeCrossOut::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  pointSize = constructPointSize(*this, *s, *slot);
  const double a = spacing(*s, kInnerGapEntry);
  const double axis = scaledMathConstant(*s, kAxisHeight, pointSize);
  // A horizontal strike stays within the slot's own box and takes no extra room; the diagonals get
  // a margin a on all four sides, so that they run past the slot's corners.
  if (horizontal) {
    width = slot->width;
    ascent = slot->ascent;
    descent = slot->descent;
    strikeY = slot->ascent - axis;
  } else {
    width = slot->width + 2 * a;
    ascent = slot->ascent + a;
    descent = slot->descent + a;
    strikeY = ascent - axis;
  }
  placeSlotCentred(*this);
}

void OverstrikeCrossOut::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s)
    return;
  graphics.setColor(color());
  graphics.setStrokeWidth(float(spacing(*s, kStrikeStrokeEntry)));
  const double h = ascent + descent;
  // horizontal wins over both slashes, and with no flag set nothing is drawn. Since y grows
  // downward, the upward slash starts at the bottom left, (0, h), and ends at (width, 0).
  if (horizontal) {
    graphics.drawLine(Line{0, strikeY, width, strikeY});
  } else if (slashUp && slashDown) {
    graphics.drawLine(Line{0, 0, width, h});
    graphics.drawLine(Line{0, h, width, 0});
  } else if (slashUp) {
    graphics.drawLine(Line{0, h, width, 0});
  } else if (slashDown) {
    graphics.drawLine(Line{0, 0, width, h});
  }
}

// Box --------------------------------------------------------------------

Box::Box(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
         const EquationModel::Box& m)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)),
      useRoundCorner(m.useroundcorner()),
      hasLeftSide(m.hasleftside()),
      hasRightSide(m.hasrightside()),
      hasTopSide(m.hastopside()),
      hasBottomSide(m.hasbottomside()) {}

std::shared_ptr<Box> Box::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                 std::shared_ptr<SubPhrase> slot, const EquationModel::Box& message) {
  return createInitialized<Box>(std::move(scene), std::move(attribute), std::move(slot), message);
}

bool Box::initialize() { return initializeUnaryAndLayOut(*this); }

void Box::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  pointSize = constructPointSize(*this, *s, *slot);
  // Room for the stroke outside and the inner gap inside, kept on all four sides even where a side
  // is not drawn. With gap 4 and stroke 2 the margin is 6, so a slot 20 wide gives a box 32 wide.
  const double margin = spacing(*s, kInnerGapEntry) + spacing(*s, kFrameStrokeEntry);
  width = slot->width + 2 * margin;
  ascent = slot->ascent + margin;
  descent = slot->descent + margin;
  placeSlotCentred(*this);
}

void Box::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s)
    return;
  // Read afresh when drawing, while the margin was fixed by the layout, so a changed entry needs a
  // new layout before the next drawing.
  const double c = spacing(*s, kFrameStrokeEntry);
  graphics.setColor(color());
  graphics.setStrokeWidth(float(c));
  // Lines are inset by half their thickness so that the stroke stays inside the box: a stroke of 2
  // drawn at y = 1 covers 0 to 2.
  const double half = c * 0.5;
  const double h = ascent + descent;
  if (hasTopSide)
    graphics.drawLine(Line{0, half, width, half});
  if (hasRightSide)
    graphics.drawLine(Line{width - half, 0, width - half, h});
  if (hasBottomSide)
    graphics.drawLine(Line{0, h - half, width, h - half});
  if (hasLeftSide)
    graphics.drawLine(Line{half, 0, half, h});
}

}  // namespace EquationConstruct

/*
 * Measures, strokes and serializes the long-division sign, in a form with only a dividend and one
 * with a quotient above it. longDivisionFromModel picks the form, fromModel builds the slot views
 * and hands them to create, and updateLayout turns slot sizes and document spacings into a box and
 * slot positions. Drawing and view-state records reuse the numbers that layout stored, so it has
 * to run again after a slot changes size. Both forms are saved as the same message type and differ
 * in whether smallslot is set.
 */
#include "editor/construct/LongDivision.h"

#include <algorithm>

#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/CreateInitialized.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/Graphics.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Canvas.h"
#include "gfx/Paint.h"
#include "gfx/Path.h"

namespace EquationConstruct {

namespace {

// Spacing entries of the document.
constexpr int kBarGapEntry = 20;
constexpr int kBracketGapEntry = 21;
constexpr int kRuleEntry = 28;
// The bracket's horizontal extent, whatever the size.
constexpr double kBracketExtent = 3;

double spacing(const TypesetScene& scene, int entry) { return scene.typography.spacings[size_t(entry)]; }

// The bar from (0, barY) across, and the bracket from y0 down to the bottom.
void drawSign(Graphics& graphics, const View& c, double thickness, double bulge, double barY, double y0) {
  graphics.setStrokeWidth(float(thickness));
  graphics.setColor(c.color());
  graphics.drawLine(Line{0, barY, c.width, barY});
  // The bar above goes through graphics; the bracket needs the canvas itself, so without one only
  // the bar is drawn.
  gfx::Canvas* canvas = graphics.canvas();
  if (!canvas)
    return;
  const TextColor color = c.color();
  gfx::Paint paint;
  paint.setAntiAlias(true);
  paint.setStyle(gfx::PaintStyle::Stroke);
  paint.setStrokeWidth(float(thickness));
  paint.setColor(0xFF000000u | uint32_t(color.red()) << 16 | uint32_t(color.green()) << 8 | uint32_t(color.blue()));
  const double h = c.ascent + c.descent;
  gfx::Path path;
  path.moveTo(0, float(y0));
  // The control point sits at bulge, but a quadratic curve gets only halfway there: with both ends
  // at x 0 and bulge 3, the middle of the bracket is at x 1.5.
  path.quadTo(float(bulge), float((y0 + h) / 2), 0, float(h));
  canvas->drawPath(path, paint);
}

}  // namespace

LongDivision::LongDivision(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                           std::shared_ptr<SubPhrase> dividend, const EquationModel::LongDivision&)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(dividend)) {}

std::shared_ptr<LongDivision> LongDivision::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                   std::shared_ptr<SubPhrase> dividend,
                                                   const EquationModel::LongDivision& message) {
  return createInitialized<LongDivision>(std::move(scene), std::move(attribute), std::move(dividend), message);
}

bool LongDivision::initialize() { return initializeUnaryAndLayOut(*this); }

// Positions run down and right from the construct's top left corner. A missing scene or slot
// leaves the previous layout as it was.
void LongDivision::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  pointSize = constructPointSize(*this, *s, *slot);
  ruleThickness = spacing(*s, kRuleEntry);
  bulge = kBracketExtent;
  const double gap = spacing(*s, kBarGapEntry);
  // With a bracket gap of 2 and a dividend 20 wide, width is 2 + 3 + 20 = 25 and the dividend
  // starts at x 5.
  width = spacing(*s, kBracketGapEntry) + kBracketExtent + slot->width;
  // Rule 1, gap 2 and a slot ascent of 10 give ascent 13 and slot y 3, which is the bar plus its
  // gap. The same gap is added below the dividend.
  ascent = ruleThickness + gap + slot->ascent;
  descent = gap + slot->descent;
  slot->x = width - slot->width;
  slot->y = ascent - slot->ascent;
}

void LongDivision::draw(Graphics& graphics, bool) {
  // A stroke is centered on its line, so half the thickness as barY puts the bar's top edge at y
  // 0; the bracket runs the full height.
  if (scene())
    drawSign(graphics, *this, ruleThickness, bulge, ruleThickness / 2, 0);
}

LongDivisionWithUp::LongDivisionWithUp(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                       std::shared_ptr<SubPhrase> dividend, std::shared_ptr<SubPhrase> quotient,
                                       const EquationModel::LongDivision&)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(dividend), std::move(quotient)) {}

std::shared_ptr<LongDivisionWithUp> LongDivisionWithUp::create(std::shared_ptr<TypesetScene> scene,
                                                               TextAttribute attribute,
                                                               std::shared_ptr<SubPhrase> dividend,
                                                               std::shared_ptr<SubPhrase> quotient,
                                                               const EquationModel::LongDivision& message) {
  return createInitialized<LongDivisionWithUp>(std::move(scene), std::move(attribute), std::move(dividend),
                                               std::move(quotient), message);
}

bool LongDivisionWithUp::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

void LongDivisionWithUp::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const SubPhrase& m = *first;
  const SubPhrase& q = *second;
  pointSize = constructPointSize(*this, *s, m);
  ruleThickness = spacing(*s, kRuleEntry);
  bulge = kBracketExtent;
  const double gap = spacing(*s, kBarGapEntry);
  // The wider slot sets the width and both are aligned to the right edge: gap 4 with a dividend 30
  // wide and a quotient 12 wide gives width 37, dividend x 7 and quotient x 25.
  width = spacing(*s, kBracketGapEntry) + kBracketExtent + std::max(q.width, m.width);
  // From the top: quotient, gap, bar, gap, dividend. A quotient 8 high, gap 2, rule 1 and a
  // dividend ascent of 10 give ascent 23 and dividend y 13.
  ascent = q.descent + q.ascent + gap + ruleThickness + gap + m.ascent;
  descent = gap + m.descent;
  first->x = width - m.width;
  first->y = ascent - m.ascent;
  second->x = width - q.width;
  second->y = 0;
  // The middle of the bar, not its top: with the numbers above 8 + 2 + 0.5 = 10.5, so the stroke
  // covers 10 to 11 and leaves the gap of 2 to the dividend.
  lineY = q.descent + q.ascent + gap + ruleThickness / 2;
}

void LongDivisionWithUp::draw(Graphics& graphics, bool) {
  // Starting the bracket at lineY keeps it beside the dividend and clear of the quotient.
  if (scene())
    drawSign(graphics, *this, ruleThickness, bulge, lineY, lineY);
}

// Moving up from the dividend enters the quotient near x; for any other child the answer is
// firstChild().
std::shared_ptr<View> LongDivisionWithUp::positionAboveSlot(const View& child, double x) {
  if (&child == first.get())
    return second ? std::static_pointer_cast<View>(second->textAtX(x)) : nullptr;
  return firstChild();
}

// The mirror case: down from the quotient enters the dividend, and down from the dividend gives
// nextSibling().
std::shared_ptr<View> LongDivisionWithUp::positionBelowSlot(const View& child, double x) {
  if (&child == second.get())
    return first ? std::static_pointer_cast<View>(first->textAtX(x)) : nullptr;
  return nextSibling();
}

// Native data ------------------------------------------------------------

std::shared_ptr<LongDivision> LongDivision::fromModel(std::shared_ptr<TypesetScene> scene,
                                                      const EquationModel::LongDivision& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto dividend = viewFromModel(scene, attribute, m.mainslot());
  return create(std::move(scene), std::move(attribute), std::move(dividend), m);
}

std::shared_ptr<LongDivisionWithUp> LongDivisionWithUp::fromModel(std::shared_ptr<TypesetScene> scene,
                                                                  const EquationModel::LongDivision& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  // Both slot views are built while scene and attribute are still intact, because create below
  // moves them away. The quotient gets the script form of the same attribute.
  auto dividend = viewFromModel(scene, attribute, m.mainslot());
  auto quotient = viewFromModel(scene, scriptTextAttribute(attribute), m.smallslot());
  return create(std::move(scene), std::move(attribute), std::move(dividend), std::move(quotient), m);
}

std::shared_ptr<Construct> longDivisionFromModel(std::shared_ptr<TypesetScene> scene,
                                                 const EquationModel::LongDivision& m) {
  // Presence decides, not content: a smallslot that is set but empty still makes the form with a
  // quotient.
  if (m.has_smallslot())
    return LongDivisionWithUp::fromModel(std::move(scene), m);
  return LongDivision::fromModel(std::move(scene), m);
}

EquationModel::View& LongDivision::toModel(EquationModel::View& out) {
  EquationModel::LongDivision m;
  if (slot)
    *m.mutable_mainslot() = slot->phraseToModel();
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_LongDivision, m);
}

EquationModel::View& LongDivisionWithUp::toModel(EquationModel::View& out) {
  EquationModel::LongDivision m;
  if (first)
    *m.mutable_mainslot() = first->phraseToModel();
  // A null quotient leaves smallslot unset, and longDivisionFromModel would then read the node
  // back as a plain LongDivision.
  if (second)
    *m.mutable_smallslot() = second->phraseToModel();
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_LongDivision, m);
}

EquationModel::View LongDivision::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& dividend,
                                            const TextAttribute& attribute) {
  EquationModel::LongDivision m;
  *m.mutable_mainslot() = dividend;
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_LongDivision, m);
}

EquationModel::View LongDivisionWithUp::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& dividend,
                                                  const EquationModel::SubPhrase& quotient,
                                                  const TextAttribute& attribute) {
  EquationModel::LongDivision m;
  *m.mutable_mainslot() = dividend;
  *m.mutable_smallslot() = quotient;
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_LongDivision, m);
}

bool LongDivision::viewState(ViewStateWriter& writer) {
  if (!scene())
    return false;
  // pointSize is the one from the last updateLayout, 0 if none has completed.
  writeConstructPrologue(writer, 38, *this, pointSize);
  return writeSlotRecord(writer, slot.get());
}

bool LongDivisionWithUp::viewState(ViewStateWriter& writer) {
  if (!scene())
    return false;
  writeConstructPrologue(writer, 39, *this, pointSize);
  if (!writeSlotRecord(writer, first.get()))
    return false;
  return writeSlotRecord(writer, second.get());
}

}  // namespace EquationConstruct

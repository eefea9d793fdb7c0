// The big operators with an operand slot: the glyph, no limit, a lower limit
// or both, under and over the glyph (sum style) or beside it, and the operand
// after everything.
#include <algorithm>

#include "editor/construct/BigOperator.h"
#include "editor/construct/BigOperatorLayout.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

using namespace bigop;

namespace {

// The glyph with limits and the operand after them. Slots: operand, lower,
// and the upper limit or null.
void layoutWithLimits(View& op, const TypesetScene& s, uint32_t codePoint, bool useSumStyle,
                      OperatorGlyphCache& glyph, std::string& glyphName, SubPhrase& main, SubPhrase& lower,
                      SubPhrase* upper) {
  // Places the operator block, meaning glyph and limits, at the left and the operand after it. It
  // writes the box of op, the positions of the slots and the glyph offset that draw() uses later;
  // the callers have already checked the slots for null.
  const float size = operatorPointSize(op, s);
  measureOperatorGlyph(s, op, codePoint, size, true, glyph);
  const double g = glyphWidth(glyph);
  // Negative above the baseline, so -top is the height of the ink. bottom is positive below the
  // baseline.
  const double top = -inkAscent(glyph);
  const double bottom = inkDescent(glyph);
  const double trailing = trailingSpace(s, size);
  if (useSumStyle) {
    // w is the width of the operator block alone. With a glyph of 20, a lower limit of 30 and an
    // upper limit of 10 it is 30; trailing space 4 and an operand of 50 then make the whole width
    // 84.
    double w = std::max(g, lower.width);
    if (upper)
      w = std::max(w, upper->width);
    glyph.glyphOffsetX = centred(w, g);
    op.width = w + trailing + main.width;
    const double drop = limitDrop(s, size, lower, false);
    double upperTop = 0;
    if (upper) {
      // Height of the upper limit's top edge above the baseline: ink height 20, rise 5 and limit
      // ascent 8 give 33.
      upperTop = -top + limitRise(s, size, *upper, false) + upper->ascent;
      op.ascent = std::max(upperTop, main.ascent);
    } else {
      op.ascent = std::max(-top, main.ascent);
    }
    op.descent = std::max(bottom + drop + lower.descent, main.descent);
    if (upper) {
      upper->x = centred(w, upper->width);
      // A tall operand can reach above the limit. With op.ascent 40 and upperTop 33 the limit
      // starts 7 below the top of the box; when the limit is the highest part, this is 0.
      upper->y = op.ascent - upperTop;
    }
    lower.x = centred(w, lower.width);
    // The limit's baseline lies at bottom + drop below the operator's baseline; taking off its
    // ascent gives the top edge that y stands for.
    lower.y = op.ascent + bottom + drop - lower.ascent;
  } else {
    // Beside the glyph there is nothing to centre on, so the glyph stays at the left edge.
    glyph.glyphOffsetX = 0;
    const double ic = italicCorrection(s, op, glyph.glyphId, size, glyphName);
    const double gap = besideGap(s);
    // The lower limit moves left by the italic correction, the upper one does not. With a glyph of
    // 20, a correction of 6 and a gap of 1, the lower limit starts at 15 and the upper at 21.
    const double xL = g - ic + gap;
    const double xU = g + gap;
    const ScriptLimits limits = scriptLimits(s, op, size, upper, &lower);
    // The glyph's own width is a lower bound, since a narrow limit that is tucked in can end
    // before the glyph does: 15 + 2 = 17 is less than 20, and the operand must not start inside
    // the glyph.
    double w = std::max(xL + lower.width, g);
    if (upper)
      w = std::max(w, xU + upper->width);
    op.width = w + trailing + main.width;
    double a = std::max(main.ascent, -top);
    if (upper)
      a = std::max({a, limits.upperTop, limits.lowerTop});
    else
      a = std::max({a, limits.lowerTop, 0.0});
    op.ascent = a;
    // limits.sub is how far the lower limit's baseline lies below the operator's, so adding the
    // limit's descent gives its bottom edge.
    op.descent = std::max({main.descent, bottom, std::max(0.0, lower.descent + limits.sub)});
    if (upper) {
      upper->x = xU;
      upper->y = op.ascent - limits.upperTop;
    }
    lower.x = xL;
    lower.y = op.ascent - limits.lowerTop;
  }
  // Shared by both styles. op.width ends with the operand's width, so this equals w + trailing;
  // the next line puts the operand's baseline on the operator's baseline.
  main.x = op.width - main.width;
  main.y = op.ascent - main.ascent;
}

}  // namespace

BigOperatorWithMainSlot::BigOperatorWithMainSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                 std::shared_ptr<SubPhrase> operand, bool allowSuperscript,
                                                 uint32_t codePoint, bool useSumStyle)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(operand)), codePoint(codePoint),
      allowSuperscript(allowSuperscript), useSumStyle(useSumStyle) {}

std::shared_ptr<BigOperatorWithMainSlot> BigOperatorWithMainSlot::create(std::shared_ptr<TypesetScene> scene,
                                                                         TextAttribute attribute,
                                                                         std::shared_ptr<SubPhrase> operand,
                                                                         bool allowSuperscript, uint32_t codePoint,
                                                                         bool useSumStyle) {
  auto c = std::make_shared<BigOperatorWithMainSlot>(std::move(scene), std::move(attribute), std::move(operand),
                                                     allowSuperscript, codePoint, useSumStyle);
  return c->initialize() ? c : nullptr;
}

bool BigOperatorWithMainSlot::initialize() {
  if (!UnaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

// The width uses the glyph's advance, not its ink width as the layouts with limits do. An advance
// of 22, trailing space 4 and an operand of 50 give a width of 76 and an operand at x 26.
// useSumStyle has no effect here, as there is no limit to place.
void BigOperatorWithMainSlot::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  const SubPhrase& main = *slot;
  const float size = operatorPointSize(*this, *s);
  measureOperatorGlyph(*s, *this, codePoint, size, false, glyph);
  glyph.glyphOffsetX = 0;
  width = glyph.glyphAdvance + trailingSpace(*s, size) + main.width;
  ascent = std::max(main.ascent, inkAscent(glyph));
  descent = std::max(main.descent, inkDescent(glyph));
  slot->x = width - main.width;
  slot->y = ascent - main.ascent;
}

void BigOperatorWithMainSlot::draw(Graphics& graphics, bool) {
  if (auto s = scene())
    drawOperatorGlyph(graphics, *s, *this, glyph.glyphId, glyph.fontSize, 0, ascent);
}

BigOperator_SWithMainSlot::BigOperator_SWithMainSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                     std::shared_ptr<SubPhrase> operand,
                                                     std::shared_ptr<SubPhrase> lower, bool allowSuperscript,
                                                     uint32_t codePoint, bool useSumStyle)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(operand), std::move(lower)),
      codePoint(codePoint), allowSuperscript(allowSuperscript), useSumStyle(useSumStyle) {}

std::shared_ptr<BigOperator_SWithMainSlot> BigOperator_SWithMainSlot::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> operand,
    std::shared_ptr<SubPhrase> lower, bool allowSuperscript, uint32_t codePoint, bool useSumStyle) {
  auto c = std::make_shared<BigOperator_SWithMainSlot>(std::move(scene), std::move(attribute), std::move(operand),
                                                       std::move(lower), allowSuperscript, codePoint, useSumStyle);
  return c->initialize() ? c : nullptr;
}

bool BigOperator_SWithMainSlot::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

void BigOperator_SWithMainSlot::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  // The null upper limit selects the one-limit path in both styles. The slots go in as operand,
  // then lower limit, matching the order given to the base.
  layoutWithLimits(*this, *s, codePoint, useSumStyle, glyph, glyphName, *first, *second, nullptr);
}

void BigOperator_SWithMainSlot::draw(Graphics& graphics, bool) {
  if (auto s = scene())
    drawOperatorGlyph(graphics, *s, *this, glyph.glyphId, glyph.fontSize,
                      glyph.glyphOffsetX, ascent);
}

// Up from the operand enters the limit; down from the limit comes back.
std::shared_ptr<View> BigOperator_SWithMainSlot::positionAboveSlot(const View& s, double x) {
  // Slots are told apart by address, not by content. A view other than the operand slot falls
  // through to firstChild().
  return &s == first.get() ? enterSlot(second, x) : firstChild();
}

std::shared_ptr<View> BigOperator_SWithMainSlot::positionBelowSlot(const View& s, double x) {
  // The fallback differs from the upward move: a view other than the limit slot goes on to
  // nextSibling().
  return &s == second.get() ? enterSlot(first, x) : nextSibling();
}

// The order in the braces fixes the indexes that slotAt() reads: 0 operand, 1 lower limit, 2 upper
// limit. Changing it would silently exchange the slots in layout and in cursor moves.
BigOperator_SNWithMainSlot::BigOperator_SNWithMainSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                       std::shared_ptr<SubPhrase> operand,
                                                       std::shared_ptr<SubPhrase> lower,
                                                       std::shared_ptr<SubPhrase> upper, uint32_t codePoint,
                                                       bool useSumStyle)
    : NaryConstruct(std::move(scene), std::move(attribute), {std::move(operand), std::move(lower), std::move(upper)}),
      codePoint(codePoint), useSumStyle(useSumStyle) {}

std::shared_ptr<BigOperator_SNWithMainSlot> BigOperator_SNWithMainSlot::create(
    std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> operand,
    std::shared_ptr<SubPhrase> lower, std::shared_ptr<SubPhrase> upper, uint32_t codePoint, bool useSumStyle) {
  auto c = std::make_shared<BigOperator_SNWithMainSlot>(std::move(scene), std::move(attribute), std::move(operand),
                                                        std::move(lower), std::move(upper), codePoint, useSumStyle);
  return c->initialize() ? c : nullptr;
}

bool BigOperator_SNWithMainSlot::initialize() {
  if (!NaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

void BigOperator_SNWithMainSlot::updateLayout() {
  auto s = scene();
  // The accessors return null when the slot list is too short, so an incomplete construct keeps
  // its previous layout and is not dereferenced.
  if (!s || !operand() || !lowerLimit() || !upperLimit())
    return;
  // The upper limit goes in as a raw pointer, because the shared layout accepts null there. The
  // slot list keeps owning the phrase during the call.
  layoutWithLimits(*this, *s, codePoint, useSumStyle, glyph, glyphName, *operand(), *lowerLimit(),
                   upperLimit().get());
}

// Needs a finished updateLayout(): the horizontal offset is centred in sum style and 0 when the
// limits stand beside the glyph.
void BigOperator_SNWithMainSlot::draw(Graphics& graphics, bool) {
  if (auto s = scene())
    drawOperatorGlyph(graphics, *s, *this, glyph.glyphId, glyph.fontSize, glyph.glyphOffsetX, ascent);
}

// Up from the upper limit enters the operand; down from the operand enters
// the upper limit; every other vertical move leaves the construct.
std::shared_ptr<View> BigOperator_SNWithMainSlot::positionAboveSlot(const View& s, double x) {
  return &s == upperLimit().get() ? enterSlot(operand(), x) : firstChild();
}

std::shared_ptr<View> BigOperator_SNWithMainSlot::positionBelowSlot(const View& s, double x) {
  return &s == operand().get() ? enterSlot(upperLimit(), x) : nextSibling();
}

}  // namespace EquationConstruct

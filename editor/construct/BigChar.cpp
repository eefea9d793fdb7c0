// The large characters: a character drawn at the operator size, alone, with
// an underscript, or with an overscript and an underscript. Whatever follows
// in the line is their operand.
#include <algorithm>

#include "editor/construct/BigOperator.h"
#include "editor/construct/BigOperatorLayout.h"
#include "editor/construct/StackedSlotMoves.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

using namespace bigop;

// Only stores its arguments. The glyph is not measured until initialize() runs the first layout,
// so an object built without create() has an unmeasured glyph cache.
BigChar::BigChar(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint32_t codePoint,
                 bool allowOverscript)
    : TerminalConstruct(std::move(scene), std::move(attribute)), allowOverscript(allowOverscript),
      codePoint(codePoint) {}

// The object is already owned by a shared_ptr when initialize() runs. Null on failure is the
// contract shared by the create functions here; this kind's own initialize() returns true in every
// case.
std::shared_ptr<BigChar> BigChar::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                         uint32_t codePoint, bool allowOverscript) {
  auto c = std::make_shared<BigChar>(std::move(scene), std::move(attribute), codePoint, allowOverscript);
  return c->initialize() ? c : nullptr;
}

bool BigChar::initialize() {
  updateLayout();
  return true;
}

// Measures the glyph into the cache, then takes the box from it. Without a scene it returns early
// and leaves box and cache as they were, and initialize() still reports success.
void BigChar::updateLayout() {
  auto s = scene();
  if (!s)
    return;
  measureOperatorGlyph(*s, *this, codePoint, operatorPointSize(*this, *s), false, glyph);
  width = glyphWidth(glyph);
  // Negative values are cut to zero, so an ink descent of -2 gives a descent of 0 and the box
  // never ends above the baseline.
  ascent = std::max(0.0, inkAscent(glyph));
  descent = std::max(0.0, inkDescent(glyph));
}

// Reuses the glyph id and size of the last updateLayout(), so a changed code point shows only
// after another layout. The offset is 0 because the box is exactly as wide as the glyph.
void BigChar::draw(Graphics& graphics, bool) {
  if (auto s = scene())
    drawOperatorGlyph(graphics, *s, *this, glyph.glyphId, glyph.fontSize, 0,
                      ascent);
}

BigChar_S::BigChar_S(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint32_t codePoint,
                     std::shared_ptr<SubPhrase> underscript, bool allowOverscript)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(underscript)), codePoint(codePoint),
      allowOverscript(allowOverscript) {}

std::shared_ptr<BigChar_S> BigChar_S::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                             uint32_t codePoint, std::shared_ptr<SubPhrase> underscript,
                                             bool allowOverscript) {
  auto c = std::make_shared<BigChar_S>(std::move(scene), std::move(attribute), codePoint, std::move(underscript),
                                       allowOverscript);
  return c->initialize() ? c : nullptr;
}

// The base goes first and can refuse. In that case no layout runs and create() returns null.
bool BigChar_S::initialize() {
  if (!UnaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

void BigChar_S::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  const SubPhrase& under = *slot;
  const float size = operatorPointSize(*this, *s);
  measureOperatorGlyph(*s, *this, codePoint, size, false, glyph);
  const double g = glyphWidth(glyph);
  const double w = std::max(under.width, g);
  const double drop = limitDrop(*s, size, under, true);
  width = w;
  ascent = std::max(0.0, inkAscent(glyph));
  // The ink descent is not clamped here, because the underscript hangs from the real lower edge of
  // the ink. The same sum is used again for slot->y and the two must stay in step.
  descent = inkDescent(glyph) + drop + under.descent;
  // Kept in the cache for draw(), which has no access to the widths compared here.
  glyph.glyphOffsetX = centred(w, g);
  slot->x = centred(w, under.width);
  // Slot positions are top left corners, with y running down from the top of the box and the
  // baseline at ascent. With ink ascent 20, ink descent 5, drop 12 and an underscript of ascent 8
  // and descent 3, y is 20 + 5 + 12 - 8 = 29. The slot then ends at 29 + 8 + 3 = 40, which is
  // ascent 20 plus descent 20.
  slot->y = ascent + inkDescent(glyph) + drop - under.ascent;
}

void BigChar_S::draw(Graphics& graphics, bool) {
  if (auto s = scene())
    drawOperatorGlyph(graphics, *s, *this, glyph.glyphId, glyph.fontSize,
                      glyph.glyphOffsetX, ascent);
}

// The parameters name the underscript first, but the base receives the overscript first. Both have
// the same type, so a swap would compile and turn the stack upside down.
BigChar_SN::BigChar_SN(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint32_t codePoint,
                       std::shared_ptr<SubPhrase> underscript, std::shared_ptr<SubPhrase> overscript)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(overscript), std::move(underscript)),
      codePoint(codePoint) {}

std::shared_ptr<BigChar_SN> BigChar_SN::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                               uint32_t codePoint, std::shared_ptr<SubPhrase> underscript,
                                               std::shared_ptr<SubPhrase> overscript) {
  auto c = std::make_shared<BigChar_SN>(std::move(scene), std::move(attribute), codePoint, std::move(underscript),
                                        std::move(overscript));
  return c->initialize() ? c : nullptr;
}

bool BigChar_SN::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

void BigChar_SN::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const SubPhrase& over = *first;
  const SubPhrase& under = *second;
  const float size = operatorPointSize(*this, *s);
  measureOperatorGlyph(*s, *this, codePoint, size, false, glyph);
  const double g = glyphWidth(glyph);
  const double w = std::max({over.width, under.width, g});
  const double rise = limitRise(*s, size, over, true);
  const double drop = limitDrop(*s, size, under, true);
  width = w;
  // The rise runs from the top of the ink to the overscript's baseline. Overscript ascent 8, rise
  // 4 and ink ascent 20 give an ascent of 32.
  ascent = over.ascent + rise + inkAscent(glyph);
  descent = inkDescent(glyph) + drop + under.descent;
  glyph.glyphOffsetX = centred(w, g);
  first->x = centred(w, over.width);
  // The ascent was summed up from the overscript's own ascent, so its top is the top of the box.
  first->y = 0;
  second->x = centred(w, under.width);
  second->y = ascent + inkDescent(glyph) + drop - under.ascent;
}

void BigChar_SN::draw(Graphics& graphics, bool) {
  if (auto s = scene())
    drawOperatorGlyph(graphics, *s, *this, glyph.glyphId, glyph.fontSize,
                      glyph.glyphOffsetX, ascent);
}

// The overscript is the first slot and stands above: the stacked moves.
std::shared_ptr<View> BigChar_SN::positionAboveSlot(const View& slot, double x) {
  return stackedPositionAboveSlot(*this, slot, x);
}

std::shared_ptr<View> BigChar_SN::positionBelowSlot(const View& slot, double x) {
  return stackedPositionBelowSlot(*this, slot, x);
}

}  // namespace EquationConstruct

/*
 * Stretches an arrow to a slot's width and stacks the two. Layout fixes the point size, gets the
 * run, and then lets the subclass set the vertical metrics from it; drawing uses those stored
 * results.
 */
#include "editor/construct/ArrowStack.h"

#include <algorithm>

#include "editor/construct/Accent.h"
#include "editor/construct/CreateInitialized.h"
#include "editor/construct/StretchStack.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

ArrowStack::ArrowStack(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint16_t symbol,
                       std::shared_ptr<SubPhrase> slot)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)), symbolCode(symbol) {}

ArrowStack::~ArrowStack() = default;

bool ArrowStack::initialize() { return initializeUnaryAndLayOut(*this); }

// A symbol the font lacks leaves the previous layout in place.
void ArrowStack::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  layoutPointSize = constructPointSize(*this, *s, *slot);
  if (!stretchOverWidth(*s, *this, 0, glyphRun, symbolCode, slot->width, layoutPointSize))
    return;
  // placeSlot reads the run and point size, so it comes after both.
  width = std::max(slot->width, glyphRun.width);
  placeSlot(*s);
  slot->x = (width - slot->width) * 0.5;
  attachmentX = accentAttachmentX(*this);
}

// The slot is the topmost part, hence y 0. A shift of 8 and a slot ascent of 9 give an ascent of
// 17.
void AboveStack::placeSlot(const TypesetScene& scene) {
  const double shift = stackTopShift(scene, layoutPointSize, slot->descent, glyphRun);
  ascent = shift + slot->ascent;
  descent = symbolBottom(glyphRun);
  slot->y = 0;
}

// With symbol top 6, shift 12 and slot ascent 9, the slot starts at y 9 and its baseline falls at
// 18, which is 12 below the construct's own.
void BelowStack::placeSlot(const TypesetScene& scene) {
  const double shift = stackBottomShift(scene, layoutPointSize, slot->ascent, glyphRun);
  ascent = symbolTop(glyphRun);
  descent = shift + slot->descent;
  slot->y = ascent + shift - slot->ascent;
}

// A single glyph's ink is centred on the slot's attachment point.
void ArrowStack::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s)
    return;
  const double slotX = slot ? slot->x : 0.0;
  // attachmentX is relative to the slot, so the slot's x is added.
  drawStackSymbol(graphics, *s, *this, glyphRun, layoutPointSize, color(), ascent, attachmentX + slotX);
}

}  // namespace EquationConstruct

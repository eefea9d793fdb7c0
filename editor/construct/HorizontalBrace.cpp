/*
 * Lays out and draws a stretched delimiter between a main slot and a small label slot, and moves
 * the cursor between the two. The main slot is first and the label is second in either placement;
 * smallSlotIsOnTop decides their order on the page. The create functions construct the object and
 * then call initialize, which runs updateLayout; that stores the glyph run and the positions draw
 * needs. The brace and the bracket add only their code points and their message type to the shared
 * behaviour here.
 */
#include "editor/construct/HorizontalBrace.h"

#include <algorithm>

#include "editor/construct/StackedSlotMoves.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/Graphics.h"
#include "editor/view/SceneFontValues.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// Spacing entry of the gaps between the label, the delimiter and the main slot.
constexpr int kGapEntry = 19;

}  // namespace

HorizontalDelimiter::HorizontalDelimiter(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                         std::shared_ptr<SubPhrase> mainSlot, std::shared_ptr<SubPhrase> smallSlot,
                                         bool onTop, uint32_t top, uint32_t bottom)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(mainSlot), std::move(smallSlot)),
      smallSlotIsOnTop(onTop),
      topCode(top),
      bottomCode(bottom) {}

HorizontalDelimiter::~HorizontalDelimiter() = default;

// Runs the first layout once the base has accepted the construct. Unlike a fraction, it does not
// register for changes of the layout mode.
bool HorizontalDelimiter::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

// The delimiter spans the main slot only; everything is centred on the
// widest of main slot, label and delimiter, and the baseline is the main
// slot's.
void HorizontalDelimiter::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  SubPhrase& m = *first;
  SubPhrase& label = *second;
  const float p = constructPointSize(*this, *s, m);
  layoutPointSize = p;
  const double gap = s->typography.spacings[kGapEntry];
  // Asks for a run to cover the main slot's width; a wider label does not stretch the delimiter.
  GlyphRun run = s->fontValues->horizontalRun(*s, *this, delimiterCode(), m.width, p);
  // A font without the delimiter leaves the last layout standing.
  if (run.glyphs.empty())
    return;
  glyphRun = std::move(run);
  // draw passes braceBottom as the run's y, so the negative descent lifts the glyphs until their
  // lowest edge sits there.
  glyphRun.shift = -glyphRun.descent;
  const double h = glyphRun.ascent + glyphRun.descent;
  const double labelHeight = label.ascent + label.descent;
  // The run can come out wider than the main slot. With a main slot of 30, a label of 12 and a run
  // of 32 the width is 32, the main slot starts at 1, the label at 10 and the run at 0.
  width = std::max({m.width, label.width, glyphRun.width});
  // Example with a label 6 high, gap 1, delimiter 3 high and main ascent 7: ascent is 6 + 1 + 3 +
  // 1 + 7 = 18 and braceBottom is 18 - 8 = 10. The label fills 0 to 6, the delimiter 7 to 10, and
  // the main slot starts at 11.
  if (smallSlotIsOnTop) {
    ascent = labelHeight + gap + h + gap + m.ascent;
    descent = m.descent;
    braceBottom = ascent - (gap + m.ascent);
    label.y = 0;
  } else {
    // With the same numbers and a main descent of 2, descent is 3 + 1 + 2 + 1 + 6 = 13 and the
    // total height 20. The main slot fills 0 to 9, the delimiter 10 to 13, and the label starts at
    // 14.
    ascent = m.ascent;
    descent = h + gap + m.descent + gap + labelHeight;
    braceBottom = ascent + descent - (labelHeight + gap);
    label.y = ascent + descent - labelHeight;
  }
  m.x = (width - m.width) / 2;
  // Puts the main slot's baseline on the construct's baseline in both placements; it gives 0 when
  // the label is below.
  m.y = ascent - m.ascent;
  label.x = (width - label.width) / 2;
}

// Draws the run kept by the last successful layout, centred in the width. Nothing is drawn without
// a canvas or a scene.
void HorizontalDelimiter::draw(Graphics& graphics, bool) {
  auto s = scene();
  gfx::Canvas* canvas = graphics.canvas();
  if (!canvas || !s)
    return;
  s->fontValues->drawRun(*s, glyphRun, *canvas, layoutPointSize, color(), (width - glyphRun.width) / 2, braceBottom);
}

// Up and down follow the slots' order on the page: with the label on top
// the main slot is the lower of the two.
std::shared_ptr<View> HorizontalDelimiter::positionAboveSlot(const View& slot, double x) {
  if (!smallSlotIsOnTop)
    return stackedPositionAboveSlot(*this, slot, x);
  // Slots are told apart by address, so the argument must be this construct's own slot object.
  // From the main slot the move enters the label at x; any other slot counts as the upper one and
  // yields firstChild().
  if (&slot == first.get())
    return second ? std::static_pointer_cast<View>(second->textAtX(x)) : nullptr;
  return firstChild();
}

std::shared_ptr<View> HorizontalDelimiter::positionBelowSlot(const View& slot, double x) {
  if (!smallSlotIsOnTop)
    return stackedPositionBelowSlot(*this, slot, x);
  // The mirror case: from the label the move enters the main slot at x, and from the main slot it
  // leaves through nextSibling().
  if (&slot == second.get())
    return first ? std::static_pointer_cast<View>(first->textAtX(x)) : nullptr;
  return nextSibling();
}

// Takes just the placement from the message; the slots arrive already built. The placement and
// both code points are const, so changing sides means making a new construct.
HorizontalBrace::HorizontalBrace(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                 std::shared_ptr<SubPhrase> mainSlot, std::shared_ptr<SubPhrase> smallSlot,
                                 const EquationModel::HorizontalBrace& message)
    : HorizontalDelimiter(std::move(scene), std::move(attribute), std::move(mainSlot), std::move(smallSlot),
                          message.smallslotisontop(), 0x23DE, 0x23DF) {}

std::shared_ptr<HorizontalBrace> HorizontalBrace::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                         std::shared_ptr<SubPhrase> mainSlot,
                                                         std::shared_ptr<SubPhrase> smallSlot,
                                                         const EquationModel::HorizontalBrace& message) {
  // Initialisation is a separate step so that a failure can be reported as null.
  auto c = std::make_shared<HorizontalBrace>(std::move(scene), std::move(attribute), std::move(mainSlot),
                                             std::move(smallSlot), message);
  return c->initialize() ? c : nullptr;
}

// The code for the top form comes before the one for the bottom form, as delimiterCode expects.
HorizontalBracket::HorizontalBracket(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                     std::shared_ptr<SubPhrase> mainSlot, std::shared_ptr<SubPhrase> smallSlot,
                                     const EquationModel::HorizontalBracket& message)
    : HorizontalDelimiter(std::move(scene), std::move(attribute), std::move(mainSlot), std::move(smallSlot),
                          message.smallslotisontop(), 0x23B4, 0x23B5) {}

std::shared_ptr<HorizontalBracket> HorizontalBracket::create(std::shared_ptr<TypesetScene> scene,
                                                             TextAttribute attribute,
                                                             std::shared_ptr<SubPhrase> mainSlot,
                                                             std::shared_ptr<SubPhrase> smallSlot,
                                                             const EquationModel::HorizontalBracket& message) {
  auto c = std::make_shared<HorizontalBracket>(std::move(scene), std::move(attribute), std::move(mainSlot),
                                               std::move(smallSlot), message);
  return c->initialize() ? c : nullptr;
}

}  // namespace EquationConstruct

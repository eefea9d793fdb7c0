/*
 * Builds a nested stack of boxes around a run of text, one for each mark that draws something, and
 * lets the outermost box answer for the whole. The constructor sets up the stack once; measuring,
 * view state and drawing then all go through that outer box, and do nothing or give zeros without
 * one.
 */
#include "editor/view/EmbellishmentPlaceholder.h"

#include "editor/view/Graphics.h"
#include "editor/view/TextSpan.h"
#include "gfx/Canvas.h"

#include <algorithm>

namespace {

using namespace TextBoxes;

// Takes over the given box as the child of a new one and returns the new outermost box. A code
// outside the table has kind None and returns the base unchanged, so such a mark stays in the list
// but adds no layer.
std::shared_ptr<Box> wrap(const TypesetScene& scene, std::shared_ptr<Box> base, const TextAttribute& attribute,
                          uint8_t code) {
  const EmbellishmentShape shape = embellishmentShape(code);
  using K = EmbellishmentShape::Kind;
  switch (shape.kind) {
  case K::Accent:
    return std::make_shared<AccentBox>(scene, std::move(base), shape.character, attribute, shape.below);
  case K::Prime:
    return std::make_shared<PrimeBox>(scene, std::move(base), shape.character, attribute);
  case K::BackwardsPrime:
    return std::make_shared<BackwardsPrimeBox>(scene, std::move(base), shape.character, attribute);
  case K::Slash:
    return std::make_shared<DiagonalSlashBox>(scene, std::move(base), attribute);
  case K::MidBar:
    return std::make_shared<MidHeightHorizontalBarBox>(scene, std::move(base), attribute);
  case K::DoubleBars:
    return std::make_shared<DoubleDiagonalBarsBox>(scene, std::move(base), attribute);
  case K::RisingBar:
    return std::make_shared<BottomLeftToTopRightDiagonalBarBox>(scene, std::move(base), attribute);
  case K::FallingBar:
    return std::make_shared<TopLeftToBottomRightDiagonalBarBox>(scene, std::move(base), attribute);
  case K::None:
    break;
  }
  return base;
}

}  // namespace

// Marks 9, 5, 10 are reordered to 10, 9, 5: the slash lies next to the characters, the hat goes
// around it and the prime around both. The partition is stable, so marks within each group keep
// their given order.
EmbellishmentPlaceholder::EmbellishmentPlaceholder(const TypesetScene& scene, std::u16string text_,
                                                   TextAttribute attribute_, std::vector<Embellishment> marks,
                                                   bool renderMode)
    : text(std::move(text_)), attribute(std::move(attribute_)), embellishments(std::move(marks)) {
  // Reads the members, since the parameters were moved from in the initialiser list.
  box = std::make_shared<TextSpan>(scene, text, attribute, renderMode);
  // Strokes lie around the characters themselves, whatever the order the
  // marks were added in; accents and primes wrap the stroked stack.
  std::stable_partition(embellishments.begin(), embellishments.end(),
                        [](const Embellishment& e) { return isThroughCharacterMark(e.code); });
  for (const Embellishment& e : embellishments)
    box = wrap(scene, box, attribute, e.code);
}

// Measured from the box, not from what setFrame stored; that only feeds position().
AttributeStringInternalPlaceholder::Frame EmbellishmentPlaceholder::frame() const {
  if (!box)
    return {};
  return {0, 0, box->width(), double(box->ascent() + box->descent())};
}

bool EmbellishmentPlaceholder::viewState(TQStream& stream, double x, double y) const {
  return box && box->viewState(stream, x + box->x, y + box->y);
}

void EmbellishmentPlaceholder::draw(Graphics& graphics, float x, float y) const {
  gfx::Canvas* canvas = graphics.canvas();
  if (!box || !canvas)
    return;
  // The box draws relative to the moved origin; restoring keeps the shift from reaching whatever
  // is drawn next.
  canvas->save();
  canvas->translate(x, y);
  box->draw(graphics);
  canvas->restore();
}

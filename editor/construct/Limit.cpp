/*
 * Measures, places and draws the word "lim" over a row of variable slot, arrow and target slot.
 * updateLayout picks the point size, has measure fill in the advances and ink bounds, then turns
 * these and the slots' sizes into positions. draw only reads those positions back, so a layout
 * must have run since the last change of size or content. Heights count down from the construct's
 * top, with the baseline of "lim" at ascent.
 */
#include "editor/construct/Limit.h"

#include <algorithm>

#include "editor/view/ConstructSupport.h"
#include "editor/view/Graphics.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Canvas.h"

namespace EquationConstruct {

namespace {

constexpr int kSubscriptTypeSize = 1;
constexpr const char* kLim = "lim";
constexpr const char* kArrow = "\u2192";

// The scene's text font at a size; the default font without a scene font.
gfx::Font textFontAt(const TypesetScene& scene, double size) {
  const gfx::Font* text = scene.typographySettings().textFont();
  // A copy, so setting the size leaves the scene's own font as it was.
  gfx::Font font = text ? *text : gfx::Font();
  font.setSize(static_cast<float>(size));
  return font;
}

// "lim" stands at the construct's own size; the arrow as much smaller as
// the subscript size is smaller than the full size.
double arrowSize(const TypesetScene& scene, double pointSize) {
  const TypographySettings& t = scene.typographySettings();
  // With type sizes of 12 and 7 points, a construct at 24 points gets an arrow of 24 * 7 / 12 =
  // 14. A full size of zero cannot be divided by, so the arrow then keeps the construct's size.
  const double full = t.typeSizePoints(0);
  return full > 0 ? pointSize * t.typeSizePoints(kSubscriptTypeSize) / full : pointSize;
}

gfx::Paint paintOf(const View& v) {
  const TextColor color = v.color();
  gfx::Paint paint;
  paint.setAntiAlias(true);
  paint.setStyle(gfx::PaintStyle::Fill);
  paint.setColor(0xFF000000u | uint32_t(color.red()) << 16 | uint32_t(color.green()) << 8 | uint32_t(color.blue()));
  return paint;
}

}  // namespace

Limit::Limit(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> variable,
             std::shared_ptr<SubPhrase> target)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(variable), std::move(target)) {
  updateLayout();
}

std::shared_ptr<Limit> Limit::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                     std::shared_ptr<SubPhrase> variable, std::shared_ptr<SubPhrase> target) {
  auto c = std::make_shared<Limit>(std::move(scene), std::move(attribute), std::move(variable), std::move(target));
  return c->initialize() ? c : nullptr;
}

bool Limit::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  // The layout run in the constructor gives up when a slot is missing, so it is repeated once the
  // base has initialized.
  updateLayout();
  return true;
}

void Limit::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const SubPhrase& var = *first;
  const SubPhrase& to = *second;
  layoutPointSize = constructPointSize(*this, *s, var);

  // Measuring uses layoutPointSize, so it has to follow the line that sets it.
  measure(*s);
  double a = 0;
  double d = 0;
  for (size_t i = 0; i < 3; ++i) {
    // Ink tops are negative above the baseline; the highest letter gives the ascent and the lowest
    // the descent, neither below 0.
    a = std::max(a, -double(limGlyphBounds[i * 4 + 0]));
    d = std::max(d, double(limGlyphBounds[i * 4 + 1]));
  }
  ascent = a;
  descent = d;

  const gfx::RectF arrowInk{arrowBounds[2], arrowBounds[0], arrowBounds[3], arrowBounds[1]};
  const double arrowHeight = double(arrowInk.bottom) - arrowInk.top;

  // Arrow ink that sticks out past its advance widens the span, which keeps the target slot clear
  // of it.
  const double over = std::max(0.0, double(arrowInk.right) - arrowAdvance);
  const double span = arrowAdvance + over;
  const double m = span / 2;
  const double n = limAdvance / 2.0;
  // The arrow is centred under "lim", and "lim" moves right when the variable needs the room. With
  // limAdvance 20, span 10, variable 12 and target 8 wide, limX is 5 + 12 - 10 = 7, arrowX 12 and
  // width 17 + 13 = 30.
  limX = std::max(0.0, m + var.width - n);
  arrowX = n + limX - m;
  width = n + limX + std::max(m + to.width, n);

  const double varHeight = var.ascent + var.descent;
  const double toHeight = to.ascent + to.descent;
  const double rowHeight = std::max({varHeight, toHeight, arrowHeight});
  descent += rowHeight;
  const double rowBottom = ascent + descent;
  first->x = arrowX - var.width;
  first->y = rowBottom - varHeight - (rowHeight - varHeight) / 2;
  second->x = arrowX + span;
  second->y = rowBottom - toHeight - (rowHeight - toHeight) / 2;
  // Centres the arrow's ink, not its baseline, in the row: subtracting the negative ink top steps
  // from the top of the ink down to the baseline.
  arrowBaseline = rowBottom - arrowHeight - (rowHeight - arrowHeight) / 2 - arrowInk.top;
}

// "lim" at the size it is drawn at and the arrow at its smaller size, or
// the values of a replayed limit's record, in the record's order.
void Limit::measure(const TypesetScene& s) {
  // 18 is 1 + 12 + 1 + 4 values; a record of another length is ignored and the fonts are measured.
  if (const RecordedMeasures* recorded = s.fontValues->recordedMeasures(*this);
      recorded && recorded->values.size() == 18) {
    const auto& v = recorded->values;
    limAdvance = float(v[0]);
    for (size_t i = 0; i < limGlyphBounds.size(); ++i)
      limGlyphBounds[i] = float(v[1 + i]);
    arrowAdvance = float(v[13]);
    for (size_t i = 0; i < arrowBounds.size(); ++i)
      arrowBounds[i] = float(v[14 + i]);
    return;
  }
  const gfx::Font limFont = textFontAt(s, layoutPointSize);
  limAdvance = limFont.measureText(kLim);
  const std::vector<uint16_t> glyphs = limFont.textToGlyphs(kLim);
  for (size_t i = 0; i < 3; ++i) {
    // A font may map "lim" to fewer than three glyphs; the entries left over get empty bounds.
    const gfx::RectF b = i < glyphs.size() ? limFont.glyphBounds(glyphs[i]) : gfx::RectF{};
    limGlyphBounds[i * 4 + 0] = b.top;
    limGlyphBounds[i * 4 + 1] = b.bottom;
    limGlyphBounds[i * 4 + 2] = b.left;
    limGlyphBounds[i * 4 + 3] = b.right;
  }
  const gfx::Font arrowFont = textFontAt(s, arrowSize(s, layoutPointSize));
  gfx::RectF arrowInk;
  arrowAdvance = arrowFont.measureText(kArrow, &arrowInk);
  arrowBounds = {arrowInk.top, arrowInk.bottom, arrowInk.left, arrowInk.right};
}

void Limit::draw(Graphics& graphics, bool) {
  auto s = scene();
  gfx::Canvas* canvas = graphics.canvas();
  if (!s || !canvas)
    return;
  const gfx::Paint paint = paintOf(*this);
  canvas->drawSimpleText(kLim, static_cast<float>(limX), static_cast<float>(ascent),
                         textFontAt(*s, layoutPointSize), paint);
  canvas->drawSimpleText(kArrow, static_cast<float>(arrowX), static_cast<float>(arrowBaseline),
                         textFontAt(*s, arrowSize(*s, layoutPointSize)), paint);
}

// The two slots share one row, so neither lies above or below the other, and the slot and x passed
// in make no difference.
std::shared_ptr<View> Limit::positionAboveSlot(const View&, double) { return firstChild(); }

std::shared_ptr<View> Limit::positionBelowSlot(const View&, double) { return nextSibling(); }

}  // namespace EquationConstruct

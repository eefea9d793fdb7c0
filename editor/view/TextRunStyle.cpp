/*
 * Translates text attributes into paragraph styles, makes builders for single-line paragraphs, and
 * measures how far the glyphs of a laid-out line reach. The builder's limit of one line and the
 * huge layout width go together: text is not meant to wrap. Measuring happens after layout, since
 * it reads the finished line.
 */
#include "editor/view/TextRunStyle.h"

#include "editor/view/TextAttribute.h"
#include "editor/view/TypographySettings.h"

#include "gfx/Font.h"
#include "gfx/para/ParagraphImpl.h"

#include <cmath>

namespace {

// Alpha is always full: red 255, green 128, blue 0 gives 0xFFFF8000.
uint32_t opaque(const TextColor& c) {
  return 0xFF000000u | uint32_t(c.red()) << 16 | uint32_t(c.green()) << 8 | uint32_t(c.blue());
}

}  // namespace

gfx::para::TextStyle textStyleOf(const TextAttribute& attribute, const TypographySettings& typography) {
  gfx::para::TextStyle style;
  style.setColor(opaque(attribute.color));
  style.setFontSize(attribute.size ? float(typography.pointSize(*attribute.size)) : 12.0f);
  if (attribute.font && attribute.font->typeface()) {
    const auto& typeface = attribute.font->typeface();
    style.setFontFamilies({typeface->familyName()});
    style.setFontStyle(typeface->style());
    // The editor chose the file itself; it need not be known to fontconfig.
    style.setTypeface(typeface);
  }
  // Ligatures are switched off so that letters such as f and i are not joined into one glyph.
  for (const char* feature : {"liga", "clig", "dlig", "hlig"})
    style.addFontFeature(feature, 0);
  if (attribute.decoration != 0) {
    const int d = attribute.decoration;
    // Values are checked before the cast: an unknown decoration becomes none, an unknown style
    // solid.
    style.setDecoration(d >= 1 && d <= 7 ? gfx::para::TextDecoration(d) : gfx::para::kNoDecoration);
    const int s = attribute.decorationStyle;
    style.setDecorationStyle(s >= 1 && s <= 4 ? gfx::para::TextDecorationStyle(s)
                                              : gfx::para::TextDecorationStyle::kSolid);
    if (attribute.hasDecorationColor)
      style.setDecorationColor(opaque(attribute.decorationColor));
    style.setDecorationThicknessMultiplier(attribute.decorationThicknessMultiplier);
  }
  return style;
}

std::unique_ptr<gfx::para::ParagraphBuilder> makeParagraphBuilder() {
  gfx::para::ParagraphStyle style;
  style.setMaxLines(1);
  return gfx::para::ParagraphBuilder::make(style, gfx::para::FontCollection::systemCollection());
}

float unboundedWidth() { return std::ldexp(1.0f, 63); }

// Only raises the extents already in ink, so one InkExtents can gather several paragraphs. Without
// lines it stays unchanged.
void measureInk(const gfx::para::Paragraph& paragraph, InkExtents& ink) {
  const auto* impl = dynamic_cast<const gfx::para::ParagraphImpl*>(&paragraph);
  if (!impl || impl->lines().empty())
    return;
  const float factor = 1.1f;
  impl->lines().front().iterateThroughVisualRuns(
      true, [&](const gfx::para::Run* run, float, gfx::para::TextRange, float* width) {
        if (width)
          *width = run->advance().x;
        if (run->isPlaceholder())
          return true;
        const gfx::Font& font = run->font();
        for (size_t i = 0; i < run->size(); ++i) {
          const gfx::RectF b = font.glyphBounds(run->glyphs()[i]);
          const float y = run->posY(i);
          // y grows downwards, so a top of -10 at y 0 gives an ascent of 11 with the factor.
          ink.ascent = std::max(ink.ascent, double(y - factor * b.top));
          ink.descent = std::max(ink.descent, double(factor * b.bottom + y));
          // Only the first glyph visited sets the shift: a left bound of -2 gives 2.
          if (!ink.leftShiftSet) {
            ink.leftShiftSet = true;
            ink.leftShift = 0 - double(b.left);
          }
        }
        return true;
      });
}

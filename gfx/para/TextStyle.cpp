/*
 * Decides when two text styles count as equal, which determines where a run is cut into separately
 * drawn ranges. Comparison by one attribute group and full equality call each other: the
 * all-attributes case goes to equals, which in turn asks only for the foreground group, so the
 * recursion ends. It also resolves start and end alignment against the text direction.
 */
#include "gfx/para/TextStyle.h"

#include "gfx/para/ParagraphStyle.h"

namespace gfx::para {

namespace {

bool samePaint(const Paint& a, const Paint& b) {
  return a.color() == b.color() && a.style() == b.style() && a.strokeWidth() == b.strokeWidth() &&
         a.cap() == b.cap() && a.join() == b.join() && a.miterLimit() == b.miterLimit() &&
         a.antiAlias() == b.antiAlias() && a.dashes() == b.dashes() && a.dashPhase() == b.dashPhase();
}

}  // namespace

// Typefaces compare by pointer, so two separately loaded copies of one font differ. Families and
// features compare in list order.
bool TextStyle::equalsByFonts(const TextStyle& other) const {
  return fFontSize == other.fFontSize && fFontFamilies == other.fFontFamilies && fFontStyle == other.fFontStyle &&
         fTypeface == other.fTypeface && fFontFeatures == other.fFontFeatures && fLocale == other.fLocale &&
         fBaselineShift == other.fBaselineShift;
}

bool TextStyle::matchOneAttribute(StyleType type, const TextStyle& other) const {
  switch (type) {
    case StyleType::kFont:
      return equalsByFonts(other);
    case StyleType::kForeground:
      if (fForeground.has_value() != other.fForeground.has_value())
        return false;
      // When both styles have a paint, fColor is ignored here, though equals still compares it.
      return fForeground ? samePaint(*fForeground, *other.fForeground) : fColor == other.fColor;
    case StyleType::kDecorations:
      return fDecoration == other.fDecoration;
    case StyleType::kAllAttributes:
      return equals(other);
  }
  return false;
}

bool TextStyle::equals(const TextStyle& other) const {
  return fIsPlaceholder == other.fIsPlaceholder && fColor == other.fColor &&
         matchOneAttribute(StyleType::kForeground, other) && fDecoration == other.fDecoration &&
         equalsByFonts(other);
}

TextAlign ParagraphStyle::effectiveAlign() const {
  const bool rtl = fTextDirection == TextDirection::kRtl;
  switch (fTextAlign) {
    case TextAlign::kStart:
      return rtl ? TextAlign::kRight : TextAlign::kLeft;
    case TextAlign::kEnd:
      return rtl ? TextAlign::kLeft : TextAlign::kRight;
    default:
      return fTextAlign;
  }
}

}  // namespace gfx::para

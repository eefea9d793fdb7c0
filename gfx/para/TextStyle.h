#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/FontStyle.h"
#include "gfx/Paint.h"
#include "gfx/Typeface.h"
#include "gfx/para/DartTypes.h"

namespace gfx::para {

// An OpenType feature setting ("liga" = 0 turns ligatures off).
struct FontFeature {
  std::string fName;
  int fValue = 0;
  bool operator==(const FontFeature&) const = default;
};

// Decoration lines, combinable as bits.
enum TextDecoration {
  kNoDecoration = 0x0,
  kUnderline = 0x1,
  kOverline = 0x2,
  kLineThrough = 0x4,
};

enum class TextDecorationStyle { kSolid, kDouble, kDotted, kDashed, kWavy };

struct Decoration {
  TextDecoration fType = kNoDecoration;
  TextDecorationStyle fStyle = TextDecorationStyle::kSolid;
  uint32_t fColor = 0xff000000u;  // ARGB
  float fThicknessMultiplier = 1;
  bool operator==(const Decoration&) const = default;
};

// Which attributes split a run into style ranges.
enum class StyleType { kAllAttributes, kFont, kForeground, kDecorations };

// An inline object of the paragraph: a box of the given size that the text
// flows around, standing in the text as one U+FFFC unit.
struct PlaceholderStyle {
  PlaceholderStyle() = default;
  PlaceholderStyle(float width, float height, PlaceholderAlignment alignment, TextBaseline baseline, float offset)
      : fWidth(width), fHeight(height), fAlignment(alignment), fBaseline(baseline), fBaselineOffset(offset) {}

  float fWidth = 0;
  float fHeight = 0;
  PlaceholderAlignment fAlignment = PlaceholderAlignment::kBaseline;
  TextBaseline fBaseline = TextBaseline::kAlphabetic;
  // With kBaseline: the distance from the placeholder's top to its baseline.
  float fBaselineOffset = 0;
  bool operator==(const PlaceholderStyle&) const = default;
};

// The attributes of a range of text. A typeface set here is used as it is;
// otherwise the font families are matched in the font collection with the
// font style. Characters the typeface lacks take a fallback typeface.
class TextStyle {
public:
  uint32_t getColor() const { return fColor; }
  void setColor(uint32_t argb) { fColor = argb; }

  // A paint replaces the colour for the glyphs.
  bool hasForeground() const { return fForeground.has_value(); }
  const Paint& getForeground() const { return *fForeground; }
  void setForegroundPaint(Paint paint) { fForeground = std::move(paint); }
  void clearForegroundColor() { fForeground.reset(); }

  float getFontSize() const { return fFontSize; }
  void setFontSize(float size) { fFontSize = size; }

  const std::vector<std::string>& getFontFamilies() const { return fFontFamilies; }
  void setFontFamilies(std::vector<std::string> families) { fFontFamilies = std::move(families); }
  FontStyle getFontStyle() const { return fFontStyle; }
  void setFontStyle(FontStyle style) { fFontStyle = style; }
  const std::shared_ptr<Typeface>& getTypeface() const { return fTypeface; }
  void setTypeface(std::shared_ptr<Typeface> typeface) { fTypeface = std::move(typeface); }

  const std::vector<FontFeature>& getFontFeatures() const { return fFontFeatures; }
  void addFontFeature(const std::string& name, int value) { fFontFeatures.push_back({name, value}); }
  void resetFontFeatures() { fFontFeatures.clear(); }

  // BCP 47 tag preferred for shaping and font fallback; empty: the process locale.
  const std::string& getLocale() const { return fLocale; }
  void setLocale(std::string locale) { fLocale = std::move(locale); }

  const Decoration& getDecoration() const { return fDecoration; }
  TextDecoration getDecorationType() const { return fDecoration.fType; }
  TextDecorationStyle getDecorationStyle() const { return fDecoration.fStyle; }
  uint32_t getDecorationColor() const { return fDecoration.fColor; }
  float getDecorationThicknessMultiplier() const { return fDecoration.fThicknessMultiplier; }
  void setDecoration(TextDecoration type) { fDecoration.fType = type; }
  void setDecorationStyle(TextDecorationStyle style) { fDecoration.fStyle = style; }
  void setDecorationColor(uint32_t argb) { fDecoration.fColor = argb; }
  void setDecorationThicknessMultiplier(float m) { fDecoration.fThicknessMultiplier = m; }

  // Moves the glyphs down (positive) or up from the line's baseline.
  float getBaselineShift() const { return fBaselineShift; }
  void setBaselineShift(float shift) { fBaselineShift = shift; }

  // Placeholder styles carry the text style in force where they stand.
  bool isPlaceholder() const { return fIsPlaceholder; }
  void setPlaceholder() { fIsPlaceholder = true; }

  // Everything that selects the font and its shaping.
  bool equalsByFonts(const TextStyle& other) const;
  // Whether the two styles agree in the attributes of one StyleType.
  bool matchOneAttribute(StyleType type, const TextStyle& other) const;
  bool equals(const TextStyle& other) const;
  bool operator==(const TextStyle& other) const { return equals(other); }

private:
  uint32_t fColor = 0xff000000u;
  std::optional<Paint> fForeground;
  float fFontSize = 14;
  std::vector<std::string> fFontFamilies;
  FontStyle fFontStyle;
  std::shared_ptr<Typeface> fTypeface;
  std::vector<FontFeature> fFontFeatures;
  std::string fLocale;
  Decoration fDecoration;
  float fBaselineShift = 0;
  bool fIsPlaceholder = false;
};

}  // namespace gfx::para

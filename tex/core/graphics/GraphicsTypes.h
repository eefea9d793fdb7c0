#pragma once

#include <cstdint>

// Value types shared by the engine's drawing interface.

// Colours are 32-bit ARGB integers, alpha in the top byte. Callers often
// treat alpha 0 as "no colour given".
inline constexpr int kDefaultColor = static_cast<int>(0xff000000u);

// Line caps and joins of a Stroke.
inline constexpr int32_t kCapButt = 0;
inline constexpr int32_t kCapRound = 1;
inline constexpr int32_t kCapSquare = 2;
inline constexpr int32_t kJoinBevel = 0;
inline constexpr int32_t kJoinMiter = 1;
inline constexpr int32_t kJoinRound = 2;

// Font styles.
inline constexpr int kFontPlain = 0;
inline constexpr int kFontBold = 1;
inline constexpr int kFontItalic = 2;
inline constexpr int kFontBoldItalic = 3;

// Text render modes: 0 glyphs as text, 1 glyph outlines as filled paths,
// 2 text at alpha 1/255 with the outlines over it (selectable text that
// still renders as paths). Any other value behaves as 0.
inline constexpr int kTextRenderGlyphs = 0;
inline constexpr int kTextRenderOutlines = 1;
inline constexpr int kTextRenderGlyphsAndOutlines = 2;

struct Stroke {
  double width = 1.0;
  double miterLimit = 0.0;
  int32_t cap = kCapRound;
  int32_t join = kJoinRound;
};

struct Rect {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
};

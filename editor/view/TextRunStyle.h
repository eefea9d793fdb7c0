#pragma once
// How editor text becomes a one-line paragraph: the text style of a run of
// one attribute, and the paragraph set-up shared by every layout.

#include "gfx/para/ParagraphBuilder.h"
#include "gfx/para/TextStyle.h"

#include <memory>

struct TextAttribute;
class TypographySettings;

// Colour, size, the attribute's typeface (its family and style too, so that
// fallback for missing characters prefers them), ligatures off, decoration.
gfx::para::TextStyle textStyleOf(const TextAttribute& attribute, const TypographySettings& typography);

// A builder for one unbounded line over the shared font collection: every
// layout uses the same collection, so typefaces and fallbacks are found once.
std::unique_ptr<gfx::para::ParagraphBuilder> makeParagraphBuilder();

// The width for a line that never breaks.
float unboundedWidth();

// Ink extents of the first line: ascent and descent 10 % beyond the glyphs'
// ink, and the left shift that puts the first glyph's ink at x = 0.
struct InkExtents {
  double ascent = 0;
  double descent = 0;
  bool leftShiftSet = false;
  double leftShift = 0;
};
void measureInk(const gfx::para::Paragraph& paragraph, InkExtents& ink);

#pragma once
// Italic text and how far its last character leans past its advance.

#include "editor/view/Fragment.h"

#include <string>

namespace gfx {
class Font;
}
class TypographySettings;

// A slanted typeface (by style, or "Italic"/"Oblique" in the family name),
// or a font drawn with a skew.
bool fontIsItalic(const gfx::Font& font);

// The overhang of the last character of italic text at the attribute's size:
// its ink's right edge past its advance; 0 for upright text, without a font
// or size, and when the ink ends before the advance.
float italicCorrection(const TypographySettings& typography, const std::u16string& text,
                       const TextAttribute& attribute);
float italicCorrection(const TypographySettings& typography, const Fragment& fragment);

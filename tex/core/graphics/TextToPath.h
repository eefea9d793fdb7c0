#pragma once

#include <string_view>

#include "gfx/Font.h"
#include "gfx/Path.h"
#include "gfx/Shaper.h"

// The outline of a line of text with its baseline origin at (x, y): shaped
// with font fallback and bidi, each run in its own font, runs placed one
// after another. Glyph outlines come from a process-wide cache keyed by
// glyph, typeface and font settings. Empty text gives an empty path.
gfx::Path textToPath(std::string_view utf8, const gfx::Font& font, float x, float y);

// The same for text that is already shaped.
gfx::Path shapedTextToPath(const gfx::ShapedText& shaped, float x, float y);

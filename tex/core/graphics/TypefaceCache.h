#pragma once

#include <memory>
#include <string>

#include "gfx/Typeface.h"

// Process-wide typeface caches of the drawing interface.

// The family name the engine asks for, after its substitutions:
// "SansSerif" -> "Microsoft YaHei", "Serif" -> "SimSun" (exact, case-sensitive).
std::string substituteFamily(const std::string& family);

// The installed typeface for (family after substitution, style 0..3), or an
// empty pointer when the family is not installed. Cached, misses included.
std::shared_ptr<gfx::Typeface> typefaceByName(const std::string& family, int style);

// The typeface of face 0 of a font file, cached by path. Throws
// std::runtime_error("Failed to load font file: " + path) when it cannot be read.
std::shared_ptr<gfx::Typeface> typefaceFromFile(const std::string& path);

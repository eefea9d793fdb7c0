#pragma once

#include <optional>
#include <string_view>

#include "gfx/Path.h"

// Reads the path text the engine writes for glyph outlines: absolute M, L, Q,
// C and Z commands with numbers between them. nullopt for anything else.
std::optional<gfx::Path> parseSvgPathText(std::string_view text);

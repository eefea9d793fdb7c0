/*
 * Constant data from which the ColorTable constructor fills its map, walking the rows from top to
 * bottom. Each row has room for both forms of a colour, and its flag decides which one is read:
 * the ARGB value is stored as it stands, while the ink fractions go through cmykToArgb first.
 * Lookups and later definitions work on the map, not on these rows.
 */
#pragma once

#include <cstdint>

// The engine's named colours in registration order. Entries with `direct` give
// their ARGB value; the others are converted from cyan, magenta, yellow, black.
// "magenta" is listed twice; the first entry wins.

namespace tex::colourdata {

// Rows are filled by position, so a change to the order of the fields means changing every row
// with it.
struct NamedColor {
  // Goes into the map as written, without colorKey, while lookups trim and lower-case their text.
  // A name with a capital or an outer space would therefore never be found.
  const char* name;
  bool direct;
  // Includes the alpha byte, which must be FF for an opaque colour; the converted rows get it from
  // assemble. Ignored, and left 0, where direct is false.
  uint32_t argb;
  // Fractions within 0..1, as cmykToArgb does not clamp them. For orange, 0, 0.61, 0.87, 0 gives
  // 255, 99 and 33, that is 0xFFFF6321.
  float c, m, y, k;
};

// Order matters only for a repeated name. The second magenta converts to 255, 0, 255, the same
// colour as the first, so dropping either row would leave the map unchanged.
inline constexpr NamedColor kNamedColors[] = {
    {"black", true, 0xFF000000u, 0, 0, 0, 0},
    {"white", true, 0xFFFFFFFFu, 0, 0, 0, 0},
    {"red", true, 0xFFFF0000u, 0, 0, 0, 0},
    {"green", true, 0xFF00FF00u, 0, 0, 0, 0},
    {"blue", true, 0xFF0000FFu, 0, 0, 0, 0},
    {"cyan", true, 0xFF00FFFFu, 0, 0, 0, 0},
    {"magenta", true, 0xFFFF00FFu, 0, 0, 0, 0},
    {"yellow", true, 0xFFFFFF00u, 0, 0, 0, 0},
    {"greenyellow", false, 0, 0.15f, 0, 0.69f, 0},
    {"goldenrod", false, 0, 0, 0.1f, 0.84f, 0},
    {"dandelion", false, 0, 0, 0.29f, 0.84f, 0},
    {"apricot", false, 0, 0, 0.32f, 0.52f, 0},
    {"peach", false, 0, 0, 0.5f, 0.7f, 0},
    {"melon", false, 0, 0, 0.46f, 0.5f, 0},
    {"yelloworange", false, 0, 0, 0.42f, 1, 0},
    {"orange", false, 0, 0, 0.61f, 0.87f, 0},
    {"burntorange", false, 0, 0, 0.51f, 1, 0},
    {"bittersweet", false, 0, 0, 0.75f, 1, 0.24f},
    {"redorange", false, 0, 0, 0.77f, 0.87f, 0},
    {"mahogany", false, 0, 0, 0.85f, 0.87f, 0.35f},
    {"maroon", false, 0, 0, 0.87f, 0.68f, 0.32f},
    {"brickred", false, 0, 0, 0.89f, 0.94f, 0.28f},
    {"orangered", false, 0, 0, 1, 0.5f, 0},
    {"rubinered", false, 0, 0, 1, 0.13f, 0},
    {"wildstrawberry", false, 0, 0, 0.96f, 0.39f, 0},
    {"salmon", false, 0, 0, 0.53f, 0.38f, 0},
    {"carnationpink", false, 0, 0, 0.63f, 0, 0},
    {"magenta", false, 0, 0, 1, 0, 0},
    {"violetred", false, 0, 0, 0.81f, 0, 0},
    {"rhodamine", false, 0, 0, 0.82f, 0, 0},
    {"mulberry", false, 0, 0.34f, 0.9f, 0, 0.02f},
    {"redviolet", false, 0, 0.07f, 0.9f, 0, 0.34f},
    {"fuchsia", false, 0, 0.47f, 0.91f, 0, 0.08f},
    {"lavender", false, 0, 0, 0.48f, 0, 0},
    {"thistle", false, 0, 0.12f, 0.59f, 0, 0},
    {"orchid", false, 0, 0.32f, 0.64f, 0, 0},
    {"darkorchid", false, 0, 0.4f, 0.8f, 0.2f, 0},
    {"purple", false, 0, 0.45f, 0.86f, 0, 0},
    {"plum", false, 0, 0.5f, 1, 0, 0},
    {"violet", false, 0, 0.79f, 0.88f, 0, 0},
    {"royalpurple", false, 0, 0.75f, 0.9f, 0, 0},
    {"blueviolet", false, 0, 0.86f, 0.91f, 0, 0.04f},
    {"periwinkle", false, 0, 0.57f, 0.55f, 0, 0},
    {"cadetblue", false, 0, 0.62f, 0.57f, 0.23f, 0},
    {"cornflowerblue", false, 0, 0.65f, 0.13f, 0, 0},
    {"midnightblue", false, 0, 0.98f, 0.13f, 0, 0.43f},
    {"navyblue", false, 0, 0.94f, 0.54f, 0, 0},
    {"royalblue", false, 0, 1, 0.5f, 0, 0},
    {"cerulean", false, 0, 0.94f, 0.11f, 0, 0},
    {"processblue", false, 0, 0.96f, 0, 0, 0},
    {"skyblue", false, 0, 0.62f, 0, 0.12f, 0},
    {"turquoise", false, 0, 0.85f, 0, 0.2f, 0},
    {"tealblue", false, 0, 0.86f, 0, 0.34f, 0.02f},
    {"aquamarine", false, 0, 0.82f, 0, 0.3f, 0},
    {"bluegreen", false, 0, 0.85f, 0, 0.33f, 0},
    {"emerald", false, 0, 1, 0, 0.5f, 0},
    {"junglegreen", false, 0, 0.99f, 0, 0.52f, 0},
    {"seagreen", false, 0, 0.69f, 0, 0.5f, 0},
    {"forestgreen", false, 0, 0.91f, 0, 0.88f, 0.12f},
    {"pinegreen", false, 0, 0.92f, 0, 0.59f, 0.25f},
    {"limegreen", false, 0, 0.5f, 0, 1, 0},
    {"yellowgreen", false, 0, 0.44f, 0, 0.74f, 0},
    {"springgreen", false, 0, 0.26f, 0, 0.76f, 0},
    {"olivegreen", false, 0, 0.64f, 0, 0.95f, 0.4f},
    {"rawsienna", false, 0, 0, 0.72f, 1, 0.45f},
    {"sepia", false, 0, 0, 0.83f, 1, 0.7f},
    {"brown", false, 0, 0, 0.81f, 1, 0.6f},
    {"tan", false, 0, 0.14f, 0.42f, 0.56f, 0},
    {"gray", false, 0, 0, 0, 0, 0.5f},
};

}  // namespace tex::colourdata

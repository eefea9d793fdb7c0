#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace tex {

// The engine's named colours (lower-case names to ARGB). Colour definitions
// in a source add names to it.
class ColorTable {
public:
  ColorTable();

  std::map<std::string, uint32_t> colors;
  // The result of every specification that cannot be read.
  uint32_t defaultColor = 0xFF000000u;
  // Called before a definition changes `colors`: a render saves the table
  // only then, as few formulas define a colour.
  std::function<void()> beforeChange;

  // Adds or replaces the colour of a name (under its colorKey).
  void define(const std::string& name, uint32_t argb);
};

// A colour specification of a LaTeX source: a name, "#RRGGBB" / "#AARRGGBB",
// bare hexadecimal, a grey level with a ".", or r,g,b / c,m,y,k lists
// (integers 0..255 or fractions 0..1).
uint32_t parseColor(const ColorTable& table, std::string specification);
// The form a colour name is stored and looked up under: trimmed, lower-case.
std::string colorKey(const std::string& name);
// "#RRGGBB" (opaque) or "#AARRGGBB"; anything else is opaque black.
uint32_t parseHexColor(const std::string& text);
uint32_t cmykToArgb(float c, float m, float y, float k);

}  // namespace tex

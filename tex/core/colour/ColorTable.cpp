/*
 * Turns the text of a colour specification into an ARGB value. parseColor tries the forms in a
 * fixed order: a leading #, a comma list, a name in the table, a grey level and last bare
 * hexadecimal. Names come from the built-in list, loaded on construction, and from define;
 * colorKey gives both define and the lookup the same spelling.
 */
#include "tex/core/colour/ColorTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <vector>

#include "tex/core/colour/NamedColorData.h"
#include "tex/core/tokenizer/KeyValueOptions.h"
#include "tex/core/tokenizer/StringTokenizer.h"

namespace tex {

namespace {

// Channels must already be within 0..255, since a larger one would spill into its neighbour. 255,
// 128, 0 gives 0xFFFF8000.
uint32_t assemble(uint32_t r, uint32_t g, uint32_t b) {
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Stream extraction of a float; 0 when nothing can be read.
float readFloat(const std::string& text) {
  std::istringstream in(text);
  float v = 0;
  if (!(in >> v)) return 0;
  return v;
}

// A fraction 0..1 to a channel byte, truncated.
uint32_t fractionToByte(float v) {
  const double clamped = std::clamp(static_cast<double>(v), 0.0, 1.0);
  return static_cast<uint32_t>(clamped * 255.0);
}

uint32_t parseComponents(const ColorTable& table, const std::string& spec) {
  StringTokenizer tokens(spec, ";,", false);
  const int32_t count = tokens.countTokens();
  if (count != 3 && count != 4) return table.defaultColor;
  std::vector<std::string> texts;
  std::vector<float> values;
  for (int32_t i = 0; i < count; ++i) {
    texts.push_back(trimWhitespace(tokens.nextToken()));
    values.push_back(readFloat(texts.back()));
  }
  // Unreadable numbers count as 0, so "a,b,c" ends here as well as "0,0,0", and both give the
  // default colour.
  const bool allZero = std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; });
  if (allZero) return table.defaultColor;
  if (count == 4) {
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return cmykToArgb(unit(values[0]), unit(values[1]), unit(values[2]), unit(values[3]));
  }
  // One fraction or decimal point switches all three values to fractions: "1,1,0" gives the bytes
  // 1, 1, 0, but "1.0,1,0" gives 255, 255, 0.
  bool integral = true;
  for (int i = 0; i < 3; ++i) {
    if (values[i] != std::trunc(values[i]) || texts[i].find('.') != std::string::npos) integral = false;
  }
  uint32_t channel[3];
  for (int i = 0; i < 3; ++i) {
    channel[i] = integral ? static_cast<uint32_t>(std::clamp(values[i], 0.0f, 255.0f))
                          : fractionToByte(values[i]);
  }
  return assemble(channel[0], channel[1], channel[2]);
}

}  // namespace

// Nothing is clamped here, so the arguments must lie within 0..1; parseComponents sees to that for
// lists in a source. Channels are truncated: k = 0.5 alone gives 127 for each.
uint32_t cmykToArgb(float c, float m, float y, float k) {
  const double e = 1.0 - static_cast<double>(k);
  const auto r = static_cast<uint32_t>((1.0 - static_cast<double>(c)) * e * 255.0);
  const auto g = static_cast<uint32_t>((1.0 - static_cast<double>(m)) * e * 255.0);
  const auto b = static_cast<uint32_t>((1.0 - static_cast<double>(y)) * e * 255.0);
  return assemble(r, g, b);
}

ColorTable::ColorTable() {
  // Goes past define, which would let a later duplicate replace an earlier one.
  for (const auto& entry : colourdata::kNamedColors) {
    const uint32_t argb = entry.direct ? entry.argb : cmykToArgb(entry.c, entry.m, entry.y, entry.k);
    colors.emplace(entry.name, argb);  // an existing name keeps its first value
  }
}

uint32_t parseHexColor(const std::string& text) {
  if (text.empty() || text[0] != '#') return 0xFF000000u;
  std::istringstream in(text.substr(1));
  uint32_t value = 0;
  if (!(in >> std::hex >> value)) value = 0;
  // The length counts the #. Six digits get full alpha, eight bring their own, and a short form
  // such as #F00 is opaque black.
  if (text.size() == 7) return value | 0xFF000000u;
  if (text.size() == 9) return value;
  return 0xFF000000u;
}

std::string colorKey(const std::string& name) {
  std::string key = trimWhitespace(name);
  // tolower is undefined for negative values, hence the unsigned char for bytes above 127.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return key;
}

void ColorTable::define(const std::string& name, uint32_t argb) {
  if (beforeChange) beforeChange();
  colors[colorKey(name)] = argb;
}

uint32_t parseColor(const ColorTable& table, std::string specification) {
  if (specification.empty()) return table.defaultColor;
  specification = trimWhitespace(specification);
  if (!specification.empty() && specification[0] == '#') return parseHexColor(specification);
  if (specification.find(',') != std::string::npos) return parseComponents(table, specification);

  if (auto it = table.colors.find(colorKey(specification)); it != table.colors.end()) return it->second;

  if (specification.find('.') != std::string::npos) {
    // A lone "0.5" becomes 127 in all three channels; zero or unreadable text gives the default
    // colour.
    const float grey = readFloat(specification);
    if (grey == 0.0f) return table.defaultColor;
    const uint32_t v = fractionToByte(grey);
    return assemble(v, v, v);
  }
  // "FF0000" is read as red here. An unknown name such as "foo" has the wrong length and comes out
  // opaque black, whatever defaultColor is.
  return parseHexColor("#" + specification);
}

}  // namespace tex

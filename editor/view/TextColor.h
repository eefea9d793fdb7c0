#pragma once
// The colour of characters: RGB or CMYK channels in thousandths, without alpha.

#include <cstdint>
#include <string>
#include <vector>

namespace EquationModel {
class ColorInfo;
}

struct TextColor {
  std::string colorName;
  int32_t colorType = 0;  // 1 spot colour, anything else process colour
  int32_t colorMode = 0;  // 0 RGB, 1 CMYK
  std::vector<uint32_t> channel{0, 0, 0};

  TextColor() = default;
  TextColor(int32_t type, std::string name, uint32_t r, uint32_t g, uint32_t b);
  TextColor(int32_t type, std::string name, uint32_t c, uint32_t m, uint32_t y, uint32_t k);

  // A colour with alpha (components 0..1) enters premultiplied.
  static TextColor fromPremultiplied(double red, double green, double blue, double alpha);

  // Components 0..255; 0 when the channel count does not fit the mode.
  int red() const;
  int green() const;
  int blue() const;

  bool operator==(const TextColor&) const = default;

  EquationModel::ColorInfo toModel() const;
};

/*
 * Builds colours from channels in thousandths, the constructor's channel count fixing the mode,
 * and derives the 0 to 255 components from them on demand. Nothing is cached, so changed channels
 * show at once.
 */
#include "editor/view/TextColor.h"

#include "proto/TextAttributeRules.h"

#include <cmath>

TextColor::TextColor(int32_t type, std::string name, uint32_t r, uint32_t g, uint32_t b)
    : colorName(std::move(name)), colorType(type), colorMode(0), channel{r, g, b} {}

TextColor::TextColor(int32_t type, std::string name, uint32_t c, uint32_t m, uint32_t y, uint32_t k)
    : colorName(std::move(name)), colorType(type), colorMode(1), channel{c, m, y, k} {}

// Alpha is multiplied into each channel and then dropped: red 0.5 at alpha 0.5 gives 250.
TextColor TextColor::fromPremultiplied(double red, double green, double blue, double alpha) {
  auto channelOf = [alpha](double component) {
    const double v = alpha * component * 1000.0;
    // NaN, infinite and negative values become 0 and larger ones stop at 1000, all before the
    // cast, since converting an out-of-range double to uint32_t is undefined.
    return std::isfinite(v) && v > 0 ? uint32_t(std::min(v, 1000.0)) : 0u;
  };
  return TextColor(0, std::string(), channelOf(red), channelOf(green), channelOf(blue));
}

namespace {

EquationModel::Color opaqueOf(const TextColor& c) {
  // A mode that is not RGB counts as CMYK here, as for the components.
  return NativeData::opaqueColorOf(c.colorMode == 0 ? EquationModel::RGB : EquationModel::CMYK, c.channel);
}

}  // namespace

int TextColor::red() const { return int(opaqueOf(*this).red()); }
int TextColor::green() const { return int(opaqueOf(*this).green()); }
int TextColor::blue() const { return int(opaqueOf(*this).blue()); }

EquationModel::ColorInfo TextColor::toModel() const {
  EquationModel::ColorInfo info;
  info.set_colorname(colorName);
  info.set_colortype(colorType == 1 ? EquationModel::Spot : EquationModel::Process);
  info.set_colormode(colorMode == 1 ? EquationModel::CMYK : EquationModel::RGB);
  for (uint32_t v : channel)
    info.add_channel(v);
  return info;
}

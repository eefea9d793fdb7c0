/*
 * Reads type sizes and spaces from their text form into points, and writes the defaults and a new
 * base size back as text. Loading settles the Full size first, because percentages and most
 * fallbacks are taken from it. Each entry then goes through parseLength and toPoints, and one that
 * gives no value takes its default. Number formatting and parsing do not depend on the user's
 * locale.
 */
#include "proto/TypographicSettings.h"

#include "proto/TypographicDefaults.h"

#include <charconv>
#include <locale>
#include <optional>
#include <sstream>

namespace NativeData {
namespace {

enum class Unit { Inches, Centimeters, Points, Picas, Percentage, Unknown };

struct Length {
  double value = 0;
  Unit unit = Unit::Unknown;
};

Unit unitOf(const std::string& word) {
  // Compared byte for byte: "Points" is not a unit.
  if (word == "inches")
    return Unit::Inches;
  if (word == "centimeters")
    return Unit::Centimeters;
  if (word == "points")
    return Unit::Points;
  if (word == "picas")
    return Unit::Picas;
  if (word == "percentage")
    return Unit::Percentage;
  return Unit::Unknown;
}

// "<number> <unit word>"; a text that does not begin with a number has no unit.
std::optional<Length> parseLength(const std::string& text) {
  std::istringstream in(text);
  // Otherwise a global locale with a decimal comma could read "12.5" as 12.
  in.imbue(std::locale::classic());
  Length length;
  if (!(in >> length.value))
    return std::nullopt;
  std::string word;
  in >> word;
  // A number without a word is kept with unit Unknown, unlike a text without a number; fullSize
  // treats the two differently.
  length.unit = unitOf(word);
  return length;
}

// Points of a length with a recognised unit (percent of `full`), else none.
std::optional<double> toPoints(const std::optional<Length>& length, double full) {
  if (!length)
    return std::nullopt;
  switch (length->unit) {
  case Unit::Inches: return length->value * 72.0;
  case Unit::Centimeters: return length->value * 72.0 / 2.54;
  case Unit::Points: return length->value;
  case Unit::Picas: return length->value * 12.0;
  // "58 percentage" with a Full size of 12 gives 6.96 points.
  case Unit::Percentage: return length->value / 100.0 * full;
  case Unit::Unknown: break;
  }
  return std::nullopt;
}

std::string entry(const google::protobuf::RepeatedPtrField<std::string>& list, int i) {
  // A missing entry reads as an empty string, which does not parse, so short lists reach the
  // defaults without a case of their own.
  return i < list.size() ? list[i] : std::string();
}

double fullSize(const std::string& text) {
  const auto length = parseLength(text);
  if (!length)
    return defaults::kFullSizePoints;
  if (length->unit == Unit::Percentage)  // relative to itself: meaningless
    return defaults::kFullSizePoints;
  // A bare number counts as points here alone: "14" is 14 points, while in the other entries it
  // gives the fallback.
  if (length->unit == Unit::Unknown)
    return length->value;
  // The two units that could fail or refer to Full are gone by now, so there is always a value to
  // dereference.
  return *toPoints(length, defaults::kFullSizePoints);
}

std::string percentText(double percent) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  // The stream's default precision keeps six significant digits, so 300/18 is written as 16.6667.
  out << percent << " percentage";
  return out.str();
}

}  // namespace

double TypographicSettings::pointsOf(const EquationModel::SizeInfo& size) const {
  if (size.usepointsize())
    return size.pointsize();
  // Any type outside 1 to 7 reads as Full at index 0.
  const int index = size.typesize() >= 1 && size.typesize() <= 7 ? int(size.typesize()) : 0;
  // The delta is added in points: type 1 at 6.96 with a delta of 2 gives 8.96.
  return typeSizes[std::size_t(index)] + size.deltasize();
}

EquationModel::GlobalSetting defaultGlobalSetting() {
  EquationModel::GlobalSetting setting;
  // The order is the index that loading uses: Full at 0, the percentages at 1 to 6, the delta
  // increment at 7.
  setting.add_typesize(formatPoints(defaults::kFullSizePoints));
  for (double percent : defaults::kTypeSizePercent)
    setting.add_typesize(percentText(percent));
  setting.add_typesize(formatPoints(defaults::kDeltaIncrementPoints));
  for (double percent : defaults::kSpacePercent)
    setting.add_space(percentText(percent));
  return setting;
}

TypographicSettings loadTypographicSettings(const EquationModel::GlobalSetting& setting) {
  TypographicSettings s;
  const double full = fullSize(entry(setting.typesize(), 0));
  s.typeSizes[0] = full;
  for (int i = 1; i <= 6; ++i) {
    const double fallback = defaults::kTypeSizePercent[std::size_t(i - 1)] / 100.0 * full;
    s.typeSizes[std::size_t(i)] = toPoints(parseLength(entry(setting.typesize(), i)), full).value_or(fallback);
  }
  // The fallback is a fixed number of points and does not grow with Full.
  s.typeSizes[7] = toPoints(parseLength(entry(setting.typesize(), 7)), full).value_or(defaults::kDeltaIncrementPoints);

  // kReadSpaceCount must not exceed the 33 entries of kSpacePercent, which are indexed unchecked.
  for (int slot = 0; slot < kReadSpaceCount; ++slot) {
    const auto length = parseLength(entry(setting.space(), slot));
    const double percent = defaults::kSpacePercent[std::size_t(slot)];
    if (isRatioSpace(slot)) {
      // A ratio is a percentage; any other unit reads as 1. A missing entry takes its default.
      const bool missing = slot >= setting.space_size();
      // A ratio stays a plain factor and is not multiplied by Full: "150 percentage" gives 1.5.
      s.spaces[std::size_t(slot)] = missing                                         ? percent / 100.0
                                    : length && length->unit == Unit::Percentage ? length->value / 100.0
                                                                                   : 1.0;
    } else {
      s.spaces[std::size_t(slot)] = toPoints(length, full).value_or(percent / 100.0 * full);
    }
  }
  return s;
}

std::string formatPoints(double points) {
  char buffer[64];
  // Fixed notation avoids exponents; a value too long for the buffer is written as 12.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, points, std::chars_format::fixed, 11);
  std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("12");
  // 12.5 loses its trailing zeros, and 12 also its point. Infinity has no point and is left alone.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
      text.pop_back();
  }
  return text + " points";
}

void setBaseSize(EquationModel::GlobalSetting& setting, double points) {
  // set_typesize needs an existing element. Entries in percent follow the new size when they are
  // next loaded.
  if (setting.typesize_size() == 0)
    setting.add_typesize();
  setting.set_typesize(0, formatPoints(points));
}

}  // namespace NativeData

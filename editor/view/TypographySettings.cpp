/*
 * Turns the document's size and spacing entries, texts such as "12 points", into bounded numbers.
 * Loading parses each entry, converts it to points or a plain ratio, and uses a default where the
 * entry can't be used. The full size in slot 0 comes first, since percentages are taken of it. A
 * new base size is written back as text and loaded again, so everything relative to it follows.
 */
#include "editor/view/TypographySettings.h"

#include "editor/view/SizeInfo.h"

#include "proto/TypographicDefaults.h"
#include "proto/TypographicSettings.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>
#include <unordered_set>

namespace {

const std::unordered_set<std::string>& knownUnits() {
  static const std::unordered_set<std::string> units{"inches", "centimeters", "points", "picas", "percentage"};
  return units;
}

bool isKnownUnit(const std::string& unit) { return knownUnits().count(unit) != 0; }

std::string entryAt(const google::protobuf::RepeatedPtrField<std::string>& list, int i) {
  return i < list.size() ? list[i] : std::string();
}

// Document values may be anything: a non-finite result counts as unreadable,
// and no size or spacing may exceed the maximum either way.
double bounded(double points) {
  // Clamping lets NaN through, so callers test for finite values first.
  return std::clamp(points, -TypographySettings::kMaximumPoints, TypographySettings::kMaximumPoints);
}

}  // namespace

// Text without a leading number gives an empty unit, which the loaders don't know and so answer
// with a default.
std::pair<double, std::string> parseMeasure(const std::string& s) {
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  double value = 0;
  if (!(in >> value))
    return {0.0, std::string()};
  std::string unit;
  in >> unit;
  return {value, unit};
}

double absoluteUnitToPoints(double value, const std::string& unit) {
  if (unit == "inches")
    return value * 72.0;
  if (unit == "centimeters")
    return value * 72.0 / 2.54;
  if (unit == "picas")
    return value * 12.0;
  return value;  // "points", and any other unit or none
}

std::string formatFixedTrimmed(double x, int precision) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(precision) << x;
  std::string text = out.str();
  if (text.find('.') != std::string::npos) {
    // "12.50" becomes "12.5", and "12.00" becomes "12." and then "12". The test for a point keeps
    // the zeros of a whole number such as "100".
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
      text.pop_back();
  }
  return text;
}

TypographySettings::TypographySettings(EquationModel::GlobalSetting setting) : setting_(std::move(setting)) {
  typeSizes.fill(0);
  spacings.fill(0);
  load();
}

EquationModel::GlobalSetting TypographySettings::defaultSetting() { return NativeData::defaultGlobalSetting(); }

void TypographySettings::load() {
  // Sizes must come before spacings, whose percentages and defaults use the full size.
  loadTypeSizes();
  loadSpacings();
}

double TypographySettings::toPoints(double value, const std::string& unit) const {
  // With a full size of 12, "50 percentage" gives 6.
  if (unit == "percentage")
    return value / 100.0 * typeSizes[0];
  return absoluteUnitToPoints(value, unit);
}

void TypographySettings::loadTypeSizes() {
  auto [v0, u0] = parseMeasure(entryAt(setting_.typesize(), 0));
  // The full size can't be a percentage of itself, so the default replaces it.
  if (u0 == "percentage") {
    v0 = NativeData::defaults::kFullSizePoints;
    u0 = "points";
  }
  double full = toPoints(v0, u0);
  if (!std::isfinite(full))
    full = NativeData::defaults::kFullSizePoints;
  typeSizes[0] = bounded(full);

  for (int i = 1; i < kTypeSizeCount; ++i) {
    // The last entry is a step in points, so its default doesn't scale with the full size as the
    // others do.
    const bool increment = i == kTypeSizeCount - 1;
    const double fallback = increment ? NativeData::defaults::kDeltaIncrementPoints
                                      : NativeData::defaults::kTypeSizePercent[size_t(i - 1)] / 100.0 * typeSizes[0];
    auto [v, u] = parseMeasure(entryAt(setting_.typesize(), i));
    const double points = isKnownUnit(u) ? toPoints(v, u) : fallback;
    typeSizes[size_t(i)] = bounded(std::isfinite(points) ? points : fallback);
  }
}

void TypographySettings::loadSpacings() {
  for (int i = 0; i < kSpacingCount; ++i) {
    const double percent = NativeData::defaults::kSpacePercent[size_t(i)];
    auto [v, u] = parseMeasure(entryAt(setting_.space(), i));
    // Ratio entries are factors, not points: "150 percentage" is stored as 1.5, and any other unit
    // gives 1.
    if (NativeData::isRatioSpace(i)) {
      const double ratio = u == "percentage" ? v / 100.0 : 1.0;
      spacings[size_t(i)] = bounded(std::isfinite(ratio) ? ratio : 1.0);
    } else {
      const double fallback = percent / 100.0 * typeSizes[0];
      const double points = isKnownUnit(u) ? toPoints(v, u) : fallback;
      spacings[size_t(i)] = bounded(std::isfinite(points) ? points : fallback);
    }
  }
}

double TypographySettings::typeSizePoints(int typeSize) const {
  // Slot 0 also serves every type size outside 1 to 7.
  return typeSize >= 1 && typeSize <= 7 ? typeSizes[size_t(typeSize)] : typeSizes[0];
}

double TypographySettings::pointSize(const SizeInfo& size) const {
  // The delta counts only for a named type size; an explicit point size ignores it.
  const double points = size.usePointSize ? size.pointSize : typeSizePoints(size.typeSize) + size.deltaSize;
  return std::isfinite(points) ? bounded(points) : typeSizes[0];
}

void TypographySettings::setBaseSize(double points) {
  if (!std::isfinite(points))
    return;
  if (setting_.typesize_size() == 0)
    setting_.add_typesize();
  setting_.set_typesize(0, formatFixedTrimmed(bounded(points), 11) + " points");
  load();
  // Called after loading, so that listeners read the new sizes.
  if (link_.contentChanged)
    link_.contentChanged();
}

const gfx::Font* TypographySettings::textFont() const { return link_.textFont ? link_.textFont() : nullptr; }

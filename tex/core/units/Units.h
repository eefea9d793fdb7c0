#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace core {
class Environment;
}

namespace tex {

// Length unit codes.
enum UnitCode : int8_t {
  kUnitEm = 0,
  kUnitEx = 1,
  kUnitPixel = 2,
  kUnitBigPoint = 3,
  kUnitPica = 4,
  kUnitMu = 5,
  kUnitCm = 6,
  kUnitMm = 7,
  kUnitInch = 8,
  kUnitScaledPoint = 9,
  kUnitPoint = 10,
  kUnitDidot = 11,
  kUnitCicero = 12,
  kUnitRuleThickness = 13,
};

inline constexpr int kUnitCount = 14;

// One unit of a kind in box units (units of the text size) for an environment.
using UnitConverter = float (*)(const core::Environment& env);

// The fourteen converters, indexed by unit code.
const std::array<UnitConverter, kUnitCount>& unitTable();

// The converter of `unit` applied to `env`; 1 for a code outside the table.
float convertUnit(int8_t unit, const core::Environment& env);

// Unit code of a lower-case unit name ("pt", "pica", ...); px (2) for any other name.
int8_t unitCodeOfName(std::string_view name);

}  // namespace tex

#pragma once
// The document's typographic settings: GlobalSetting holds them as texts
// ("12 points", "58 percentage"); layout works in points. Loading never
// rewrites the texts, so entries nobody reads pass through unchanged.

#include "proto/NativeDataKinds.h"

#include <array>
#include <string>

namespace NativeData {

inline constexpr int kTypeSizeCount = 8;    // indexed by EquationModel::TypeSize
inline constexpr int kSpaceCount = 33;      // entries written in a new document
inline constexpr int kReadSpaceCount = 30;  // entries 30 to 32 are kept but never read

struct TypographicSettings {
  std::array<double, kTypeSizeCount> typeSizes{};  // points
  // Points, except slots 16, 17 and 22, which are plain factors.
  std::array<double, kReadSpaceCount> spaces{};

  // The size a SizeInfo denotes: its point size, or its type size plus delta.
  double pointsOf(const EquationModel::SizeInfo& size) const;
};

// The settings of a new document: eight type sizes, 33 spaces, no styles.
EquationModel::GlobalSetting defaultGlobalSetting();

TypographicSettings loadTypographicSettings(const EquationModel::GlobalSetting& setting);

// "14 points", "10.5 points": fixed notation, trailing zeros dropped.
std::string formatPoints(double points);

// Sets the base (Full) size, typeSize entry 0.
void setBaseSize(EquationModel::GlobalSetting& setting, double points);

// True for the space slots that hold factors rather than lengths.
constexpr bool isRatioSpace(int slot) { return slot == 16 || slot == 17 || slot == 22; }

}  // namespace NativeData

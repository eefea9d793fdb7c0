#pragma once
// Default type sizes and spaces of a new document, in percent of the Full
// size (type size 0 is in points).

#include <array>

namespace NativeData::defaults {

inline constexpr double kFullSizePoints = 12.0;
inline constexpr double kDeltaIncrementPoints = 1.0;

// Type sizes 1 to 6, in percent of Full.
inline constexpr std::array<double, 6> kTypeSizePercent{58, 42, 150, 100, 75, 150};

// The room around operators in math: thin after punctuation, medium around
// binary operators, thick around relations (3, 4 and 5 eighteenths of an em).
inline constexpr double kThinSpacePercent = 300.0 / 18;
inline constexpr double kMediumSpacePercent = 400.0 / 18;
inline constexpr double kThickSpacePercent = 500.0 / 18;

// Space slots 0 to 32, in percent of Full; slots 13, 18 and 24 hold the
// room around operators.
inline constexpr std::array<double, 33> kSpacePercent{
    150, 150, 100, 45, 25, 8,   25, 100, 100, 35, 100, 8,  5,  kThinSpacePercent, 8,  8,  100,
    100, kMediumSpacePercent,   8,   17, 8, 100, 12.5, kThickSpacePercent, 5,   5,   5,   5, 10, 20,  20, 20};

}  // namespace NativeData::defaults

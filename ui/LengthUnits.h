#pragma once

// Unit names of the visual editor's typographic settings. Header-only so that
// lower layers can use them without linking the widget kit.

#include <string>
#include <unordered_set>

inline const std::string lengthUnitInches = "inches";
inline const std::string lengthUnitCentimeters = "centimeters";
inline const std::string lengthUnitPoints = "points";
inline const std::string lengthUnitPicas = "picas";
inline const std::string lengthUnitPercentage = "percentage";

// Defined after the five names, so initialised after them.
inline const std::unordered_set<std::string> knownLengthUnits{
    lengthUnitInches, lengthUnitCentimeters, lengthUnitPoints, lengthUnitPicas, lengthUnitPercentage};

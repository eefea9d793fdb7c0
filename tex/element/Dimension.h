#pragma once

#include <cstdint>
#include <string>

namespace tex {

// A length as written in a source: an amount and a unit code.
struct Dimension {
  uint8_t unit = 2;  // px
  float value = 0;
};

// Splits "2.5em" into the number before the first letter and the unit named by
// the rest (case-insensitive; the whole rest must be a unit name). Never
// fails: no number gives 0, no or an unknown unit gives px.
Dimension parseDimensionNarrow(const std::string& text);
Dimension parseDimension(const std::wstring& text);

}  // namespace tex

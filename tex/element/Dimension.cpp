#include "tex/element/Dimension.h"

#include <algorithm>
#include <sstream>

#include "tex/core/units/Units.h"
#include "tex/core/utils/Utf.h"

namespace tex {

namespace {
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

Dimension parseDimensionNarrow(const std::string& text) {
  Dimension d;
  if (text.empty()) return d;
  const auto letter = std::find_if(text.begin(), text.end(), isAsciiLetter);
  std::istringstream number(std::string(text.begin(), letter));
  if (!(number >> d.value)) d.value = 0;
  if (letter == text.end()) return d;
  std::string unit(letter, text.end());
  for (char& c : unit) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  d.unit = static_cast<uint8_t>(unitCodeOfName(unit));
  return d;
}

Dimension parseDimension(const std::wstring& text) { return parseDimensionNarrow(wideToUtf8(text)); }

}  // namespace tex

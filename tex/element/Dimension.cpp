/*
 * Turns a written length into an amount and a unit code by finding where the unit's letters begin,
 * reading the number before that point and looking up the lowercased rest.
 */
#include "tex/element/Dimension.h"

#include <algorithm>
#include <sstream>

#include "tex/core/units/Units.h"
#include "tex/core/utils/Utf.h"

namespace tex {

namespace {
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The first letter of the unit: an "e" that starts an exponent ("1e9pt",
// "2.5E-3cm") belongs to the number, while "1em" and "1ex" are units.
std::string::const_iterator unitStart(const std::string& text) {
  for (auto it = text.begin(); it != text.end(); ++it) {
    if (!isAsciiLetter(*it)) continue;
    if ((*it == 'e' || *it == 'E') && it != text.begin() && isDigit(*(it - 1))) {
      auto next = it + 1;
      if (next != text.end() && (*next == '+' || *next == '-')) ++next;
      if (next != text.end() && isDigit(*next)) {
        // Landing on the exponent's first digit is enough, since further digits are not letters:
        // in "1e12pt" the scan goes on over the 2 and stops at the p.
        it = next;
        continue;
      }
    }
    return it;
  }
  return text.end();
}
}  // namespace

Dimension parseDimensionNarrow(const std::string& text) {
  Dimension d;
  if (text.empty()) return d;
  const auto letter = unitStart(text);
  std::istringstream number(std::string(text.begin(), letter));
  // A failed read, from a text such as "em" or a number too large for a float, must not leave a
  // partial result behind.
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

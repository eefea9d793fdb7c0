/*
 * Cuts a string into tokens at delimiter bytes, working from a saved byte offset. Counting runs
 * over the rest of the text with a local index, while fetching a token moves the offset, so a
 * count taken between two fetches covers just what remains.
 */
#include "tex/core/tokenizer/StringTokenizer.h"

#include <utility>

namespace tex {

StringTokenizer::StringTokenizer(std::string text, std::string delimiters, bool returnDelimiters)
    : text(std::move(text)), delimiters(std::move(delimiters)), returnDelimiters(returnDelimiters) {}

bool StringTokenizer::isDelimiter(char c) const {
  return delimiters.find(c) != std::string::npos;
}

int32_t StringTokenizer::countTokens() const {
  int32_t count = 0;
  bool open = false;
  for (size_t i = static_cast<size_t>(position); i < text.size(); ++i) {
    if (isDelimiter(text[i])) {
      if (returnDelimiters) ++count;
      // A delimiter also closes the run before it: for "a,b" with delimiters returned, the comma
      // adds one for itself and one for "a", and the end adds "b", giving 3.
      if (open) ++count;
      open = false;
    } else {
      open = true;
    }
  }
  if (open) ++count;
  return count;
}

std::string StringTokenizer::nextToken() {
  const size_t n = text.size();
  size_t pos = static_cast<size_t>(position);
  if (pos >= n) return {};
  if (returnDelimiters && isDelimiter(text[pos])) {
    position = static_cast<int32_t>(pos + 1);
    return std::string(1, text[pos]);
  }
  if (!returnDelimiters) {
    while (pos < n && isDelimiter(text[pos])) ++pos;
    if (pos >= n) {
      // Only delimiters were left; moving to the end makes later calls return at once.
      position = static_cast<int32_t>(pos);
      return {};
    }
  }
  const size_t start = pos;
  while (pos < n && !isDelimiter(text[pos])) ++pos;
  position = static_cast<int32_t>(pos);
  return text.substr(start, pos - start);
}

}  // namespace tex

/*
 * Turns a comma-separated option string into a map by splitting it into entries, splitting these
 * at "=" and trimming both halves; a later duplicate key overwrites an earlier one.
 */
#include "tex/core/tokenizer/KeyValueOptions.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "tex/core/tokenizer/StringTokenizer.h"

namespace tex {

std::string trimWhitespace(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::map<std::string, std::string> parseKeyValueOptions(const std::string& options) {
  std::map<std::string, std::string> result;
  if (options.empty()) return result;
  StringTokenizer tokens(options, ",", false);
  // The count is taken before the loop because reading tokens uses them up and lowers it.
  const int32_t count = tokens.countTokens();
  for (int32_t i = 0; i < count; ++i) {
    std::istringstream in(trimWhitespace(tokens.nextToken()));
    std::vector<std::string> parts;
    // Successive reads up to "=": a trailing "=" adds no empty part.
    for (std::string part; std::getline(in, part, '=');) parts.push_back(std::move(part));
    // Three or more parts match neither branch, so "a=b=c" is dropped without an error.
    if (parts.size() == 2) {
      result[trimWhitespace(parts[0])] = trimWhitespace(parts[1]);
    } else if (parts.size() == 1) {
      result[trimWhitespace(parts[0])] = std::string();
    }
  }
  return result;
}

}  // namespace tex

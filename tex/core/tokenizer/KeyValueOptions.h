#pragma once

#include <map>
#include <string>

namespace tex {

// Reads "key=value, key=value" into a map; a bare "key" maps to an empty value,
// a later key replaces an earlier one, and an entry with two "=" is ignored.
std::map<std::string, std::string> parseKeyValueOptions(const std::string& options);

// White space (C library classification) removed from both ends.
std::string trimWhitespace(const std::string& s);

}  // namespace tex

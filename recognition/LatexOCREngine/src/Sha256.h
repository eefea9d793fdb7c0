#pragma once

#include <string>

namespace Ovex {

// Lower-case hex SHA-256 of a file's bytes; empty when it cannot be read.
std::string sha256OfFile(const std::string& path);

} // namespace Ovex

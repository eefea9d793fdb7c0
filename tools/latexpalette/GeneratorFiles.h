#pragma once

// File handling shared by the palettes' generators (plain C++: they run
// before anything else of the program is built).

#include <fstream>
#include <sstream>
#include <string>

namespace generatorfiles {

// Calls `handle(line, fail)` for every line of a data file that is neither
// blank nor a comment (#), without its line end; `fail(why)` sets `message`
// to the file, the line number and `why` and returns false, which `handle`
// returns to stop. False also when the file cannot be read.
template <class Handle>
bool forEachDataLine(const std::string& path, std::string& message, Handle handle) {
  std::ifstream in(path);
  if (!in) {
    message = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    message = path + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!handle(line, fail)) return false;
  }
  return true;
}

// Writes `text` to `path` unless the file already holds it, so that what is
// built from it is not rebuilt for nothing; false with `message` set when it
// cannot be written.
inline bool writeIfChanged(const std::string& path, const std::string& text, std::string& message) {
  {
    std::ifstream old(path);
    std::stringstream current;
    current << old.rdbuf();
    if (old && current.str() == text) return true;
  }
  std::ofstream file(path);
  file << text;
  if (!file) {
    message = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace generatorfiles

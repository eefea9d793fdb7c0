#pragma once

// Reader of the LaTeX palette's data file (templates/data/latex_palette.txt),
// shared by the table and icon generators. Plain C++: the generators run
// before anything else of the program is built.

#include <string>
#include <vector>

#include "GeneratorFiles.h"

namespace palettedata {

struct Item {
  std::string iconId;
  std::string latex;
  std::string name;  // empty when the item has none
};

struct Section {
  std::string title;
  std::vector<Item> items;
};

struct Category {
  std::string key;
  std::vector<Section> sections;
};

// Fills `categories`; on a malformed line returns false with a message that
// names the line.
inline bool read(const std::string& path, std::vector<Category>& categories, std::string& message) {
  return generatorfiles::forEachDataLine(path, message, [&](const std::string& line, auto fail) {
    if (line.rfind("category ", 0) == 0) {
      categories.push_back({line.substr(9), {}});
      return true;
    }
    if (line.rfind("section ", 0) == 0) {
      if (categories.empty()) return fail("a section before any category");
      categories.back().sections.push_back({line.substr(8), {}});
      return true;
    }
    const auto first = line.find('\t');
    const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos || line.find('\t', second + 1) != std::string::npos)
      return fail("an item needs three fields separated by tabs");
    if (categories.empty() || categories.back().sections.empty()) return fail("an item outside a section");
    Item item{line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
    if (item.iconId.empty() || item.latex.empty() || item.name.empty()) return fail("an empty field");
    if (item.name == "-") item.name.clear();
    categories.back().sections.back().items.push_back(std::move(item));
    return true;
  });
}

}  // namespace palettedata

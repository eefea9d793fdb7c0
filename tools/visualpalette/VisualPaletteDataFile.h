#pragma once

// Reader of the visual palette's data file (templates/data/visual_palette.txt),
// shared by its table and image generators. Plain C++: the generators run
// before anything else of the program is built.

#include <string>
#include <vector>

#include "GeneratorFiles.h"

namespace visualpalettedata {

struct Item {
  std::string name;   // image name, "group07_05" or "tab_03"
  int action = 0;     // the visual editor's action id
  std::string image;  // LaTeX of the image; \slot is an empty slot
};

struct Group {
  std::string name;   // "group01" .. "group20", or "quick"
  std::string image;  // LaTeX of the group button's image; empty for the quick row
  std::vector<Item> items;
};

struct Palette {
  std::vector<Group> groups;
  Group quick;
};

// The action ids run from 0 to this.
constexpr int kLastAction = 378;

// An item name: its group's name, "_" and its 1-based place in two digits;
// quick items are "tab_" and their place.
inline std::string twoDigits(size_t place) {
  const std::string number = std::to_string(place);
  return number.size() < 2 ? "0" + number : number;
}
inline std::string itemName(const std::string& prefix, size_t place) { return prefix + "_" + twoDigits(place); }

// Fills `palette`; on a malformed line, or an item that breaks the naming
// rule, returns false with a message that names the line.
inline bool read(const std::string& path, Palette& palette, std::string& message) {
  Group* current = nullptr;
  bool quickSeen = false;
  const bool read = generatorfiles::forEachDataLine(path, message, [&](const std::string& line, auto fail) {
    if (line == "quick") {
      if (quickSeen) return fail("a second quick row");
      quickSeen = true;
      palette.quick.name = "quick";
      current = &palette.quick;
      return true;
    }
    if (line.rfind("group ", 0) == 0) {
      if (quickSeen) return fail("a group after the quick row");
      const auto tab = line.find('\t');
      if (tab == std::string::npos || tab + 1 == line.size()) return fail("a group needs a name and an image");
      palette.groups.push_back({line.substr(6, tab - 6), line.substr(tab + 1), {}});
      if (palette.groups.back().name != "group" + twoDigits(palette.groups.size()))
        return fail("groups are named group01, group02, ... in order");
      current = &palette.groups.back();
      return true;
    }
    const auto first = line.find('\t');
    const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos || line.find('\t', second + 1) != std::string::npos)
      return fail("an item needs three fields separated by tabs");
    if (!current) return fail("an item outside a group");
    Item item{line.substr(0, first), -1, line.substr(second + 1)};
    const std::string action = line.substr(first + 1, second - first - 1);
    if (action.empty() || action.size() > 3 || action.find_first_not_of("0123456789") != std::string::npos)
      return fail("the action id is not a number");
    item.action = std::stoi(action);
    if (item.action > kLastAction) return fail("the action id is out of range");
    if (item.image.empty()) return fail("an empty image");
    const std::string prefix = current == &palette.quick ? std::string("tab") : current->name;
    const std::string expected = itemName(prefix, current->items.size() + 1);
    if (item.name != expected) return fail("expected the item " + expected);
    current->items.push_back(std::move(item));
    return true;
  });
  if (!read) return false;
  if (palette.groups.empty() || !quickSeen) {
    message = path + ": needs its groups and the quick row";
    return false;
  }
  return true;
}

}  // namespace visualpalettedata

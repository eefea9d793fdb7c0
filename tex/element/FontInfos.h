#pragma once

#include <string>

namespace core {

// The text font of a text element: a sans-serif and a serif family name. The
// engine context keeps one per Unicode block set as text.
struct FontInfos {
  std::string sansSerif;
  std::string serif;
};

}  // namespace core

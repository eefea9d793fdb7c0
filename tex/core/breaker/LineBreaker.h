#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace view {
class View;
class HorizontalView;
}  // namespace view

namespace tex {

// Where one line ends: before child `index` of `box` (innermost record), or
// inside child index + 1 (outer records).
struct BreakRecord {
  int32_t index;
  std::shared_ptr<view::HorizontalView> box;
};

// Breaks a row wider than maxWidth into lines stacked with `interline` between
// them, greedily at the break positions the row layout recorded; any other box
// comes back unchanged. Widths are in box units.
std::shared_ptr<view::View> breakLines(const std::shared_ptr<view::View>& box, float maxWidth, float interline,
                                       bool& error, std::string& message);

std::shared_ptr<view::View> breakHorizontal(const std::shared_ptr<view::HorizontalView>& box, float maxWidth,
                                            float interline, bool& error, std::string& message);

// Width of the first line the box can give within maxWidth (its records are
// appended to `queue`, outermost first), or the box's full width when it cannot
// be broken.
float findBreak(std::deque<BreakRecord>& queue, const std::shared_ptr<view::HorizontalView>& box, float maxWidth,
                bool& error, std::string& message);

}  // namespace tex

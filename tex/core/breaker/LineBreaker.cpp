/*
 * Splits a row that is too wide into stacked lines, one line per pass. Each pass asks findBreak
 * for the path to the next break, nested rows included, splits the innermost row there and then
 * rebuilds the enclosing rows around the two halves. The front half goes onto the stack and the
 * rest is the row for the next pass. The error flag is only raised here and not cleared, so
 * callers must hand it in as false.
 */
#include "tex/core/breaker/LineBreaker.h"

#include <vector>

#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/VerticalView.h"

namespace tex {

namespace {

// The greatest usable break position not above k, or -1. A position of 0
// would end a line before anything was put on it, so it is never taken.
int32_t breakPositionAtOrBefore(const std::vector<int32_t>& positions, int k) {
  // The search stops at the first position above k, so the positions must be ascending: {0, 2, 5}
  // with k = 4 gives 2.
  int32_t p = -1;
  for (int32_t d : positions) {
    if (d > k) break;
    if (d > 0) p = d;
  }
  return p;
}

}  // namespace

float findBreak(std::deque<BreakRecord>& queue, const std::shared_ptr<view::HorizontalView>& box, float maxWidth,
                bool& error, std::string& message) {
  if (!box) {
    error = true;
    return 0;
  }
  const auto& children = box->children;
  const int n = static_cast<int>(children.size());
  // w[k] is the width of the children before child k, so it is the length of a line that ends
  // there. With three children of 40 and a maxWidth of 100, child 2 overflows and break position 2
  // gives a line of 80.
  std::vector<float> w(static_cast<size_t>(n) + 1, 0.0f);
  for (int k = 0; k < n; ++k) {
    const auto& child = children[static_cast<size_t>(k)];
    if (!child) {
      error = true;
      return 0;
    }
    w[static_cast<size_t>(k) + 1] = w[static_cast<size_t>(k)] + child->width;
    if (w[static_cast<size_t>(k) + 1] <= maxWidth) continue;

    const int32_t p = breakPositionAtOrBefore(box->breakPositions, k);
    // A raised or lowered row (a script) is never split: its break positions
    // are its own, and a line may not end inside a subscript.
    auto inner = child->shift == 0 ? std::dynamic_pointer_cast<view::HorizontalView>(child) : nullptr;
    if (inner) {
      std::deque<BreakRecord> innerQueue;
      const float before = w[static_cast<size_t>(k)];
      const float v = findBreak(innerQueue, inner, maxWidth - before, error, message);
      if (error) return 0;
      // A v equal to the inner width means the nested row found no break. A nested break that
      // overshoots maxWidth is taken only when this row has no position of its own to fall back
      // on.
      if (v != inner->width && (before + v <= maxWidth || p == -1)) {
        queue.push_back({k - 1, box});
        for (auto& r : innerQueue) queue.push_back(std::move(r));
        return before + v;
      }
    }
    // Nothing to break at yet: go on past maxWidth, so that a later position can still end the
    // line, though too long.
    if (p == -1) continue;
    queue.push_back({p, box});
    return w[static_cast<size_t>(p)];
  }
  return box->width;
}

std::shared_ptr<view::View> breakHorizontal(const std::shared_ptr<view::HorizontalView>& box, float maxWidth,
                                            float interline, bool& error, std::string& message) {
  if (!box) {
    error = true;
    return nullptr;
  }
  if (maxWidth == 0 || box->width <= maxWidth) return box;

  auto lines = view::makeVerticalView();
  std::deque<BreakRecord> queue;
  std::shared_ptr<view::HorizontalView> current = box;
  bool madeLine = false;
  do {
    queue.clear();
    const float w = findBreak(queue, current, maxWidth, error, message);
    // The exact comparison works because findBreak returns the width field itself when it finds no
    // break.
    if (w == current->width) {
      if (!madeLine) return box;
      break;
    }
    if (error) return nullptr;
    if (queue.empty() || !queue.back().box) {
      error = true;
      return nullptr;
    }
    BreakRecord last = std::move(queue.back());
    queue.pop_back();
    auto [head, tail] = last.box->split(last.index - 1, 1);
    while (!queue.empty()) {
      BreakRecord outer = std::move(queue.back());
      queue.pop_back();
      if (!outer.box) {
        error = true;
        return nullptr;
      }
      // The outer index is k - 1 for the split child k, whose halves now go to the end of the
      // front and the start of the rest.
      auto [h, t] = outer.box->split(outer.index, 2);
      h->add(head);
      t->add(0, tail);
      head = std::move(h);
      tail = std::move(t);
    }
    lines->addWithInterline(head, interline);
    madeLine = true;
    if (!tail) {
      error = true;
      return nullptr;
    }
    current = std::move(tail);
  } while (current->width > maxWidth);
  lines->addWithInterline(current, interline);
  return lines;
}

std::shared_ptr<view::View> breakLines(const std::shared_ptr<view::View>& box, float maxWidth, float interline,
                                       bool& error, std::string& message) {
  if (auto row = std::dynamic_pointer_cast<view::HorizontalView>(box)) {
    auto result = breakHorizontal(row, maxWidth, interline, error, message);
    return error ? nullptr : result;
  }
  return box;
}

}  // namespace tex

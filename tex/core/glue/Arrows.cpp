/*
 * Builds arrows of a requested width from font symbols: one or two heads and a shaft of minus
 * pieces pulled together by negative spaces. Both functions check the symbols, measure the heads,
 * and, if there is room, lay whole shaft pieces and scale one more to cover the rest. Failure
 * returns null with `error` set, and an `error` already true on entry makes them fail too.
 */
#include "tex/core/glue/Arrows.h"

#include <algorithm>
#include <limits>

#include "tex/core/env/Environment.h"
#include "tex/core/glue/Delimiters.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/decor/ScaleView.h"

namespace tex {

namespace {

// The arrows need the two heads and the shaft piece; any of them missing is an error.
bool arrowSymbolsPresent(const TeXContext* context, core::Environment& env, bool& error, std::string& message) {
  for (const char* name : {"minus_for_arrow", "leftarrow", "rightarrow"}) {
    // The views are made only to test for them and then dropped. A null view without an error is
    // turned into one here.
    if (!createSymbolView(context, name, env, error, message) || error) {
      error = true;
      return false;
    }
  }
  return true;
}

// A horizontal space of `amount` mu.
std::shared_ptr<view::View> muSpace(float amount, const core::Environment& env) {
  return std::make_shared<view::StrutView>(amount * convertUnit(kUnitMu, env), 0, 0, 0);
}

// The shaft piece with its height and depth suppressed.
std::shared_ptr<view::View> smashedMinus(const TeXContext* context, core::Environment& env, bool& error,
                                         std::string& message) {
  auto box = createSymbolView(context, "minus_for_arrow", env, error, message);
  if (box) {
    box->height = 0;
    box->depth = 0;
  }
  return box;
}

// Appends (mid, kern) pairs while they fit in `avail`; returns the width they take.
// A pair of non-positive width can never fill the space, and the count is capped.
float fillShaft(view::HorizontalView& row, const std::shared_ptr<view::View>& mid,
                const std::shared_ptr<view::View>& kern, float avail) {
  const float pair = kern->width + mid->width;
  float sum = 0;
  if (pair <= 0) return sum;
  // With a pair of 6 and 20 available, three pairs fit and 2 is left over. The strict comparison
  // also leaves a remainder on an exact fit: 18 available takes two pairs and leaves 6 for the
  // scaled piece.
  for (int n = 0; avail - pair > sum && n < kMaxExtensibleRepeats; ++n) {
    row.add(mid);
    row.add(kern);
    sum += pair;
  }
  return sum;
}

// Scale of the last shaft piece; 0 (nothing drawn) for a piece without width.
float fillFactor(float rest, float midWidth) { return midWidth > 0 ? rest / midWidth : 0.0f; }

}  // namespace

std::shared_ptr<view::View> createExtensibleArrow(const TeXContext* context, bool left, float width,
                                                  core::Environment& env, bool& error, std::string& message) {
  if (!arrowSymbolsPresent(context, env, error, message)) return nullptr;
  auto head = createSymbolView(context, left ? "leftarrow" : "rightarrow", env, error, message);
  if (error) return nullptr;
  if (!head) {
    error = true;
    return nullptr;
  }
  // No room for a shaft, so the head is returned at its own width, with its depth halved as for
  // the stretched arrow.
  if (width <= head->width) {
    head->depth /= 2;
    return head;
  }
  auto mid = smashedMinus(context, env, error, message);
  if (error) return nullptr;
  auto kern = muSpace(-4, env);
  if (!mid) {
    error = true;
    return nullptr;
  }

  auto row = std::make_shared<view::HorizontalView>();
  // The kern's width is negative, so subtracting it enlarges the space to fill by the overlap it
  // causes.
  const float avail = width - kern->width - head->width;
  const float sum = fillShaft(*row, mid, kern, avail);
  const float f = fillFactor(avail - sum, mid->width);
  // The overlap shrinks with the last piece: at f = 0.5 it is 1 mu instead of 2.
  row->add(muSpace(-2 * f, env));
  auto last = createSymbolView(context, "minus_for_arrow", env, error, message);
  if (error) return nullptr;
  row->add(std::make_shared<view::ScaleView>(last, f, 1));
  if (left) {
    // Both insertions go to index 0, so the head, inserted second, ends up leftmost with the
    // negative space between it and the shaft.
    row->add(0, muSpace(-3.5f, env));
    row->add(0, head);
  } else {
    row->add(muSpace(-2 * f - 2, env));
    row->add(head);
  }
  // Set after all additions, so the row's final height and depth come from the head and not from
  // the unsmashed last piece.
  row->depth = head->depth / 2;
  row->height = head->height;
  return row;
}

std::shared_ptr<view::View> createExtensibleDoubleArrow(const TeXContext* context, float width,
                                                        core::Environment& env, bool& error, std::string& message) {
  if (!arrowSymbolsPresent(context, env, error, message)) return nullptr;
  auto lhead = createSymbolView(context, "leftarrow", env, error, message);
  if (error) return nullptr;
  auto rhead = createSymbolView(context, "rightarrow", env, error, message);
  if (error) return nullptr;
  if (!lhead || !rhead) {
    error = true;
    return nullptr;
  }
  const float heads = lhead->width + rhead->width;
  if (width < heads) {
    auto row = std::make_shared<view::HorizontalView>(lhead, std::numeric_limits<float>::infinity(), -1);
    // Overlaps the heads to meet the width: two heads of 10 and a width of 14 give a shift of -6.
    // The shift is capped at the left head's width, so at a width of 4 it is -10 and the result
    // stays 10 wide.
    row->add(std::make_shared<view::StrutView>(-std::min(lhead->width, heads - width), 0, 0, 0));
    row->add(rhead);
    return row;
  }
  auto mid = smashedMinus(context, env, error, message);
  if (error) return nullptr;
  if (!mid) {
    error = true;
    return nullptr;
  }
  auto kern = muSpace(-3.4f, env);

  auto row = std::make_shared<view::HorizontalView>();
  // Counts two kerns, one beside each head; both are negative and so add to the space the shaft
  // must fill.
  const float avail = width - 2 * kern->width - heads;
  const float sum = fillShaft(*row, mid, kern, avail);
  const float f = fillFactor(avail - sum, mid->width);
  row->add(std::make_shared<view::ScaleView>(mid, f, 1));
  // Inserting the kern and then the left head at index 0 gives the order left head, kern, shaft,
  // kern, right head.
  row->add(0, kern);
  row->add(0, lhead);
  row->add(kern);
  row->add(rhead);
  return row;
}

}  // namespace tex

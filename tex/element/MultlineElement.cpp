/*
 * Stacks the rows of a formula as lines, in one of three ways. Gathered rows, and rows of the
 * other kinds when the text width is not finite, go to a temporary MatrixElement that shares the
 * formula. Otherwise each row becomes a line as wide as the text, and the lines are piled up with
 * a space and any row skip between them. Alignment codes are 0 for left, 1 for right and 2 for
 * centre. A failed step ends the layout with err set and a null view.
 */
#include "tex/element/MultlineElement.h"

#include <cmath>

#include "tex/core/env/Environment.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/element/Formula.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/MatrixElement.h"
#include "tex/element/SpaceElements.h"

namespace element {

namespace {

const std::shared_ptr<SpaceElement>& lineSpace() {
  static const auto s = std::make_shared<SpaceElement>(0.f, 1, 1.f, 1, 0.f, 1);
  return s;
}

// Turns a null view that came without an error into an error, so callers need to test only the
// pointer.
std::shared_ptr<view::View> checked(std::shared_ptr<view::View> v, bool& err) {
  if (err) return nullptr;
  if (!v) err = true;
  return v;
}

}  // namespace

MultlineElement::MultlineElement(std::shared_ptr<core::ArrayFormula> f, int k, bool p)
    : formula(std::move(f)), kind(k), partial(p) {
  limits = kNoLimits;
}

std::shared_ptr<Element> MultlineElement::clone() const { return std::make_shared<MultlineElement>(*this); }

std::shared_ptr<view::View> MultlineElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                        std::string& msg) {
  if (!formula) {
    err = true;
    return nullptr;
  }
  const float q = env.textWidth;
  if (kind == kGathered) {
    // amsmath's gathered: centred display-style lines with the rows of an aligned block.
    MatrixElement lines(partial, formula, MatrixElement::kAligned);
    // Replaces the default alignment of every column but keeps the number of columns.
    lines.alignments.assign(lines.alignments.size(), 2);
    return checked(lines.createView(ctx, env, err, msg), err);
  }
  if (!std::isfinite(q)) {
    MatrixElement array(partial, formula, L"", err, msg);
    // The constructor parses the column specification, so it can fail before any layout starts.
    if (err) return nullptr;
    array.spaceAround = false;
    return checked(array.createView(ctx, env, err, msg), err);
  }

  // Line r laid out across the text width; a row without a first cell is an empty line.
  auto line = [&](int r, int8_t fallback) -> std::shared_ptr<view::View> {
    const auto i = static_cast<size_t>(r);
    const auto cell = i < formula->rows.size() && !formula->rows[i].empty() ? formula->rows[i].front() : nullptr;
    if (!cell) return std::make_shared<view::HorizontalView>(EmptyElement::emptyView(), q, 0);
    auto v = checked(cell->createView(ctx, env, err, msg), err);
    if (!v) return nullptr;
    // A cell's own alignment wins over the fallback; -1 means it has none.
    return std::make_shared<view::HorizontalView>(v, q, cell->alignment != -1 ? cell->alignment : fallback);
  };

  const int rows = formula->rowCount();
  auto block = std::make_shared<view::VerticalView>();
  // The room a \\[length] asks for under line r, as amsmath adds it.
  auto addSkipBelow = [&](int r) {
    const auto it = formula->rowSkips.find(static_cast<size_t>(r));
    if (it == formula->rowSkips.end() || !it->second)
      return true;
    auto length = checked(it->second->createView(ctx, env, err, msg), err);
    if (!length)
      return false;
    // The length of the skip is read from the depth of its view.
    block->add(verticalKern(length->depth));
    return true;
  };
  auto first = line(0, kind == kGather ? 2 : 0);
  if (!first) return nullptr;
  block->add(first);
  auto space = checked(lineSpace()->createView(ctx, env, err, msg), err);
  if (!space) return nullptr;
  for (int r = 1; r < rows; ++r) {
    const bool last = r == rows - 1;
    // Three rows of multline get 0, 2 and 1, while gather gives 2 to each. A single row never
    // enters this loop and keeps the alignment of the first line.
    auto v = line(r, last ? (kind == kGather ? 2 : 1) : 2);
    if (!v) return nullptr;
    if (!addSkipBelow(r - 1))
      return nullptr;
    block->add(space);
    block->add(v);
  }
  if (!addSkipBelow(rows - 1))
    return nullptr;
  const float extent = block->height + block->depth;
  // Puts the baseline through the middle of the block: height 10 and depth 30 become 20 and 20.
  block->height = block->depth = extent / 2;
  return block;
}

}  // namespace element

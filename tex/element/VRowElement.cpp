/*
 * Lays out a list of elements as one column. createView first builds a view for every row to learn
 * the widest, then stacks the rows, applies the raise as a shift, and last splits the total extent
 * into height and depth according to valign. A null row, a row without a view or a missing raise
 * fails the whole column through err.
 */
#include "tex/element/VRowElement.h"

#include <limits>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/element/SpaceElements.h"

namespace element {

namespace {
constexpr int8_t kEx = 1;
}

// A raise of zero, so the unit has no effect; it has to exist because createView fails on a null
// one.
VRowElement::VRowElement() : raise(std::make_shared<SpaceElement>(0.f, kEx, 0.f, kEx, 0.f, kEx)) {
  limits = kNoLimits;
}

// Unpacks one level: wrapping a column of three rows gives three rows, not one nested row. The
// other column's alignment, raise and interline setting are not taken over. Null gives an empty
// column.
VRowElement::VRowElement(std::shared_ptr<Element> e) : VRowElement() {
  if (auto* other = dynamic_cast<VRowElement*>(e.get())) {
    rows.insert(rows.end(), other->rows.begin(), other->rows.end());
  } else if (e) {
    rows.push_back(std::move(e));
  }
}

// Null is ignored here and in prepend, since a null row would make createView fail.
void VRowElement::add(std::shared_ptr<Element> e) {
  if (e) rows.push_back(std::move(e));
}

void VRowElement::prepend(std::shared_ptr<Element> e) {
  if (e) rows.insert(rows.begin(), std::move(e));
}

// Makes a new space instead of changing the old one, which a clone may share. The amount goes into
// the width slot, where createView reads it back.
void VRowElement::setRaise(int8_t unit, float amount) {
  raise = std::make_shared<SpaceElement>(amount, unit, 0.f, unit, 0.f, unit);
}

std::shared_ptr<view::View> VRowElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                    std::string& msg) {
  if (!raise) {
    err = true;
    return nullptr;
  }
  auto column = std::make_shared<view::VerticalView>();
  auto interline = std::make_shared<view::StrutView>(0.f, env.getInterline(), 0.f, 0.f);

  std::vector<std::shared_ptr<view::View>> views;
  views.reserve(rows.size());
  // Starts at the lowest float so that even rows of negative width set it; with no rows it is
  // never used.
  float widest = -std::numeric_limits<float>::max();
  for (const auto& row : rows) {
    if (!row) {
      err = true;
      return nullptr;
    }
    auto v = row->createView(ctx, env, err, msg);
    if (err) return nullptr;
    if (!v) {
      err = true;
      return nullptr;
    }
    widest = std::max(widest, v->width);
    views.push_back(std::move(v));
  }
  for (size_t i = 0; i < views.size(); ++i) {
    if (halign != -1)
      column->add(std::make_shared<view::HorizontalView>(views[i], widest, halign));
    else
      column->add(views[i]);
    // Interline space goes between rows only: three rows get two struts, so the first and last
    // children are rows, as the baseline code below needs.
    if (addInterline && i + 1 < views.size()) column->add(interline);
  }

  auto lift = raise->createView(ctx, env, err, msg);
  if (err) return nullptr;
  if (!lift) {
    err = true;
    return nullptr;
  }
  // Negated because a positive shift lowers: a raise of 4 becomes a shift of -4.
  column->shift = -lift->width;

  // Two rows of height 7, depth 2 and height 6, depth 3 total 18 without interline space. On the
  // top row's baseline that is height 7 and depth 11, on the bottom row's 15 and 3. Centred on an
  // axis at 2.5 it is 11.5 and 6.5, which puts the middle 2.5 above the baseline.
  const float total = column->height + column->depth;
  if (valign == 3) {
    const float top = column->children.empty() ? 0.f : column->children.front()->height;
    column->height = top;
    column->depth = total - top;
  } else if (valign == 2) {
    if (!env.font) {
      err = true;
      return nullptr;
    }
    const float axis = env.font->getAxisHeight(static_cast<int8_t>(env.style), ctx.context);
    column->height = total / 2 + axis;
    column->depth = total / 2 - axis;
  } else {
    const float bottom = column->children.empty() ? 0.f : column->children.back()->depth;
    column->height = total - bottom;
    column->depth = bottom;
  }
  return column;
}

// The clone has its own list but shares the row elements: adding a row to one leaves the other
// alone, while changing a row shows in both.
std::shared_ptr<Element> VRowElement::clone() const { return std::make_shared<VRowElement>(*this); }

}  // namespace element

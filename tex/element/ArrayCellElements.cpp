/*
 * Lays out what can stand in an array cell: spanning content, dotted rows, colours and rules. The
 * spanning and horizontal-rule elements build a view and then stamp a marker into its alignment
 * byte, which the array layout reads to tell them apart. Sizes such as width and height are read
 * at layout time, so they must be set before createView to take effect. The colour elements write
 * to the cell's wrapper view instead.
 */
#include "tex/element/ArrayCellElements.h"

#include <algorithm>
#include <cmath>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/glue/Glue.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/core/view/decor/WrapperView.h"
#include "tex/element/MatrixElement.h"
#include "tex/element/CharElements.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/SymbolTable.h"

namespace element {

// A marker shares the view's alignment byte, so the two casts must mirror each other:
// kMarkOrdinary, 255, is written as -1 and comes back as 255.
uint8_t markerOf(const view::View& v) { return static_cast<uint8_t>(v.alignment); }

void setMarker(view::View& v, uint8_t marker) { v.alignment = static_cast<int8_t>(marker); }

namespace {

// The content's view, or null with the error flag set.
std::shared_ptr<view::View> contentView(const std::shared_ptr<Element>& content, const LayoutContext& ctx,
                                        core::Environment& env, bool& err, std::string& msg) {
  if (!content) {
    err = true;
    return nullptr;
  }
  auto v = content->createView(ctx, env, err, msg);
  if (err) return nullptr;
  // A null view without an error becomes an error here, so callers need to test only the returned
  // pointer.
  if (!v) err = true;
  return v;
}

// More dots than this in one dotted row are never drawn.
constexpr int kMaxDots = 10000;

}  // namespace

// --- MulticolumnElement ---

MulticolumnElement::MulticolumnElement(int span, const std::string& specification, std::shared_ptr<Element> c)
    : span(std::clamp(span, 1, kMaxSpan)), content(orPlaceholder(std::move(c))) {
  limits = kNoLimits;
  bool seenLetter = false;
  bool inBars = false;
  // Bars before the first letter count as left rules and later ones as right rules: "|c||" gives
  // leftRules 1 and rightRules 2. The last letter decides the alignment; without a letter it stays
  // centred.
  for (char ch : specification) {
    if (ch == 'c' || ch == 'l' || ch == 'r') {
      alignment = ch == 'c' ? 2 : ch == 'l' ? 0 : 1;
      seenLetter = true;
      inBars = false;
    } else if (ch == '|') {
      int& rules = seenLetter ? rightRules : leftRules;
      // Only a run directly at the letter counts: a bar after other text starts afresh.
      rules = inBars ? rules + 1 : 1;
      inBars = true;
    } else {
      inBars = false;
    }
  }
}

// Tests the upper bound alone: 4096 passes and 4097 fails, while a span below 1 passes and is
// raised to 1 by the constructor.
bool MulticolumnElement::checkSpan(int span, bool& err, std::string& msg) {
  if (span <= kMaxSpan) return true;
  err = true;
  msg = "Column span " + std::to_string(span) + " exceeds the limit of " + std::to_string(kMaxSpan) + ".";
  return false;
}

std::shared_ptr<view::View> MulticolumnElement::createView(const LayoutContext& ctx, core::Environment& env,
                                                           bool& err, std::string& msg) {
  auto v = contentView(content, ctx, env, err, msg);
  if (!v) return nullptr;
  // Width 0 means the content keeps its natural width. The marker is set after this wrapping
  // because it has to sit on the outermost view.
  if (width != 0) v = std::make_shared<view::HorizontalView>(v, width, static_cast<int8_t>(alignment));
  setMarker(*v, kMarkMulticolumn);
  return v;
}

std::shared_ptr<Element> MulticolumnElement::clone() const { return std::make_shared<MulticolumnElement>(*this); }

// --- HdotsforElement ---

HdotsforElement::HdotsforElement(int span, float factor, const tex::SymbolTable& symbols)
    : MulticolumnElement(span, "c", symbols.find("ldotp")),
      factor(std::isfinite(factor) ? std::clamp(factor, 0.f, kMaxDotsFactor) : 1.f) {}

bool HdotsforElement::checkArguments(int span, float factor, bool& err, std::string& msg) {
  if (!checkSpan(span, err, msg)) return false;
  if (std::isfinite(factor) && factor >= 0 && factor <= kMaxDotsFactor) return true;
  err = true;
  msg = "Dot spacing factor must lie between 0 and " + std::to_string(static_cast<int>(kMaxDotsFactor)) + ".";
  return false;
}

std::shared_ptr<view::View> HdotsforElement::createView(const LayoutContext& ctx, core::Environment& env,
                                                        bool& err, std::string& msg) {
  auto dot = contentView(content, ctx, env, err, msg);
  if (!dot) return nullptr;
  const float d = 2 * factor * tex::glueWidthOfType(ctx.context, 1, env, err, msg);
  if (err) return nullptr;
  std::shared_ptr<view::View> inner = dot;
  float pad = d;
  if (width != 0) {
    const float w = dot->width;
    const float step = d + w;
    // A step of (almost) nothing would put unboundedly many dots in the row.
    const double g = step > 1e-7f ? (width - w) / step : 0.0;
    const int n = static_cast<int>(std::clamp(std::floor(g), 0.0, static_cast<double>(kMaxDots)));
    // No gap fits, so one centred dot remains; this branch also keeps the division by n below away
    // from 0.
    if (n == 0) {
      inner = std::make_shared<view::HorizontalView>(dot, width, 2);
    } else {
      // The n gaps absorb their share of the leftover fraction. With w 2, d 3 and width 23, g is
      // 4.2 and n is 4, so s is 0.2 * 3 / 4 + 3 = 3.15; five dots and four gaps take 22.6, and the
      // centring below splits the remaining 0.4.
      const float s = static_cast<float>((g - n) * d / n) + d;
      auto row = std::make_shared<view::HorizontalView>();
      row->add(dot);
      for (int i = 0; i < n; ++i) {
        row->add(std::make_shared<view::StrutView>(s, 0.f, 0.f, 0.f));
        row->add(dot);
      }
      inner = std::make_shared<view::HorizontalView>(row, width, 2);
      // The padding above and below matches the stretched gap between dots, not the requested one.
      pad = s;
    }
  }
  auto column = std::make_shared<view::VerticalView>();
  column->add(std::make_shared<view::StrutView>(0.f, pad, 0.f, 0.f));
  column->add(inner);
  column->add(std::make_shared<view::StrutView>(0.f, pad, 0.f, 0.f));
  setMarker(*column, kMarkMulticolumn);
  return column;
}

// Needed besides the base's clone, which would copy just the MulticolumnElement part and lose the
// factor.
std::shared_ptr<Element> HdotsforElement::clone() const { return std::make_shared<HdotsforElement>(*this); }

// --- MultiRowElement ---

MultiRowElement::MultiRowElement(int s, std::shared_ptr<Element> c)
    : span(s == 0 ? 1 : std::clamp(s, -kMaxSpan, kMaxSpan)), content(orPlaceholder(std::move(c))) {
  // By now span is never 0: 0 became 1, and -5000 became -4096 with its upward sign kept.
  limits = kNoLimits;
}

// The view is the content at its own size; span isn't used here, and the marker tells the layout
// that this cell spans rows.
std::shared_ptr<view::View> MultiRowElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                        std::string& msg) {
  auto v = contentView(content, ctx, env, err, msg);
  if (!v) return nullptr;
  setMarker(*v, kMarkMultirow);
  return v;
}

std::shared_ptr<Element> MultiRowElement::clone() const { return std::make_shared<MultiRowElement>(*this); }

// --- cell colours ---

void CellColorElement::applyToCell(view::WrapperView& cell) const { cell.background = color; }

std::shared_ptr<Element> CellColorElement::clone() const { return std::make_shared<CellColorElement>(*this); }

void CellForegroundElement::applyToCell(view::WrapperView& cell) const { cell.foreground = color; }

std::shared_ptr<Element> CellForegroundElement::clone() const {
  return std::make_shared<CellForegroundElement>(*this);
}

// --- rules ---

std::shared_ptr<view::View> HlineElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                     std::string&) {
  if (!env.font) {
    err = true;
    return nullptr;
  }
  const float t = env.font->getDefaultRuleThickness(static_cast<int8_t>(env.style), ctx.context);
  auto column = std::make_shared<view::VerticalView>();
  column->add(std::make_shared<view::RuleView>(t, width, shift, color, false));
  setMarker(*column, kMarkRuleRow);
  return column;
}

std::shared_ptr<Element> HlineElement::clone() const { return std::make_shared<HlineElement>(*this); }

std::shared_ptr<view::View> VlineElement::createView(const LayoutContext& ctx, core::Environment& env, bool&,
                                                     std::string&) {
  if (count <= 0) return std::make_shared<view::StrutView>(0.f, 0.f, 0.f, 0.f);
  if (!env.font) return nullptr;
  const float t = env.font->getDefaultRuleThickness(static_cast<int8_t>(env.style), ctx.context);
  auto line = std::make_shared<view::RuleView>(height, t, shift, arrayRuleColor(), true);
  // Each rule is centred on its edge and takes no width; rules written
  // together stand \doublerulesep (0.2 em of the text size) apart.
  auto half = std::make_shared<view::StrutView>(-t / 2, 0.f, 0.f, 0.f);
  auto gap = std::make_shared<view::StrutView>(0.2f * env.font->getEm(core::kStyleText, ctx.context), 0.f, 0.f, 0.f);
  auto row = std::make_shared<view::HorizontalView>();
  // The negative struts cancel the rule's thickness: with t 0.4 the row advances -0.2 + 0.4 - 0.2
  // = 0.
  row->add(half);
  row->add(line);
  row->add(half);
  // Starts at 1 because the first rule is already in; three rules give a row two gaps wide. The
  // cap bounds how many views a large count can add.
  for (int i = 1; i < std::min(count, kMaxSpan); ++i) {
    row->add(gap);
    row->add(half);
    row->add(line);
    row->add(half);
  }
  return row;
}

std::shared_ptr<Element> VlineElement::clone() const { return std::make_shared<VlineElement>(*this); }

}  // namespace element

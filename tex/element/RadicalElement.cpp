#include "tex/element/RadicalElement.h"

#include <cmath>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/glue/Delimiters.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/element/LayoutSupport.h"

namespace element {

namespace {

std::shared_ptr<Element> orEmpty(std::shared_ptr<Element> e) {
  return e ? std::move(e) : std::make_shared<EmptyElement>();
}

}  // namespace

NthRoot::NthRoot(std::shared_ptr<Element> r, std::shared_ptr<Element> index)
    : radicand(orEmpty(std::move(r))), rootIndex(orEmpty(std::move(index))) {
  limits = kNoLimits;
}

std::shared_ptr<view::View> NthRoot::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                std::string& msg) {
  // The sign and its clearance come from the symbol font, whatever the alphabet.
  if (!env.fontOfSymbols())
    return failLayout(err);
  const auto& font = *env.fontOfSymbols();
  const auto style = static_cast<int8_t>(env.style);
  const float drt = font.getDefaultRuleThickness(style, ctx.context);
  float phi = drt;
  if (env.style <= core::kStyleDisplayCramped) {
    fontManager::Char sign;
    font.getChar(sign, radicalSymbol, style, err);
    if (err) return nullptr;
    phi = font.getXHeight(style, sign.fontId, ctx.context);
  }
  float clearance = drt + std::abs(phi) / 4;

  // LaTeX sets a root with an index apart in a box (\root..\of), which no
  // math alphabet reaches: \mathbf{\sqrt[3]{x}} has a bold neither x nor 3.
  const bool indexed = !dynamic_cast<EmptyElement*>(rootIndex.get());
  auto& cramped = indexed ? env.crampStyle()->ownList() : *env.crampStyle();
  auto content = boxedChildView(radicand, ctx, cramped, err, msg);
  if (!content) return nullptr;
  auto body = inRow(content);

  const float total = body->height + body->depth + clearance;
  auto sign = tex::createExtensibleDelimiter(ctx.context, radicalSymbol, total + drt, env, err, msg);
  if (err) return nullptr;
  if (!sign) return failLayout(err);
  // Half of what the sign has beyond the need goes above the radicand.
  clearance += (sign->depth - total) / 2;
  sign->shift = -(clearance + body->height);

  auto bar = std::make_shared<view::OverBar>(body, clearance, sign->height);
  bar->shift = -(clearance + body->height + drt);
  auto root = inRow(sign);
  root->add(bar);

  // Without an index the result is the sign and its bar, as TeX's \radical.
  if (!indexed)
    return root;

  // As LaTeX's \root: 5 mu, the index raised by 0.6 of the root's height
  // above its depth, then back 10 mu onto the sign.
  auto index = boxedChildView(rootIndex, ctx, env.rootStyle()->ownList(), err, msg);
  if (!index) return nullptr;
  index->shift = -0.6f * (root->height - root->depth);

  auto front = spaceView(5, 0, 0, tex::kUnitMu, ctx, env, err, msg);
  if (!front) return nullptr;
  auto back = spaceView(-10, 0, 0, tex::kUnitMu, ctx, env, err, msg);
  if (!back) return nullptr;

  auto result = view::makeHorizontalView();
  // A narrow index never puts the sign left of the element's start.
  const float overlap = front->width + index->width + back->width;
  if (overlap < 0) result->add(std::make_shared<view::StrutView>(-overlap, 0, 0, 0));
  result->add(front);
  result->add(index);
  result->add(back);
  result->add(root);
  return result;
}

std::shared_ptr<Element> NthRoot::clone() const { return std::make_shared<NthRoot>(*this); }

}  // namespace element

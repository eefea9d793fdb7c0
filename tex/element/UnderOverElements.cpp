/*
 * Builds the views of two kinds of stacked element: scripts set under and over a base, and a
 * horizontal delimiter along a base with an optional script beyond it. Both createView methods lay
 * out the base first, then the scripts, take the largest width, centre the parts in it and stack
 * them top to bottom in a vertical view. The stack's height and depth are then split again so that
 * its baseline is the base's. Braces branch off to braceView, which uses fixed distances and the
 * font's big operator spacing instead of the element's own kern. A part that yields no view ends
 * the layout with a null result.
 */
#include "tex/element/UnderOverElements.h"

#include <algorithm>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/glue/Delimiters.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/core/view/decor/RotateView.h"
#include "tex/element/LayoutSupport.h"

namespace element {

// --- UnderOverElement ---

UnderOverElement::UnderOverElement(std::shared_ptr<Element> b, std::shared_ptr<Element> script, int8_t unit,
                                   float space, bool small, bool over)
    : base(orPlaceholder(std::move(b))) {
  limits = kNoLimits;
  // Only the chosen side gets a script. The other pointer stays null, which createView reads as
  // nothing to stack on that side.
  if (over) {
    overScript = orPlaceholder(std::move(script));
    overSpace = space;
    overUnit = unit;
    overSmall = small;
  } else {
    underScript = orPlaceholder(std::move(script));
    underSpace = space;
    underUnit = unit;
    underSmall = small;
  }
}

UnderOverElement::UnderOverElement(std::shared_ptr<Element> b, std::shared_ptr<Element> under, int8_t uUnit,
                                   float uSpace, bool uSmall, std::shared_ptr<Element> over, int8_t oUnit,
                                   float oSpace, bool oSmall)
    : base(orPlaceholder(std::move(b))), underScript(orPlaceholder(std::move(under))),
      overScript(orPlaceholder(std::move(over))), underSpace(uSpace), overSpace(oSpace), underUnit(uUnit),
      overUnit(oUnit), underSmall(uSmall), overSmall(oSmall) {
  limits = kNoLimits;
}

// Neighbours are spaced against the base, so adding a script does not change the spacing around
// it; the element's own type counts only when there is no base.
uint8_t UnderOverElement::leftAtomType() const { return base ? base->leftAtomType() : type; }
uint8_t UnderOverElement::rightAtomType() const { return base ? base->rightAtomType() : type; }

std::shared_ptr<view::View> UnderOverElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                         std::string& msg) {
  auto b = base ? childView(base, ctx, env, err, msg) : std::make_shared<view::StrutView>(0, 0, 0, 0);
  if (!b) return nullptr;
  float w = b->width;
  std::shared_ptr<view::View> x;
  std::shared_ptr<view::View> z;
  if (overScript) {
    // A small script is set in the environment's subscript style, whichever side it is on;
    // otherwise it keeps the size of the base.
    x = childView(overScript, ctx, overSmall ? *env.subStyle() : env, err, msg);
    if (!x) return nullptr;
    w = std::max(w, x->width);
  }
  if (underScript) {
    z = childView(underScript, ctx, underSmall ? *env.subStyle() : env, err, msg);
    if (!z) return nullptr;
    w = std::max(w, z->width);
  }

  auto column = view::makeVerticalView();
  // Laying out the scripts may have recorded their fonts, so the base's font is put back as the
  // last one used.
  env.lastFontId = b->lastFontId();
  if (x) {
    column->add(centred(x, w));
    auto kern = spaceView(0, overSpace, 0, overUnit, ctx, env, err, msg);
    if (!kern) return nullptr;
    column->add(kern);
  }
  auto cb = centred(b, w);
  column->add(cb);
  // Must be taken before anything is added below the base: at this point the stack ends at the
  // base's bottom edge, so its total less the base's depth is the distance from the top to the
  // baseline. A script 6 tall, a kern of 2 and a base of height 7 and depth 2 give 17 - 2 = 15.
  const float aboveBaseline = column->height + column->depth - cb->depth;
  if (z) {
    auto kern = spaceView(0, underSpace, 0, underUnit, ctx, env, err, msg);
    if (!kern) return nullptr;
    column->add(kern);
    column->add(centred(z, w));
  }
  // The depth comes first because it still needs the old height. With 15 above the baseline and 5
  // more added below, the total is 22, so the depth becomes 7 and the height 15.
  column->depth = column->height + column->depth - aboveBaseline;
  column->height = aboveBaseline;
  return column;
}

// Copies the members, so the clone shares the base and script elements with the original; changing
// such a child shows in both.
std::shared_ptr<Element> UnderOverElement::clone() const { return std::make_shared<UnderOverElement>(*this); }

// --- OverUnderDelimiterElement ---

namespace {

// Plain TeX's \overbrace and \underbrace: the brace 3pt off the base and 3pt
// off the outer edge, its row as high as the font's brace pieces (0.12 em)
// and at least as wide as four of them (1.8 em); the script sits beyond it
// as a limit of a big operator. The drawn brace is centred in that band.
std::shared_ptr<view::View> braceView(std::shared_ptr<view::View> b, std::shared_ptr<view::View> brace,
                                      std::shared_ptr<view::View> s, const LayoutContext& ctx,
                                      core::Environment& env, bool over) {
  const auto& font = *env.font;
  const auto style = static_cast<int8_t>(env.style);
  // Measured in text style whatever the current style, so the brace's distances do not shrink
  // inside a script. With an em of 10 the kern is 3, the band 7.2 and the least width 18.
  const float em = font.getEm(core::kStyleText, ctx.context);
  const float kern = 0.3f * em;
  const float band = 2 * kern + 0.12f * em;
  float w = std::max(b->width, 1.8f * em);
  if (s) w = std::max(w, s->width);
  b = centred(b, w);
  auto drawn = std::make_shared<view::HorizontalView>(brace, w, 2);
  const float thickness = drawn->height + drawn->depth;
  auto sized = std::make_shared<view::HorizontalView>();
  sized->add(drawn);
  // A positive shift lowers a view. This one puts the brace's top at (band + thickness) / 2 above
  // the row's bottom: for a band of 7.2 and a brace of height 1.2 without depth, the shift is 1.2
  // - 4.2 = -3, leaving 3 free on both sides.
  drawn->shift = drawn->height - (band + thickness) / 2 + drawn->shift;
  // Set after the add so that the row counts as the whole band, not as the drawn brace. A brace
  // thicker than the band would stick out equally above and below without moving its neighbours.
  sized->height = band;
  sized->depth = 0;
  sized->width = w;

  auto column = view::makeVerticalView();
  if (over) {
    if (s) {
      column->add(verticalKern(font.getBigOpSpacing5(style, ctx.context)));
      column->add(centred(s, w));
      // TeX's rule for an upper limit: the gap is at least spacing 1, and wide enough to keep the
      // script's baseline spacing 3 above the row. If these are 1 and 2, a script of depth 0.5
      // gets max(1, 1.5) = 1.5.
      column->add(verticalKern(std::max(font.getBigOpSpacing1(style, ctx.context),
                                        font.getBigOpSpacing3(style, ctx.context) - s->depth)));
    }
    column->add(sized);
    column->add(b);
    column->height = column->height + column->depth - b->depth;
    column->depth = b->depth;
  } else {
    column->add(b);
    column->add(sized);
    if (s) {
      // The mirror case for a lower limit: a minimum gap of spacing 2, or more if the script is
      // too low in height to bring its baseline spacing 4 below the row.
      column->add(verticalKern(std::max(font.getBigOpSpacing2(style, ctx.context),
                                        font.getBigOpSpacing4(style, ctx.context) - s->height)));
      column->add(centred(s, w));
      column->add(verticalKern(font.getBigOpSpacing5(style, ctx.context)));
    }
    column->depth = column->height + column->depth - b->height;
    column->height = b->height;
  }
  return column;
}

}  // namespace

// Unlike the base, the script is stored as given: null means no script, and setScript can supply
// one later. The kern is kept in the height slot of the space, with zero width and depth.
OverUnderDelimiterElement::OverUnderDelimiterElement(std::shared_ptr<Element> b, std::shared_ptr<Element> s,
                                                     std::shared_ptr<SymbolElement> d, int8_t unit, float k, bool o)
    : base(orPlaceholder(std::move(b))), script(std::move(s)), delimiter(std::move(d)),
      kern(0, unit, k, unit, 0, unit), over(o) {
  // A brace is an operator (plain TeX's \mathop); the others stay inner atoms.
  type = delimiter && (delimiter->name == "lbrace" || delimiter->name == "rbrace") ? kAtomLargeOperator : kAtomInner;
  limits = kNoLimits;
}

std::shared_ptr<view::View> OverUnderDelimiterElement::createView(const LayoutContext& ctx, core::Environment& env,
                                                                  bool& err, std::string& msg) {
  if (!delimiter) return failLayout(err);
  const bool brace = delimiter->name == "lbrace" || delimiter->name == "rbrace";
  // A brace's base is an alignment cell in TeX, which no math alphabet reaches.
  auto& baseEnv = brace ? env.ownList() : env;
  auto b = base ? childView(base, ctx, baseEnv, err, msg) : std::make_shared<view::StrutView>(0, 0, 0, 0);
  if (!b)
    return nullptr;
  // The delimiter is built upright with the base's width as its target height, because the quarter
  // turn swaps the two: a base 40 wide asks for a delimiter 40 tall.
  auto d = tex::createExtensibleDelimiter(ctx.context, delimiter->name, b->width, env, err, msg);
  if (err) return nullptr;
  if (!d) return failLayout(err);
  // Turned a quarter clockwise about the middle of its box: a vertical brace becomes horizontal.
  std::shared_ptr<view::View> r =
      std::make_shared<view::RotateView>(d, -90.0f, d->width / 2, (d->height - d->depth) / 2);

  std::shared_ptr<view::View> s;
  if (script) {
    s = childView(script, ctx, over ? *env.supStyle() : *env.subStyle(), err, msg);
    if (!s) return nullptr;
  }
  // From here on come the delimiters other than braces, the ones that use the element's kern.
  if (brace) return braceView(b, r, s, ctx, env, over);
  float w = std::max(r->width, b->width);
  if (s) w = std::max(w, s->width);
  b = centred(b, w);
  r = std::make_shared<view::HorizontalView>(r, w, 2);
  s = centred(s, w);

  // The kern is laid out here, not in the constructor, because its unit is resolved against the
  // current context and environment.
  auto k = childView(&kern, ctx, env, err, msg);
  if (!k) return nullptr;

  auto column = view::makeVerticalView();
  // A zero or negative kern is dropped, so the script then sits directly against the delimiter.
  const bool withKern = k->height > 1e-7f;
  if (over) {
    if (s) {
      column->add(s);
      if (withKern) column->add(k);
    }
    column->add(r);
    column->add(b);
    // With a script of 5, a kern of 1, a delimiter of 3 and a base of height 7 and depth 2, the
    // total is 18: the height becomes 16 and the depth stays 2. Under the base, the same parts
    // give height 7 and depth 11.
    column->height = column->height + column->depth - b->depth;
    column->depth = b->depth;
  } else {
    column->add(b);
    column->add(r);
    if (s) {
      if (withKern) column->add(k);
      column->add(s);
    }
    column->depth = column->height + column->depth - b->height;
    column->height = b->height;
  }
  return column;
}

// The base, script and delimiter are shared with the original, while the kern is a value member
// and is copied. Calling setScript on one leaves the other as it was.
std::shared_ptr<Element> OverUnderDelimiterElement::clone() const {
  return std::make_shared<OverUnderDelimiterElement>(*this);
}

}  // namespace element

/*
 * Lays out signs put together from several pieces: letter pairs, letters with a bar, caron,
 * cedilla or ogonek, circled text, dot columns and the underscore. The createView methods fetch
 * glyphs from the environment's font or views from the symbol table, then join them in rows and
 * columns, with struts as kerns; a negative strut moves back so that the next piece overprints the
 * last. Where the summed box would put the baseline or size wrong, height and depth are set by
 * hand, after the last piece is added. A piece that cannot be had sets `err` and makes the result
 * null.
 */
#include "tex/element/CompositeCharElements.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/Char.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/element/CharElements.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/RowElement.h"
#include "tex/element/StyleElements.h"
#include "tex/element/SymbolTable.h"

namespace element {

namespace {

// Unit codes as tex::convertUnit and the space elements of the underscore take them, so they must
// keep to that numbering.
constexpr int8_t kEm = 0;
constexpr int8_t kEx = 1;
constexpr int8_t kMu = 5;

int8_t styleOf(const core::Environment& env) { return static_cast<int8_t>(env.style); }

// A letter of the math italic alphabet.
bool letter(core::Environment& env, char c, fontManager::Char& out, bool& err, std::string& msg) {
  // Reads env.font without a test, as named() does, so callers go through noFont() first.
  env.font->getChar(out, static_cast<uint16_t>(c), "mathnormal", styleOf(env), err, msg);
  return !err;
}

// A glyph by symbol name.
bool named(core::Environment& env, const char* name, fontManager::Char& out, bool& err) {
  env.font->getChar(out, name, styleOf(env), err);
  return !err;
}

std::shared_ptr<view::View> glyph(const fontManager::Char& c) { return std::make_shared<view::CharView>(c); }

// The glyph moved left by its italic correction.
std::shared_ptr<view::View> corrected(const fontManager::Char& c) {
  // A glyph without metrics counts as having no correction and is returned bare, without a row
  // around it.
  const float italic = c.metrics ? c.metrics->italic : 0.f;
  if (std::fabs(italic) <= 1e-7f) return glyph(c);
  auto row = std::make_shared<view::HorizontalView>();
  row->add(std::make_shared<view::StrutView>(-italic, 0.f, 0.f, 0.f));
  row->add(glyph(c));
  return row;
}

// `amount` is in ems of the current style; a negative one draws the next piece closer.
std::shared_ptr<view::View> kernEm(float amount, core::Environment& env) {
  return std::make_shared<view::StrutView>(amount * tex::convertUnit(kEm, env), 0.f, 0.f, 0.f);
}

std::shared_ptr<view::View> symbolView(const char* name, const LayoutContext& ctx, core::Environment& env, bool& err,
                                       std::string& msg) {
  // A null result always comes with `err` set, whether the table, the symbol or its view is
  // lacking, so callers may test the pointer alone.
  auto symbol = ctx.symbols ? ctx.symbols->find(name) : nullptr;
  if (!symbol) {
    err = true;
    return nullptr;
  }
  auto v = symbol->createView(ctx, env, err, msg);
  if (err) return nullptr;
  if (!v) err = true;
  return v;
}

// More than a test: it also sets `err` when there is no font, so a caller can return null at once.
bool noFont(const core::Environment& env, bool& err) {
  if (env.font) return false;
  err = true;
  return true;
}

// Letter, kern, apostrophe: the carons written as apostrophes.
std::shared_ptr<view::View> apostropheAfter(char c, float kern, core::Environment& env, bool& err,
                                            std::string& msg) {
  if (noFont(env, err)) return nullptr;
  fontManager::Char apostrophe, base;
  // The tests stop at the first glyph that fails, before any row is built.
  if (!named(env, "textapos", apostrophe, err) || !letter(env, c, base, err, msg)) return nullptr;
  auto row = std::make_shared<view::HorizontalView>();
  row->add(glyph(base));
  row->add(kernEm(kern, env));
  row->add(glyph(apostrophe));
  return row;
}

// The base with a glyph under it, the baseline kept at the base's.
std::shared_ptr<view::View> markUnder(const std::shared_ptr<Element>& base, const char* mark, bool ogonek,
                                      const LayoutContext& ctx, core::Environment& env, bool& err,
                                      std::string& msg) {
  if (!base) {
    err = true;
    return nullptr;
  }
  auto b = base->createView(ctx, env, err, msg);
  if (err) return nullptr;
  if (!b || noFont(env, err)) {
    err = true;
    return nullptr;
  }
  fontManager::Char c;
  if (!named(env, mark, c, err)) return nullptr;
  auto markBox = corrected(c);
  auto column = std::make_shared<view::VerticalView>();
  column->add(b);
  // The ogonek is pulled up by its own height, so its baseline meets the bottom of the base's box
  // and its ink can touch the letter. The cedilla moves up by only 0.4 mu.
  const float kern = ogonek ? -markBox->height : -0.4f * tex::convertUnit(kMu, env);
  column->add(std::make_shared<view::StrutView>(0.f, kern, 0.f, 0.f));
  // In a box as wide as the base, the ogonek goes to the right edge (1) and the cedilla to the
  // middle (2).
  column->add(std::make_shared<view::HorizontalView>(markBox, b->width, static_cast<int8_t>(ogonek ? 1 : 2)));
  // The full extent is kept but split anew at the base's baseline: a base 7 high and a total of 9
  // give height 7 and depth 2, so the marked letter lines up with its neighbours.
  const float total = column->height + column->depth;
  column->height = b->height;
  column->depth = total - b->height;
  return column;
}

// Three dots in rows as wide as \ldots (\mathinner{\ldotp\ldotp\ldotp}),
// each placed by one of `alignments`, 4 mu apart, standing on the baseline.
std::shared_ptr<view::View> diagonalDots(const int8_t (&alignments)[3], const LayoutContext& ctx,
                                         core::Environment& env, bool& err, std::string& msg) {
  // This row of three dots is laid out only to learn its width; the dots that are drawn come from
  // the single view below.
  auto dots = std::make_shared<RowElement>();
  for (int i = 0; i < 3; ++i) {
    auto dot = ctx.symbols ? ctx.symbols->find("ldotp") : nullptr;
    if (!dot) {
      err = true;
      return nullptr;
    }
    dots->add(dot);
  }
  TypedElement ldots(kAtomInner, kAtomInner, dots);
  auto row = ldots.createView(ctx, env, err, msg);
  if (err) return nullptr;
  auto dot = symbolView("ldotp", ctx, env, err, msg);
  if (!row || !dot) {
    err = true;
    return nullptr;
  }
  // As TeX's: the dots' baselines 7pt, 4pt and 1pt up, 7pt of kern above
  // the top one, so the box is as high as \vdots.
  const float pt = pointOfTextSize(ctx, env);
  // Taking off the dot's own height and depth leaves its baselines 3pt apart: a dot 1pt high
  // without depth gets 2pt of space. A dot taller than 3pt gets none rather than a negative kern.
  auto space = std::make_shared<view::StrutView>(0.f, std::max(0.f, 3 * pt - dot->height - dot->depth), 0.f, 0.f);
  auto column = view::makeVerticalView();
  column->add(std::make_shared<view::StrutView>(0.f, 7 * pt, 0.f, 0.f));
  for (int i = 0; i < 3; ++i) {
    if (i > 0) column->add(space);
    // The same dot view is used in all three rows; only the alignment of the box around it
    // changes.
    column->add(std::make_shared<view::HorizontalView>(dot, row->width, alignments[i]));
  }
  // Fills up what the last dot's depth leaves of 1pt, so its baseline stands 1pt above the
  // column's bottom.
  column->add(std::make_shared<view::StrutView>(0.f, std::max(0.f, pt - dot->depth), 0.f, 0.f));
  // Turns all the depth into height, so the column's bottom becomes its baseline. This must follow
  // the last add, and the height must take the depth before that is cleared.
  column->height += column->depth;
  column->depth = 0;
  return column;
}

}  // namespace

// The negative kern of 0.065 em tucks the second letter towards the first, so the pair reads as
// one sign.
std::shared_ptr<view::View> IJElement::createView(const LayoutContext&, core::Environment& env, bool& err,
                                                  std::string& msg) {
  if (noFont(env, err)) return nullptr;
  fontManager::Char first, second;
  if (!letter(env, capital ? 'I' : 'i', first, err, msg) || !letter(env, capital ? 'J' : 'j', second, err, msg))
    return nullptr;
  auto row = std::make_shared<view::HorizontalView>();
  row->add(glyph(first));
  row->add(kernEm(-0.065f, env));
  row->add(glyph(second));
  return row;
}

std::shared_ptr<Element> IJElement::clone() const { return std::make_shared<IJElement>(*this); }

std::shared_ptr<view::View> LCaronElement::createView(const LayoutContext&, core::Environment& env, bool& err,
                                                      std::string& msg) {
  // The capital takes the larger pull, 0.3 em against 0.13, as its upper right is open and the
  // apostrophe can stand over the foot.
  return apostropheAfter(capital ? 'L' : 'l', capital ? -0.3f : -0.13f, env, err, msg);
}

std::shared_ptr<Element> LCaronElement::clone() const { return std::make_shared<LCaronElement>(*this); }

std::shared_ptr<view::View> TCaronElement::createView(const LayoutContext&, core::Environment& env, bool& err,
                                                      std::string& msg) {
  return apostropheAfter('t', -0.3f, env, err, msg);
}

std::shared_ptr<Element> TCaronElement::clone() const { return std::make_shared<TCaronElement>(*this); }

std::shared_ptr<view::View> TStrokeElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                       std::string& msg) {
  if (noFont(env, err)) return nullptr;
  fontManager::Char bar, base;
  if (!named(env, "bar", bar, err) || !letter(env, capital ? 'T' : 't', base, err, msg)) return nullptr;
  auto l = glyph(base);
  // The bar glyph's ink lies at the top of its box: lower the box so that the
  // ink crosses the stem at half the capital's height, or under the small
  // letter's crossbar, and centre it on the letter without taking room.
  auto stroke = corrected(bar);
  // The rule thickness stands in for the thickness of the bar's ink, whose exact bounds are not
  // looked up.
  const float thickness = env.font->getDefaultRuleThickness(styleOf(env), ctx.context);
  const float crossing = (capital ? 0.5f : 0.45f) * l->height;
  // A positive shift lowers the box. With a capital 7 high, a bar box 6 high and a thickness of
  // 0.4, the crossing is 3.5 and the shift 2.3: the ink's top comes to 3.7 and its middle to 3.5.
  stroke->shift = stroke->height - crossing - thickness / 2;
  auto row = std::make_shared<view::HorizontalView>();
  row->add(l);
  // For a letter 6 wide and a bar 4 wide, this goes back 5, so the bar runs from 1 to 5; the last
  // strut then adds 1 and the row ends at 6, the letter's own width. A bar wider than the letter
  // makes that last strut negative, and the sum still holds.
  row->add(std::make_shared<view::StrutView>(-(l->width + stroke->width) / 2, 0.f, 0.f, 0.f));
  row->add(stroke);
  row->add(std::make_shared<view::StrutView>((l->width - stroke->width) / 2, 0.f, 0.f, 0.f));
  // The lowered bar must not change the row's size, so it takes the letter's height and depth.
  row->height = l->height;
  row->depth = l->depth;
  return row;
}

std::shared_ptr<Element> TStrokeElement::clone() const { return std::make_shared<TStrokeElement>(*this); }

MarkedBaseElement::MarkedBaseElement(std::shared_ptr<Element> b) : base(orPlaceholder(std::move(b))) {
  limits = kNoLimits;
}

std::shared_ptr<view::View> CedillaElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                       std::string& msg) {
  return markUnder(base, "mathcedilla", false, ctx, env, err, msg);
}

std::shared_ptr<Element> CedillaElement::clone() const { return std::make_shared<CedillaElement>(*this); }

std::shared_ptr<view::View> OgonekElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                      std::string& msg) {
  return markUnder(base, "ogonek", true, ctx, env, err, msg);
}

std::shared_ptr<Element> OgonekElement::clone() const { return std::make_shared<OgonekElement>(*this); }

std::shared_ptr<view::View> TextCircledElement::createView(const LayoutContext& ctx, core::Environment& env,
                                                           bool& err, std::string& msg) {
  auto circle = symbolView("bigcirc", ctx, env, err, msg);
  if (!circle) return nullptr;
  // A negative shift raises the circle, here by 0.07 ex. The base stays on its own baseline.
  circle->shift = -0.07f * tex::convertUnit(kEx, env);
  if (!base) {
    err = true;
    return nullptr;
  }
  auto b = base->createView(ctx, env, err, msg);
  if (err) return nullptr;
  if (!b) {
    err = true;
    return nullptr;
  }
  // The base is centred in a box of the circle's width; stepping back by the row's width, read
  // before the strut goes in, then lays the circle over it.
  auto row = std::make_shared<view::HorizontalView>(b, circle->width, static_cast<int8_t>(2));
  row->add(std::make_shared<view::StrutView>(-row->width, 0.f, 0.f, 0.f));
  row->add(circle);
  return row;
}

std::shared_ptr<Element> TextCircledElement::clone() const { return std::make_shared<TextCircledElement>(*this); }

std::shared_ptr<view::View> VdotsElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                     std::string& msg) {
  auto dot = symbolView("ldotp", ctx, env, err, msg);
  if (!dot) return nullptr;
  // As TeX's: 6pt of kern over three dots whose baselines are 4pt apart, all
  // above the baseline.
  const float pt = pointOfTextSize(ctx, env);
  auto column = view::makeVerticalView();
  column->add(std::make_shared<view::StrutView>(0.f, 6 * pt, 0.f, 0.f));
  column->add(dot);
  for (int i = 0; i < 2; ++i) {
    // With a dot 1pt high and no depth this is 3pt, which with the dot makes 4pt from baseline to
    // baseline; a dot taller than 4pt gets no space.
    column->add(std::make_shared<view::StrutView>(0.f, std::max(0.f, 4 * pt - dot->depth - dot->height), 0.f, 0.f));
    column->add(dot);
  }
  // As in diagonalDots(), the last dot's depth is moved into the height, so the column stands on
  // the baseline.
  column->height += column->depth;
  column->depth = 0;
  return column;
}

std::shared_ptr<Element> VdotsElement::clone() const { return std::make_shared<VdotsElement>(*this); }

std::shared_ptr<view::View> DdtosAtom::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                  std::string& msg) {
  // From the top row down: left, centre, right, so the dots fall to the right.
  static constexpr int8_t order[3] = {0, 2, 1};
  return diagonalDots(order, ctx, env, err, msg);
}

std::shared_ptr<Element> DdtosAtom::clone() const { return std::make_shared<DdtosAtom>(*this); }

std::shared_ptr<view::View> IddotsElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                      std::string& msg) {
  // From the top row down: right, centre, left, so the dots rise to the right.
  static constexpr int8_t order[3] = {1, 2, 0};
  return diagonalDots(order, ctx, env, err, msg);
}

std::shared_ptr<Element> IddotsElement::clone() const { return std::make_shared<IddotsElement>(*this); }

// Both lengths are in ems: a space of 0.06 and then a rule of 0.7, 0.76 em together, so the sign
// grows with the font.
UnderScoreElement::UnderScoreElement()
    : ruleLength(0.7f, kEm, 0.f, kEm, 0.f, kEm), leadingSpace(0.06f, kEm, 0.f, kEm, 0.f, kEm) {
  limits = kNoLimits;
}

std::shared_ptr<view::View> UnderScoreElement::createView(const LayoutContext& ctx, core::Environment& env,
                                                          bool& err, std::string& msg) {
  if (noFont(env, err)) return nullptr;
  const float t = env.font->getDefaultRuleThickness(styleOf(env), ctx.context);
  auto lead = leadingSpace.createView(ctx, env, err, msg);
  // The rule's length is laid out as a space only to turn ems into layout units; its width is read
  // below and the view itself is not added. It is skipped when the leading space has failed.
  auto len = err ? nullptr : ruleLength.createView(ctx, env, err, msg);
  if (err || !lead || !len) {
    err = true;
    return nullptr;
  }
  auto row = std::make_shared<view::HorizontalView>(lead, std::numeric_limits<float>::infinity(),
                                                    static_cast<int8_t>(255));
  row->add(std::make_shared<view::RuleView>(t, len->width, 0.f, 0u, true));
  return row;
}

std::shared_ptr<Element> UnderScoreElement::clone() const { return std::make_shared<UnderScoreElement>(*this); }

}  // namespace element

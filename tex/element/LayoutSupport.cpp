/*
 * Holds the steps that composite elements share while they lay out children: passing on failure,
 * boxing and centring views, making kerns and spaces, and naming font families. Much of it
 * concerns the italic correction. mathGlyphOf decides whether an element is a lone math character,
 * and the functions that fold the correction into the width or centre an operator build on that
 * answer. The font questions at the end use a cache of face ids that is refreshed when the font
 * tables change.
 */
#include "tex/element/LayoutSupport.h"

#include <algorithm>
#include <cmath>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/element/CharElements.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"

namespace element {

std::shared_ptr<view::View> failLayout(bool& err) {
  err = true;
  return nullptr;
}

std::shared_ptr<view::View> childView(Element* child, const LayoutContext& ctx, core::Environment& env, bool& err,
                                      std::string& msg) {
  if (!child) return failLayout(err);
  auto v = child->createView(ctx, env, err, msg);
  // `err` is not cleared before the call, so a flag already set on entry makes this child fail
  // too.
  if (err) return nullptr;
  if (!v) return failLayout(err);
  return v;
}

const CharSymbolElement* mathGlyphOf(const Element& e) {
  const Element* at = &e;
  // Text takes no italic correction, math inside it (\text{$f$}) does again.
  bool inText = false;
  // Walks inwards through the wrappers, and the innermost text or math switch wins because each
  // one overwrites `inText`. Other wrappers, such as font switches, leave it as it is.
  while (at && !kindCast<CharSymbolElement>(at)) {
    const auto* wrapper = dynamic_cast<const StyleWrapper*>(at);
    if (!wrapper)
      return nullptr;
    if (dynamic_cast<const TextModeElement*>(wrapper))
      inText = true;
    else if (dynamic_cast<const MathElement*>(wrapper))
      inText = false;
    at = wrapper->base.get();
  }
  const auto* symbol = kindCast<CharSymbolElement>(at);
  if (!symbol || symbol->textSymbol || inText)
    return nullptr;
  if (const auto* c = kindCast<CharElement>(at); c && !c->mathMode)
    return nullptr;
  return symbol;
}

Element* operatorCharacterOf(Element& nucleus) {
  Element* at = &nucleus;
  // Takes off rows that hold exactly one child; an empty row or one with two children is no single
  // character. The cap of 16 bounds the walk.
  for (int depth = 0; depth < 16; ++depth) {
    const auto* row = kindCast<RowElement>(at);
    if (!row)
      break;
    if (row->children.size() != 1 || !row->children.front())
      return nullptr;
    at = row->children.front().get();
  }
  const auto* glyph = mathGlyphOf(*at);
  // Gives back `at` and not the glyph found inside it, so the font switches and styles around the
  // character still apply when it is laid out.
  return glyph && glyph->type == kAtomOrdinary ? at : nullptr;
}

std::shared_ptr<view::View> centredOperatorCharacter(const std::shared_ptr<view::View>& glyph, bool keepItalic,
                                                     float axis, float& italic) {
  italic = 0;
  if (auto* g = glyph->asCharView()) {
    italic = g->italic;
    // Cleared in the caller's own view, since the strut below now carries the correction as width
    // and it must not count twice.
    g->italic = 0;
  }
  auto box = inRow(glyph);
  if (keepItalic && italic > 1e-7f)
    box->add(std::make_shared<view::StrutView>(italic, 0, 0, 0));
  box->height = std::max(box->height, 0.0f);
  box->depth = std::max(box->depth, 0.0f);
  // The shift belongs to the inner box and takes effect inside the row returned here, so the
  // caller can still shift that outer row.
  box->shift = axisCentringShift(*box, axis);
  return inRow(box);
}

void foldItalicCorrection(view::View& v, const Element& e) {
  auto* glyph = v.asCharView();
  if (!glyph || !mathGlyphOf(e))
    return;
  // Moving the correction instead of copying it makes a second call harmless: width 5 with italic
  // 0.6 becomes 5.6 with 0, and then stays.
  glyph->width += glyph->italic;
  glyph->italic = 0;
}

std::shared_ptr<view::View> boxedChildView(const std::shared_ptr<Element>& child, const LayoutContext& ctx,
                                           core::Environment& env, bool& err, std::string& msg) {
  auto v = childView(child, ctx, env, err, msg);
  if (v) foldItalicCorrection(*v, *child);
  return v;
}

std::shared_ptr<view::View> centred(const std::shared_ptr<view::View>& v, float w) {
  if (!v || std::abs(w - v->width) <= 1e-7f) return v;
  return std::make_shared<view::HorizontalView>(v, w, 2);
}

std::shared_ptr<view::View> inRow(const std::shared_ptr<view::View>& v) {
  return std::make_shared<view::HorizontalView>(v, kInfinity, 255);
}

std::shared_ptr<view::View> verticalKern(float height) { return std::make_shared<view::StrutView>(0, height, 0, 0); }

std::shared_ptr<view::View> spaceView(float width, float height, float depth, int8_t unit, const LayoutContext& ctx,
                                      core::Environment& env, bool& err, std::string& msg) {
  // The element lives only for this call, which is why the childView overload taking a plain
  // pointer is used.
  SpaceElement space(width, unit, height, unit, depth, unit);
  return childView(&space, ctx, env, err, msg);
}

float pointOfTextSize(const LayoutContext& ctx, const core::Environment& env) {
  return env.font ? 0.1f * env.font->getEm(core::kStyleText, ctx.context) : 0.f;
}

// A positive shift lowers the box. With height 7, depth 1 and the axis at 2.5 the middle lies at
// 3, so the box goes down by 0.5.
float axisCentringShift(const view::View& v, float axis) { return (v.height - v.depth) / 2 - axis; }

namespace {

// The ids of the faces below, asked for every kerned pair and script base:
// looked up again only when the font tables change.
struct TextFaceIds {
  // The order must match the list of names in textFaceIds, and textFamilyOf relies on the regular
  // face being first.
  int32_t times[4] = {-1, -1, -1, -1};  // regular, bold, italic, bold italic
  int32_t cmr = -1;
};

const TextFaceIds& textFaceIds() {
  static TextFaceIds ids;
  static uint64_t version = 0;
  static bool known = false;
  // `known` forces the first lookup even if the tables' version is 0, the value `version` starts
  // with.
  if (!known || version != fontManager::fontTablesVersion()) {
    int i = 0;
    for (const char* face : {"TimesNewRoman", "TimesNewRomanBold", "TimesNewRomanItalic", "TimesNewRomanItalicBold"})
      ids.times[i++] = fontManager::fontIdByName(face);
    ids.cmr = fontManager::fontIdByName("cmr10");
    version = fontManager::fontTablesVersion();
    known = true;
  }
  return ids;
}

}  // namespace

bool isTimesFace(int32_t fontId) {
  for (const int32_t face : textFaceIds().times) {
    if (fontId == face) return true;
  }
  return false;
}

int32_t textFamilyOf(int32_t fontId) {
  const auto& ids = textFaceIds();
  // Only the regular face is mapped: if it had id 12 and cmr10 id 3, 12 would give 3, while the
  // bold face keeps its own id.
  return fontId == ids.times[0] ? ids.cmr : fontId;
}

}  // namespace element

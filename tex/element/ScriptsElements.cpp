/*
 * Places subscripts and superscripts around a base and returns the finished view, or null when a
 * step fails. ScriptsElement::createView does the positioning: it lays out the base, picks
 * starting shifts by the kind of base, raises them to the font's minimums and, with two scripts,
 * opens the gap between them. CumulativeScriptsElement gathers scripts in two rows and converts
 * itself to a ScriptsElement for each layout. SideSetsElement lays out its operator first, then
 * lends its measurements to the scripts on either side. Layout can write to the elements, since
 * missing bases are filled in and kept.
 */
#include "tex/element/ScriptsElements.h"

#include <algorithm>
#include <cmath>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/element/AccentedElement.h"
#include "tex/element/BigOperatorElement.h"
#include "tex/element/CharElements.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/RowElement.h"
#include "tex/element/StyleElements.h"
#include "tex/element/UnderOverElements.h"

namespace element {

namespace {

// Italic corrections up to this size count as zero and get no strut.
constexpr float kNegligible = 1e-7f;

// A script box: the script padded to `width`, then the space after scripts.
std::shared_ptr<view::View> scriptBox(const std::shared_ptr<view::View>& script, float width, uint8_t alignment,
                                      SpaceElement& space, const LayoutContext& ctx, core::Environment& env,
                                      bool& err, std::string& msg) {
  // `width` may differ from the script's own, since two stacked scripts share one width. The space
  // is added after the padding and laid out in the base's environment, not the script's.
  auto box = std::make_shared<view::HorizontalView>(script, width, static_cast<int8_t>(alignment));
  auto s = childView(&space, ctx, env, err, msg);
  if (!s) return nullptr;
  box->add(s);
  return box;
}

// One character under math alphabets or in a group (\mathbb{R}, {x}): TeX
// sets the scripts as on the bare character.
bool isCharacterNucleus(const Element* e) {
  // Peels off one wrapper per turn: a row holding a RomanElement holding a character is decided on
  // the third. A null child, a row without exactly one child or 16 levels of nesting gives false.
  for (int depth = 0; e && depth < 16; ++depth) {
    if (const auto* row = dynamic_cast<const RowElement*>(e)) {
      if (row->children.size() != 1) return false;
      e = row->children.front().get();
    } else if (dynamic_cast<const RomanElement*>(e) || dynamic_cast<const BoldElement*>(e) ||
               dynamic_cast<const ItElement*>(e) || dynamic_cast<const SsElement*>(e) ||
               dynamic_cast<const TtElement*>(e) || dynamic_cast<const TextStyleElement*>(e)) {
      // The static_cast is unchecked, so a type added to the test above must derive from
      // StyleWrapper.
      e = static_cast<const StyleWrapper*>(e)->base.get();
    } else {
      return dynamic_cast<const CharSymbolElement*>(e) && e->type != kAtomLargeOperator;
    }
  }
  return false;
}

}  // namespace

// --- ScriptsElement ---

ScriptsElement::ScriptsElement(std::shared_ptr<Element> b, std::shared_ptr<Element> sub,
                               std::shared_ptr<Element> sup)
    : base(std::move(b)), subscript(std::move(sub)), superscript(std::move(sup)) {
  // When this element is itself the base of another ScriptsElement, this keeps the outer scripts
  // beside it instead of stacked.
  limits = kNoLimits;
}

ScriptsElement::ScriptsElement(std::shared_ptr<Element> b, std::shared_ptr<Element> sub,
                               std::shared_ptr<Element> sup, bool alignLeft)
    : ScriptsElement(std::move(b), std::move(sub), std::move(sup)) {
  // Right alignment also makes createView measure the subscript early, so that both scripts are
  // padded to the wider one.
  scriptAlignment = alignLeft ? 0 : 1;
}

// Scripts do not change how the atom is spaced: both sides answer for the base, and the element's
// own type counts only while there is none.
uint8_t ScriptsElement::leftAtomType() const { return base ? base->leftAtomType() : type; }
uint8_t ScriptsElement::rightAtomType() const { return base ? base->rightAtomType() : type; }

std::shared_ptr<view::View> ScriptsElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                       std::string& msg) {
  if (!base) base = phantomM();
  // An accented letter before a subscript goes without its italic correction.
  struct Restore {
    // Null when there is no subscript or the base is not accented. Otherwise the destructor puts
    // the flag back on every return path, early failures included, because the base outlives this
    // call and may be shared with clones.
    AccentedElement* accented;
    ~Restore() {
      if (accented) accented->baseItalic = true;
    }
  } restore{subscript ? dynamic_cast<AccentedElement*>(base.get()) : nullptr};
  if (restore.accented) restore.accented->baseItalic = false;
  auto b = childView(base, ctx, env, err, msg);
  if (!b) return nullptr;
  if (!subscript && !superscript) return b;
  if (!env.font) return failLayout(err);
  const auto& font = *env.font;
  const auto style = static_cast<int8_t>(env.style);
  auto& subEnv = *env.subStyle();
  auto& supEnv = *env.supStyle();
  const auto subStyle = static_cast<int8_t>(subEnv.style);
  const auto supStyle = static_cast<int8_t>(supEnv.style);

  // kLimitsNormal stacks in kStyleDisplay alone, so cramped display sets the scripts at the side;
  // kLimits stacks in every style.
  if (base->limits == kLimits || (base->limits == kLimitsNormal && env.style == core::kStyleDisplay)) {
    BigOperatorElement stacked(base, subscript, superscript);
    stacked.operatorNucleus = operatorNucleus;
    return stacked.limitsView(ctx, env, err, msg);
  }

  std::shared_ptr<view::View> row = inRow(b);
  // A view that reports no font (-1) borrows the mu font, so that there is still an x-height to
  // measure against.
  int lastFont = b->lastFontId();
  if (lastFont == -1) lastFont = font.getMuFontId();
  const float xHeight = std::abs(font.getXHeight(style, lastFont, ctx.context));

  // `delta` is the italic correction that moves only the superscript when both scripts are
  // present. The shifts are distances from the baseline, up and down. Character bases leave them
  // at 0, so the font's minimums decide; box-like bases start from their own edges.
  float delta = 0;
  float shiftUp = 0;
  float shiftDown = 0;
  if (auto* accented = dynamic_cast<AccentedElement*>(base.get())) {
    // Scripts go against the accented letter, not against the accent.
    auto a = childView(accented->base, ctx, *env.crampStyle(), err, msg);
    if (!a) return nullptr;
    // Only the measurements come from this view; the row keeps the accented one laid out above.
    shiftUp = a->height - font.getSupDrop(supStyle, ctx.context);
    shiftDown = a->depth + font.getSubDrop(subStyle, ctx.context);
  } else if (auto* symbol = dynamic_cast<SymbolElement*>(base.get()); symbol && symbol->type == kAtomLargeOperator) {
    fontManager::Char c;
    font.getChar(c, symbol->name, style, err);
    if (err) return nullptr;
    // Display styles, cramped or not, go one size up where the font has a larger glyph.
    if (env.style <= core::kStyleDisplayCramped && c.charFont && font.hasNextLarger(*c.charFont)) {
      fontManager::Char larger;
      font.getNextLarger(larger, c, style);
      c = std::move(larger);
    }
    auto glyph = std::make_shared<view::CharView>(c);
    glyph->shift = axisCentringShift(*glyph, font.getAxisHeight(style, ctx.context));
    // Replaces the row made from the base's view, so the scripts are measured against the glyph
    // chosen and centred here.
    row = inRow(glyph);
    delta = c.metrics ? c.metrics->italic : 0;
    // As TeX: the operator keeps its italic correction unless a subscript
    // follows; nothing is added after the scripts (the row spaces atoms).
    if (delta > kNegligible && !subscript) row->add(std::make_shared<view::StrutView>(delta, 0, 0, 0));
    shiftUp = row->height - font.getSupDrop(supStyle, ctx.context);
    shiftDown = row->depth + font.getSubDrop(subStyle, ctx.context);
  } else if (Element* character = operatorNucleus ? operatorCharacterOf(*base) : nullptr) {
    // \mathop{f}: the character centred on the axis is a box, whose scripts
    // drop from its edges as from any box's.
    auto glyph = childView(character, ctx, env, err, msg);
    if (!glyph)
      return nullptr;
    row = centredOperatorCharacter(glyph, !subscript, font.getAxisHeight(style, ctx.context), delta);
    shiftUp = row->height - font.getSupDrop(supStyle, ctx.context);
    shiftDown = row->depth + font.getSubDrop(subStyle, ctx.context);
  } else if (auto* glyph = dynamic_cast<CharSymbolElement*>(base.get())) {
    auto cf = glyph->fontChar(env, err, msg);
    if (err) return nullptr;
    // As in TeX, a text symbol from a font with an interword space gets no correction, and delta
    // stays 0.
    if (cf && !(glyph->textSymbol && font.hasSpace(cf->fontId))) {
      fontManager::Char c;
      font.getChar(c, *cf, style);
      delta = c.metrics ? c.metrics->italic : 0;
    }
    // Without a subscript the correction widens the row and the superscript starts after it. With
    // one, delta is kept for the column below, so the subscript stays close to the letter.
    if (delta > kNegligible && !subscript) {
      row->add(std::make_shared<view::StrutView>(delta, 0, 0, 0));
      delta = 0;
    }
  } else if (isCharacterNucleus(base.get())) {
    // The character sits inside wrappers, so its correction is read from the finished view; if
    // that is not a CharView, delta stays 0.
    if (const auto* glyphView = dynamic_cast<const view::CharView*>(b.get())) delta = glyphView->italic;
    if (delta > kNegligible && !subscript) {
      row->add(std::make_shared<view::StrutView>(delta, 0, 0, 0));
      delta = 0;
    }
  } else {
    // The scripts start from the box's edges: a height of 2 with a drop of 0.4 gives a shiftUp of
    // 1.6.
    shiftUp = b->height - font.getSupDrop(supStyle, ctx.context);
    shiftDown = b->depth + font.getSubDrop(subStyle, ctx.context);
  }

  if (!superscript) {
    auto x = boxedChildView(subscript, ctx, subEnv, err, msg);
    if (!x) return nullptr;
    // A lone subscript is followed by the space after scripts too.
    auto subBox = scriptBox(x, x->width, scriptAlignment, scriptSpace, ctx, env, err, msg);
    if (!subBox) return nullptr;
    // The largest of three shifts wins. The first keeps the script's top at or below 4/5 of the
    // x-height: with height 0.5 and x-height 0.4 it is 0.18, which leaves the top at 0.32.
    subBox->shift = std::max(x->height - 0.8f * xHeight, std::max(font.getSub1(style, ctx.context), shiftDown));
    row->add(subBox);
    return row;
  }

  auto x = boxedChildView(superscript, ctx, supEnv, err, msg);
  if (!x) return nullptr;
  float w = x->width;
  // The superscript's box is built first and cannot be padded later, so the common width must be
  // known here. Widths of 0.4 and 0.7 give two boxes of 0.7.
  if (subscript && scriptAlignment == 1) {
    auto measured = boxedChildView(subscript, ctx, subEnv, err, msg);
    if (!measured) return nullptr;
    w = std::max(w, measured->width);
  }
  auto supBox = scriptBox(x, w, scriptAlignment, scriptSpace, ctx, env, err, msg);
  if (!supBox) return nullptr;

  float p;
  // A style that cramping leaves unchanged is already cramped and takes the third value.
  if (env.style == core::kStyleDisplay) p = font.getSup1(style, ctx.context);
  else if (env.crampStyle()->style == env.style) p = font.getSup3(style, ctx.context);
  else p = font.getSup2(style, ctx.context);
  // The first term keeps the superscript's bottom at least a quarter of the x-height above the
  // baseline.
  shiftUp = std::max(x->depth + 0.25f * xHeight, std::max(p, shiftUp));

  if (!subscript) {
    // A positive shift moves a box down, so raising takes the minus sign.
    supBox->shift = -shiftUp;
    row->add(supBox);
    return row;
  }

  auto y = boxedChildView(subscript, ctx, subEnv, err, msg);
  if (!y) return nullptr;
  auto subBox = scriptBox(y, w, scriptAlignment, scriptSpace, ctx, env, err, msg);
  if (!subBox) return nullptr;
  shiftDown = std::max(font.getSub2(style, ctx.context), shiftDown);
  const float theta = font.getDefaultRuleThickness(style, ctx.context);
  // Distance from the superscript's bottom to the subscript's top, negative when they overlap.
  // With shiftUp 0.4, depth 0.1, shiftDown 0.2 and height 0.4 it is 0.1; a theta of 0.04 asks for
  // 0.16, so shiftDown becomes 0.26.
  const float gap = (shiftUp - x->depth) + (shiftDown - y->height);
  if (4 * theta > gap) {
    // TeX lowers the subscript to open the gap, then raises both if the
    // superscript's bottom sits under 4/5 of the x-height.
    shiftDown += 4 * theta - gap;
    // Both scripts move up by the same amount, so the gap just opened is kept.
    const float psi = 0.8f * xHeight - (shiftUp - x->depth);
    if (psi > 0) {
      shiftUp += psi;
      shiftDown -= psi;
    }
  }
  auto column = view::makeVerticalView();
  // Inside the column a shift runs sideways: the superscript moves right by the italic correction
  // while the subscript stays put.
  supBox->shift = delta;
  column->add(supBox);
  column->add(verticalKern((shiftUp - x->depth) + (shiftDown - y->height)));
  column->add(subBox);
  // Puts the column's baseline on the base's. The total equals the two scripts plus the kern, so
  // only the split between height and depth is set.
  column->height = shiftUp + x->height;
  column->depth = shiftDown + y->depth;
  row->add(column);
  return row;
}

// Copies this node only; base and scripts stay shared with the original.
std::shared_ptr<Element> ScriptsElement::clone() const { return std::make_shared<ScriptsElement>(*this); }

// --- CumulativeScriptsElement ---

CumulativeScriptsElement::CumulativeScriptsElement(std::shared_ptr<Element> b, std::shared_ptr<Element> sub,
                                                   std::shared_ptr<Element> sup) {
  limits = kNoLimits;
  if (auto* cumulative = dynamic_cast<CumulativeScriptsElement*>(b.get())) {
    // The rows are taken over, not copied, so scripts added here also appear in `b`.
    base = cumulative->base;
    superscriptRow = cumulative->superscriptRow;
    subscriptRow = cumulative->subscriptRow;
  } else if (auto* scripts = dynamic_cast<ScriptsElement*>(b.get())) {
    base = orPlaceholder(scripts->base);
    // New rows start with the scripts already there, so x^a followed by ^b yields a superscript
    // row of a and b, and the old element keeps its own.
    superscriptRow = std::make_shared<RowElement>(scripts->superscript);
    subscriptRow = std::make_shared<RowElement>(scripts->subscript);
  } else {
    base = orPlaceholder(std::move(b));
    superscriptRow = std::make_shared<RowElement>();
    subscriptRow = std::make_shared<RowElement>();
  }
  // RowElement::add ignores null, so a missing script leaves its row as it was.
  superscriptRow->add(std::move(sup));
  subscriptRow->add(std::move(sub));
}

void CumulativeScriptsElement::addSubscript(std::shared_ptr<Element> e) {
  if (subscriptRow) subscriptRow->add(std::move(e));
}

void CumulativeScriptsElement::addSuperscript(std::shared_ptr<Element> e) {
  if (superscriptRow) superscriptRow->add(std::move(e));
}

std::shared_ptr<ScriptsElement> CumulativeScriptsElement::toScriptsElement() const {
  // An empty row is no script: a lone superscript must sit where x^2 puts it,
  // not where it goes when a subscript shares the base.
  auto present = [](const std::shared_ptr<RowElement>& row) {
    return row && !row->children.empty() ? row : nullptr;
  };
  // Base and rows are shared with the result, not copied.
  return std::make_shared<ScriptsElement>(base, present(subscriptRow), present(superscriptRow));
}

std::shared_ptr<view::View> CumulativeScriptsElement::createView(const LayoutContext& ctx, core::Environment& env,
                                                                 bool& err, std::string& msg) {
  // Converting anew each time picks up scripts added since the last layout.
  return toScriptsElement()->createView(ctx, env, err, msg);
}

std::shared_ptr<Element> CumulativeScriptsElement::clone() const {
  return std::make_shared<CumulativeScriptsElement>(*this);
}

// --- SideSetsElement ---

SideSetsElement::SideSetsElement(std::shared_ptr<Element> b, std::shared_ptr<Element> left,
                                 std::shared_ptr<Element> right)
    : leftScripts(std::move(left)), rightScripts(std::move(right)), base(b ? std::move(b) : phantomM()) {
  type = kAtomLargeOperator;
  limits = kNoLimits;
}

void SideSetsElement::attachScripts(const view::View& operatorView, uint8_t standInType) {
  auto standIn = std::make_shared<PlaceholderElement>(0.0f, operatorView.height, operatorView.depth,
                                                      operatorView.shift);
  standIn->type = standInType;
  // Keeps the scripts at the side in display style too.
  standIn->limits = kNoLimits;
  if (auto* left = dynamic_cast<ScriptsElement*>(leftScripts.get()); left && !left->base) {
    left->base = standIn;
    left->scriptAlignment = 1;
  }
  if (auto* right = dynamic_cast<ScriptsElement*>(rightScripts.get()); right && !right->base) right->base = standIn;
}

std::shared_ptr<view::View> SideSetsElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                        std::string& msg) {
  auto bv = childView(base, ctx, env, err, msg);
  if (!bv) return nullptr;
  // Must come before either side is laid out, because ScriptsElement::createView would fill the
  // null base with phantomM.
  attachScripts(*bv, kAtomOrdinary);
  auto row = view::makeHorizontalView();
  if (leftScripts) {
    auto lv = childView(leftScripts, ctx, env, err, msg);
    if (!lv) return nullptr;
    row->add(lv);
  }
  row->add(bv);
  if (rightScripts) {
    auto rv = childView(rightScripts, ctx, env, err, msg);
    if (!rv) return nullptr;
    row->add(rv);
  }
  return row;
}

std::shared_ptr<Element> SideSetsElement::clone() const { return std::make_shared<SideSetsElement>(*this); }

}  // namespace element

/*
 * Lays out one child and then changes how much room it takes or where it sits; only the rule has
 * no child and draws from its own lengths. Each createView with a child gets the child's view
 * first and returns null if that failed, then wraps the view or edits its size and shift. Inside a
 * horizontal row a positive shift moves down. Colour and phantom keep their child in a row of
 * their own and pass atom types and the previous atom through to it, so that math spacing works
 * across their borders.
 */
#include "tex/element/PlacementElements.h"

#include <algorithm>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/core/view/decor/ColorView.h"
#include "tex/element/CharElements.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/SpaceElements.h"

namespace element {

namespace {

// A null child gives an empty row. A child that is itself a row is not nested: its children are
// copied into the new row, so a previous atom set here does not touch the original row.
std::shared_ptr<RowElement> rowOf(std::shared_ptr<Element> child) { return std::make_shared<RowElement>(child); }

// The factor of a unit code; an invalid code counts as 1.
float unitFactor(uint8_t unit, const core::Environment& env) {
  return unit < tex::kUnitCount ? tex::convertUnit(static_cast<int8_t>(unit), env) : 1.0f;
}

}  // namespace

// --- ColorElement ---

ColorElement::ColorElement(std::shared_ptr<Element> child, uint32_t bg, uint32_t fg)
    : background(bg), foreground(fg), row(rowOf(std::move(child))) {}

// The enclosing row picks glue and applies the binary-operator rule by these types, so a coloured
// relation is still spaced as a relation.
uint8_t ColorElement::leftAtomType() const { return row ? row->leftAtomType() : type; }
uint8_t ColorElement::rightAtomType() const { return row ? row->rightAtomType() : type; }
// The enclosing row calls this just before createView, and the inner row forgets the atom when its
// layout ends. In a\textcolor{red}{+b} the inner row learns of the a this way; without it the plus
// would come first, turn ordinary and lose its binary spacing before b.
void ColorElement::setPreviousAtom(std::shared_ptr<Dummy> atom) {
  if (row) row->setPreviousAtom(std::move(atom));
}

std::shared_ptr<view::View> ColorElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                     std::string& msg) {
  auto v = childView(row, ctx, env, err, msg);
  if (!v) return nullptr;
  // The foreground goes first here, the reverse of this class's own constructor.
  return std::make_shared<view::ColorView>(v, foreground, background);
}

// The copy has its own colours but shares the row with the original, so a change inside the row
// shows in both.
std::shared_ptr<Element> ColorElement::clone() const { return std::make_shared<ColorElement>(*this); }

// --- PhantomElement ---

PhantomElement::PhantomElement(std::shared_ptr<Element> child, bool width, bool height, bool depth)
    : row(rowOf(std::move(child))), showWidth(width), showHeight(height), showDepth(depth) {}

uint8_t PhantomElement::leftAtomType() const { return row ? row->leftAtomType() : type; }
uint8_t PhantomElement::rightAtomType() const { return row ? row->rightAtomType() : type; }
void PhantomElement::setPreviousAtom(std::shared_ptr<Dummy> atom) {
  if (row) row->setPreviousAtom(std::move(atom));
}

std::shared_ptr<view::View> PhantomElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                       std::string& msg) {
  // As LaTeX's box of its own, which no math alphabet reaches.
  auto v = childView(row, ctx, env.ownList(), err, msg);
  if (!v) return nullptr;
  // The child is laid out in full only to be measured, and its view is then dropped. A child 10
  // wide, 7 high and 2 deep under \vphantom leaves a strut of 0, 7 and 2. The shift is kept so
  // that the strut sits where the child would.
  return std::make_shared<view::StrutView>(showWidth ? v->width : 0, showHeight ? v->height : 0,
                                           showDepth ? v->depth : 0, v->shift);
}

std::shared_ptr<Element> PhantomElement::clone() const { return std::make_shared<PhantomElement>(*this); }

// Builds a new element at each call, so a caller may change its flags without affecting other
// users.
std::shared_ptr<PhantomElement> phantomM() {
  return std::make_shared<PhantomElement>(std::make_shared<CharElement>(u'M', "mathnormal", true), false, true, true);
}

// --- SmashedElement ---

SmashedElement::SmashedElement(std::shared_ptr<Element> child) : base(orPlaceholder(std::move(child))) {}

SmashedElement::SmashedElement(std::shared_ptr<Element> child, const std::string& option)
    : SmashedElement(std::move(child)) {
  smashHeight = option != "b";
  smashDepth = option != "t";
}

std::shared_ptr<view::View> SmashedElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                       std::string& msg) {
  auto v = childView(base, ctx, env.ownList(), err, msg);
  if (!v) return nullptr;
  // Only the recorded size changes. The child is still drawn whole and its width still counts, so
  // its ink may reach over the lines above or below.
  if (smashHeight) v->height = 0;
  if (smashDepth) v->depth = 0;
  return v;
}

std::shared_ptr<Element> SmashedElement::clone() const { return std::make_shared<SmashedElement>(*this); }

// --- LapedElement ---

LapedElement::LapedElement(std::shared_ptr<Element> child, uint16_t s) : base(orPlaceholder(std::move(child))), side(s) {}

std::shared_ptr<view::View> LapedElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                     std::string& msg) {
  auto v = childView(base, ctx, env, err, msg);
  if (!v) return nullptr;
  // In a vertical list a shift moves sideways, which is why the child goes into a column and not a
  // row.
  auto column = view::makeVerticalView();
  column->add(v);
  // Set after the child is added, so that it overrides whatever width the child gave the column.
  column->width = 0;
  // The column holds this same view, so a shift set now still counts. For a child 12 wide, 'l'
  // gives -12 and it ends at the current point, 'r' gives 0 and it starts there, and any other
  // side gives -6 and centres it.
  v->shift = side == u'l' ? -v->width : side == u'r' ? 0 : -v->width / 2;
  return column;
}

std::shared_ptr<Element> LapedElement::clone() const { return std::make_shared<LapedElement>(*this); }

// --- RaiseElement ---

RaiseElement::RaiseElement(std::shared_ptr<Element> child, uint8_t rUnit, float r, uint8_t hUnit, float h,
                           uint8_t dUnit, float d)
    : base(orPlaceholder(std::move(child))), raiseUnit(rUnit), heightUnit(hUnit), depthUnit(dUnit), raise(r),
      height(h), depth(d) {}

// Passes the child's types on for spacing, but unlike ColorElement does not hand the child the
// atom before it.
uint8_t RaiseElement::leftAtomType() const { return base ? base->leftAtomType() : type; }
uint8_t RaiseElement::rightAtomType() const { return base ? base->rightAtomType() : type; }

std::shared_ptr<view::View> RaiseElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                     std::string& msg) {
  auto v = childView(base, ctx, env.ownList(), err, msg);
  if (!v) return nullptr;
  // The sign is turned because a positive shift goes down: a raise of 3 in a unit of factor 2
  // gives -6. Either way this replaces any shift the child's view already had.
  v->shift = raiseUnit == 255 ? 0 : -raise * unitFactor(raiseUnit, env);
  // Always a box of its own, so that the raise shows even where nothing
  // around it would take the shift into account (a formula's top level); like
  // a TeX \hbox it never has a negative height or depth.
  auto row = inRow(v);
  // A child 2 deep that is raised by 10 would end 8 above the baseline, a depth of -8, which
  // becomes 0 here.
  row->height = std::max(0.0f, row->height);
  row->depth = std::max(0.0f, row->depth);
  // Lengths given by the user come after the clamping and replace the measured ones, so a negative
  // length is kept as it is.
  if (heightUnit != 255) row->height = height * unitFactor(heightUnit, env);
  if (depthUnit != 255) row->depth = depth * unitFactor(depthUnit, env);
  return row;
}

std::shared_ptr<Element> RaiseElement::clone() const { return std::make_shared<RaiseElement>(*this); }

// --- VCenteredElement ---

VCenteredElement::VCenteredElement(std::shared_ptr<Element> child) : base(orPlaceholder(std::move(child))) {}

std::shared_ptr<view::View> VCenteredElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                         std::string& msg) {
  auto v = childView(base, ctx, env, err, msg);
  if (!v) return nullptr;
  // The height of the math axis comes from the font, so the child cannot be placed without one.
  if (!env.font) return failLayout(err);
  v->shift = -(v->height + v->depth) / 2 - env.font->getAxisHeight(static_cast<int8_t>(env.style), ctx.context);
  return inRow(v);
}

std::shared_ptr<Element> VCenteredElement::clone() const { return std::make_shared<VCenteredElement>(*this); }

// --- RuleElement ---

RuleElement::RuleElement(uint8_t wUnit, float w, uint8_t hUnit, float h, uint8_t sUnit, float s)
    : widthUnit(wUnit), heightUnit(hUnit), shiftUnit(sUnit), width(w), height(h), shift(s) {}

std::shared_ptr<view::View> RuleElement::createView(const LayoutContext&, core::Environment& env, bool&,
                                                    std::string&) {
  // RuleView takes the height before the width, unlike the constructor above. Each length is
  // scaled by its own unit, so a width of 2 in a unit of factor 5 becomes 10. There is no child to
  // lay out, and err is left untouched.
  return std::make_shared<view::RuleView>(height * unitFactor(heightUnit, env), width * unitFactor(widthUnit, env),
                                          shift * unitFactor(shiftUnit, env), 0, true);
}

std::shared_ptr<Element> RuleElement::clone() const { return std::make_shared<RuleElement>(*this); }

}  // namespace element

#pragma once

#include <limits>
#include <memory>
#include <string>

#include "tex/element/Element.h"

// Small pieces every composite element needs while it lays out its children.

namespace element {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Sets the flag and gives the empty result of a failed layout.
std::shared_ptr<view::View> failLayout(bool& err);

// The child's view in `env`; a child that fails or returns no view gives null
// with `err` set (the child's message kept). A null child fails too.
std::shared_ptr<view::View> childView(Element* child, const LayoutContext& ctx, core::Environment& env, bool& err,
                                      std::string& msg);
inline std::shared_ptr<view::View> childView(const std::shared_ptr<Element>& child, const LayoutContext& ctx,
                                             core::Environment& env, bool& err, std::string& msg) {
  return childView(child.get(), ctx, env, err, msg);
}

// The math character whose glyph `e` lays out as, also through font switches
// and styles around it (\mathbf{\delta}); null for anything else and for
// text (\text{f}), which takes no italic correction.
const CharSymbolElement* mathGlyphOf(const Element& e);

// The nucleus of an operator (\mathop{A}, \mathop{\mathbf{A}}, \stackrel's
// base) when it is one ordinary math character: the element to lay out, with
// the rows around that character taken off. Null for a word, a relation, a
// kern before the letter (\operatorname) and anything else.
Element* operatorCharacterOf(Element& nucleus);

// TeX's operator of one character: the glyph boxed with its italic
// correction (dropped for a subscript beside it, `keepItalic` false), never
// less than zero high or deep, centred on the axis. `glyph` is the
// character's own view; `italic` receives its correction.
std::shared_ptr<view::View> centredOperatorCharacter(const std::shared_ptr<view::View>& glyph, bool keepItalic,
                                                     float axis, float& italic);

// A lone math character keeps its italic correction as width, as it does
// ending a row: TeX puts the correction after every math character that has
// no subscript.
void foldItalicCorrection(view::View& v, const Element& e);

// The child's view as a box of its own (a script, a numerator, a limit): a
// lone math character gets its italic correction.
std::shared_ptr<view::View> boxedChildView(const std::shared_ptr<Element>& child, const LayoutContext& ctx,
                                           core::Environment& env, bool& err, std::string& msg);

// `v` itself when it already has width `w` (within 1e-7), else `v` centred in a row of width `w`.
std::shared_ptr<view::View> centred(const std::shared_ptr<view::View>& v, float w);

// `v` alone in a row (no padding): lets the caller shift the row or append to it.
std::shared_ptr<view::View> inRow(const std::shared_ptr<view::View>& v);

// A strut of the given height only: a vertical kern in a column.
std::shared_ptr<view::View> verticalKern(float height);

// The view of an explicit space (three lengths in one unit) in `env`.
std::shared_ptr<view::View> spaceView(float width, float height, float depth, int8_t unit, const LayoutContext& ctx,
                                      core::Environment& env, bool& err, std::string& msg);

// A TeX point of a 10pt formula, scaled with the text size like the glyphs.
float pointOfTextSize(const LayoutContext& ctx, const core::Environment& env);

// The shift that puts a box's middle on the math axis in a row.
float axisCentringShift(const view::View& v, float axis);

// One of the four Times faces that set letters, digits, Greek and common
// operators in the default look.
bool isTimesFace(int32_t fontId);
// The font that stands for `fontId`'s text family when TeX's rule of no italic
// correction between characters of one family is applied: the regular Times
// face sets the roman letters beside Computer Modern's brackets, so it counts
// as cmr10; any other font is its own family.
int32_t textFamilyOf(int32_t fontId);

}  // namespace element

/*
 * Turns spaces, kerns and invisible boxes into views that take up room and draw nothing.
 * SpaceElement chooses between explicit lengths, glue for the named kinds and the font's interword
 * space. Two subclasses replace only the way the width is found, and PlaceholderElement uses
 * ready-made sizes. Lengths are resolved at layout time from the environment, so one element can
 * come out differently in different styles.
 */
#include "tex/element/SpaceElements.h"

#include <cstdlib>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/glue/Glue.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/StrutView.h"

namespace element {

// --- SpaceElement ---

SpaceElement::SpaceElement(int8_t kind) : named(true), namedKind(kind) {}

// `named` keeps its default of false, which sends createView down the explicit-length path.
SpaceElement::SpaceElement(float width, int8_t widthUnit, float height, int8_t heightUnit, float depth,
                           int8_t depthUnit)
    : width(width), height(height), depth(depth), widthUnit(widthUnit), heightUnit(heightUnit),
      depthUnit(depthUnit) {}

std::shared_ptr<view::View> SpaceElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                     std::string& msg) {
  if (!named) {
    // Each length is scaled by its own unit: a width of 2 in a unit worth 5 gives a strut 10 wide.
    return std::make_shared<view::StrutView>(width * tex::convertUnit(widthUnit, env),
                                             height * tex::convertUnit(heightUnit, env),
                                             depth * tex::convertUnit(depthUnit, env), 0);
  }
  if (namedKind != 0) {
    // Kinds run from -3 to 3; anything else fails without a message.
    if (std::abs(namedKind) > 3) {
      err = true;
      return nullptr;
    }
    auto glue = tex::createGlueOfType(ctx.context, namedKind, env, err, msg);
    // Makes the two failure signals agree: null glue sets `err`, and a set `err` returns null even
    // if glue was made.
    if (!glue) err = true;
    return err ? nullptr : glue;
  }
  // Reached for kind 0 only, whose width comes straight from the font.
  if (!env.font) {
    err = true;
    return nullptr;
  }
  const auto style = static_cast<int8_t>(env.style);
  const float space = (ofText ? env.font->getTextSpace(style) : env.font->getSpace(style)) * env.font->getScaleFactor();
  return std::make_shared<view::StrutView>(space, 0, 0, 0);
}

std::shared_ptr<Element> SpaceElement::clone() const { return std::make_shared<SpaceElement>(*this); }

// --- DisplayWiderSpaceElement ---

DisplayWiderSpaceElement::DisplayWiderSpaceElement(float width, float displayWidth, int8_t unit, bool anyStyle)
    : SpaceElement(width, unit, 0, unit, 0, unit), displayWidth(displayWidth), anyStyle(anyStyle) {}

std::shared_ptr<view::View> DisplayWiderSpaceElement::createView(const LayoutContext&, core::Environment& env, bool&,
                                                                 std::string&) {
  // By default the style decides, so a script inside a display gets the plain width; `anyStyle`
  // asks the environment's display flag instead. With width 2 and displayWidth 3, the kern is 5
  // when the test holds and 2 otherwise.
  const bool display = anyStyle ? env.display : env.style <= core::kStyleDisplayCramped;
  return std::make_shared<view::StrutView>((width + (display ? displayWidth : 0)) * tex::convertUnit(widthUnit, env),
                                           0, 0, 0);
}

// Needed in each subclass, as the inherited clone would yield a plain SpaceElement and lose the
// wider width.
std::shared_ptr<Element> DisplayWiderSpaceElement::clone() const {
  return std::make_shared<DisplayWiderSpaceElement>(*this);
}

// --- InterwordStretchElement ---

InterwordStretchElement::InterwordStretchElement()
    : SpaceElement(1.0f / 6, tex::kUnitEm, 0, tex::kUnitEm, 0, tex::kUnitEm) {}

std::shared_ptr<view::View> InterwordStretchElement::createView(const LayoutContext& ctx, core::Environment& env,
                                                                bool& err, std::string& msg) {
  // A missing font is folded into the same negative value as a face without a stretch, so both
  // fall back to the sixth of an em. A stretch of 0 is accepted as given.
  const float stretch = env.font ? env.font->getTextStretch(static_cast<int8_t>(env.style)) : -1;
  if (stretch < 0)
    return SpaceElement::createView(ctx, env, err, msg);
  // The font is non-null here, since without one the stretch is -1 and the method has returned.
  return std::make_shared<view::StrutView>(stretch * env.font->getScaleFactor(), 0, 0, 0);
}

std::shared_ptr<Element> InterwordStretchElement::clone() const {
  return std::make_shared<InterwordStretchElement>(*this);
}

// --- PlaceholderElement ---

PlaceholderElement::PlaceholderElement(float width, float height, float depth, float shift)
    : width(width), height(height), depth(depth), shift(shift) {}

std::shared_ptr<view::View> PlaceholderElement::createView(const LayoutContext&, core::Environment&, bool&,
                                                           std::string&) {
  // The sizes are used unconverted, so measurements of a finished view can be passed in directly,
  // as SideSetsElement::attachScripts does.
  return std::make_shared<view::StrutView>(width, height, depth, shift);
}

std::shared_ptr<Element> PlaceholderElement::clone() const { return std::make_shared<PlaceholderElement>(*this); }

// --- BreakMarkElement ---

std::shared_ptr<view::View> BreakMarkElement::createView(const LayoutContext&, core::Environment&, bool&,
                                                         std::string&) {
  return EmptyElement::emptyView();
}

std::shared_ptr<Element> BreakMarkElement::clone() const { return std::make_shared<BreakMarkElement>(*this); }

// The result is never null, so callers can store it as a base and use it without a check. Each
// null child gets a placeholder of its own.
std::shared_ptr<Element> orPlaceholder(std::shared_ptr<Element> child) {
  return child ? child : std::make_shared<PlaceholderElement>();
}

}  // namespace element

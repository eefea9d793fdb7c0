/*
 * Puts frames around a child's view. The child is laid out first, and the rule and padding are
 * scaled from the em of the text size. The plain and the double frame wrap that view directly,
 * while the shadow and the oval build a plain frame, then take its child, thickness and padding
 * into a view of their own. Ovals also read corner settings shared by the whole program. Failure
 * travels as a null view with `err` set.
 */
#include "tex/element/FrameElements.h"

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/decor/FramedView.h"
#include "tex/element/RowElement.h"

namespace element {

namespace {

constexpr int8_t kBp = 3;

// The child's view, the frame's rule thickness and its padding; null with err set on failure.
std::shared_ptr<view::View> childView(const FBoxElement& box, const LayoutContext& ctx, core::Environment& env,
                                      float& rule, float& space, bool& err, std::string& msg) {
  // A framed box is one of its own, which no math alphabet reaches.
  auto v = box.base ? box.base->createView(ctx, env.ownList(), err, msg) : nullptr;
  // Tested before the view, so that a child's failure returns with its own message kept.
  if (err) return nullptr;
  if (!v || !env.font) {
    err = true;
    return nullptr;
  }
  const float em = env.font->getEm(core::kStyleText, ctx.context);
  rule = box.ruled ? box.rule * em : 0.0f;
  space = box.space * em;
  return v;
}

// The plain frame of `box`, as the shadow and the oval start from it.
std::shared_ptr<view::FramedView> plainFrame(FBoxElement& box, const LayoutContext& ctx, core::Environment& env,
                                             bool& err, std::string& msg) {
  // The qualified name turns off virtual dispatch. `box` is really a shadow or an oval whose
  // createView called this function, so a plain call would recurse without end.
  auto v = box.FBoxElement::createView(ctx, env, err, msg);
  if (err) return nullptr;
  auto frame = std::dynamic_pointer_cast<view::FramedView>(v);
  // Callers take children.front() unchecked, so a frame without children has to fail here.
  if (!frame || frame->children.empty()) err = true;
  return err ? nullptr : frame;
}

}  // namespace

FBoxElement::FBoxElement(std::shared_ptr<Element> b, uint32_t bg, uint32_t fc)
    : base(b ? std::move(b) : std::make_shared<RowElement>()), background(bg), frameColour(fc) {
  // Read from the member because `b` has been moved from. The frame takes on its content's type; a
  // null base has become an empty row by now, so there is one to read.
  type = base->type;
  limits = kNoLimits;
}

std::shared_ptr<Element> FBoxElement::clone() const { return std::make_shared<FBoxElement>(*this); }

std::shared_ptr<view::View> FBoxElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                    std::string& msg) {
  float rule = 0, space = 0;
  auto child = childView(*this, ctx, env, rule, space, err, msg);
  if (!child) return nullptr;
  auto frame = std::make_shared<view::FramedView>(child, rule, space);
  // The top byte is the alpha: 0x80FF0000 gives 0x80 and is filled, 0x00FF0000 gives 0 and leaves
  // both colours of the view alone.
  if ((background >> 24) != 0) {
    frame->lineColor = frameColour;
    frame->backgroundColor = background;
  }
  return frame;
}

std::shared_ptr<Element> DoubleFramedElement::clone() const { return std::make_shared<DoubleFramedElement>(*this); }

std::shared_ptr<view::View> DoubleFramedElement::createView(const LayoutContext& ctx, core::Environment& env,
                                                            bool& err, std::string& msg) {
  float rule = 0, space = 0;
  auto child = childView(*this, ctx, env, rule, space, err, msg);
  if (!child) return nullptr;
  auto inner = std::make_shared<view::FramedView>(child, 0.75f * rule, space);
  // The outer rule is twice the inner one: a rule of 0.4 gives 0.3 inside and 0.6 outside. The
  // space between them is half a unit of kBp plus the outer thickness.
  return std::make_shared<view::FramedView>(inner, 1.5f * rule, 0.5f * tex::convertUnit(kBp, env) + 1.5f * rule);
}

std::shared_ptr<Element> ShadowElement::clone() const { return std::make_shared<ShadowElement>(*this); }

std::shared_ptr<view::View> ShadowElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                      std::string& msg) {
  auto frame = plainFrame(*this, ctx, env, err, msg);
  if (!frame) return nullptr;
  // Wraps the child and not the plain frame, which would otherwise be drawn inside the new one.
  auto shadow = std::make_shared<view::ShadowView>(frame->children.front(), frame->thickness, frame->space);
  // The box grows to the right and downwards only, so its height and baseline stay: a thickness of
  // 0.4 adds 1.6 to width and depth.
  shadow->shadowSize = 4 * frame->thickness;
  shadow->width += shadow->shadowSize;
  shadow->depth += shadow->shadowSize;
  return shadow;
}

std::shared_ptr<Element> OvalElement::clone() const { return std::make_shared<OvalElement>(*this); }

std::shared_ptr<view::View> OvalElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                    std::string& msg) {
  auto frame = plainFrame(*this, ctx, env, err, msg);
  if (!frame) return nullptr;
  auto oval = std::make_shared<view::OvalView>(frame->children.front(), frame->thickness, frame->space);
  // Read at layout and not when the element is built, so a later setCornerSize also changes ovals
  // that are laid out again.
  oval->multiplier = ovalCorners().factor;
  oval->cornerRadius = ovalCorners().diameter;
  return oval;
}

// One object for the whole program, made at the first call. The reference lets setCornerSize
// change it in place, and a change lasts until the next one.
OvalCorners& ovalCorners() {
  static OvalCorners corners;
  return corners;
}

void setCornerSize(float x) {
  // 0.3 is kept, while 0.8 and -1 give 0.5; a NaN fails the comparison and gives 0.5 too.
  ovalCorners().factor = x > 0 && x <= 0.5f ? x : 0.5f;
  ovalCorners().diameter = 0;
}

}  // namespace element

#pragma once

#include "tex/element/Element.h"

namespace element {

// A named space (\, \: \; \! and their negatives, or an interword blank) or
// an explicit space of three lengths, each an amount in a unit code.
class SpaceElement : public Element {
public:
  // A named space: 0 interword, 1 thin, 2 medium, 3 thick; negative kinds are
  // the negative spaces.
  explicit SpaceElement(int8_t kind);
  SpaceElement(float width, int8_t widthUnit, float height, int8_t heightUnit, float depth, int8_t depthUnit);

  static constexpr uint8_t kKind = kKindSpace;
  uint8_t kinds() const override { return kKind; }

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  bool named = false;
  int8_t namedKind = 0;
  // An interword space of text (a blank or ~ there): its face's, a bold or
  // typewriter one wider; math's is the roman face's whatever the alphabet.
  bool ofText = false;
  float width = 0;
  float height = 0;
  float depth = 0;
  int8_t widthUnit = -1;
  int8_t heightUnit = -1;
  int8_t depthUnit = -1;
};

// A kern that is `displayWidth` wider in display styles (amsmath pulls the
// signs of a multiple integral 3mu closer there), or with `anyStyle`
// anywhere in a display (amsmath's \if@display before \pod).
class DisplayWiderSpaceElement : public SpaceElement {
public:
  DisplayWiderSpaceElement(float width, float displayWidth, int8_t unit, bool anyStyle = false);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  float displayWidth = 0;
  bool anyStyle = false;
};

// A kern of the text face's interword stretch, as LaTeX puts between the
// stops of \textellipsis (a bold face's is wider); a sixth of an em, as the
// fields say, for a face that does not give one.
class InterwordStretchElement : public SpaceElement {
public:
  InterwordStretchElement();
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// An invisible box of a given size; stands in for a missing child.
class PlaceholderElement : public Element {
public:
  PlaceholderElement() = default;
  PlaceholderElement(float width, float height, float depth, float shift);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  float width = 0;
  float height = 0;
  float depth = 0;
  float shift = 0;
};

// A place where a line may break; draws nothing.
class BreakMarkElement : public Element {
public:
  static constexpr uint8_t kKind = kKindBreakMark;
  uint8_t kinds() const override { return kKind; }
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// `child`, or a zero-size placeholder when it is null.
std::shared_ptr<Element> orPlaceholder(std::shared_ptr<Element> child);

}  // namespace element

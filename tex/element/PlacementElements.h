#pragma once

#include "tex/element/Element.h"
#include "tex/element/RowElement.h"

// Elements that colour one child, keep its room without drawing it, hide part
// of its size, overlap it with its neighbours or move it, and the plain rule.

namespace element {

// \textcolor, \fgcolor, \bgcolor. Colours are ARGB; alpha 0 means none.
class ColorElement : public Element, public Row {
public:
  ColorElement(std::shared_ptr<Element> child, uint32_t background, uint32_t foreground);
  uint8_t leftAtomType() const override;
  uint8_t rightAtomType() const override;
  void setPreviousAtom(std::shared_ptr<Dummy> atom) override;
  Row* asRow() override { return this; }
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  uint32_t background;
  uint32_t foreground;
  std::shared_ptr<RowElement> row;
};

// \phantom, \hphantom, \vphantom: the chosen dimensions of the child, nothing drawn.
class PhantomElement : public Element, public Row {
public:
  PhantomElement(std::shared_ptr<Element> child, bool width, bool height, bool depth);
  uint8_t leftAtomType() const override;
  uint8_t rightAtomType() const override;
  void setPreviousAtom(std::shared_ptr<Dummy> atom) override;
  Row* asRow() override { return this; }
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<RowElement> row;
  bool showWidth;
  bool showHeight;
  bool showDepth;
};

// The phantom of an M of the math italic font: its height and depth, no width.
std::shared_ptr<PhantomElement> phantomM();

// \smash: the child with its height and/or depth taken as 0.
class SmashedElement : public Element {
public:
  explicit SmashedElement(std::shared_ptr<Element> child);
  // "b" keeps the height, "t" the depth; every other option hides both.
  SmashedElement(std::shared_ptr<Element> child, const std::string& option);
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<Element> base;
  bool smashHeight = true;
  bool smashDepth = true;
};

// \llap ('l'), \rlap ('r'), \clap (anything else): a zero-width box.
class LapedElement : public Element {
public:
  LapedElement(std::shared_ptr<Element> child, uint16_t side);
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<Element> base;
  uint16_t side;
};

// \raisebox: moves the child up, optionally with a given height and depth.
// A unit code of 255 means the length is not given.
class RaiseElement : public Element {
public:
  RaiseElement(std::shared_ptr<Element> child, uint8_t raiseUnit, float raise, uint8_t heightUnit, float height,
               uint8_t depthUnit, float depth);
  uint8_t leftAtomType() const override;
  uint8_t rightAtomType() const override;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<Element> base;
  uint8_t raiseUnit;
  uint8_t heightUnit;
  uint8_t depthUnit;
  float raise;
  float height;
  float depth;
};

// \surd: the child's middle on the math axis.
class VCenteredElement : public Element {
public:
  explicit VCenteredElement(std::shared_ptr<Element> child);
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<Element> base;
};

// \rule: a filled rectangle; `shift` moves it down.
class RuleElement : public Element {
public:
  RuleElement(uint8_t widthUnit, float width, uint8_t heightUnit, float height, uint8_t shiftUnit, float shift);
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  uint8_t widthUnit;
  uint8_t heightUnit;
  uint8_t shiftUnit;
  float width;
  float height;
  float shift;
};

}  // namespace element

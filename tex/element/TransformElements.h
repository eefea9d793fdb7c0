#pragma once

#include <string>

#include "tex/element/Element.h"

// Elements that scale, resize, rotate or mirror the box of one child.

namespace element {

class TransformElement : public Element {
public:
  explicit TransformElement(std::shared_ptr<Element> base);
  std::shared_ptr<Element> base;
};

// \scalebox: the child scaled by (scaleX, scaleY); negative factors mirror.
class ScaleElement : public TransformElement {
public:
  ScaleElement(std::shared_ptr<Element> base, float scaleX, float scaleY);

  uint8_t leftAtomType() const override;
  uint8_t rightAtomType() const override;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  float scaleX;
  float scaleY;
};

// \tiny ... \Huge: the content set at another size.
class MonoScaleElement : public ScaleElement {
public:
  MonoScaleElement(std::shared_ptr<Element> base, float factor);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  float factor;
};

// \resizebox: the child scaled to a width and/or height ("!" leaves one free).
class ResizeElement : public TransformElement {
public:
  static constexpr uint8_t kNotGiven = 255;

  ResizeElement(std::shared_ptr<Element> base, const std::string& width, const std::string& height,
                bool keepAspect);

  uint8_t leftAtomType() const override;
  uint8_t rightAtomType() const override;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  uint8_t widthUnit = kNotGiven;
  uint8_t heightUnit = kNotGiven;
  float width = 0;
  float height = 0;
  bool keepAspect = false;
};

// \rotatebox: the child turned by `angle` degrees about an origin of its box
// ("origin=..") or about the point (x, y) from its reference point.
class RotateElement : public TransformElement {
public:
  RotateElement(std::shared_ptr<Element> base, float angle, const std::wstring& options);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  float angle;
  int32_t originCode = -1;
  uint8_t xUnit = 3;
  uint8_t yUnit = 3;
  float x = 0;
  float y = 0;
};

// \reflectbox: the child mirrored left to right within its own box.
class ReflectElement : public TransformElement {
public:
  using TransformElement::TransformElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

}  // namespace element

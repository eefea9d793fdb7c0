#pragma once

#include "tex/element/CharElements.h"
#include "tex/element/Element.h"

namespace tex {
class SymbolTable;
}

namespace element {

// An accent over a base, placed by TeX's accent rules: the widest variant
// that fits the base, centred, moved by the base character's skew.
class AccentedElement : public Element {
public:
  // A math or text accent by symbol name; the symbol must be of the accent type.
  AccentedElement(const tex::SymbolTable& symbols, std::shared_ptr<Element> base, const std::string& accentName,
                  bool& err, std::string& msg);
  // \accent, \accentset: the accent is given as an element, any material
  // (a symbol, a letter, a row); nothing stands for an empty accent.
  AccentedElement(std::shared_ptr<Element> base, std::shared_ptr<Element> accent, bool& err);
  // \grkaccent passes false: the accent keeps the current style and overlays the base.
  AccentedElement(std::shared_ptr<Element> base, std::shared_ptr<Element> accent, bool accentInSubStyle, bool& err);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  // The accent symbol; null when the accent was given as other material.
  std::shared_ptr<SymbolElement> accent;
  // The accent as given to the element forms (the symbol itself when it is one).
  std::shared_ptr<Element> accentMaterial;
  bool accentFromElement = false;
  bool accentInSubStyle = true;
  // Cleared by a script element while it lays out the accent before a
  // subscript: TeX puts no italic correction before a subscript.
  bool baseItalic = true;
  std::shared_ptr<Element> base;
  std::shared_ptr<Element> innerBase;

private:
  void setBase(std::shared_ptr<Element> b);
  // The base is the empty stand-in of an empty argument.
  bool accentsNothing() const;
  std::shared_ptr<view::View> accentMaterialView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                 std::string& msg);
  static std::shared_ptr<view::View> withItalic(std::shared_ptr<view::View> y, float italic);
  // The accent box y over the base box b, moved right by the skew and brought
  // down by k: the base's width, height from both, the base's depth.
  static std::shared_ptr<view::View> placeAccent(std::shared_ptr<view::View> y, const std::shared_ptr<view::View>& b,
                                                 float skew, float k);
};

}  // namespace element

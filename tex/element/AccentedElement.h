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
  // \accent, \accentset: the accent is given as an element (a single symbol).
  AccentedElement(std::shared_ptr<Element> base, std::shared_ptr<Element> accent, bool& err);
  // \grkaccent passes false: the accent keeps the current style and overlays the base.
  AccentedElement(std::shared_ptr<Element> base, std::shared_ptr<Element> accent, bool accentInSubStyle, bool& err);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<SymbolElement> accent;
  bool accentFromElement = false;
  bool accentInSubStyle = true;
  // Cleared by a script element while it lays out the accent before a
  // subscript: TeX puts no italic correction before a subscript.
  bool baseItalic = true;
  std::shared_ptr<Element> base;
  std::shared_ptr<Element> innerBase;

private:
  void setBase(std::shared_ptr<Element> b);
};

}  // namespace element

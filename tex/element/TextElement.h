#pragma once

#include "tex/element/Element.h"
#include "tex/element/FontInfos.h"

namespace element {

// A run of text set with the platform text layout instead of TeX glyphs.
class TextElement : public Element {
public:
  enum FontStyle : int32_t { kPlain = 0, kBold = 1, kItalic = 2, kBoldItalic = 3 };

  TextElement(std::wstring text, std::shared_ptr<core::FontInfos> font);
  TextElement(std::wstring text, int32_t fontStyle);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::wstring text;
  int32_t fontStyle = kPlain;
  std::shared_ptr<core::FontInfos> font;
};

}  // namespace element

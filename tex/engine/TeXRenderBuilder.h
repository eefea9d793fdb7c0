#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace core {
class Formula;
}
namespace element {
class Element;
}
namespace fontManager {
class DefaultTeXFont;
}

namespace tex {

class TeXContext;
class TeXRender;

// The settings of a typesetting run, and the step that turns a formula's root
// element into a render: TeX font, environment, boxes, fitting to the width
// (with line breaking when a line space is given).
class TeXRenderBuilder {
public:
  void setStyle(uint8_t s) { style = s; }
  // -1 the plain default font; else bits 1 sans-serif, 2 bold, 4 italic, 8 roman, 16 typewriter.
  void setFontType(int32_t type) { fontType = type; }
  void setSize(float size) { textSize = size; }
  void setWidth(int8_t unit, float width, uint8_t align);
  // Both need a width unit first; without one they set the error flag.
  void setIsMaxWidth(bool maxWidth, bool& error);
  void setLineSpace(int8_t unit, float space, bool& error);
  void setTrueValues(bool t) { trueValues = t; }
  void setForeground(uint32_t argb) { foreground = argb; }

  std::shared_ptr<TeXRender> buildWithFormula(TeXContext& context, const core::Formula& formula, bool& error,
                                              std::string& message);
  // An empty root builds the empty element.
  std::shared_ptr<TeXRender> build(TeXContext& context, std::shared_ptr<element::Element> root, bool& error,
                                   std::string& message);

  uint8_t style = 0;
  int32_t fontType = -1;
  int8_t widthUnit = -1;
  int8_t lineSpaceUnit = -1;
  float textSize = 0;  // -1: no size set
  float textWidth = 0;
  float lineSpace = 0;
  bool trueValues = false;
  bool isMaxWidth = false;
  uint32_t foreground = 0xFF000000u;
  uint8_t alignment = 255;
};

std::shared_ptr<fontManager::DefaultTeXFont> makeDefaultTeXFont(TeXContext* context, float size);
// The element of a formula without content.
std::shared_ptr<element::Element> makeEmptyElement();

}  // namespace tex

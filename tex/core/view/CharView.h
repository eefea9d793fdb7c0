#pragma once

#include <memory>

#include "tex/core/fontManager/Char.h"
#include "tex/core/view/View.h"

namespace view {

// One glyph of a registered font, drawn through the font registry's drawing font.
class CharView : public View {
public:
  explicit CharView(const fontManager::Char& ch);

  void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) override;
  int32_t lastFontId() const override;
  CharView* asCharView() override { return this; }
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;

  std::shared_ptr<fontManager::CharFont> charFont;
  float sizeFactor = 1;
  float italic = 0;
};

}  // namespace view

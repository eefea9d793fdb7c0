#pragma once

#include <memory>
#include <string>

#include "tex/core/view/View.h"

class Font;
class TextLayout;

namespace tex {

// The engine's default text font (made at size 10) and the text render mode
// that text boxes pass to their layouts.
struct TextFontRecord {
  std::shared_ptr<Font> font;
  int renderMode = 0;

  // The font becomes `family`, plain, size 10.
  void setTextFont(const std::string& family);
};

}  // namespace tex

namespace view {

// A run of text in a text font (text mode), laid out at size 10 and drawn
// scaled to `size`.
class TextView : public View {
public:
  // An empty font uses the record's font; `style` 0..3 picks plain, bold,
  // italic or bold italic. Without a usable font the box stays empty.
  TextView(const tex::TextFontRecord& record, const std::wstring& text, int style, float size,
           std::shared_ptr<Font> font);

  void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) override;
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;

  std::shared_ptr<TextLayout> layout;
  float size;
};

}  // namespace view

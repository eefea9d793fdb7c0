#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gfx/Font.h"
#include "gfx/Shaper.h"
#include "tex/core/graphics/Font.h"
#include "tex/core/graphics/TextLayout.h"

// A line of text in one font (with fallback fonts for characters it lacks),
// shaped once and then measured, drawn and outlined.
class TextLayout_cairo : public TextLayout {
public:
  // The text is read up to its first NUL. Empty when the font is not a Font_cairo.
  static std::shared_ptr<TextLayout> create(const std::wstring& text, const std::shared_ptr<Font>& font,
                                            int renderMode);

  TextLayout_cairo(gfx::Font font, std::string utf8, int renderMode);

  Rect getBounds() const override;
  // Draws on a Graphics2D_cairo's canvas with a copy of its paint; other
  // graphics are left alone.
  void draw(Graphics2D& g, double x, double y) override;
  bool outlineSvg(std::string& out) const override;

  const std::string& text() const { return text_; }
  const gfx::ShapedText& shaped() const;

private:
  gfx::Font font_;
  std::string text_;
  int mode_;
  mutable std::once_flag shapedOnce_;
  mutable gfx::ShapedText shaped_;
};

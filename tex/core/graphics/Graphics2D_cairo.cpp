/*
 * Draws on a gfx::Canvas with one Paint that holds the current colour and stroke. Every drawing
 * method sets the paint to fill or stroke itself, so nothing depends on the style left by the
 * previous call. Text goes out as glyphs, as filled outlines or as both, depending on the render
 * mode. Transforms go to the canvas, while scale factors are also multiplied up here for sx() and
 * sy(). Without a canvas, colour, stroke, font and scale are still tracked.
 */
#include "tex/core/graphics/Graphics2D_cairo.h"

#include "tex/core/graphics/TextDrawing.h"
#include "tex/core/graphics/TextToPath.h"
#include "tex/core/utils/Utf.h"

namespace {

// Unknown values fall back to a butt cap.
gfx::Cap capOf(int32_t cap) {
  return cap == kCapRound ? gfx::Cap::Round : cap == kCapSquare ? gfx::Cap::Square : gfx::Cap::Butt;
}

// Unknown values fall back to a miter join.
gfx::Join joinOf(int32_t join) {
  return join == kJoinBevel ? gfx::Join::Bevel : join == kJoinRound ? gfx::Join::Round : gfx::Join::Miter;
}

// The size may be negative: x 5 with w -3 gives edges 5 and 2, which then have to be put in order.
gfx::RectF rectOf(double x, double y, double w, double h) {
  return gfx::RectF{static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
                    static_cast<float>(y + h)}
      .sorted();
}

}  // namespace

Graphics2D_cairo::Graphics2D_cairo(gfx::Canvas* canvas, int textRenderMode) : canvas_(canvas), mode_(textRenderMode) {
  paint_.setAntiAlias(true);
  // Going through the setters brings paint_ in line with color_ and stroke_ from the start.
  setColor(kDefaultColor);
  setStroke(Stroke{});
  font_ = std::dynamic_pointer_cast<Font_cairo>(Font_cairo::defaultFont());
}

void Graphics2D_cairo::setColor(int argb) {
  color_ = argb;
  paint_.setColor(static_cast<uint32_t>(argb));
}

int Graphics2D_cairo::getColor() const { return color_; }

void Graphics2D_cairo::setStroke(const Stroke& stroke) {
  stroke_ = stroke;
  paint_.setCap(capOf(stroke.cap));
  paint_.setStrokeWidth(static_cast<float>(stroke.width));
  paint_.setMiterLimit(static_cast<float>(stroke.miterLimit));
  paint_.setJoin(joinOf(stroke.join));
}

Stroke Graphics2D_cairo::getStroke() const { return stroke_; }

// Cap, join and miter limit stay as they are. Both copies change, so getStroke agrees with what is
// drawn.
void Graphics2D_cairo::setStrokeWidth(double width) {
  stroke_.width = width;
  paint_.setStrokeWidth(static_cast<float>(width));
}

std::shared_ptr<Font> Graphics2D_cairo::getFont() const { return font_; }

// A font of another class becomes null here, and drawText then draws nothing until a Font_cairo is
// set.
void Graphics2D_cairo::setFont(std::shared_ptr<Font> font) { font_ = std::dynamic_pointer_cast<Font_cairo>(font); }

void Graphics2D_cairo::translate(double dx, double dy) {
  if (canvas_)
    canvas_->translate(static_cast<float>(dx), static_cast<float>(dy));
}

void Graphics2D_cairo::scale(double sx, double sy) {
  sx_ *= static_cast<float>(sx);
  sy_ *= static_cast<float>(sy);
  if (canvas_)
    canvas_->scale(static_cast<float>(sx), static_cast<float>(sy));
}

// The order matters: the last call acts on a point first. For pivot (10, 0), the point (10, 0)
// moves to the origin, stays there under the rotation and moves back, so the pivot is fixed.
void Graphics2D_cairo::rotate(double theta, double px, double py) {
  translate(px, py);
  rotate(theta);
  translate(-px, -py);
}

void Graphics2D_cairo::rotate(double theta) {
  // The canvas takes degrees: pi/2 becomes 90.
  if (canvas_)
    canvas_->rotate(static_cast<float>(theta) * 180.0f / 3.1415927f);
}

void Graphics2D_cairo::reset() {
  if (canvas_)
    canvas_->resetMatrix();
  // The tracked scale must go back together with the matrix, or sx() and sy() would report factors
  // no longer in effect.
  sx_ = sy_ = 1;
}

double Graphics2D_cairo::sx() const { return sx_; }

double Graphics2D_cairo::sy() const { return sy_; }

void Graphics2D_cairo::drawChar(wchar_t c, double x, double y) { drawText(std::wstring(1, c), x, y); }

void Graphics2D_cairo::drawText(const std::wstring& text, double x, double y) {
  const std::string utf8 = wideToUtf8(text);
  paint_.setStyle(gfx::PaintStyle::Fill);
  if (!font_ || !canvas_)
    return;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  // The inner block ends the faint alpha before the outlines are drawn below with the same paint.
  if (mode_ == kTextRenderGlyphsAndOutlines) {
    HiddenTextAlpha hidden(paint_);
    drawGlyphText(text, utf8, fx, fy);
  }
  if (mode_ == kTextRenderOutlines || mode_ == kTextRenderGlyphsAndOutlines)
    drawOutlineText(text, utf8, fx, fy);
  else
    drawGlyphText(text, utf8, fx, fy);
}

void Graphics2D_cairo::drawGlyphText(const std::wstring& text, const std::string& utf8, float x, float y) {
  // A single character the font has needs no shaping (the engine's usual case).
  if (text.size() == 1) {
    // Glyph 0 means the font lacks the character; such text goes on to the shaper.
    if (const uint16_t glyph = font_->glyphId(static_cast<int>(text[0]))) {
      const gfx::Point origin{0, 0};
      canvas_->drawGlyphs(1, &glyph, &origin, {x, y}, font_->font(), paint_);
      return;
    }
  }
  canvas_->drawShapedText(gfx::Shaper::shape(utf8, font_->font()), x, y, paint_);
}

void Graphics2D_cairo::drawOutlineText(const std::wstring& text, const std::string& utf8, float x, float y) {
  // Longer text, a missing glyph and a glyph without outline all end at textToPath below.
  if (text.size() == 1) {
    const uint16_t glyph = font_->glyphId(static_cast<int>(text[0]));
    // The outline at the font's own size (the engine's TeX fonts are made at
    // size 1, other fonts at their size).
    if (const gfx::Path* outline = glyph != 0 ? font_->glyphOutline(glyph) : nullptr) {
      // The cached outline is shared, so it is copied to its place instead of being moved itself.
      gfx::Path placed;
      placed.addPath(*outline, x, y);
      canvas_->drawPath(placed, paint_);
      return;
    }
  }
  canvas_->drawPath(textToPath(utf8, font_->font(), x, y), paint_);
}

void Graphics2D_cairo::drawLine(double x1, double y1, double x2, double y2) {
  paint_.setStyle(gfx::PaintStyle::Stroke);
  if (canvas_)
    canvas_->drawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
                      paint_);
}

void Graphics2D_cairo::drawRect(double x, double y, double w, double h) {
  paint_.setStyle(gfx::PaintStyle::Stroke);
  if (canvas_)
    canvas_->drawRect(rectOf(x, y, w, h), paint_);
}

void Graphics2D_cairo::fillRect(double x, double y, double w, double h) {
  paint_.setStyle(gfx::PaintStyle::Fill);
  if (canvas_)
    canvas_->drawRect(rectOf(x, y, w, h), paint_);
}

void Graphics2D_cairo::roundRect(double x, double y, double w, double h, double rx, double ry, gfx::PaintStyle style) {
  paint_.setStyle(style);
  if (!canvas_)
    return;
  // Both radii must be positive: rx 4 with ry 0 still draws square corners.
  if (rx > 0 && ry > 0)
    canvas_->drawRoundRect(rectOf(x, y, w, h), static_cast<float>(rx), static_cast<float>(ry), paint_);
  else
    canvas_->drawRect(rectOf(x, y, w, h), paint_);
}

void Graphics2D_cairo::drawRoundRect(double x, double y, double w, double h, double rx, double ry) {
  roundRect(x, y, w, h, rx, ry, gfx::PaintStyle::Stroke);
}

void Graphics2D_cairo::fillRoundRect(double x, double y, double w, double h, double rx, double ry) {
  roundRect(x, y, w, h, rx, ry, gfx::PaintStyle::Fill);
}

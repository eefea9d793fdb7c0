
/*
 * Draws text, lines and shapes on a canvas with one font and one paint that all calls share. The
 * setters change that state, and the draw calls narrow the double geometry to float and pass it on
 * together with the state. Some draw calls also switch the paint between fill and stroke and leave
 * it switched, so the order of calls matters to those that set no style themselves. Text is turned
 * into UTF-8 first; text placed in a rectangle is then measured and drawn glyph by glyph. With a
 * null canvas the draw calls do nothing.
 */
#include "editor/view/Graphics.h"
#include "gfx/Canvas.h"

namespace {

// Each 16-bit unit becomes one character, as the views expect.
std::string toUtf8(const std::u16string& text) {
  std::string out;
  for (char16_t u : text) {
    char32_t c = u;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes are enough for any 16-bit unit: 0x222B becomes E2 88 AB.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

class GraphicsForCairo final : public Graphics {
public:
  explicit GraphicsForCairo(gfx::Canvas* c) : canvas_(c), font_(nullptr, 16) {
    paint_.setAntiAlias(true);
    paint_.setColor(0xff000000u);
  }

  void setFont(const gfx::Font& font) override { font_ = font; }

  void drawTextInRect(const Rect& rect, int alignment, const std::u16string& text) override {
    if (text.empty() || !canvas_)
      return;
    float baseline = 0, x = 0;
    if (!place(rect, text, alignment == 0 ? 1.0 : 0.5, x, baseline))
      return;
    // Alignment 1 ignores the measured ink and sets the baseline one font descent above the bottom
    // edge, so texts with different ink heights line up.
    if (alignment == 1)
      baseline = static_cast<float>(rect.y + rect.height - font_.metrics().descent);
    drawGlyphs(text, x, baseline, paint_);
  }

  void drawTextCentered(const Rect& rect, const std::u16string& text) override {
    if (text.empty() || !canvas_)
      return;
    float baseline = 0, x = 0;
    if (!place(rect, text, 0.5, x, baseline))
      return;
    paint_.setStyle(gfx::PaintStyle::Fill);
    drawGlyphs(text, x, baseline, paint_);
  }

  void drawText(GraphicsPoint point, const std::u16string& text) override {
    if (text.empty() || !canvas_)
      return;
    std::string utf8 = toUtf8(text);
    // Cuts the text at its first NUL; without one, find gives npos and substr keeps everything.
    utf8 = utf8.substr(0, utf8.find('\0'));
    paint_.setStyle(gfx::PaintStyle::Fill);
    canvas_->drawSimpleText(utf8, static_cast<float>(point.first), static_cast<float>(point.second), font_, paint_);
  }

  void drawLine(const Line& line) override {
    if (!canvas_)
      return;
    paint_.setStyle(gfx::PaintStyle::Stroke);
    canvas_->drawLine(static_cast<float>(line.x1), static_cast<float>(line.y1), static_cast<float>(line.x2),
                      static_cast<float>(line.y2), paint_);
  }

  void drawLines(const std::vector<GraphicsPoint>& points) override {
    if (!canvas_)
      return;
    // A last point without a partner is dropped: five points give two lines.
    for (size_t i = 0; i + 1 < points.size(); i += 2)
      drawLine({points[i].first, points[i].second, points[i + 1].first, points[i + 1].second});
  }

  void drawArc(const Rect& rect, int startAngle, int spanAngle) override {
    if (!canvas_ || spanAngle == 0 || rect.width <= 0 || rect.height <= 0)
      return;
    paint_.setStyle(gfx::PaintStyle::Stroke);
    // The callers' angles grow counter-clockwise in sixteenths of a degree, the canvas's grow
    // clockwise in degrees, hence the sign change and the division: a span of 1440 becomes -90.
    canvas_->drawArc(toRectF(rect), -startAngle / 16.0f, -spanAngle / 16.0f, false, paint_);
  }

  void drawRect(const Rect& rect) override {
    // Sets no style, so the rectangle is filled or outlined according to the last call that chose
    // one: outlined after drawLine, filled after drawText.
    if (canvas_)
      canvas_->drawRect(toRectF(rect).sorted(), paint_);
  }

  void drawPolyline(const std::vector<GraphicsPoint>& points) override {
    if (!canvas_ || points.size() < 2)
      return;
    gfx::Path path;
    path.moveTo(static_cast<float>(points[0].first), static_cast<float>(points[0].second));
    for (size_t i = 1; i < points.size(); ++i)
      path.lineTo(static_cast<float>(points[i].first), static_cast<float>(points[i].second));
    // The path is left open and, as in drawRect, takes the paint's current style.
    canvas_->drawPath(path, paint_);
  }

  void setColor(TextColor color) override {
    // Packs the channels as ARGB with alpha forced to opaque: 0x12, 0x34, 0x56 give 0xFF123456.
    paint_.setColor(0xff000000u | (uint32_t(color.red()) << 16) | (uint32_t(color.green()) << 8) |
                    uint32_t(color.blue()));
  }

  void setFillStyle(int style) override {
    if (style == 1)
      paint_.setStyle(gfx::PaintStyle::Fill);
  }

  float strokeWidth() override { return paint_.strokeWidth(); }
  void setStrokeWidth(float width) override { paint_.setStrokeWidth(width); }
  gfx::Canvas* canvas() override { return canvas_; }

private:
  static gfx::RectF toRectF(const Rect& r) {
    return gfx::RectF::fromXYWH(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                                static_cast<float>(r.height));
  }

  // The origin of a text placed in rect: share of the free width at the left.
  bool place(const Rect& rect, const std::u16string& text, double share, float& x, float& baseline) {
    gfx::RectF b;
    font_.measureText(toUtf8(text), &b);
    // Negative when the ink is wider than the rectangle; the text then sticks out on both sides
    // with share 0.5 and on the left with share 1. With a width of 100 and ink of 40, the shares
    // 0.5 and 1 shift the text by 30 and 60.
    double free = rect.width - (b.right - b.left);
    // Centres the ink height as if the ink stood on the baseline: ink 10 high in a rectangle 30
    // high puts the baseline 20 below the top.
    baseline = static_cast<float>(rect.y + (b.bottom - b.top + rect.height) * 0.5);
    x = static_cast<float>(rect.x + free * share);
    return true;
  }

  void drawGlyphs(const std::u16string& text, float x, float y, const gfx::Paint& paint) {
    std::vector<uint16_t> glyphs = font_.textToGlyphs(toUtf8(text));
    std::vector<gfx::Point> positions(glyphs.size());
    float advance = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      // Positions are relative to the origin {x, y} given to the canvas, so the first glyph sits
      // at 0 and each later one after the sum of the advances before it.
      positions[i] = {advance, 0};
      advance += font_.glyphAdvance(glyphs[i]);
    }
    canvas_->drawGlyphs(glyphs.size(), glyphs.data(), positions.data(), {x, y}, font_, paint);
  }

  // Held as a raw pointer, so the canvas has to outlive this object.
  gfx::Canvas* canvas_;
  gfx::Font font_;
  gfx::Paint paint_;
};

}  // namespace

std::shared_ptr<Graphics> makeGraphicsForCairo(gfx::Canvas* canvas) { return std::make_shared<GraphicsForCairo>(canvas); }

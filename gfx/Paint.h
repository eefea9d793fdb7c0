#pragma once

#include <cstdint>
#include <vector>

namespace gfx {

enum class PaintStyle { Fill, Stroke, StrokeAndFill };
enum class Cap { Butt, Round, Square };
enum class Join { Miter, Round, Bevel };

// How a shape is filled or stroked. Colour is ARGB, not premultiplied.
class Paint {
public:
  uint32_t color() const { return color_; }
  void setColor(uint32_t argb) { color_ = argb; }
  // Alpha as 0..1 (stored in the colour's top byte, rounded).
  float alphaf() const { return static_cast<float>(color_ >> 24) / 255.0f; }
  void setAlphaf(float a);
  PaintStyle style() const { return style_; }
  void setStyle(PaintStyle s) { style_ = s; }
  // A width of 0 strokes a hairline one device pixel wide.
  float strokeWidth() const { return strokeWidth_; }
  void setStrokeWidth(float w) { strokeWidth_ = w < 0 ? strokeWidth_ : w; }
  Cap cap() const { return cap_; }
  void setCap(Cap c) { cap_ = c; }
  Join join() const { return join_; }
  void setJoin(Join j) { join_ = j; }
  float miterLimit() const { return miter_; }
  void setMiterLimit(float m) { miter_ = m < 0 ? miter_ : m; }
  bool antiAlias() const { return antiAlias_; }
  void setAntiAlias(bool aa) { antiAlias_ = aa; }
  // Dash pattern (on/off lengths); empty for solid lines.
  const std::vector<float>& dashes() const { return dashes_; }
  float dashPhase() const { return dashPhase_; }
  void setDash(std::vector<float> intervals, float phase) { dashes_ = std::move(intervals), dashPhase_ = phase; }

private:
  uint32_t color_ = 0xff000000u;
  PaintStyle style_ = PaintStyle::Fill;
  float strokeWidth_ = 0;
  Cap cap_ = Cap::Butt;
  Join join_ = Join::Miter;
  float miter_ = 4;
  bool antiAlias_ = false;
  std::vector<float> dashes_;
  float dashPhase_ = 0;
};

inline void Paint::setAlphaf(float a) {
  a = a < 0 ? 0 : (a > 1 ? 1 : a);
  const auto byte = static_cast<uint32_t>(a * 255.0f + 0.5f);
  color_ = (color_ & 0x00ffffffu) | (byte << 24);
}

}  // namespace gfx

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/Paint.h"
#include "gfx/Path.h"

struct _cairo;
struct _cairo_surface;

namespace gfx {

class Surface;
struct ShapedText;

// Drawing onto a Cairo context: a transform and clip stack, shapes, paths
// and glyphs, each drawn with a Paint. Angles are in degrees.
class Canvas {
public:
  explicit Canvas(Surface& surface);
  // Draws through an existing context (a reference is taken).
  explicit Canvas(_cairo* cr);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  _cairo* cairo() const { return cr_; }

  // Returns the depth before saving.
  int save();
  void restore();
  int saveCount() const { return depth_; }
  void restoreToCount(int count);

  void translate(float dx, float dy);
  void scale(float sx, float sy);
  void rotate(float degrees);
  void rotate(float degrees, float px, float py);
  void concat(const Matrix& m);
  void setMatrix(const Matrix& m);
  void resetMatrix();
  Matrix totalMatrix() const;

  void clipRect(const RectF& r, bool antiAlias = false);
  void clipPath(const Path& p, bool antiAlias = true);

  // Replaces every pixel inside the clip with the colour.
  void clear(uint32_t argb);
  // Lines are always stroked, whatever the paint's style.
  void drawLine(float x0, float y0, float x1, float y1, const Paint& paint);
  void drawRect(const RectF& r, const Paint& paint);
  void drawRoundRect(const RectF& r, float rx, float ry, const Paint& paint);
  void drawOval(const RectF& r, const Paint& paint);
  void drawArc(const RectF& oval, float startDegrees, float sweepDegrees, bool useCenter, const Paint& paint);
  void drawPath(const Path& path, const Paint& paint);

  // Glyphs of one font at origin + positions[i].
  void drawGlyphs(size_t count, const uint16_t* glyphs, const Point* positions, Point origin, const Font& font,
                  const Paint& paint);
  // One glyph per character, no shaping or fallback; baseline origin (x, y).
  void drawSimpleText(std::string_view utf8, float x, float y, const Font& font, const Paint& paint);
  // Shaped runs, each in its own font; baseline origin (x, y).
  void drawShapedText(const ShapedText& text, float x, float y, const Paint& paint);

private:
  void appendPath(const Path& path);
  void applyPaint(const Paint& paint, bool stroke);
  void paintCurrentPath(const Paint& paint);
  void strokeCurrentPath(const Paint& paint);

  _cairo* cr_;
  int depth_ = 0;
};

}  // namespace gfx

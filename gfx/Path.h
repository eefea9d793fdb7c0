#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace gfx {

// Path verbs; the values are those of the serialized form.
enum class Verb : uint8_t { Move = 0, Line = 1, Quad = 2, Cubic = 4, Close = 5 };

// A sequence of contours of lines and quadratic and cubic Béziers.
class Path {
public:
  void moveTo(float x, float y);
  void lineTo(float x, float y);
  void quadTo(float x1, float y1, float x2, float y2);
  void cubicTo(float x1, float y1, float x2, float y2, float x3, float y3);
  void close();

  void addRect(const RectF& r);
  // Elliptical corners of radii rx, ry, shrunk proportionally when they do
  // not fit; a radius <= 0 gives a plain rectangle.
  void addRoundRect(const RectF& r, float rx, float ry);
  void addOval(const RectF& r);
  // Appends another path's contours, moved by (dx, dy).
  void addPath(const Path& other, float dx = 0, float dy = 0);

  void transform(const Matrix& m);
  void offset(float dx, float dy);

  bool isEmpty() const { return verbs_.empty(); }
  void reset() { verbs_.clear(), points_.clear(); }
  const std::vector<Verb>& verbs() const { return verbs_; }
  const std::vector<Point>& points() const { return points_; }

  // Bounds of all points, control points included.
  RectF bounds() const;
  // Bounds of the curves themselves.
  RectF tightBounds() const;

  // SVG path data with absolute M/L/Q/C/Z; each number is the shortest text
  // that reads back as the same float.
  std::string toSvg() const;

  // Little-endian: int32 verb count, int32 point count, float32 x/y pairs,
  // one byte per verb, zero-padded to a multiple of 4.
  std::vector<uint8_t> serialize() const;
  // nullopt for malformed data (counts that do not match the verbs or the size).
  static std::optional<Path> deserialize(const uint8_t* data, size_t size);

  bool operator==(const Path&) const = default;

private:
  void ensureMove();

  std::vector<Verb> verbs_;
  std::vector<Point> points_;
  bool needMove_ = true;
  Point lastMove_;
};

}  // namespace gfx

#pragma once

#include <algorithm>

namespace gfx {

struct Point {
  float x = 0;
  float y = 0;
  bool operator==(const Point&) const = default;
};

// Axis-aligned rectangle by its edges (left <= right, top <= bottom when sorted).
struct RectF {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  static RectF fromXYWH(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }
  float width() const { return right - left; }
  float height() const { return bottom - top; }
  bool isEmpty() const { return !(left < right && top < bottom); }
  RectF sorted() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  }
  void offset(float dx, float dy) { left += dx, right += dx, top += dy, bottom += dy; }
  // Grows to cover r; an empty this takes r.
  void join(const RectF& r) {
    if (r.isEmpty())
      return;
    if (isEmpty()) {
      *this = r;
      return;
    }
    left = std::min(left, r.left), top = std::min(top, r.top);
    right = std::max(right, r.right), bottom = std::max(bottom, r.bottom);
  }
  bool operator==(const RectF&) const = default;
};

// 2D affine transform: x' = sx*x + kx*y + tx, y' = ky*x + sy*y + ty.
struct Matrix {
  double sx = 1, ky = 0, kx = 0, sy = 1, tx = 0, ty = 0;

  static Matrix translate(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  static Matrix scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
  // Radians; sines and cosines within 1e-12 of zero snap to it so that
  // quarter turns are exact.
  static Matrix rotate(double radians);
  // this applied after m (this * m).
  Matrix operator*(const Matrix& m) const {
    return {sx * m.sx + kx * m.ky, ky * m.sx + sy * m.ky, sx * m.kx + kx * m.sy,
            ky * m.kx + sy * m.sy, sx * m.tx + kx * m.ty + tx, ky * m.tx + sy * m.ty + ty};
  }
  Point map(Point p) const {
    return {static_cast<float>(sx * p.x + kx * p.y + tx), static_cast<float>(ky * p.x + sy * p.y + ty)};
  }
  bool isIdentity() const { return *this == Matrix{}; }
  bool operator==(const Matrix&) const = default;
};

}  // namespace gfx

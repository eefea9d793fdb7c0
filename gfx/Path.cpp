/*
 * Stores a path as two streams: verbs_ says what to draw and points_ holds the coordinates. A
 * reader walks the verbs and takes one point for Move and Line, two for Quad, three for Cubic and
 * none for Close, so the two must grow in step. needMove_ and lastMove_ carry the state between
 * contours for the drawing methods. Bounds, SVG text and bytes are computed from the streams on
 * request, and deserialize checks its counts before it rebuilds that state.
 */
#include "gfx/Path.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace gfx {

// A quarter turn computes a cosine near 6e-17, which becomes 0, so the matrix maps (1, 0) to
// exactly (0, 1).
Matrix Matrix::rotate(double radians) {
  double s = std::sin(radians), c = std::cos(radians);
  if (std::fabs(s) < 1e-12)
    s = 0;
  if (std::fabs(c) < 1e-12)
    c = 0;
  return {c, s, -s, c, 0, 0};
}

// Starts a new contour when drawing follows a close or begins a fresh path. It reopens at
// lastMove_, the start of the previous contour: moveTo(5,5), lineTo(9,5), close(), lineTo(5,9)
// gives "M5 5L9 5ZM5 5L5 9". A fresh path starts at (0, 0).
void Path::ensureMove() {
  if (needMove_)
    moveTo(lastMove_.x, lastMove_.y);
}

void Path::moveTo(float x, float y) {
  // A move right after a move replaces it.
  if (!verbs_.empty() && verbs_.back() == Verb::Move) {
    // Each Move owns one point, so the last point is the one to overwrite.
    points_.back() = {x, y};
  } else {
    verbs_.push_back(Verb::Move);
    points_.push_back({x, y});
  }
  lastMove_ = {x, y};
  needMove_ = false;
}

void Path::lineTo(float x, float y) {
  ensureMove();
  verbs_.push_back(Verb::Line);
  points_.push_back({x, y});
}

void Path::quadTo(float x1, float y1, float x2, float y2) {
  ensureMove();
  verbs_.push_back(Verb::Quad);
  points_.push_back({x1, y1});
  points_.push_back({x2, y2});
}

void Path::cubicTo(float x1, float y1, float x2, float y2, float x3, float y3) {
  ensureMove();
  verbs_.push_back(Verb::Cubic);
  points_.push_back({x1, y1});
  points_.push_back({x2, y2});
  points_.push_back({x3, y3});
}

// Closing twice adds no second verb, and closing an empty path adds none at all.
void Path::close() {
  if (!verbs_.empty() && verbs_.back() != Verb::Close) {
    verbs_.push_back(Verb::Close);
  }
  needMove_ = true;
}

void Path::addRect(const RectF& r) {
  moveTo(r.left, r.top);
  lineTo(r.right, r.top);
  lineTo(r.right, r.bottom);
  lineTo(r.left, r.bottom);
  close();
}

// Draws clockwise with y down, starting on the top edge just after the left corner. The negated
// tests also send NaN radii to the plain rectangle.
void Path::addRoundRect(const RectF& rect, float rx, float ry) {
  const RectF r = rect.sorted();
  if (!(rx > 0) || !(ry > 0)) {
    addRect(r);
    return;
  }
  // Radii that do not fit shrink by one common factor.
  float scale = 1;
  // For a 10 by 40 rectangle with radii 10 and 4, the width allows a factor of 10/20 = 0.5 and the
  // height sets no limit, so the radii become 5 and 2.
  if (rx * 2 > r.width())
    scale = std::min(scale, r.width() / (rx * 2));
  if (ry * 2 > r.height())
    scale = std::min(scale, r.height() / (ry * 2));
  rx *= scale, ry *= scale;
  // A rectangle without width or height has just scaled the radii to 0.
  if (!(rx > 0) || !(ry > 0)) {
    addRect(r);
    return;
  }
  constexpr float k = 0.5522847498f;  // cubic approximation of a quarter ellipse
  // Distances from a corner curve's ends to its control points, which lie on the rectangle's edges
  // so that the curve meets them smoothly. A radius of 10 gives about 5.52.
  const float kx = rx * k, ky = ry * k;
  moveTo(r.left + rx, r.top);
  lineTo(r.right - rx, r.top);
  cubicTo(r.right - rx + kx, r.top, r.right, r.top + ry - ky, r.right, r.top + ry);
  lineTo(r.right, r.bottom - ry);
  cubicTo(r.right, r.bottom - ry + ky, r.right - rx + kx, r.bottom, r.right - rx, r.bottom);
  lineTo(r.left + rx, r.bottom);
  cubicTo(r.left + rx - kx, r.bottom, r.left, r.bottom - ry + ky, r.left, r.bottom - ry);
  lineTo(r.left, r.top + ry);
  cubicTo(r.left, r.top + ry - ky, r.left + rx - kx, r.top, r.left + rx, r.top);
  close();
}

// Half the width and height are the largest radii that fit, so the straight edges shrink to
// nothing, though their Line verbs are still recorded.
void Path::addOval(const RectF& rect) {
  const RectF r = rect.sorted();
  addRoundRect(r, r.width() / 2, r.height() / 2);
}

void Path::addPath(const Path& other, float dx, float dy) {
  // Marks where the copied points begin, so that the shift below leaves the existing ones alone.
  const size_t firstPoint = points_.size();
  verbs_.insert(verbs_.end(), other.verbs_.begin(), other.verbs_.end());
  points_.insert(points_.end(), other.points_.begin(), other.points_.end());
  if (dx != 0 || dy != 0) {
    for (size_t i = firstPoint; i < points_.size(); ++i)
      points_[i].x += dx, points_[i].y += dy;
  }
  // Later drawing continues from the appended path's state: in its open contour, or from its
  // shifted start point if it ended with a close.
  needMove_ = other.needMove_;
  lastMove_ = {other.lastMove_.x + dx, other.lastMove_.y + dy};
}

// Mapping the control points is enough, because an affine map of a Bézier curve is the curve of
// the mapped points.
void Path::transform(const Matrix& m) {
  for (auto& p : points_)
    p = m.map(p);
  // Without this, drawing after a close would reopen at the old, unmapped position.
  lastMove_ = m.map(lastMove_);
}

void Path::offset(float dx, float dy) {
  for (auto& p : points_)
    p.x += dx, p.y += dy;
  lastMove_.x += dx, lastMove_.y += dy;
}

// A Bézier curve stays inside the hull of its control points, so this box contains the path but
// may be larger than it. No points gives the zero rectangle.
RectF Path::bounds() const {
  if (points_.empty())
    return {};
  RectF r{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
  for (const auto& p : points_) {
    r.left = std::min(r.left, p.x), r.right = std::max(r.right, p.x);
    r.top = std::min(r.top, p.y), r.bottom = std::max(r.bottom, p.y);
  }
  return r;
}

namespace {

// The first point seeds the box; growing from the default rectangle would wrongly pull in the
// origin.
void include(RectF& r, bool& any, float x, float y) {
  if (!any) {
    r = {x, y, x, y};
    any = true;
    return;
  }
  r.left = std::min(r.left, x), r.right = std::max(r.right, x);
  r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
}

// Parameters in (0, 1) where a quadratic's derivative in one coordinate is 0.
int quadExtrema(float a, float b, float c, double t[1]) {
  const double denom = a - 2.0 * b + c;
  if (denom == 0)
    return 0;
  // The derivative is proportional to (b - a) + t * denom. For 0, 10, 0 the denominator is -20 and
  // v is -10 / -20 = 0.5. Roots at 0 or 1 are dropped because the caller handles the end points
  // itself.
  const double v = (a - b) / denom;
  if (v > 0 && v < 1) {
    t[0] = v;
    return 1;
  }
  return 0;
}

int cubicExtrema(float a, float b, float c, float d, double t[2]) {
  // Derivative: 3(-a + 3b - 3c + d)t^2 + 6(a - 2b + c)t + 3(b - a).
  const double A = -a + 3.0 * b - 3.0 * c + d;
  const double B = 2.0 * (a - 2.0 * b + c);
  const double C = b - a;
  int n = 0;
  auto add = [&](double v) {
    if (v > 0 && v < 1)
      t[n++] = v;
  };
  // With almost no squared term the derivative is a straight line, and the quadratic formula would
  // divide by nearly zero.
  if (std::fabs(A) < 1e-12) {
    if (B != 0)
      add(-C / B);
    return n;
  }
  const double disc = B * B - 4 * A * C;
  // No real root means the coordinate runs one way along the whole curve, so its ends bound it.
  if (disc < 0)
    return 0;
  const double s = std::sqrt(disc);
  // For 0, 10, -10, 0: A = 60, B = -60, C = 10, the discriminant is 1200, and the roots are about
  // 0.79 and 0.21.
  add((-B + s) / (2 * A));
  add((-B - s) / (2 * A));
  return n;
}

double evalQuad(double a, double b, double c, double t) {
  const double u = 1 - t;
  return u * u * a + 2 * u * t * b + t * t * c;
}

double evalCubic(double a, double b, double c, double d, double t) {
  const double u = 1 - t;
  return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

}  // namespace

// A curve can pass beyond its end points only where its x or y derivative is zero, so the box
// takes the end points plus the curve at those parameters. pi tracks the next unread point and
// last is the current segment's start.
RectF Path::tightBounds() const {
  RectF r;
  bool any = false;
  size_t pi = 0;
  Point last;
  for (Verb v : verbs_) {
    switch (v) {
      case Verb::Move:
      case Verb::Line:
        last = points_[pi++];
        include(r, any, last.x, last.y);
        break;
      case Verb::Quad: {
        const Point p1 = points_[pi], p2 = points_[pi + 1];
        pi += 2;
        include(r, any, p2.x, p2.y);
        double t[1];
        for (int axis = 0; axis < 2; ++axis) {
          const int n = axis == 0 ? quadExtrema(last.x, p1.x, p2.x, t) : quadExtrema(last.y, p1.y, p2.y, t);
          for (int i = 0; i < n; ++i)
            include(r, any, static_cast<float>(evalQuad(last.x, p1.x, p2.x, t[i])),
                    static_cast<float>(evalQuad(last.y, p1.y, p2.y, t[i])));
        }
        last = p2;
        break;
      }
      case Verb::Cubic: {
        const Point p1 = points_[pi], p2 = points_[pi + 1], p3 = points_[pi + 2];
        pi += 3;
        include(r, any, p3.x, p3.y);
        double t[2];
        for (int axis = 0; axis < 2; ++axis) {
          const int n = axis == 0 ? cubicExtrema(last.x, p1.x, p2.x, p3.x, t)
                                  : cubicExtrema(last.y, p1.y, p2.y, p3.y, t);
          for (int i = 0; i < n; ++i)
            include(r, any, static_cast<float>(evalCubic(last.x, p1.x, p2.x, p3.x, t[i])),
                    static_cast<float>(evalCubic(last.y, p1.y, p2.y, p3.y, t[i])));
        }
        last = p3;
        break;
      }
      // The closing line joins two points that are already in the box.
      case Verb::Close:
        break;
    }
  }
  return r;
}

namespace {

void appendNumber(std::string& out, float v) {
  if (v == 0)
    v = 0;  // no "-0"
  char buf[32];
  // to_chars writes no terminator, so res.ptr marks the end of the text.
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

void appendCommand(std::string& out, char verb, const Point* pts, int count) {
  out.push_back(verb);
  for (int i = 0; i < count; ++i) {
    if (i > 0)
      out.push_back(' ');
    appendNumber(out, pts[i].x);
    out.push_back(' ');
    appendNumber(out, pts[i].y);
  }
}

// Shifting fixes the low byte first whatever the host's byte order; getU32 reverses it.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t getU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

std::string Path::toSvg() const {
  std::string out;
  size_t pi = 0;
  for (Verb v : verbs_) {
    switch (v) {
      case Verb::Move:
        appendCommand(out, 'M', &points_[pi], 1), pi += 1;
        break;
      case Verb::Line:
        appendCommand(out, 'L', &points_[pi], 1), pi += 1;
        break;
      case Verb::Quad:
        appendCommand(out, 'Q', &points_[pi], 2), pi += 2;
        break;
      case Verb::Cubic:
        appendCommand(out, 'C', &points_[pi], 3), pi += 3;
        break;
      case Verb::Close:
        out.push_back('Z');
        break;
    }
  }
  return out;
}

std::vector<uint8_t> Path::serialize() const {
  std::vector<uint8_t> out;
  // Eight bytes of counts, eight per point, one per verb and at most three of padding.
  out.reserve(8 + points_.size() * 8 + verbs_.size() + 3);
  putU32(out, static_cast<uint32_t>(verbs_.size()));
  putU32(out, static_cast<uint32_t>(points_.size()));
  for (const auto& p : points_) {
    uint32_t bits;
    std::memcpy(&bits, &p.x, 4);
    putU32(out, bits);
    std::memcpy(&bits, &p.y, 4);
    putU32(out, bits);
  }
  for (Verb v : verbs_)
    out.push_back(static_cast<uint8_t>(v));
  while (out.size() % 4 != 0)
    out.push_back(0);
  return out;
}

std::optional<Path> Path::deserialize(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 8)
    return std::nullopt;
  const uint32_t verbCount = getU32(data), pointCount = getU32(data + 4);
  // Computed in 64 bits, because a large count times 8 could wrap in 32 bits and pass the size
  // test. One point and two verbs make a body of 8 + 8 + 2 = 18 bytes, padded to 20.
  const uint64_t pointBytes = uint64_t(pointCount) * 8;
  const uint64_t body = 8 + pointBytes + verbCount;
  const uint64_t padded = (body + 3) / 4 * 4;
  // Must come before the resize, so that a corrupt count fails here instead of causing a huge
  // allocation.
  if (verbCount > size || pointCount > size || padded > size)
    return std::nullopt;
  Path path;
  path.points_.resize(pointCount);
  const uint8_t* p = data + 8;
  for (uint32_t i = 0; i < pointCount; ++i, p += 8) {
    const uint32_t xb = getU32(p), yb = getU32(p + 4);
    std::memcpy(&path.points_[i].x, &xb, 4);
    std::memcpy(&path.points_[i].y, &yb, 4);
  }
  uint64_t needed = 0;
  bool open = false;
  for (uint32_t i = 0; i < verbCount; ++i) {
    const uint8_t v = p[i];
    switch (v) {
      case 0: needed += 1, open = true; break;
      case 1: needed += 1; break;
      case 2: needed += 2; break;
      case 4: needed += 3; break;
      case 5: break;
      default: return std::nullopt;
    }
    if (v != 0 && !open)
      return std::nullopt;  // drawing before the first move
    path.verbs_.push_back(static_cast<Verb>(v));
  }
  // Points missing or left over would put later walks over the verbs out of step with points_.
  if (needed != pointCount)
    return std::nullopt;
  // The drawing state is not in the data, so it is derived from the verbs. The walk below finds
  // the last Move's point and relies on the count check above to keep pi inside points_.
  path.needMove_ = path.verbs_.empty() || path.verbs_.back() == Verb::Close;
  for (size_t i = 0, pi = 0; i < path.verbs_.size(); ++i) {
    if (path.verbs_[i] == Verb::Move)
      path.lastMove_ = path.points_[pi];
    pi += path.verbs_[i] == Verb::Move || path.verbs_[i] == Verb::Line ? 1
          : path.verbs_[i] == Verb::Quad                               ? 2
          : path.verbs_[i] == Verb::Cubic                              ? 3
                                                                       : 0;
  }
  return path;
}

}  // namespace gfx

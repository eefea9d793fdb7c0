#include "gfx/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "gfx/Shaper.h"
#include "gfx/Surface.h"

namespace gfx {

namespace {

constexpr double kPi = 3.14159265358979323846;

cairo_matrix_t toCairo(const Matrix& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.sx, m.ky, m.kx, m.sy, m.tx, m.ty);
  return c;
}

}  // namespace

Canvas::Canvas(Surface& surface) : cr_(cairo_create(surface.cairo())) {}

Canvas::Canvas(_cairo* cr) : cr_(cairo_reference(cr)) {}

Canvas::~Canvas() {
  restoreToCount(0);
  cairo_destroy(cr_);
}

int Canvas::save() {
  cairo_save(cr_);
  return depth_++;
}

void Canvas::restore() {
  if (depth_ > 0) {
    cairo_restore(cr_);
    --depth_;
  }
}

void Canvas::restoreToCount(int count) {
  while (depth_ > count && depth_ > 0)
    restore();
}

// A singular or non-finite transform would put the context into an error
// state for good, so such calls are ignored.
void Canvas::translate(float dx, float dy) {
  if (std::isfinite(dx) && std::isfinite(dy))
    cairo_translate(cr_, dx, dy);
}

void Canvas::scale(float sx, float sy) {
  if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy))
    return;
  cairo_scale(cr_, sx, sy);
}

void Canvas::rotate(float degrees) {
  if (std::isfinite(degrees))
    concat(Matrix::rotate(static_cast<double>(degrees) * kPi / 180.0));
}

void Canvas::rotate(float degrees, float px, float py) {
  translate(px, py);
  rotate(degrees);
  translate(-px, -py);
}

namespace {

bool usable(const Matrix& m) {
  for (double v : {m.sx, m.ky, m.kx, m.sy, m.tx, m.ty})
    if (!std::isfinite(v))
      return false;
  cairo_matrix_t c = toCairo(m);
  return cairo_matrix_invert(&c) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

void Canvas::concat(const Matrix& m) {
  if (!usable(m))
    return;
  const cairo_matrix_t c = toCairo(m);
  cairo_transform(cr_, &c);
}

void Canvas::setMatrix(const Matrix& m) {
  if (!usable(m))
    return;
  const cairo_matrix_t c = toCairo(m);
  cairo_set_matrix(cr_, &c);
}

void Canvas::resetMatrix() { cairo_identity_matrix(cr_); }

Matrix Canvas::totalMatrix() const {
  cairo_matrix_t c;
  cairo_get_matrix(cr_, &c);
  return {c.xx, c.yx, c.xy, c.yy, c.x0, c.y0};
}

void Canvas::appendPath(const Path& path) {
  cairo_new_path(cr_);
  const auto& pts = path.points();
  size_t i = 0;
  Point last;
  for (Verb v : path.verbs()) {
    switch (v) {
      case Verb::Move:
        last = pts[i++];
        cairo_move_to(cr_, last.x, last.y);
        break;
      case Verb::Line:
        last = pts[i++];
        cairo_line_to(cr_, last.x, last.y);
        break;
      case Verb::Quad: {
        const Point c = pts[i], e = pts[i + 1];
        i += 2;
        // The cubic that traces the same quadratic.
        cairo_curve_to(cr_, last.x + 2.0 / 3.0 * (c.x - last.x), last.y + 2.0 / 3.0 * (c.y - last.y),
                       e.x + 2.0 / 3.0 * (c.x - e.x), e.y + 2.0 / 3.0 * (c.y - e.y), e.x, e.y);
        last = e;
        break;
      }
      case Verb::Cubic:
        cairo_curve_to(cr_, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
        last = pts[i + 2];
        i += 3;
        break;
      case Verb::Close:
        cairo_close_path(cr_);
        break;
    }
  }
}

void Canvas::applyPaint(const Paint& paint, bool stroke) {
  const uint32_t c = paint.color();
  cairo_set_source_rgba(cr_, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0,
                        (c >> 24) / 255.0);
  cairo_set_antialias(cr_, paint.antiAlias() ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  if (!stroke)
    return;
  cairo_set_line_width(cr_, paint.strokeWidth());
  cairo_set_line_cap(cr_, paint.cap() == Cap::Round    ? CAIRO_LINE_CAP_ROUND
                          : paint.cap() == Cap::Square ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, paint.join() == Join::Round   ? CAIRO_LINE_JOIN_ROUND
                           : paint.join() == Join::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                         : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr_, paint.miterLimit());
  const auto& d = paint.dashes();
  std::vector<double> dashes(d.begin(), d.end());
  cairo_set_dash(cr_, dashes.empty() ? nullptr : dashes.data(), static_cast<int>(dashes.size()), paint.dashPhase());
}

namespace {

// How far the current matrix stretches user space along its longest and its
// shortest axis (its singular values). Scaled first so that tiny entries do
// not underflow when squared; the shortest comes from the determinant, which
// keeps it exact where the difference of squares would cancel.
void stretchOf(cairo_t* cr, double& longest, double& shortest) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const double k = std::max({std::fabs(m.xx), std::fabs(m.yx), std::fabs(m.xy), std::fabs(m.yy)});
  longest = shortest = 0;
  if (!(k > 0) || !std::isfinite(k))
    return;
  const double a = m.xx / k, b = m.yx / k, c = m.xy / k, d = m.yy / k;
  const double i = a * a + b * b, j = c * c + d * d;
  const double reach = std::sqrt((i + j) / 2 + std::hypot((i - j) / 2, a * c + b * d));
  longest = k * reach;
  shortest = k * (std::fabs(a * d - b * c) / reach);
}

}  // namespace

void Canvas::strokeCurrentPath(const Paint& paint) {
  applyPaint(paint, true);
  double longest = 0, shortest = 0;
  stretchOf(cr_, longest, shortest);
  // Under a lopsided matrix cairo's pen grows without bound: a scale of
  // 1e-13 by 1 cost it seconds and most of a gigabyte for one line.
  const bool lopsided = shortest < longest * 1e-6;
  if (paint.strokeWidth() != 0 && !lopsided) {
    cairo_stroke(cr_);
    return;
  }
  // Such a stroke, and a hairline, are stroked in device space, where the
  // path already lies. A hairline is one device pixel across; a lopsided
  // pen is as wide as its short axis, the width nearly all of a squashed
  // drawing shows, and is left out when no zoom could ever show it.
  double width = 1;
  if (paint.strokeWidth() != 0) {
    width = std::fabs(paint.strokeWidth()) * shortest;
    if (!(width >= 1e-6)) {
      cairo_new_path(cr_);
      return;
    }
  }
  double ux = 1, uy = 1;
  cairo_device_to_user_distance(cr_, &ux, &uy);
  const double toDevice = 2 / (std::fabs(ux) + std::fabs(uy));
  std::vector<double> dashes;
  for (const float d : paint.dashes()) dashes.push_back(d * toDevice);
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_set_line_width(cr_, width);
  cairo_set_dash(cr_, dashes.empty() ? nullptr : dashes.data(), static_cast<int>(dashes.size()),
                 paint.dashPhase() * toDevice);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void Canvas::paintCurrentPath(const Paint& paint) {
  switch (paint.style()) {
    case PaintStyle::Fill:
      applyPaint(paint, false);
      cairo_fill(cr_);
      break;
    case PaintStyle::Stroke:
      strokeCurrentPath(paint);
      break;
    case PaintStyle::StrokeAndFill:
      applyPaint(paint, false);
      cairo_fill_preserve(cr_);
      strokeCurrentPath(paint);
      break;
  }
}

void Canvas::clipRect(const RectF& r, bool antiAlias) {
  const RectF s = r.sorted();
  cairo_new_path(cr_);
  cairo_rectangle(cr_, s.left, s.top, s.width(), s.height());
  cairo_set_antialias(cr_, antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_clip(cr_);
}

void Canvas::clipPath(const Path& p, bool antiAlias) {
  appendPath(p);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_set_antialias(cr_, antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_clip(cr_);
}

void Canvas::clear(uint32_t argb) {
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr_, ((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0, (argb & 0xff) / 255.0,
                        (argb >> 24) / 255.0);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void Canvas::drawLine(float x0, float y0, float x1, float y1, const Paint& paint) {
  cairo_new_path(cr_);
  cairo_move_to(cr_, x0, y0);
  cairo_line_to(cr_, x1, y1);
  strokeCurrentPath(paint);
}

void Canvas::drawRect(const RectF& r, const Paint& paint) {
  const RectF s = r.sorted();
  cairo_new_path(cr_);
  cairo_rectangle(cr_, s.left, s.top, s.width(), s.height());
  paintCurrentPath(paint);
}

void Canvas::drawRoundRect(const RectF& r, float rx, float ry, const Paint& paint) {
  Path p;
  p.addRoundRect(r, rx, ry);
  drawPath(p, paint);
}

void Canvas::drawOval(const RectF& r, const Paint& paint) {
  Path p;
  p.addOval(r);
  drawPath(p, paint);
}

void Canvas::drawArc(const RectF& oval, float startDegrees, float sweepDegrees, bool useCenter, const Paint& paint) {
  const RectF o = oval.sorted();
  if (o.isEmpty() || sweepDegrees == 0)
    return;
  const double cx = (o.left + o.right) / 2.0, cy = (o.top + o.bottom) / 2.0;
  const double start = startDegrees * kPi / 180.0, end = (startDegrees + sweepDegrees) * kPi / 180.0;
  cairo_new_path(cr_);
  cairo_save(cr_);
  cairo_translate(cr_, cx, cy);
  cairo_scale(cr_, o.width() / 2.0, o.height() / 2.0);
  if (useCenter)
    cairo_move_to(cr_, 0, 0);
  if (sweepDegrees > 0)
    cairo_arc(cr_, 0, 0, 1, start, end);
  else
    cairo_arc_negative(cr_, 0, 0, 1, start, end);
  if (useCenter)
    cairo_close_path(cr_);
  cairo_restore(cr_);  // the path stays, in device space
  paintCurrentPath(paint);
}

void Canvas::drawPath(const Path& path, const Paint& paint) {
  if (path.isEmpty())
    return;
  appendPath(path);
  paintCurrentPath(paint);
}

namespace {

bool glyphWithinPad(cairo_scaled_font_t* font, unsigned long index, double pad) {
  cairo_glyph_t atOrigin{index, 0, 0};
  cairo_text_extents_t ink;
  cairo_scaled_font_glyph_extents(font, &atOrigin, 1, &ink);
  if (ink.width <= 0 || ink.height <= 0) return true;
  return !(ink.x_bearing < -pad || ink.y_bearing < -pad || ink.x_bearing + ink.width > pad ||
           ink.y_bearing + ink.height > pad);
}

// The answers of glyphWithinPad by scaled font (face, size, transform and
// options) and glyph: a formula draws glyph by glyph, and asking cairo for
// the font's and the glyph's extents each time cost a sixth of the drawing.
// Each font held is referenced, so its address cannot come back as another.
class GlyphFitCache {
public:
  bool fits(cairo_scaled_font_t* font, unsigned long index) {
    std::lock_guard lock(mutex_);
    auto found = fonts_.find(font);
    if (found == fonts_.end()) {
      if (fonts_.size() >= kMaxFonts) clear();
      cairo_font_extents_t extents;
      cairo_scaled_font_extents(font, &extents);
      // A little under cairo's own pad, which it takes in device space.
      const double pad = 0.9 * std::max(extents.max_x_advance, extents.height);
      found = fonts_.emplace(cairo_scaled_font_reference(font), FontFits{pad, {}}).first;
    }
    FontFits& f = found->second;
    if (!(f.pad > 0)) return false;
    const auto glyph = f.glyphs.find(index);
    if (glyph != f.glyphs.end()) return glyph->second;
    const bool within = glyphWithinPad(font, index, f.pad);
    f.glyphs.emplace(index, within);
    return within;
  }

private:
  static constexpr size_t kMaxFonts = 256;
  struct FontFits {
    double pad;
    std::unordered_map<unsigned long, bool> glyphs;
  };
  void clear() {
    for (auto& entry : fonts_) cairo_scaled_font_destroy(entry.first);
    fonts_.clear();
  }
  std::mutex mutex_;
  std::unordered_map<cairo_scaled_font_t*, FontFits> fonts_;
};

// Cairo bounds the area that cairo_show_glyphs may touch by the glyph origins
// padded with the font's largest advance or line height, and clips to it. A
// glyph reaching further (the big delimiters of TeX's extension font are
// several times the font's height) would be cut off: such runs are filled as
// paths instead, which are bounded by their real extents.
bool glyphsWithinFontExtents(cairo_t* cr, const std::vector<cairo_glyph_t>& glyphs) {
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return false;
  // Never destroyed: fonts may still be drawn during static destruction.
  static auto* cache = new GlyphFitCache;
  for (const cairo_glyph_t& glyph : glyphs) {
    if (!cache->fits(font, glyph.index)) return false;
  }
  return true;
}

}  // namespace

void Canvas::drawGlyphs(size_t count, const uint16_t* glyphs, const Point* positions, Point origin, const Font& font,
                        const Paint& paint) {
  const float xSize = font.size() * font.scaleX();
  if (count == 0 || !(font.size() > 0) || xSize == 0 || !std::isfinite(xSize) || !std::isfinite(font.skewX()))
    return;
  const auto tf = font.typefaceOrDefault();
  cairo_font_face_t* face = tf ? tf->cairoFace() : nullptr;
  if (face == nullptr)
    return;
  cairo_set_font_face(cr_, face);
  cairo_matrix_t fm;
  cairo_matrix_init(&fm, font.size() * font.scaleX(), 0, font.size() * font.skewX(), font.size(), 0, 0);
  cairo_set_font_matrix(cr_, &fm);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, font.edging() == FontEdging::Alias ? CAIRO_ANTIALIAS_NONE
                                                                              : CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, font.hinting() == FontHinting::None   ? CAIRO_HINT_STYLE_NONE
                                             : font.hinting() == FontHinting::Full ? CAIRO_HINT_STYLE_FULL
                                                                                   : CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);

  std::vector<cairo_glyph_t> cg(count);
  for (size_t i = 0; i < count; ++i)
    cg[i] = {glyphs[i], static_cast<double>(origin.x) + positions[i].x, static_cast<double>(origin.y) + positions[i].y};
  if (paint.style() == PaintStyle::Fill && glyphsWithinFontExtents(cr_, cg)) {
    applyPaint(paint, false);
    cairo_show_glyphs(cr_, cg.data(), static_cast<int>(count));
  } else if (paint.style() == PaintStyle::Fill) {
    cairo_new_path(cr_);
    cairo_glyph_path(cr_, cg.data(), static_cast<int>(count));
    applyPaint(paint, false);
    cairo_fill(cr_);
  } else {
    cairo_new_path(cr_);
    cairo_glyph_path(cr_, cg.data(), static_cast<int>(count));
    paintCurrentPath(paint);
  }
}

void Canvas::drawSimpleText(std::string_view utf8, float x, float y, const Font& font, const Paint& paint) {
  const std::vector<uint16_t> glyphs = font.textToGlyphs(utf8);
  std::vector<Point> positions(glyphs.size());
  float pen = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    positions[i] = {pen, 0};
    pen += font.glyphAdvance(glyphs[i]);
  }
  drawGlyphs(glyphs.size(), glyphs.data(), positions.data(), {x, y}, font, paint);
}

void Canvas::drawShapedText(const ShapedText& text, float x, float y, const Paint& paint) {
  for (const auto& run : text.runs)
    drawGlyphs(run.glyphs.size(), run.glyphs.data(), run.positions.data(), {x, y}, run.font, paint);
}

}  // namespace gfx

#include "editor/view/GlyphRun.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

#include "editor/view/MathFontTables.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/Paint.h"

namespace {

constexpr uint8_t kAxisHeight = 5;
// No assembly of more glyphs than this is built: a target that needs more
// is out of any sensible range and gets the single-glyph fallback.
constexpr size_t kMaxAssemblyGlyphs = 4096;

// Tight outline bounds by glyph, filled once per builder call.
class BoundsCache {
public:
  explicit BoundsCache(const gfx::Font& font) : font_(font) {}

  // The outline's tight bounds; false (and empty bounds) without outline.
  bool outline(uint16_t glyph, gfx::RectF& out) {
    auto it = cache_.find(glyph);
    if (it == cache_.end()) {
      gfx::Path path;
      Entry e;
      if (font_.getPath(glyph, path)) {
        e.hasOutline = true;
        e.bounds = path.tightBounds();
      }
      it = cache_.emplace(glyph, e).first;
    }
    out = it->second.bounds;
    return it->second.hasOutline;
  }

  // The glyph's advance and ink bounds as the font reports them.
  float advance(uint16_t glyph) const { return font_.glyphAdvance(glyph); }
  gfx::RectF inkBounds(uint16_t glyph) const { return font_.glyphBounds(glyph); }

private:
  struct Entry {
    bool hasOutline = false;
    gfx::RectF bounds;
  };
  const gfx::Font& font_;
  std::unordered_map<uint16_t, Entry> cache_;
};

gfx::Font fontAt(const gfx::Font& font, float size) {
  gfx::Font f = font;
  f.setSize(size);
  return f;
}

double scaledConstant(const MathFontTables& tables, uint8_t index, float size) {
  int32_t value = 0;
  if (!tables.mathConstant(index, value))
    return 0;
  return value * tables.scale(size);
}

struct Choice {
  uint16_t glyph = 0;
  bool fits = false;
  double ascent = 0;
  double descent = 0;
  double width = 0;
};

// The smallest variant whose extent (height or width) reaches the target,
// else the largest, flagged as not fitting.
Choice chooseVariant(BoundsCache& cache, const std::vector<uint32_t>& variants, double target, bool vertical) {
  struct Measured {
    uint16_t glyph;
    gfx::RectF bounds;
  };
  std::vector<Measured> measured;
  measured.reserve(variants.size());
  for (uint32_t v : variants) {
    Measured m{static_cast<uint16_t>(v), {}};
    cache.outline(m.glyph, m.bounds);
    measured.push_back(m);
  }
  auto extent = [vertical](const gfx::RectF& b) { return vertical ? double(b.height()) : double(b.width()); };
  std::stable_sort(measured.begin(), measured.end(),
                   [&](const Measured& a, const Measured& b) { return extent(a.bounds) < extent(b.bounds); });
  Choice c;
  if (measured.empty())
    return c;
  const Measured* chosen = &measured.back();
  for (const auto& m : measured) {
    if (extent(m.bounds) - target >= -1e-12) {
      chosen = &m;
      c.fits = true;
      break;
    }
  }
  c.glyph = chosen->glyph;
  c.ascent = -chosen->bounds.top;
  c.descent = chosen->bounds.bottom;
  c.width = chosen->bounds.width();
  return c;
}

GlyphRun singleGlyph(int32_t orientation, uint16_t glyph, double ascent, double descent, double width) {
  GlyphRun run(orientation, {glyph}, {0.0f});
  run.ascent = ascent;
  run.descent = descent;
  run.width = width;
  return run;
}

bool assembleVertical(BoundsCache& cache, const MathFontTables& tables, uint16_t glyph, double target, float size,
                      GlyphRun& out) {
  std::vector<GlyphPart> parts = tables.verticalAssemblyParts(glyph, size);
  std::unordered_map<uint16_t, gfx::RectF> remembered;
  for (auto& part : parts) {
    gfx::RectF b;
    if (cache.outline(part.glyph, b)) {
      remembered[part.glyph] = b;
      part.fullAdvance = b.height();
    }
  }
  if (parts.empty())
    return false;
  const double overlap = scaledConstant(tables, MathFontTables::kVerticalMinConnectorOverlap, size);
  GlyphRun::Assembly a;
  if (!GlyphRun::solveAssembly(overlap, parts, target, a))
    return false;
  for (size_t i = 0; i < a.glyphs.size(); ++i)
    if (auto it = remembered.find(a.glyphs[i]); it != remembered.end())
      a.offsets[i] += it->second.bottom;
  GlyphRun run(GlyphRun::kVertical, a.glyphs, a.offsets);
  gfx::RectF firstBounds;
  cache.outline(a.glyphs.front(), firstBounds);
  run.width = std::max<double>(firstBounds.right, cache.advance(a.glyphs.front()));
  run.ascent = run.descent = a.length * 0.5;
  out = std::move(run);
  return true;
}

bool assembleHorizontal(BoundsCache& cache, const MathFontTables& tables, uint16_t glyph, double target, float size,
                        GlyphRun& out) {
  std::vector<GlyphPart> parts = tables.horizontalAssemblyParts(glyph, size);
  for (auto& part : parts) {
    gfx::RectF b;
    if (cache.outline(part.glyph, b))
      part.fullAdvance = b.width();
  }
  if (parts.empty())
    return false;
  const double overlap = scaledConstant(tables, MathFontTables::kHorizontalMinConnectorOverlap, size);
  GlyphRun::Assembly a;
  if (!GlyphRun::solveAssembly(overlap, parts, target, a))
    return false;
  GlyphRun run(GlyphRun::kHorizontal, a.glyphs, a.offsets);
  run.width = a.length;
  double top = std::numeric_limits<double>::max();
  double bottom = std::numeric_limits<double>::lowest();
  for (uint16_t g : a.glyphs) {
    gfx::RectF b;
    if (!cache.outline(g, b))
      b = cache.inkBounds(g);
    top = std::min<double>(top, b.top);
    bottom = std::max<double>(bottom, b.bottom);
  }
  run.ascent = -top;
  run.descent = bottom;
  out = std::move(run);
  return true;
}

}  // namespace

GlyphRun::GlyphRun(int32_t orientation_, std::vector<uint16_t> glyphs_, std::vector<float> offsets_)
    : orientation(orientation_), count(static_cast<int32_t>(glyphs_.size())), glyphs(std::move(glyphs_)),
      offsets(std::move(offsets_)) {
  offsets.resize(glyphs.size(), 0.0f);
}

bool GlyphRun::solveAssembly(double minOverlap, const std::vector<GlyphPart>& parts, double target, Assembly& out) {
  const bool hasExtender = std::any_of(parts.begin(), parts.end(), [](const GlyphPart& p) { return p.flags != 0; });
  double previousReach = std::numeric_limits<double>::lowest();
  for (size_t repeats = 0;; ++repeats) {
    Assembly a;
    double position = 0;
    double endConnector = 0;
    double advance = 0;
    double slack = std::numeric_limits<double>::max();
    for (const auto& part : parts) {
      const size_t times = part.flags != 0 ? repeats : 1;
      for (size_t i = 0; i < times; ++i) {
        if (!a.glyphs.empty()) {
          const double m = std::min(part.startConnectorLength, endConnector);
          position += advance - m;
          slack = std::min(slack, m - minOverlap);
        }
        a.glyphs.push_back(part.glyph);
        a.offsets.push_back(static_cast<float>(position));
        endConnector = part.endConnectorLength;
        advance = part.fullAdvance;
      }
    }
    if (a.glyphs.size() > kMaxAssemblyGlyphs)
      return false;
    if (!a.glyphs.empty()) {
      const double length = position + advance;
      if (target <= length) {
        a.length = length;
        out = std::move(a);
        return true;
      }
      const size_t k = a.glyphs.size() - 1;
      const double spread = k > 0 ? double(k) * slack : 0;
      if (k > 0 && target <= spread + length) {
        const double step = (target - length) / double(k);
        for (size_t i = 0; i < a.offsets.size(); ++i)
          a.offsets[i] = static_cast<float>(a.offsets[i] + double(i) * step);
        a.length = double(a.offsets.back()) + advance;
        out = std::move(a);
        return true;
      }
      // Another repeat must be able to reach further, or none ever will.
      const double reach = std::max(length, length + spread);
      if (!hasExtender || reach <= previousReach)
        return false;
      previousReach = reach;
    } else if (!hasExtender) {
      return false;
    }
  }
}

GlyphRun GlyphRun::stretchVertical(const gfx::Font& font, const MathFontTables& tables, uint32_t codePoint,
                                   double target, float fontSize) {
  const gfx::Font sized = fontAt(font, fontSize);
  BoundsCache cache(sized);
  const uint16_t g = codePoint != 0 ? font.unicharToGlyph(static_cast<char32_t>(codePoint)) : 0;
  GlyphRun run;
  if (g == 0) {
    // Nothing to draw: keep the requested extent so the owner's layout holds.
    run = GlyphRun(kVertical, {}, {});
    run.ascent = run.descent = target * 0.5;
  } else {
    std::vector<uint32_t> variants = tables.verticalVariants(g);
    // A glyph without variants is its own only size.
    if (variants.empty())
      variants.push_back(g);
    const Choice c = chooseVariant(cache, variants, target, true);
    if (c.fits) {
      run = singleGlyph(kVertical, c.glyph, c.ascent, c.descent, c.width);
    } else if (!assembleVertical(cache, tables, g, target, fontSize, run)) {
      run = singleGlyph(kVertical, c.glyph, target * 0.5, target * 0.5, c.width);
    }
  }
  const double axis = scaledConstant(tables, kAxisHeight, fontSize);
  run.shift = static_cast<float>((run.ascent - run.descent) * 0.5 - axis);
  return run;
}

GlyphRun GlyphRun::stretchHorizontal(const gfx::Font& font, const MathFontTables& tables, uint16_t glyph,
                                     double target, float fontSize) {
  const gfx::Font sized = fontAt(font, fontSize);
  BoundsCache cache(sized);
  const std::vector<uint32_t> variants = tables.horizontalVariants(glyph);
  GlyphRun run;
  if (variants.empty()) {
    const gfx::RectF b = cache.inkBounds(glyph);
    const double w = std::max<double>(b.right, cache.advance(glyph));
    // Arrows of some fonts stretch only by assembly.
    if (w - target >= -1e-12 || !assembleHorizontal(cache, tables, glyph, target, fontSize, run))
      run = singleGlyph(kHorizontal, glyph, -b.top, b.bottom, w);
  } else {
    const Choice c = chooseVariant(cache, variants, target, false);
    if (c.fits || !assembleHorizontal(cache, tables, glyph, target, fontSize, run))
      run = singleGlyph(kHorizontal, c.glyph, c.ascent, c.descent, c.width);
  }
  run.shift = 0;
  return run;
}

bool GlyphRun::writeViewState(const GlyphRun& run, ViewStateWriter& writer, gfx::Font font) {
  writer.writeByte('*');
  writer.writeByte(run.orientation != 0 ? 1 : 0);
  writer.writeDouble(run.ascent);
  writer.writeDouble(run.descent);
  writer.writeDouble(run.shift);
  writer.writeDouble(run.width);
  const size_t n = static_cast<size_t>(std::max(0, run.count));
  writer.writeCompactUInt(n);
  for (size_t i = 0; i < n; ++i)
    writer.writeFloat(i < run.offsets.size() ? run.offsets[i] : 0.0f);
  std::vector<uint32_t> ids(n);
  for (size_t i = 0; i < n; ++i)
    if (i >= run.glyphs.size() || !writer.glyphOutlineId(font, run.glyphs[i], ids[i]))
      return false;
  if (!writer.flushOutlines())
    return false;
  for (uint32_t id : ids)
    writer.writeCompactUInt(id);
  return true;
}

void GlyphRun::draw(gfx::Canvas& canvas, gfx::Font font, float fontSize, TextColor color, double x,
                    double baseline) const {
  const size_t n = std::min({static_cast<size_t>(std::max(0, count)), glyphs.size(), offsets.size()});
  if (n == 0)
    return;
  font.setSize(fontSize);
  std::vector<gfx::Point> positions(n);
  for (size_t i = 0; i < n; ++i)
    positions[i] = orientation == kVertical ? gfx::Point{0, -offsets[i]} : gfx::Point{offsets[i], 0};
  double originY = baseline + shift;
  if (orientation == kVertical && n > 1)
    originY += descent;
  drawMathGlyphs(canvas, font, color, n, glyphs.data(), positions.data(),
                 gfx::Point{static_cast<float>(x), static_cast<float>(originY)});
}

void setMathGlyphRendering(gfx::Font& font) {
  font.setSubpixel(true);
  font.setHinting(gfx::FontHinting::Normal);
  font.setEdging(gfx::FontEdging::SubpixelAntiAlias);
}

void drawMathGlyphs(gfx::Canvas& canvas, gfx::Font font, TextColor color, size_t n, const uint16_t* glyphs,
                    const gfx::Point* positions, gfx::Point origin) {
  setMathGlyphRendering(font);
  gfx::Paint paint;
  paint.setAntiAlias(true);
  paint.setStyle(gfx::PaintStyle::Fill);
  paint.setColor(0xFF000000u | uint32_t(color.red()) << 16 | uint32_t(color.green()) << 8 | uint32_t(color.blue()));
  canvas.drawGlyphs(n, glyphs, positions, origin, font, paint);
}

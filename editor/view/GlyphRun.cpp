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

// The parts laid end to end with the extenders repeated `repeats` times, at
// the largest overlap the connectors allow. Glyphs and offsets go to `out`
// when it is given; the measures come back either way.
struct Placement {
  size_t count = 0;
  double length = 0;
  double lastAdvance = 0;
  // The least room a joint has beyond the minimum overlap.
  double slack = std::numeric_limits<double>::max();
  // How far spreading the joints can stretch the length.
  double spread() const { return count > 1 ? double(count - 1) * slack : 0; }
};

Placement place(double minOverlap, const std::vector<GlyphPart>& parts, size_t repeats, GlyphRun::Assembly* out) {
  Placement p;
  double position = 0;
  double endConnector = 0;
  for (const auto& part : parts) {
    const size_t times = part.flags != 0 ? repeats : 1;
    for (size_t i = 0; i < times; ++i) {
      if (p.count > 0) {
        const double m = std::min(part.startConnectorLength, endConnector);
        position += p.lastAdvance - m;
        p.slack = std::min(p.slack, m - minOverlap);
      }
      if (out) {
        out->glyphs.push_back(part.glyph);
        out->offsets.push_back(static_cast<float>(position));
      }
      ++p.count;
      endConnector = part.endConnectorLength;
      p.lastAdvance = part.fullAdvance;
    }
  }
  p.length = position + p.lastAdvance;
  return p;
}

bool reaches(const Placement& p, double target) {
  return p.count > 0 && (target <= p.length || (p.count > 1 && target <= p.spread() + p.length));
}

// The assembly for a repeat count that reaches the target: at the largest
// overlap when that is long enough, else with the joints spread evenly.
GlyphRun::Assembly build(double minOverlap, const std::vector<GlyphPart>& parts, size_t repeats, double target) {
  GlyphRun::Assembly a;
  const Placement p = place(minOverlap, parts, repeats, &a);
  if (target <= p.length) {
    a.length = p.length;
    return a;
  }
  const double step = (target - p.length) / double(p.count - 1);
  for (size_t i = 0; i < a.offsets.size(); ++i)
    a.offsets[i] = static_cast<float>(a.offsets[i] + double(i) * step);
  a.length = double(a.offsets.back()) + p.lastAdvance;
  return a;
}

}  // namespace

GlyphRun::GlyphRun(int32_t orientation_, std::vector<uint16_t> glyphs_, std::vector<float> offsets_)
    : orientation(orientation_), count(static_cast<int32_t>(glyphs_.size())), glyphs(std::move(glyphs_)),
      offsets(std::move(offsets_)) {
  offsets.resize(glyphs.size(), 0.0f);
}

bool GlyphRun::solveAssembly(double minOverlap, const std::vector<GlyphPart>& parts, double target, Assembly& out) {
  const size_t extenders =
      size_t(std::count_if(parts.begin(), parts.end(), [](const GlyphPart& p) { return p.flags != 0; }));
  if (extenders == 0) {
    if (parts.empty() || parts.size() > kMaxAssemblyGlyphs || !reaches(place(minOverlap, parts, 0, nullptr), target))
      return false;
    out = build(minOverlap, parts, 0, target);
    return true;
  }
  const size_t fixed = parts.size() - extenders;
  if (fixed > kMaxAssemblyGlyphs)
    return false;
  // The most repeats that stay within the glyph bound.
  const size_t maxRepeats = (kMaxAssemblyGlyphs - fixed) / extenders;

  // Zero, one and two repeats each bring joints of their own; from two on
  // every further repeat adds the same joints and so the same reach. Look at
  // the first few one by one: when the reach stops growing, no count will do.
  double previousReach = std::numeric_limits<double>::lowest();
  size_t repeats = 0;
  for (;; ++repeats) {
    if (repeats > maxRepeats)
      return false;
    const Placement p = place(minOverlap, parts, repeats, nullptr);
    if (p.count == 0)
      continue;
    if (reaches(p, target)) {
      out = build(minOverlap, parts, repeats, target);
      return true;
    }
    const double reach = std::max(p.length, p.length + p.spread());
    if (reach <= previousReach)
      return false;
    previousReach = reach;
    if (repeats >= 3)
      break;
  }
  // The reach grows with every repeat from here: find the least count that
  // reaches the target by doubling, then halving, rather than trying each
  // count in turn (a tall target needs thousands of glyphs).
  size_t shortOf = repeats;
  size_t enough = 0;
  for (size_t step = 1;; step *= 2) {
    if (shortOf >= maxRepeats)
      return false;
    const size_t tryCount = std::min(shortOf + step, maxRepeats);
    if (reaches(place(minOverlap, parts, tryCount, nullptr), target)) {
      enough = tryCount;
      break;
    }
    shortOf = tryCount;
  }
  while (enough - shortOf > 1) {
    const size_t middle = shortOf + (enough - shortOf) / 2;
    if (reaches(place(minOverlap, parts, middle, nullptr), target))
      enough = middle;
    else
      shortOf = middle;
  }
  out = build(minOverlap, parts, enough, target);
  return true;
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

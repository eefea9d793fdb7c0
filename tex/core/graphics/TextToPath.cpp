/*
 * Builds one path from shaped text by looking up each glyph's outline in a shared cache and adding
 * it at the pen position plus the glyph's own offset. Unshaped text is shaped first and then takes
 * the same route.
 */
#include "tex/core/graphics/TextToPath.h"

#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace {

struct GlyphKey {
  uint16_t glyph;
  uint32_t typeface;
  float size;
  float scaleX;
  float skewX;
  int edging;
  int hinting;
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  // Hashes each setting that operator== compares, so equal keys hash alike; collisions only cost
  // time, since the map still compares whole keys.
  size_t operator()(const GlyphKey& k) const {
    size_t h = std::hash<uint32_t>()(k.typeface) * 1000003u ^ k.glyph;
    h = h * 1000003u ^ std::hash<float>()(k.size);
    h = h * 1000003u ^ std::hash<float>()(k.scaleX);
    h = h * 1000003u ^ std::hash<float>()(k.skewX);
    return h * 31u + static_cast<size_t>(k.edging * 4 + k.hinting);
  }
};

// Outlines of shaped glyphs at their font's size; failures are remembered.
class ShapedGlyphCache {
public:
  const gfx::Path* get(uint16_t glyph, const gfx::Font& font) {
    const auto tf = font.typefaceOrDefault();
    if (!tf)
      return nullptr;
    const GlyphKey key{glyph, tf->uniqueId(), font.size(), font.scaleX(), font.skewX(),
                       static_cast<int>(font.edging()), static_cast<int>(font.hinting())};
    std::lock_guard lock(mutex_);
    // An entry is made before the outline is fetched; if getPath fails it stays an empty optional,
    // and later calls return null without asking the font again.
    auto [it, fresh] = map_.try_emplace(key);
    if (fresh) {
      gfx::Path p;
      if (font.getPath(glyph, p))
        it->second = std::move(p);
    }
    // The pointer outlives the lock: unordered_map keeps elements in place when it rehashes, and
    // entries are neither erased nor changed once filled.
    return it->second ? &*it->second : nullptr;
  }

private:
  std::mutex mutex_;
  std::unordered_map<GlyphKey, std::optional<gfx::Path>, GlyphKeyHash> map_;
};

ShapedGlyphCache& glyphCache() {
  static ShapedGlyphCache cache;
  return cache;
}

}  // namespace

gfx::Path shapedTextToPath(const gfx::ShapedText& shaped, float x, float y) {
  gfx::Path out;
  auto& cache = glyphCache();
  for (const auto& run : shaped.runs) {
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
      // A glyph without an outline is skipped, and the others keep their positions.
      if (const gfx::Path* p = cache.get(run.glyphs[i], run.font))
        out.addPath(*p, x + run.positions[i].x, y + run.positions[i].y);
    }
  }
  return out;
}

gfx::Path textToPath(std::string_view utf8, const gfx::Font& font, float x, float y) {
  if (utf8.empty())
    return {};
  return shapedTextToPath(gfx::Shaper::shape(utf8, font), x, y);
}

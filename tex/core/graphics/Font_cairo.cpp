/*
 * Wraps a gfx::Font and answers glyph, outline and ink bounds queries. Outlines and bounds are
 * computed on first request and cached per glyph, with one mutex guarding both maps. The cached
 * values hold only for the font's size and typeface, so font_ must not change after construction.
 * The factories turn exceptions into a null font.
 */
#include "tex/core/graphics/Font_cairo.h"

#include <iostream>
#include <stdexcept>

#include "tex/core/graphics/GraphicsTypes.h"
#include "tex/core/graphics/TypefaceCache.h"

Font_cairo::Font_cairo(std::shared_ptr<gfx::Typeface> typeface, float size) : font_(std::move(typeface), size) {
  font_.setSubpixel(true);
  font_.setEdging(gfx::FontEdging::SubpixelAntiAlias);
  font_.setHinting(gfx::FontHinting::Normal);
  outlines_.max_load_factor(1.0f);
  outlines_.rehash(8);
}

std::shared_ptr<Font> Font_cairo::create(const std::string& family, int style, float size) {
  try {
    return std::make_shared<Font_cairo>(typefaceByName(family, style), size);
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::shared_ptr<Font> Font_cairo::createFromFile(const std::string& path, float size) {
  try {
    return std::make_shared<Font_cairo>(typefaceFromFile(path), size);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return nullptr;
  }
}

std::shared_ptr<Font> Font_cairo::defaultFont() {
  // Built once on first use and then shared by all callers; a failed creation is kept as null too.
  static const std::shared_ptr<Font> font = create("SansSerif", kFontPlain, 20);
  return font;
}

double Font_cairo::getSize() const { return font_.size(); }

std::shared_ptr<Font> Font_cairo::deriveFont(int style) const { return create(familyName(), style, font_.size()); }

std::string Font_cairo::familyName() const { return font_.typeface() ? font_.typeface()->familyName() : std::string(); }

bool Font_cairo::equals(const Font& other) const {
  const auto* o = dynamic_cast<const Font_cairo*>(&other);
  if (o == nullptr)
    return false;
  auto flags = [](const Font_cairo& f) {
    const auto& tf = f.font_.typeface();
    // Only a weight of exactly 700 counts as bold, so weights 400 and 600 compare as equal here.
    const bool bold = tf && tf->style().weight == 700;
    const bool italic = tf && tf->style().slant == gfx::Slant::Italic;
    return std::make_pair(bold, italic);
  };
  return familyName() == o->familyName() && font_.size() == o->font_.size() && flags(*this) == flags(*o);
}

bool Font_cairo::notEquals(const Font& other) const { return !equals(other); }

uint16_t Font_cairo::glyphId(int codePoint) const {
  return codePoint < 0 ? 0 : font_.unicharToGlyph(static_cast<char32_t>(codePoint));
}

bool Font_cairo::glyphOutlineSvg(uint16_t glyph, std::string& out) const {
  // A copy is resized so that font_ and the cached outlines keep their own size.
  gfx::Font unit = font_;
  unit.setSize(1);
  gfx::Path path;
  if (!unit.getPath(glyph, path))
    return false;
  std::string svg = path.toSvg();
  if (svg.empty())
    return false;
  out = std::move(svg);
  return true;
}

bool Font_cairo::glyphBounds(uint16_t glyph, float& left, float& top, float& right, float& bottom) const {
  gfx::RectF r;
  {
    std::lock_guard lock(mutex_);
    // The empty rectangle goes in first, so a glyph without outline is remembered and not looked
    // up again.
    auto [it, fresh] = bounds_.try_emplace(glyph);
    if (fresh) {
      // The mutex is already held and is not recursive, so calling glyphOutline here would
      // deadlock.
      if (const gfx::Path* path = glyphOutlineLocked(glyph)) it->second = path->tightBounds();
    }
    r = it->second;
  }
  if (r.isEmpty()) return false;
  left = r.left;
  top = r.top;
  right = r.right;
  bottom = r.bottom;
  return true;
}

// The pointer stays usable after the lock is released: entries are never erased or rewritten, and
// unordered_map does not move its elements on a rehash. It lives as long as this font.
const gfx::Path* Font_cairo::glyphOutline(uint16_t glyph) const {
  std::lock_guard lock(mutex_);
  return glyphOutlineLocked(glyph);
}

const gfx::Path* Font_cairo::glyphOutlineLocked(uint16_t glyph) const {
  // A glyph without outline keeps an empty optional, which marks it as already tried.
  auto [it, fresh] = outlines_.try_emplace(glyph);
  if (fresh) {
    gfx::Path path;
    if (font_.getPath(glyph, path) && !path.isEmpty())
      it->second = std::move(path);
  }
  return it->second ? &*it->second : nullptr;
}

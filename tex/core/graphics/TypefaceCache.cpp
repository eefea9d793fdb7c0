/*
 * Finds typefaces by family and style or by file path, and keeps each result for the life of the
 * process. Both lookups use separate maps under one mutex, which is held while a font is loaded,
 * so two threads never load the same entry twice.
 */
#include "tex/core/graphics/TypefaceCache.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "gfx/FontManager.h"
#include "tex/core/graphics/GraphicsTypes.h"

namespace {

std::mutex& cacheMutex() {
  // Allocated and never deleted, like the two maps, so it stays usable while other static objects
  // are being destroyed at exit.
  static auto* m = new std::mutex;
  return *m;
}

}  // namespace

std::string substituteFamily(const std::string& family) {
  if (family == "SansSerif")
    return "Microsoft YaHei";
  if (family == "Serif")
    return "SimSun";
  return family;
}

std::shared_ptr<gfx::Typeface> typefaceByName(const std::string& family, int style) {
  static auto* cache = new std::map<std::pair<std::string, int>, std::shared_ptr<gfx::Typeface>>;
  // Substitution comes before the key is built, so "Serif" and "SimSun" share one entry per style.
  const std::string name = substituteFamily(family);
  std::lock_guard lock(cacheMutex());
  const auto key = std::make_pair(name, style);
  if (auto it = cache->find(key); it != cache->end())
    return it->second;
  gfx::FontStyle fs;
  fs.weight = (style == kFontBold || style == kFontBoldItalic) ? 700 : 400;
  fs.width = 5;
  fs.slant = (style == kFontItalic || style == kFontBoldItalic) ? gfx::Slant::Italic : gfx::Slant::Upright;
  auto tf = gfx::FontManager::instance().matchFamilyStyle(name, fs);
  // An empty pointer is stored too, so a family installed later is not noticed by this process.
  cache->emplace(key, tf);
  return tf;
}

std::shared_ptr<gfx::Typeface> typefaceFromFile(const std::string& path) {
  static auto* cache = new std::map<std::string, std::shared_ptr<gfx::Typeface>>;
  std::lock_guard lock(cacheMutex());
  if (auto it = cache->find(path); it != cache->end())
    return it->second;
  auto tf = gfx::Typeface::makeFromFile(path, 0);
  // Throwing before the emplace keeps failures out of the cache, so a later call reads the file
  // again.
  if (!tf)
    throw std::runtime_error("Failed to load font file: " + path);
  cache->emplace(path, tf);
  return tf;
}

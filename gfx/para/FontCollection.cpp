/*
 * Resolves font families and fallback characters from two caches, asking the font manager only on
 * a miss. Both lookups hold the one mutex through the manager's search, so a given key is searched
 * once even when threads compete.
 */
#include "gfx/para/FontCollection.h"

namespace gfx::para {

std::shared_ptr<FontCollection> FontCollection::systemCollection() {
  static const auto collection = std::make_shared<FontCollection>();
  return collection;
}

void FontCollection::setDefaultFontManager(FontManager* manager) {
  std::lock_guard lock(fMutex);
  // Setting the same manager again keeps the caches; a different one empties them, since they hold
  // typefaces found by the old one.
  if (manager == fManager)
    return;
  fManager = manager;
  fTypefaces.clear();
  fFallbacks.clear();
}

std::vector<std::shared_ptr<Typeface>> FontCollection::findTypefaces(const std::vector<std::string>& families,
                                                                     FontStyle style) {
  std::lock_guard lock(fMutex);
  const auto key = std::make_tuple(families, style);
  if (auto it = fTypefaces.find(key); it != fTypefaces.end())
    return it->second;
  std::vector<std::shared_ptr<Typeface>> found;
  for (const auto& family : families) {
    if (auto tf = manager().matchFamilyStyle(family, style))
      found.push_back(std::move(tf));
  }
  // An empty result is stored too, so families that match nothing are not searched again.
  fTypefaces.emplace(key, found);
  return found;
}

std::shared_ptr<Typeface> FontCollection::defaultFallback(char32_t unicode, const std::string& family,
                                                          FontStyle style, const std::string& locale) {
  std::lock_guard lock(fMutex);
  const auto key = std::make_tuple(unicode, family, style, locale);
  if (auto it = fFallbacks.find(key); it != fFallbacks.end())
    return it->second;
  std::vector<std::string> languages;
  if (!locale.empty())
    languages.push_back(locale);
  auto tf = manager().fallbackForCharacter(family, style, languages, unicode);
  // A nullptr is stored as well, which saves repeating a search that found no font.
  fFallbacks.emplace(key, tf);
  return tf;
}

std::shared_ptr<Typeface> FontCollection::defaultTypeface() { return manager().defaultTypeface(); }

}  // namespace gfx::para

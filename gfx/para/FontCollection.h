#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "gfx/FontManager.h"
#include "gfx/FontStyle.h"
#include "gfx/Typeface.h"

namespace gfx::para {

// Resolves the font families of text styles to typefaces, and finds fallback
// typefaces for characters, through a font manager. Results are cached, so
// one collection should serve many paragraphs. Thread-safe.
class FontCollection {
public:
  FontCollection() = default;

  // The process-wide collection over the system font manager.
  static std::shared_ptr<FontCollection> systemCollection();

  void setDefaultFontManager(FontManager* manager);
  FontManager* getDefaultFontManager() const { return fManager; }

  // The typefaces of the families that are installed, in the families' order.
  std::vector<std::shared_ptr<Typeface>> findTypefaces(const std::vector<std::string>& families, FontStyle style);
  // A typeface that has the character, preferring the family, style and
  // locale; nullptr when no installed font has it.
  std::shared_ptr<Typeface> defaultFallback(char32_t unicode, const std::string& family, FontStyle style,
                                            const std::string& locale);
  // The typeface for text whose families match nothing.
  std::shared_ptr<Typeface> defaultTypeface();

private:
  FontManager& manager() const { return fManager ? *fManager : FontManager::instance(); }

  FontManager* fManager = nullptr;
  std::mutex fMutex;
  std::map<std::tuple<std::vector<std::string>, FontStyle>, std::vector<std::shared_ptr<Typeface>>> fTypefaces;
  std::map<std::tuple<char32_t, std::string, FontStyle, std::string>, std::shared_ptr<Typeface>> fFallbacks;
};

}  // namespace gfx::para

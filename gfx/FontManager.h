#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "gfx/FontStyle.h"
#include "gfx/Typeface.h"

namespace gfx {

// One installed face of a family.
struct FontStyleEntry {
  FontStyle style;
  std::string path;
  int index = 0;
};

// Picks, from the faces of one family, the one closest to a wanted style:
// width first, then slant, then weight (the CSS font matching order).
int closestStyle(const std::vector<FontStyle>& styles, FontStyle wanted);

// Installed fonts through fontconfig. Thread-safe; results are cached,
// failures included.
class FontManager {
public:
  static FontManager& instance();

  // The installed face of a family closest to the style, or nullptr when
  // neither the family nor any of its stand-ins is installed. Families
  // fontconfig aliases (e.g. "Times New Roman" -> Tinos) count as installed,
  // as do the stand-ins of standardFamilyAliases.
  std::shared_ptr<Typeface> matchFamilyStyle(const std::string& family, FontStyle style);
  // The typeface used when none is given (fontconfig's sans-serif).
  std::shared_ptr<Typeface> defaultTypeface();
  // A typeface that has the character, preferring the family, the style and
  // the languages (BCP 47 tags); nullptr when no installed font has it.
  std::shared_ptr<Typeface> fallbackForCharacter(const std::string& family, FontStyle style,
                                                 const std::vector<std::string>& languages, char32_t c);
  // The faces of a family (after aliases), in no particular order.
  std::vector<FontStyleEntry> familyStyles(const std::string& family);
  // Every installed family name, sorted.
  std::vector<std::string> familyNames();

  // Stand-ins for families found on other systems, tried after the family itself.
  static const std::vector<std::string>& standardFamilyAliases(const std::string& family);

private:
  FontManager();
  std::shared_ptr<Typeface> matchLocked(const std::string& family, FontStyle style, bool mustMatchFamily);

  std::mutex mutex_;
  std::map<std::tuple<std::string, FontStyle>, std::shared_ptr<Typeface>> matches_;
  std::map<std::tuple<char32_t, std::string, FontStyle, std::string>, std::shared_ptr<Typeface>> fallbacks_;
  // Fallback faces found so far per request (family, style, languages), tried
  // before asking fontconfig again.
  std::map<std::tuple<std::string, FontStyle, std::string>, std::vector<std::shared_ptr<Typeface>>> recentFallbacks_;
  std::shared_ptr<Typeface> default_;
  bool defaultLooked_ = false;
};

}  // namespace gfx

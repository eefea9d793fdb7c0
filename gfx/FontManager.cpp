/*
 * Finds installed font faces through fontconfig and turns them into typefaces. A request becomes a
 * pattern with family and style, fontconfig substitutes and matches, and the resulting file path
 * and face index go to typefaceAt, which may choose a synthetic bold or slant. Results by family
 * and by character are kept in maps, null ones included, guarded by one mutex. That mutex is not
 * recursive, so methods holding it call matchLocked rather than each other.
 */
#include "gfx/FontManager.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include <fontconfig/fontconfig.h>

namespace gfx {

namespace {

std::string lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which UTF-8
  // bytes above 127 would give where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

const FcChar8* fc(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

int fcWidth(int cssWidth) {
  static const int widths[] = {FC_WIDTH_ULTRACONDENSED, FC_WIDTH_EXTRACONDENSED, FC_WIDTH_CONDENSED,
                               FC_WIDTH_SEMICONDENSED,  FC_WIDTH_NORMAL,         FC_WIDTH_SEMIEXPANDED,
                               FC_WIDTH_EXPANDED,       FC_WIDTH_EXTRAEXPANDED,  FC_WIDTH_ULTRAEXPANDED};
  return widths[std::clamp(cssWidth, 1, 9) - 1];
}

// Takes the first step that is not narrower than the value, so 87 gives 4, 90 gives 5, and
// anything above 200 gives 9.
int cssWidth(int fcw) {
  static const int widths[] = {50, 63, 75, 87, 100, 113, 125, 150, 200};
  for (int i = 0; i < 9; ++i)
    if (fcw <= widths[i])
      return i + 1;
  return 9;
}

void addStyle(FcPattern* p, FontStyle s) {
  // Fontconfig has its own weight scale, where CSS 700 becomes 200, hence the conversion here and
  // the reverse one in styleOf.
  FcPatternAddInteger(p, FC_WEIGHT, FcWeightFromOpenType(std::clamp(s.weight, 1, 1000)));
  FcPatternAddInteger(p, FC_SLANT,
                      s.slant == Slant::Italic    ? FC_SLANT_ITALIC
                      : s.slant == Slant::Oblique ? FC_SLANT_OBLIQUE
                                                  : FC_SLANT_ROMAN);
  FcPatternAddInteger(p, FC_WIDTH, fcWidth(s.width));
}

// A property that is absent or not a plain number leaves the FontStyle default in place: weight
// 400, width 5, upright.
FontStyle styleOf(FcPattern* p) {
  FontStyle s;
  int v;
  if (FcPatternGetInteger(p, FC_WEIGHT, 0, &v) == FcResultMatch)
    s.weight = FcWeightToOpenType(v);
  if (FcPatternGetInteger(p, FC_SLANT, 0, &v) == FcResultMatch)
    s.slant = v == FC_SLANT_ITALIC ? Slant::Italic : v == FC_SLANT_OBLIQUE ? Slant::Oblique : Slant::Upright;
  if (FcPatternGetInteger(p, FC_WIDTH, 0, &v) == FcResultMatch)
    s.width = cssWidth(v);
  return s;
}

// The typeface of a face; with a wanted style, bold and italic that the face
// lacks are drawn synthetically.
std::shared_ptr<Typeface> typefaceAt(const std::string& path, int index, const FontStyle* wanted) {
  auto tf = Typeface::makeFromFile(path, index);
  if (tf == nullptr || wanted == nullptr)
    return tf;
  // Judged on the face itself: fontconfig's own synthetic rules already
  // rewrite the style of a match.
  const FontStyle got = tf->style();
  // Wanting 700 from a 400 face gives synthetic bold, but a 600 face is used as it is, and a
  // wanted weight below 600 never triggers it.
  const bool bold = wanted->weight >= 600 && got.weight <= 500;
  const bool oblique = wanted->slant != Slant::Upright && got.slant == Slant::Upright;
  return bold || oblique ? Typeface::makeSynthetic(path, index, bold, oblique) : tf;
}

std::shared_ptr<Typeface> typefaceOf(FcPattern* font, const FontStyle* wanted = nullptr) {
  FcChar8* file = nullptr;
  // The string belongs to the pattern, so the pattern must outlive the typefaceAt call below.
  if (font == nullptr || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
    return nullptr;
  int index = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  return typefaceAt(reinterpret_cast<const char*>(file), index, wanted);
}

std::vector<FontStyleEntry> listFamily(const std::string& fam) {
  std::vector<FontStyleEntry> out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, fc(fam));
  FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
  if (FcFontSet* set = FcFontList(nullptr, pat, os)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
        continue;
      int index = 0;
      FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
      // The entry copies the path into its own string, which lets it survive the destruction of
      // the set.
      out.push_back({styleOf(set->fonts[i]), reinterpret_cast<const char*>(file), index});
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return out;
}

}  // namespace

// Gives each style one number and returns the index of the smallest, the earliest on a tie, or -1
// for an empty list.
int closestStyle(const std::vector<FontStyle>& styles, FontStyle wanted) {
  // Lower score is better; each rule dominates the ones after it.
  auto score = [&](FontStyle s) -> long {
    // For normal or narrower requests the narrower side wins: with 5 wanted, width 3 scores 2 and
    // width 6 scores 11. The offset of 10 exceeds any distance on the preferred side, as widths
    // run from 1 to 9.
    long widthScore;
    if (wanted.width <= 5)
      widthScore = s.width <= wanted.width ? wanted.width - s.width : 10 + s.width - wanted.width;
    else
      widthScore = s.width >= wanted.width ? s.width - wanted.width : 10 + wanted.width - s.width;
    static const int order[3][3] = {
        // preference of Upright, Italic, Oblique for each wanted slant
        {0, 2, 1},  // upright: upright, oblique, italic
        {2, 0, 1},  // italic: italic, oblique, upright
        {2, 1, 0},  // oblique: oblique, italic, upright
    };
    const long slantScore = order[static_cast<int>(wanted.slant)][static_cast<int>(s.slant)];
    // With 400 wanted, a 500 face scores 100, a 300 face 1100 and a 700 face 2300, so they are
    // preferred in that order.
    long weightScore;
    const int w = wanted.weight, sw = s.weight;
    if (w >= 400 && w <= 500) {
      // Between 400 and 500: heavier up to 500 first, then lighter, then heavier.
      if (sw >= w && sw <= 500)
        weightScore = sw - w;
      else if (sw < w)
        weightScore = 1000 + (w - sw);
      else
        weightScore = 2000 + (sw - w);
    } else if (w < 400) {
      weightScore = sw <= w ? w - sw : 1000 + (sw - w);
    } else {
      weightScore = sw >= w ? sw - w : 1000 + (w - sw);
    }
    // The factors keep the rules apart: weight scores stay below 10000 for weights up to 1000, and
    // slant adds at most 20000, far below one width step.
    return widthScore * 100000000L + slantScore * 10000L + weightScore;
  };
  int best = -1;
  long bestScore = 0;
  for (size_t i = 0; i < styles.size(); ++i) {
    const long sc = score(styles[i]);
    if (best < 0 || sc < bestScore)
      best = static_cast<int>(i), bestScore = sc;
  }
  return best;
}

FontManager& FontManager::instance() {
  static auto* m = new FontManager;  // lives until exit, like the typefaces it hands out
  return *m;
}

// Loads the default configuration, which the nullptr config arguments in the calls here refer to.
FontManager::FontManager() { FcInit(); }

// The caller must hold mutex_. With mustMatchFamily a substitute from an unrelated family is
// refused and null is returned; without it, whatever fontconfig picks is taken.
std::shared_ptr<Typeface> FontManager::matchLocked(const std::string& family, FontStyle style, bool mustMatchFamily) {
  // The prefix keeps loose and strict results for the same family apart, since a strict lookup may
  // be null where a loose one succeeds.
  const auto key = std::make_tuple(mustMatchFamily ? family : "\x01" + family, style);
  if (auto it = matches_.find(key); it != matches_.end())
    return it->second;

  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, fc(family));
  for (const auto& alias : standardFamilyAliases(family))
    FcPatternAddString(pat, FC_FAMILY, fc(alias));
  addStyle(pat, style);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* font = FcFontMatch(nullptr, pat, &result);
  std::shared_ptr<Typeface> tf;
  if (font != nullptr) {
    bool accepted = !mustMatchFamily;
    if (!accepted) {
      // fontconfig always finds something; only the requested family and the
      // ones bound strongly to it (metric aliases, our stand-ins) count.
      std::set<std::string> strong;
      FcValue v;
      FcValueBinding binding;
      for (int i = 0; FcPatternGetWithBinding(pat, FC_FAMILY, i, &v, &binding) == FcResultMatch; ++i) {
        if (binding == FcValueBindingStrong && v.type == FcTypeString)
          strong.insert(lower(reinterpret_cast<const char*>(v.u.s)));
      }
      FcChar8* name = nullptr;
      // A font may carry several family names, and one match among them is enough.
      for (int i = 0; !accepted && FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        accepted = strong.count(lower(reinterpret_cast<const char*>(name))) > 0;
    }
    if (accepted && mustMatchFamily) {
      // Within the family found, the face closest to the style by the CSS rules.
      FcChar8* name = nullptr;
      std::vector<FontStyleEntry> faces;
      if (FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch)
        faces = listFamily(reinterpret_cast<const char*>(name));
      std::vector<FontStyle> styles;
      for (const auto& f : faces)
        styles.push_back(f.style);
      const int best = closestStyle(styles, style);
      // When the family listing is empty, best is -1 and fontconfig's own match is used instead.
      tf = best >= 0 ? typefaceAt(faces[best].path, faces[best].index, &style) : typefaceOf(font, &style);
    } else if (accepted) {
      tf = typefaceOf(font, &style);
    }
    FcPatternDestroy(font);
  }
  FcPatternDestroy(pat);
  matches_.emplace(key, tf);
  return tf;
}

std::shared_ptr<Typeface> FontManager::matchFamilyStyle(const std::string& family, FontStyle style) {
  std::lock_guard lock(mutex_);
  return matchLocked(family, style, true);
}

std::shared_ptr<Typeface> FontManager::defaultTypeface() {
  std::lock_guard lock(mutex_);
  // The flag, not the pointer, records that the search was done, so a failed search is not
  // repeated.
  if (!defaultLooked_) {
    default_ = matchLocked("sans-serif", FontStyle{}, false);
    defaultLooked_ = true;
  }
  return default_;
}

std::shared_ptr<Typeface> FontManager::fallbackForCharacter(const std::string& family, FontStyle style,
                                                            const std::vector<std::string>& languages, char32_t c) {
  std::string langKey;
  for (const auto& l : languages)
    langKey += l + ",";
  std::lock_guard lock(mutex_);
  const auto key = std::make_tuple(c, family, style, langKey);
  if (auto it = fallbacks_.find(key); it != fallbacks_.end())
    return it->second;
  // Characters of one script tend to share a font, so faces that served this request before are
  // tried first. The reference stays valid because nothing else is inserted into this map before
  // the function ends.
  auto& recent = recentFallbacks_[std::make_tuple(family, style, langKey)];
  for (const auto& tf : recent) {
    if (tf->glyphForChar(c) != 0) {
      fallbacks_.emplace(key, tf);
      return tf;
    }
  }

  FcPattern* pat = FcPatternCreate();
  if (!family.empty())
    FcPatternAddString(pat, FC_FAMILY, fc(family));
  addStyle(pat, style);
  FcCharSet* cs = FcCharSetCreate();
  FcCharSetAddChar(cs, c);
  FcPatternAddCharSet(pat, FC_CHARSET, cs);
  // The pattern keeps its own reference to the set, so the local one can be released.
  FcCharSetDestroy(cs);
  for (const auto& l : languages) {
    if (!l.empty())
      FcPatternAddString(pat, FC_LANG, fc(l));
  }
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  std::shared_ptr<Typeface> tf;
  if (FcFontSet* set = FcFontSort(nullptr, pat, FcTrue, nullptr, &result)) {
    // The set is sorted by closeness to the pattern, so the first face that passes is the best
    // one. The charset check avoids opening files that lack the character, and the glyph check
    // then confirms that the loaded typeface really maps it.
    for (int i = 0; i < set->nfont && !tf; ++i) {
      FcCharSet* fontChars = nullptr;
      if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &fontChars) == FcResultMatch &&
          FcCharSetHasChar(fontChars, c)) {
        tf = typefaceOf(set->fonts[i], &style);
        if (tf && tf->glyphForChar(c) == 0)
          tf = nullptr;
      }
    }
    FcFontSetDestroy(set);
  }
  FcPatternDestroy(pat);
  // Null is stored as well, so a character no font has costs one search per request key. Only real
  // typefaces enter the recent list, which stops growing at eight.
  fallbacks_.emplace(key, tf);
  if (tf && recent.size() < 8)
    recent.push_back(tf);
  return tf;
}

std::vector<FontStyleEntry> FontManager::familyStyles(const std::string& family) {
  std::lock_guard lock(mutex_);
  auto out = listFamily(family);
  // A name with no faces of its own is resolved through matching: Arial may lead to Arimo, whose
  // faces are then listed.
  if (out.empty()) {
    if (auto tf = matchLocked(family, FontStyle{}, true))
      out = listFamily(tf->familyName());
  }
  return out;
}

std::vector<std::string> FontManager::familyNames() {
  std::lock_guard lock(mutex_);
  // The set removes the duplicates that come from families with several faces, and gives the
  // sorted order.
  std::set<std::string> names;
  FcPattern* pat = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  if (FcFontSet* set = FcFontList(nullptr, pat, os)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* name = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
        names.insert(reinterpret_cast<const char*>(name));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return {names.begin(), names.end()};
}

}  // namespace gfx

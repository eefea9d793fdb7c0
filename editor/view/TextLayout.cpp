// Laying out a Text: fonts per character (function names upright, then the
// font of the character's class, then a fallback face), colours, sizes, and
// the attributed string that shapes the line.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "editor/view/AttributeString.h"
#include "editor/view/CharacterClass.h"
#include "editor/view/EditorFontSet.h"
#include "editor/view/MathSpacing.h"
#include "editor/view/OwnFontScan.h"
#include "editor/view/Text.h"
#include "editor/view/TextFontPass.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Font.h"
#include "gfx/FontManager.h"

namespace {

// A font kept for the life of the process, as a font reference.
FontRef keepFont(const gfx::Font& font) { return std::make_shared<gfx::Font>(font); }

// A font that draws a character missing from the class font, or the class
// font itself when no installed face has it. Answers are kept per process.
FontRef fallbackFont(const FontRef& classFont, char32_t c, const std::vector<std::string>& locales) {
  // Style and family for the cache key come from the typeface, so without one there is nothing to
  // search by.
  if (!classFont || !classFont->typeface())
    return classFont;
  static std::mutex mutex;
  static std::map<std::tuple<gfx::FontStyle, std::string, char32_t>, FontRef> cache;
  const auto& tf = classFont->typeface();
  auto key = std::make_tuple(tf->style(), tf->familyName(), c);
  // Held through the search as well as the lookup, because the map is shared by the whole process.
  std::lock_guard lock(mutex);
  auto it = cache.find(key);
  if (it != cache.end())
    return it->second ? it->second : classFont;
  FontRef found{};
  if (auto face = gfx::FontManager::instance().fallbackForCharacter(tf->familyName(), tf->style(), locales, c)) {
    // Only the typeface is replaced; the copy keeps the other settings of the class font.
    gfx::Font copy = *classFont;
    copy.setTypeface(face);
    found = keepFont(copy);
  }
  // A failed search is stored too, as null, so the next request for this character gets the class
  // font without asking the font manager again.
  cache.emplace(key, found);
  return found ? found : classFont;
}

// The first scene to get here settles the list for the whole process; later scenes are not asked.
// The fallback cache relies on this, since its key has no locales.
const std::vector<std::string>& processLocales(TypesetScene& scene) {
  static std::once_flag once;
  static std::vector<std::string> locales;
  std::call_once(once, [&] { locales = scene.locales(); });
  return locales;
}

// Keeps the attributes and marks of the source and replaces only text and font. A null font also
// clears hasFont, so the two agree.
Fragment withFont(const Fragment& from, const std::u16string& text, const FontRef& font) {
  Fragment f{GraphemeString(text), from.attribute, from.embellishments, false};
  f.attribute.font = font;
  f.attribute.hasFont = static_cast<bool>(font);
  return f;
}

}  // namespace

void appendMerged(std::vector<Fragment>& list, Fragment f) {
  if (f.text.count() == 0)
    return;
  if (!list.empty()) {
    auto& last = list.back();
    if (last.embellishments.empty() && f.embellishments.empty() && last.attribute == f.attribute) {
      // Text is added at the end of the last fragment, so characters keep their order.
      last.text.insert(last.text.count(), f.text.tail(0));
      return;
    }
  }
  list.push_back(std::move(f));
}

// A fragment that names a font passes through untouched. Otherwise the walk goes cluster by
// cluster, and neighbours that end up with the same font are joined again by appendMerged.
void appendWithFonts(TypesetScene& scene, const Fragment& f, std::vector<Fragment>& a) {
  const EditorFontSet& fonts = scene.editorFontSet();
  const int longest = fonts.longestFunctionNameLength();
  const int n = static_cast<int>(f.text.count());
  if (n == 0)
    return;
  if (f.attribute.hasFont) {
    appendMerged(a, f);
    return;
  }
  int i = 0;
  while (i < n) {
    // Names are tried before single characters, so that a name gets one upright font instead of
    // the class font of each letter. If 3 is returned at i = 1, clusters 1 to 3 go in together and
    // the walk goes on at 4.
    const int matched = functionNameLengthAt(
        f.text, i, longest, [&](const std::u16string& name) { return fonts.isFunctionName(name); },
        fonts.functionNameTrie().get());
    if (matched > 0) {
      appendMerged(a, withFont(f, f.text.substring(i, matched), fonts.fontForClass(0)));
      i += matched;
      continue;
    }
    std::u16string ch = f.text.cluster(i);
    char16_t first = ch.empty() ? u'\0' : ch[0];
    unsigned cls = ownFontClass(ch);
    FontRef font = fonts.fontForClass(cls);
    char32_t cp = first;
    // A surrogate pair is joined into one code point for the glyph lookup: D835 DC65 gives 0x10000
    // + 0xD400 + 0x65 = 0x1D465. For a longer cluster only the first code point decides the font.
    if (ch.size() >= 2 && first >= 0xD800 && first < 0xDC00 && ch[1] >= 0xDC00 && ch[1] < 0xE000)
      cp = 0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t(ch[1]) - 0xDC00);
    // Glyph 0 means that the font lacks the character.
    if (font && font->unicharToGlyph(cp) == 0)
      font = fallbackFont(font, cp, processLocales(scene));
    appendMerged(a, withFont(f, ch, font));
    i += 1;
  }
}

// The font has to be cleared first, or appendWithFonts would hand the fragment back unchanged.
// Each piece's font is then repeated once per cluster, so that entry i belongs to cluster i of f.
std::vector<FontRef> ownFontsOf(TypesetScene& scene, const Fragment& f) {
  Fragment bare{f.text, f.attribute, {}, false};
  bare.attribute.font.reset();
  bare.attribute.hasFont = false;
  std::vector<Fragment> laidOut;
  appendWithFonts(scene, bare, laidOut);
  std::vector<FontRef> fonts;
  for (const auto& piece : laidOut)
    fonts.insert(fonts.end(), piece.text.count(), piece.attribute.font);
  return fonts;
}

// Gives one entry per stored fragment, in order; the entry stays empty for a fragment that names
// no font. Marks taken before the editor's fonts change can be handed to followOwnFonts
// afterwards, which looks the fonts up again.
std::vector<std::vector<bool>> Text::charactersInOwnFonts() {
  std::vector<std::vector<bool>> marked;
  auto s = scene();
  if (!s)
    return marked;
  marked.reserve(fragments.size());
  for (const auto& f : fragments) {
    std::vector<bool> own;
    if (f.attribute.hasFont) {
      const auto fonts = ownFontsOf(*s, f);
      if (fonts.size() == f.text.count())
        for (const auto& font : fonts)
          own.push_back(fontsEqual(font, f.attribute.font));
    }
    marked.push_back(std::move(own));
  }
  return marked;
}

// The marks must describe the fragments as they stand now. A different number of fragments stops
// the whole call, and a different number of clusters skips that fragment.
void Text::followOwnFonts(const std::vector<std::vector<bool>>& marked) {
  auto s = scene();
  if (!s || marked.size() != fragments.size())
    return;
  auto mark = marked.begin();
  for (auto f = fragments.begin(); f != fragments.end(); ++mark) {
    const std::vector<bool>& own = *mark;
    // With nothing marked the font lookup is saved: the empty list fails the length test below,
    // and a fragment with characters is left as it is.
    const auto fonts =
        std::find(own.begin(), own.end(), true) == own.end() ? std::vector<FontRef>{} : ownFontsOf(*s, *f);
    if (fonts.size() != own.size() || own.size() != f->text.count()) {
      ++f;
      continue;
    }
    // The fragment in pieces of one font each: the marked characters in
    // the editor's fonts as they are now, the others in the font they had.
    std::vector<Fragment> pieces;
    for (size_t i = 0; i < own.size(); ++i) {
      const FontRef& font = own[i] ? fonts[i] : f->attribute.font;
      if (!pieces.empty() && fontsEqual(pieces.back().attribute.font, font)) {
        pieces.back().text.insert(pieces.back().text.count(), f->text.cluster(i));
        continue;
      }
      pieces.push_back(withFont(*f, f->text.cluster(i), font));
    }
    // Inserting into the list leaves f valid and puts the pieces before it in order. The erase
    // then returns the next fragment, so f is not advanced again.
    for (auto& piece : pieces)
      fragments.insert(f, std::move(piece));
    f = fragments.erase(f);
  }
}

// Flattens the marks per fragment into one entry per character from start up to, but not
// including, end. Characters of a fragment that names no font count as false.
std::vector<bool> Text::charactersInOwnFonts(int start, int end) {
  const auto marked = charactersInOwnFonts();
  std::vector<bool> range;
  if (marked.size() != fragments.size())
    return range;
  auto own = marked.begin();
  int at = 0;
  for (const auto& f : fragments) {
    const size_t n = f.text.count();
    for (size_t i = 0; i < n; ++i, ++at)
      if (at >= start && at < end)
        range.push_back(own->size() == n && (*own)[i]);
    ++own;
  }
  return range;
}

// Entry k of marked stands for character start + k, so with start 5 entry 2 is character 7.
// Returns whether any fragment was changed.
bool Text::followOwnFonts(int start, const std::vector<bool>& marked) {
  // Only the marked characters not in the editor's fonts already: a run
  // whose fonts are current is left alone.
  if (std::find(marked.begin(), marked.end(), true) == marked.end())
    return false;
  const auto ownNow = charactersInOwnFonts();
  if (ownNow.size() != fragments.size())
    return false;
  std::vector<std::vector<bool>> follow;
  follow.reserve(fragments.size());
  bool changes = false;
  auto own = ownNow.begin();
  int at = 0;
  for (const auto& f : fragments) {
    const size_t n = f.text.count();
    std::vector<bool> piece(n, false);
    bool any = false;
    for (size_t i = 0; i < n; ++i, ++at) {
      const bool mark = at >= start && size_t(at - start) < marked.size() && marked[size_t(at - start)];
      // Characters without a named font need nothing here, since reshape looks their fonts up each
      // time.
      if (mark && f.attribute.hasFont && !(own->size() == n && (*own)[i]))
        piece[i] = any = true;
    }
    // An empty entry makes the other overload pass over a fragment that has characters.
    follow.push_back(any ? std::move(piece) : std::vector<bool>{});
    changes = changes || any;
    ++own;
  }
  if (changes)
    followOwnFonts(follow);
  return changes;
}

std::vector<Fragment> withColorsAndSizes(std::vector<Fragment> a, const TextColor& color,
                                         const std::shared_ptr<SizeInfo>& size) {
  std::vector<Fragment> c;
  for (auto& f : a) {
    if (!f.attribute.hasColor)
      f.attribute.setColor(color);
    if (!f.attribute.size)
      f.attribute.setSizeInfo(size ? *size : SizeInfo{});
    // Merging comes after the defaults are filled in, because fragments that differed only in a
    // missing colour or size may now be equal.
    appendMerged(c, f);
  }
  return c;
}

// Rebuilds the layout and the measures from the stored fragments, which stay unchanged; the
// resolved fonts, colours and sizes live only in the layout. Without a scene the previous layout
// and measures remain.
void Text::reshape() {
  auto s = scene();
  if (!s)
    return;
  const EditorFontSet& fonts = s->editorFontSet();
  if (reshapeInPieces(*s)) {
    layout->setRunEdges(runEdgesOf(*this));
    width = layout->width();
    ascent = layout->ascent();
    descent = layout->descent();
    return;
  }

  // Step 1: fonts.
  std::vector<Fragment> a;
  for (const auto& f : fragments)
    appendWithFonts(*s, f, a);

  // Step 2: colours; step 3: sizes.
  std::vector<Fragment> c = withColorsAndSizes(std::move(a), color(), attribute.size);

  // Step 4: the layout.
  auto built = std::make_unique<AttributeString>(s->textRenderMode);
  appendWithRooms(*built, c, operatorRooms(*this, *s));
  built->setRunEdges(runEdgesOf(*this));
  built->build(*s);
  layout = std::move(built);
  if (layout->fragments().empty()) {
    width = 0;
    ascent = descent = 0;
    // An empty line has no glyphs to measure, so its height comes from the class 1 font at the
    // run's size. Metrics give the ascent as negative, hence the sign change: -9 becomes 9.
    // Without a size or that font, the height stays 0.
    FontRef italic = fonts.fontForClass(1);
    if (attribute.size && italic) {
      gfx::Font font = *italic;
      font.setSize(static_cast<float>(s->typography.pointSize(*attribute.size)));
      auto m = font.metrics();
      ascent = -m.ascent;
      descent = m.descent;
    }
  } else {
    width = layout->width();
    ascent = layout->ascent();
    descent = layout->descent();
  }
}

// Turns a scene x into a caret without selection. If the layout is not built, or the hit is
// neither found nor at the start, position stays as makeTextCursor set it.
TextCursor Text::cursorAtX(double sceneX) {
  TextCursor cursor = makeTextCursor(shared_from_this());
  if (layout->isBuilt()) {
    auto [ox, oy] = origin();
    (void)oy;
    float px = static_cast<float>(sceneX - ox - layout->leftShift());
    const AttributeString::Hit hit = layout->hitTest(px);
    if (hit.found) {
      cursor.position = hit.cluster;
      // A unit inside a cluster (the italic-correction room after an italic
      // letter belongs to that letter) is no caret place: take the nearer
      // edge of the cluster, so that a click lands where xAfter draws.
      if (!hit.atClusterStart) {
        const int c = static_cast<int>(hit.cluster);
        const double localX = sceneX - ox;
        // With edges at 10 and 18, an x of 15 goes to the right edge; an exact tie stays on the
        // left. Here x counts from the Text's origin, as in xAfter, so leftShift is not taken off
        // as it is for px.
        if (std::abs(localX - xAfter(0, c + 1)) < std::abs(localX - xAfter(0, c)))
          cursor.position = static_cast<uint32_t>(c + 1);
      }
    } else if (hit.atStart) {
      cursor.position = 0;
    }
  }
  // position was set directly, so the anchor has to follow or the result would carry a selection.
  cursor.clearSelection();
  return cursor;
}

/*
 * Turns a line of UTF-8 into positioned glyphs. The text becomes UTF-16 with a map back to byte
 * offsets, ICU cuts it into directional runs in visual order, and the itemizer cuts each of those
 * wherever script or typeface changes. Each segment then goes through shapeRun, which starts at x
 * = 0, and is moved to the running pen position before it joins the result. The same shapeRun can
 * be called directly when the caller has already chosen the font and direction.
 */
#include "gfx/Shaper.h"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "gfx/FontManager.h"

namespace gfx {

namespace {

// The text as UTF-16 for ICU and HarfBuzz, with each unit's UTF-8 offset.
struct Utf16Text {
  // The three vectors grow together, one entry per unit, so one index serves them all.
  std::u16string units;
  std::vector<size_t> utf8Offset;  // per unit, plus one past the end
  std::vector<char32_t> cps;       // per unit: the code point starting there, 0 for a trail unit
};

Utf16Text toUtf16(std::string_view utf8) {
  Utf16Text t;
  std::vector<size_t> offsets;
  const std::u32string cps = decodeUtf8(utf8, &offsets);
  for (size_t k = 0; k < cps.size(); ++k) {
    const char32_t cp = cps[k];
    if (cp > 0xFFFF) {
      // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give 0xD83D and its low ten bits 0x200
      // give 0xDE00. Both units get the same byte offset.
      t.units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      t.units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      t.utf8Offset.push_back(offsets[k]), t.utf8Offset.push_back(offsets[k]);
      t.cps.push_back(cp), t.cps.push_back(0);
    } else {
      t.units.push_back(static_cast<char16_t>(cp));
      t.utf8Offset.push_back(offsets[k]);
      t.cps.push_back(cp);
    }
  }
  // Lets a segment that ends with the text look up its end offset like any other.
  t.utf8Offset.push_back(utf8.size());
  return t;
}

struct Segment {
  size_t begin;  // UTF-16 units
  size_t end;
  UScriptCode script;
  std::shared_ptr<Typeface> typeface;
};

// Chooses a typeface per character and groups characters into segments. It keeps references to the
// options and languages, so both must outlive it.
class Itemizer {
public:
  Itemizer(const Font& font, const Shaper::Options& options, const std::vector<std::string>& languages)
      : main_(font.typefaceOrDefault()), options_(options), languages_(languages) {}

  std::shared_ptr<Typeface> typefaceFor(char32_t c, const std::shared_ptr<Typeface>& previous) {
    if (!main_ || !options_.fontFallback)
      return main_;
    // A mark shaped in another font than its base could not combine with it.
    if (Shaper::takesNeighbourFont(c) && previous)
      return previous;
    if (main_->glyphForChar(c) != 0 || u_isUWhiteSpace(static_cast<UChar32>(c)))
      return main_;
    // Staying in the current fallback font keeps runs long and saves a lookup.
    if (previous && previous != main_ && previous->glyphForChar(c) != 0)
      return previous;
    // Each character is looked up at most once per itemizer. A failed search stores the main
    // typeface, so the failure is remembered too.
    auto [it, fresh] = cache_.try_emplace(c);
    if (fresh) {
      it->second = FontManager::instance().fallbackForCharacter(main_->familyName(), main_->style(), languages_, c);
      if (!it->second)
        it->second = main_;
    }
    return it->second;
  }

  // Splits [begin, end) into runs of one script and one typeface.
  std::vector<Segment> split(const Utf16Text& t, size_t begin, size_t end) {
    std::vector<Segment> out;
    std::shared_ptr<Typeface> previous;
    UScriptCode lastScript = USCRIPT_COMMON;
    for (size_t i = begin; i < end; ++i) {
      const char32_t c = t.cps[i];
      if (c == 0 && i > begin)
        continue;  // trail unit of a pair
      UErrorCode err = U_ZERO_ERROR;
      UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &err);
      // Punctuation, spaces and digits have no script of their own and take that of the text
      // before them, so they do not break a run.
      if (U_FAILURE(err) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED)
        script = lastScript;
      auto tf = typefaceFor(c, previous);
      // A segment that opens with such neutral characters stays open to any script and adopts the
      // first real one. In "1а" the digit starts a Common segment, which turns Cyrillic at the
      // letter if the typeface matches.
      const bool sameScript = out.empty() || script == out.back().script || out.back().script == USCRIPT_COMMON;
      if (!out.empty() && tf == out.back().typeface && sameScript) {
        out.back().end = i + (c > 0xFFFF ? 2 : 1);
        if (out.back().script == USCRIPT_COMMON)
          out.back().script = script;
      } else {
        out.push_back({i, i + (c > 0xFFFF ? 2 : 1), script, tf});
      }
      previous = tf;
      lastScript = script;
    }
    return out;
  }

private:
  std::shared_ptr<Typeface> main_;
  const Shaper::Options& options_;
  const std::vector<std::string>& languages_;
  std::unordered_map<char32_t, std::shared_ptr<Typeface>> cache_;
};

// Segments must arrive in visual order, because each is placed where the previous one ended. After
// an advance of 30, the next segment's glyphs are shifted right by 30 and penX moves on by its own
// advance.
void shapeSegment(const Utf16Text& t, const Segment& seg, bool rtl, const Font& baseFont, const std::string& lang,
                  float& penX, ShapedText& out) {
  ShapedRun run;
  run.font = baseFont;
  run.font.setTypeface(seg.typeface);
  run.rightToLeft = rtl;
  run.utf8Begin = t.utf8Offset[seg.begin];
  run.utf8End = t.utf8Offset[seg.end];
  Shaper::RunGlyphs shaped =
      Shaper::shapeRun(t.units, seg.begin, seg.end, run.font, rtl, uscript_getShortName(seg.script), lang);
  run.glyphs = std::move(shaped.glyphs);
  run.positions = std::move(shaped.positions);
  for (auto& p : run.positions)
    p.x += penX;
  run.advance = shaped.advance;
  penX += shaped.advance;
  out.runs.push_back(std::move(run));
}

}  // namespace

bool Shaper::takesNeighbourFont(char32_t c) {
  if (c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF))
    return true;
  // Spacing combining marks are not in this list, so they choose a font as letters do.
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_CONTROL_CHAR ||
         type == U_FORMAT_CHAR;
}

Shaper::RunGlyphs Shaper::shapeRun(std::u16string_view text, size_t begin, size_t end, const Font& font,
                                   bool rightToLeft, const char* script, const std::string& language,
                                   const std::vector<Feature>& features) {
  RunGlyphs out;
  // An end past the text is clamped, and an empty range gives no glyphs and no advance.
  end = std::min(end, text.size());
  if (begin >= end)
    return out;
  const auto typeface = font.typefaceOrDefault();
  const Typeface* tf = typeface.get();
  const float size = font.size();
  // Converts font units to the font's size: 600 units at size 20 with 1000 units per em make 12.
  // scaleX stretches the horizontal direction alone.
  const float xScale = size * font.scaleX() / static_cast<float>(tf ? tf->unitsPerEm() : 1);
  const float yScale = size / static_cast<float>(tf ? tf->unitsPerEm() : 1);
  float x = 0;

  if (tf && tf->hbFont()) {
    // One buffer per thread, reset for each run: paragraphs shape many short runs.
    static thread_local std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(),
                                                                                           &hb_buffer_destroy);
    hb_buffer_t* buf = buffer.get();
    hb_buffer_clear_contents(buf);
    // Passing the whole text with a range, not a slice, numbers clusters from the start of the
    // text and lets an Arabic letter at the edge of the range take its joining form from its
    // neighbour.
    hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(begin), static_cast<int>(end - begin));
    hb_buffer_set_direction(buf, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (script != nullptr)
      hb_buffer_set_script(buf, hb_script_from_string(script, -1));
    hb_buffer_set_language(buf, hb_language_from_string(language.c_str(), -1));
    // Fills in just what is still unset, such as the script when the caller passed null; the
    // direction set above stays.
    hb_buffer_guess_segment_properties(buf);
    std::vector<hb_feature_t> hbFeatures;
    for (const auto& f : features) {
      // OpenType tags have exactly four characters; a feature with any other length is ignored.
      if (f.tag.size() == 4)
        hbFeatures.push_back({hb_tag_from_string(f.tag.data(), 4), f.value, HB_FEATURE_GLOBAL_START,
                              HB_FEATURE_GLOBAL_END});
    }
    hb_shape(tf->hbFont(), buf, hbFeatures.data(), static_cast<unsigned>(hbFeatures.size()));
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    out.glyphs.reserve(n);
    out.positions.reserve(n);
    out.advances.reserve(n);
    out.clusters.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
      // After shaping, the codepoint field holds a glyph index, not a character.
      out.glyphs.push_back(static_cast<uint16_t>(info[i].codepoint));
      // HarfBuzz offsets point up while y here points down, hence the minus sign. The offset moves
      // this glyph alone; the pen advances separately below.
      out.positions.push_back(
          {x + static_cast<float>(pos[i].x_offset) * xScale, -static_cast<float>(pos[i].y_offset) * yScale});
      const float advance = static_cast<float>(pos[i].x_advance) * xScale;
      out.advances.push_back(advance);
      out.clusters.push_back(info[i].cluster);
      x += advance;
    }
  } else {
    // Faces HarfBuzz cannot read (Type 1): one glyph per character.
    std::vector<std::pair<size_t, char32_t>> order;
    for (size_t i = begin; i < end; ++i) {
      char32_t c = text[i];
      // Joins a surrogate pair into one character, recorded at its lead unit, and i++ skips the
      // trail. An unpaired surrogate goes through as it is.
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < end && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        order.emplace_back(i++, c);
      } else {
        order.emplace_back(i, c);
      }
    }
    // HarfBuzz returns right-to-left glyphs in visual order by itself; this branch has to reverse
    // them. The recorded units keep the clusters correct.
    if (rightToLeft)
      std::reverse(order.begin(), order.end());
    for (const auto& [unit, c] : order) {
      const uint16_t g = font.unicharToGlyph(c);
      const float advance = font.glyphAdvance(g);
      out.glyphs.push_back(g);
      out.positions.push_back({x, 0});
      out.advances.push_back(advance);
      out.clusters.push_back(static_cast<uint32_t>(unit));
      x += advance;
    }
  }
  out.advance = x;
  return out;
}

std::string Shaper::defaultLanguage() {
  std::string tag(ULOC_FULLNAME_CAPACITY, '\0');
  UErrorCode err = U_ZERO_ERROR;
  const int32_t len = uloc_toLanguageTag(uloc_getDefault(), tag.data(), static_cast<int32_t>(tag.size()), false, &err);
  if (U_FAILURE(err) || len <= 0)
    return "en";
  // Cuts off the unused zero bytes of the buffer.
  tag.resize(static_cast<size_t>(len));
  return tag;
}

ShapedText Shaper::shape(std::string_view utf8, const Font& font) { return shape(utf8, font, Options{}); }

ShapedText Shaper::shape(std::string_view utf8, const Font& font, const Options& options) {
  ShapedText out;
  if (utf8.empty())
    return out;
  const Utf16Text t = toUtf16(utf8);
  if (t.units.empty())
    return out;
  // Read once, on the first call that gets here, so a later change of the process locale has no
  // effect on it.
  static const std::vector<std::string> localeLanguages{defaultLanguage()};
  const auto& languages = options.languages.empty() ? localeLanguages : options.languages;
  // The list is never empty here, since an empty option was replaced by the locale's single entry.
  const std::string& lang = languages.front();
  Itemizer itemizer(font, options, languages);

  float penX = 0;
  UErrorCode err = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(t.units.size()), 0, &err);
  if (bidi != nullptr && U_SUCCESS(err)) {
    // ICU keeps a pointer to the text instead of a copy, so t has to live until ubidi_close. The
    // mask reduces the level to 0 or 1.
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(t.units.data()), static_cast<int32_t>(t.units.size()),
                  static_cast<UBiDiLevel>(options.baseLevel & 1), nullptr, &err);
  }
  const int32_t runCount = (bidi != nullptr && U_SUCCESS(err)) ? ubidi_countRuns(bidi, &err) : -1;
  if (runCount < 0 || U_FAILURE(err)) {
    // Without bidi information the text is one left-to-right run.
    for (const auto& seg : itemizer.split(t, 0, t.units.size()))
      shapeSegment(t, seg, false, font, lang, penX, out);
  } else {
    for (int32_t r = 0; r < runCount; ++r) {
      int32_t start = 0, length = 0;
      const UBiDiDirection dir = ubidi_getVisualRun(bidi, r, &start, &length);
      const bool rtl = dir == UBIDI_RTL;
      auto segments = itemizer.split(t, static_cast<size_t>(start), static_cast<size_t>(start + length));
      // Runs come in visual order, but split returns segments in reading order. In a right-to-left
      // run the first segment read belongs at the right, so the last one is laid out first.
      if (rtl)
        std::reverse(segments.begin(), segments.end());
      for (const auto& seg : segments)
        shapeSegment(t, seg, rtl, font, lang, penX, out);
    }
  }
  if (bidi != nullptr)
    ubidi_close(bidi);
  out.width = penX;
  return out;
}

// Glyphs with empty bounds, such as spaces, do not widen the box, because join skips empty
// rectangles. Their advance still counts in width.
RectF ShapedText::inkBounds() const {
  RectF r;
  for (const auto& run : runs) {
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
      RectF b = run.font.glyphBounds(run.glyphs[i]);
      b.offset(run.positions[i].x, run.positions[i].y);
      r.join(b);
    }
  }
  return r;
}

// Run positions already include the pen offset within the line, so adding the origin is enough.
// Glyphs for which getPath returns false are left out.
void ShapedText::appendPath(Path& out, float x, float y) const {
  Path glyph;
  for (const auto& run : runs) {
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
      if (run.font.getPath(run.glyphs[i], glyph))
        out.addPath(glyph, x + run.positions[i].x, y + run.positions[i].y);
    }
  }
}

}  // namespace gfx

/*
 * Turns a paragraph's styled text into positioned runs and clusters on a single line. The entry
 * point is shape: it computes bidi levels, cuts the style blocks into pieces of one level, script
 * and typeface, puts the pieces in visual order and lays them out from left to right, with penX
 * carrying the position from one to the next. Text pieces and placeholders both append to the
 * paragraph's run and cluster lists, so indexes there follow visual order. Mapping text units to
 * clusters comes last because it needs the complete cluster list.
 */
#include "gfx/para/OneLineShaper.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>

#include "gfx/Shaper.h"
#include "gfx/para/ParagraphImpl.h"

namespace gfx::para {

namespace {

// Joins a valid surrogate pair and sets length to 2: D83D DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600. A lone surrogate is returned as it is with length 1, so a caller stepping by
// length always advances. The index must lie inside the text.
char32_t codePointAt(std::u16string_view text, size_t i, size_t& length) {
  const char16_t u = text[i];
  if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
    length = 2;
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  length = 1;
  return u;
}

// The process language is looked up once and serves styles that name no locale.
const std::string& localeOf(const TextStyle& style) {
  static const std::string process = Shaper::defaultLanguage();
  return style.getLocale().empty() ? process : style.getLocale();
}

// Used for text and placeholders alike, so both take their metrics from a font with the same
// settings.
Font runFont(std::shared_ptr<Typeface> typeface, float size) {
  Font font(std::move(typeface), size);
  font.setEdging(FontEdging::AntiAlias);
  font.setHinting(FontHinting::Slight);
  font.setSubpixel(true);
  return font;
}

}  // namespace

// Gives one level per UTF-16 unit; odd levels run right to left. If ICU fails at any step, all
// units keep the paragraph's base level.
std::vector<uint8_t> OneLineShaper::bidiLevels() const {
  const std::u16string_view text = fParagraph.text();
  const uint8_t base = fParagraph.paragraphStyle().getTextDirection() == TextDirection::kRtl ? 1 : 0;
  std::vector<uint8_t> levels(text.size(), base);
  UErrorCode err = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(text.size()), 0, &err);
  if (bidi == nullptr || U_FAILURE(err))
    return levels;
  // Passing 0 or 1 fixes the base direction from the paragraph style, whatever strong character
  // the text begins with.
  ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), base, nullptr,
                &err);
  if (U_SUCCESS(err)) {
    const UBiDiLevel* got = ubidi_getLevels(bidi, &err);
    // The array belongs to the bidi object, so it is copied before that is closed.
    if (U_SUCCESS(err) && got != nullptr)
      std::copy(got, got + text.size(), levels.begin());
  }
  ubidi_close(bidi);
  return levels;
}

// A typeface set on the style wins, then the first family that is installed, then the collection's
// default.
std::shared_ptr<Typeface> OneLineShaper::mainTypeface(const TextStyle& style) {
  if (style.getTypeface())
    return style.getTypeface();
  auto& fonts = *fParagraph.fontCollection();
  if (!style.getFontFamilies().empty()) {
    auto found = fonts.findTypefaces(style.getFontFamilies(), style.getFontStyle());
    if (!found.empty())
      return found.front();
  }
  return fonts.defaultTypeface();
}

// Splits one block of equal fonts where the bidi level, the script or the
// typeface (after fallback) changes.
void OneLineShaper::splitBlock(TextRange range, const TextStyle& style, const std::vector<uint8_t>& levels) {
  const std::u16string_view text = fParagraph.text();
  auto& fonts = *fParagraph.fontCollection();
  const auto main = mainTypeface(style);
  const std::string family = main ? main->familyName() : std::string();
  const FontStyle fontStyle = main ? main->style() : style.getFontStyle();
  std::shared_ptr<Typeface> previous;
  // Marks where this block's pieces begin. Only these may be extended below; a piece of an earlier
  // block can have another font, size or features.
  const size_t first = fPieces.size();
  for (size_t i = range.start; i < range.end;) {
    size_t length = 1;
    const char32_t c = codePointAt(text, i, length);
    UErrorCode err = U_ZERO_ERROR;
    int script = uscript_getScript(static_cast<UChar32>(c), &err);
    // Spaces, digits, punctuation and marks go with their neighbours.
    const bool common = U_FAILURE(err) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED;
    if (common)
      script = USCRIPT_COMMON;

    std::shared_ptr<Typeface> tf = main;
    // White space keeps the main typeface even without a glyph there, so a gap causes no fallback.
    // Otherwise a character that takes its neighbour's font gets the previous one, then a previous
    // fallback that has the glyph is reused, and only then is the collection searched. If all
    // fail, the main typeface stays and the character is counted as unresolved.
    if (main && main->glyphForChar(c) == 0 && !u_isUWhiteSpace(static_cast<UChar32>(c))) {
      if (Shaper::takesNeighbourFont(c) && previous)
        tf = previous;
      else if (previous && previous != main && previous->glyphForChar(c) != 0)
        tf = previous;
      else if (auto fallback = fonts.defaultFallback(c, family, fontStyle, localeOf(style)))
        tf = fallback;
      else
        ++fUnresolved;
    }

    // Common characters join any script, and a piece that is still common takes the first real
    // script it meets. With one font and level, "(abc" starts as common, turns Latin at 'a' and
    // stays one piece; a Greek letter after it starts a new one.
    const bool sameScript = fPieces.size() > first &&
                            (common || script == fPieces.back().script || fPieces.back().script == USCRIPT_COMMON);
    if (sameScript && fPieces.back().typeface == tf && fPieces.back().level == levels[i]) {
      fPieces.back().range.end = i + length;
      if (fPieces.back().script == USCRIPT_COMMON)
        fPieces.back().script = script;
    } else {
      Piece piece;
      piece.range = {i, i + length};
      piece.level = levels[i];
      piece.typeface = tf;
      // Only a pointer is kept, so the block's style must stay in place until the piece has been
      // shaped.
      piece.style = &style;
      piece.script = script;
      fPieces.push_back(std::move(piece));
    }
    previous = tf;
    i += length;
  }
}

// Shapes one text piece into a run at penX, adds its clusters to the paragraph and moves penX on
// by the run's advance.
void OneLineShaper::shapePiece(const Piece& piece, float& penX) {
  const TextStyle& style = *piece.style;
  Run run;
  // The run is appended at the end of this method and no other is added before that, so this is
  // its final index.
  run.fIndex = fParagraph.fRuns.size();
  run.fFont = runFont(piece.typeface, style.getFontSize());
  run.fBidiLevel = piece.level;
  run.fTextRange = piece.range;
  run.fBaselineShift = style.getBaselineShift();
  const FontMetrics metrics = run.fFont.metrics();
  run.fAscent = metrics.ascent;
  run.fDescent = metrics.descent;

  std::vector<Shaper::Feature> features;
  // Negative values become 0, since the unsigned cast would turn them into huge ones.
  for (const auto& f : style.getFontFeatures())
    features.push_back({f.fName, static_cast<uint32_t>(std::max(0, f.fValue))});
  const char* script = uscript_getShortName(static_cast<UScriptCode>(piece.script));
  // A piece of common characters alone has no script to name and passes null. The cluster values
  // that come back are used below as indexes into the whole paragraph text, not into the piece.
  Shaper::RunGlyphs shaped = Shaper::shapeRun(fParagraph.text(), piece.range.start, piece.range.end, run.fFont,
                                              (piece.level & 1) != 0, piece.script == USCRIPT_COMMON ? nullptr : script,
                                              localeOf(style), features);
  run.fGlyphs = std::move(shaped.glyphs);
  run.fPositions = std::move(shaped.positions);
  run.fClusterIndexes = std::move(shaped.clusters);
  run.fAdvance = shaped.advance;
  run.fOffsetInLine = penX;
  penX += shaped.advance;

  // Clusters: consecutive glyphs of one cluster value; a cluster's text ends
  // where the next larger cluster value (or the run) begins.
  std::vector<uint32_t> starts(run.fClusterIndexes.begin(), run.fClusterIndexes.end());
  // Glyphs of a right-to-left run can come with falling cluster values, so the next start in the
  // text cannot be read from the next glyph.
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  run.fClusterStart = fParagraph.fClusters.size();
  float x = 0;
  for (size_t g = 0; g < run.fGlyphs.size();) {
    size_t e = g;
    float width = 0;
    while (e < run.fGlyphs.size() && run.fClusterIndexes[e] == run.fClusterIndexes[g])
      width += shaped.advances[e++];
    const uint32_t start = run.fClusterIndexes[g];
    // For cluster values 7, 7, 5, 4 in a piece ending at 8, the sorted starts are 4, 5, 7: cluster
    // 5 covers units 5 to 7 and cluster 7 covers 7 to 8, ends excluded.
    auto next = std::upper_bound(starts.begin(), starts.end(), start);
    Cluster cluster;
    cluster.fRunIndex = run.fIndex;
    // These count glyphs within the run, while the run's own fClusterStart and fClusterEnd count
    // clusters of the whole paragraph.
    cluster.fStart = g;
    cluster.fEnd = e;
    cluster.fTextRange = {start, next == starts.end() ? piece.range.end : *next};
    cluster.fLeft = x;
    cluster.fWidth = width;
    fParagraph.fClusters.push_back(cluster);
    x += width;
    g = e;
  }
  run.fClusterEnd = fParagraph.fClusters.size();
  fParagraph.fRuns.push_back(std::move(run));
}

// Lays out a placeholder as a run with no shaped glyphs and a single cluster over its whole range.
// Its width comes from the placeholder style; the font only supplies the metrics to align with.
void OneLineShaper::placePlaceholder(const Piece& piece, float& penX) {
  const Placeholder& placeholder = fParagraph.fPlaceholders[piece.placeholder];
  const PlaceholderStyle& ps = placeholder.fStyle;
  Run run;
  run.fIndex = fParagraph.fRuns.size();
  run.fFont = runFont(mainTypeface(placeholder.fTextStyle), placeholder.fTextStyle.getFontSize());
  run.fBidiLevel = piece.level;
  run.fTextRange = piece.range;
  run.fPlaceholderIndex = piece.placeholder;
  run.fAdvance = ps.fWidth;
  run.fOffsetInLine = penX;
  penX += ps.fWidth;

  const FontMetrics metrics = run.fFont.metrics();
  // An ideographic baseline lies at the font's descent.
  const float adjustment = ps.fBaseline == TextBaseline::kIdeographic ? metrics.descent / 2 : 0;
  float ascent = metrics.ascent, descent = metrics.descent;
  // Each case sets the top and bottom about the baseline, y down, so that descent minus ascent
  // equals the height. For an alphabetic baseline, height 20 and baseline offset 15 give -15 and
  // 5.
  switch (ps.fAlignment) {
    case PlaceholderAlignment::kBaseline:
      ascent = adjustment - ps.fBaselineOffset;
      descent = adjustment + ps.fHeight - ps.fBaselineOffset;
      break;
    case PlaceholderAlignment::kAboveBaseline:
      ascent = adjustment - ps.fHeight;
      descent = adjustment;
      break;
    case PlaceholderAlignment::kBelowBaseline:
      ascent = adjustment;
      descent = adjustment + ps.fHeight;
      break;
    case PlaceholderAlignment::kTop:
      // The top stays at the font's ascent: -12 with a height of 20 puts the bottom at 8.
      descent = ps.fHeight + ascent;
      break;
    case PlaceholderAlignment::kBottom:
      ascent = descent - ps.fHeight;
      break;
    case PlaceholderAlignment::kMiddle: {
      // This is how far the font's middle lies above the baseline. Ascent -12 and descent 4 give
      // 4, so a height of 20 reaches from -14 to 6, centred on -4 like the font.
      const float mid = (-metrics.descent - metrics.ascent) / 2;
      descent = ps.fHeight / 2 - mid;
      ascent = -ps.fHeight / 2 - mid;
      break;
    }
  }
  run.fAscent = ascent;
  run.fDescent = descent;

  Cluster cluster;
  cluster.fRunIndex = run.fIndex;
  cluster.fTextRange = piece.range;
  cluster.fWidth = ps.fWidth;
  run.fClusterStart = fParagraph.fClusters.size();
  fParagraph.fClusters.push_back(cluster);
  run.fClusterEnd = fParagraph.fClusters.size();
  fParagraph.fRuns.push_back(std::move(run));
}

// Gives each UTF-16 unit of the text the index of its cluster, so that a text position can be
// looked up directly.
void OneLineShaper::mapUnitsToClusters() {
  const size_t n = fParagraph.fText.size();
  constexpr size_t kUnset = static_cast<size_t>(-1);
  auto& map = fParagraph.fUnitToCluster;
  map.assign(n, kUnset);
  for (size_t c = 0; c < fParagraph.fClusters.size(); ++c) {
    const TextRange r = fParagraph.fClusters[c].textRange();
    for (size_t u = r.start; u < r.end && u < n; ++u)
      map[u] = c;
  }
  // Units no glyph came from belong to the cluster before them.
  size_t last = fParagraph.fClusters.empty() ? 0 : kUnset;
  // Walks in text order, carrying the last cluster forward. Units ahead of the first mapped one
  // get cluster 0, and without any clusters every entry is 0.
  for (size_t u = 0; u < n; ++u) {
    if (map[u] == kUnset)
      map[u] = last == kUnset ? 0 : last;
    last = map[u];
  }
}

// Clears earlier results first, so it can be run again on the same paragraph.
void OneLineShaper::shape() {
  fParagraph.fRuns.clear();
  fParagraph.fClusters.clear();
  fPieces.clear();
  fUnresolved = 0;
  const std::vector<uint8_t> levels = bidiLevels();

  // Blocks that agree in everything that selects and shapes the font are
  // shaped together, so kerning crosses colour changes.
  const auto blocks = fParagraph.styles();
  // Placeholders are numbered as their blocks appear, so the paragraph's placeholder list must be
  // in the same order.
  size_t placeholder = 0;
  for (size_t b = 0; b < blocks.size();) {
    const Block& block = blocks[b];
    if (block.fStyle.isPlaceholder()) {
      Piece piece;
      piece.range = block.fRange;
      piece.level = block.fRange.start < levels.size() ? levels[block.fRange.start] : 0;
      piece.style = &block.fStyle;
      piece.placeholder = placeholder++;
      fPieces.push_back(std::move(piece));
      ++b;
      continue;
    }
    // Neighbouring blocks that agree are joined under the first one's style: [0, 1) and [1, 2)
    // become [0, 2). A placeholder or a gap between ranges ends the joining.
    TextRange range = block.fRange;
    size_t e = b + 1;
    while (e < blocks.size() && !blocks[e].fStyle.isPlaceholder() && blocks[e].fRange.start == range.end &&
           blocks[e].fStyle.equalsByFonts(block.fStyle))
      range.end = blocks[e++].fRange.end;
    splitBlock(range, block.fStyle, levels);
    b = e;
  }

  // Visual order of the pieces by their bidi levels.
  std::vector<UBiDiLevel> pieceLevels;
  for (const auto& p : fPieces)
    pieceLevels.push_back(p.level);
  std::vector<int32_t> visual(fPieces.size());
  for (size_t i = 0; i < visual.size(); ++i)
    visual[i] = static_cast<int32_t>(i);
  // Fills in which piece stands at each visual position: levels 0, 1, 1, 0 give 0, 2, 1, 3, so the
  // two right-to-left pieces swap.
  if (!fPieces.empty())
    ubidi_reorderVisual(pieceLevels.data(), static_cast<int32_t>(pieceLevels.size()), visual.data());

  fParagraph.fRuns.reserve(fPieces.size());
  float penX = 0;
  for (int32_t index : visual) {
    const Piece& piece = fPieces[static_cast<size_t>(index)];
    // The largest size_t as placeholder index marks a text piece.
    if (piece.placeholder != static_cast<size_t>(-1))
      placePlaceholder(piece, penX);
    else
      shapePiece(piece, penX);
  }
  mapUnitsToClusters();
  fParagraph.fUnresolvedGlyphs = fUnresolved;
}

}  // namespace gfx::para

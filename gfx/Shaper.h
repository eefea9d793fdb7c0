#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gfx/Font.h"

namespace gfx {

// Glyphs of one font and direction, positioned relative to the text origin
// (the baseline start of the whole text).
struct ShapedRun {
  Font font;
  std::vector<uint16_t> glyphs;
  std::vector<Point> positions;
  float advance = 0;
  // The run's characters, as byte offsets into the UTF-8 text.
  size_t utf8Begin = 0;
  size_t utf8End = 0;
  bool rightToLeft = false;
};

// A line of shaped text: runs in visual order, placed one after another.
struct ShapedText {
  std::vector<ShapedRun> runs;
  float width = 0;

  bool empty() const { return runs.empty(); }
  // Ink bounds relative to the origin (y down).
  RectF inkBounds() const;
  // Appends every glyph outline, with the text origin at (x, y).
  void appendPath(Path& out, float x, float y) const;
};

// Shapes one line of text with HarfBuzz: ICU bidi runs, script runs, and for
// characters the font lacks, runs in a fallback font that has them.
class Shaper {
public:
  struct Options {
    // Paragraph direction: 0 left to right, 1 right to left.
    int baseLevel = 0;
    bool fontFallback = true;
    // BCP 47 tags; empty takes the process locale.
    std::vector<std::string> languages;
  };

  static ShapedText shape(std::string_view utf8, const Font& font);
  static ShapedText shape(std::string_view utf8, const Font& font, const Options& options);

  // An OpenType feature setting ("liga" 0 turns ligatures off).
  struct Feature {
    std::string tag;
    uint32_t value = 1;
  };
  // One run shaped in one font and direction, glyphs in visual order, the
  // first glyph's pen position at x = 0.
  struct RunGlyphs {
    std::vector<uint16_t> glyphs;
    std::vector<Point> positions;
    std::vector<float> advances;
    // Per glyph, the UTF-16 offset (into the whole text) of its cluster.
    std::vector<uint32_t> clusters;
    float advance = 0;
  };
  // Shapes units [begin, end) of a UTF-16 text, the rest of the text serving
  // as context, in the font alone (no fallback). script: an ISO 15924 code,
  // or null to guess it from the text.
  static RunGlyphs shapeRun(std::u16string_view text, size_t begin, size_t end, const Font& font, bool rightToLeft,
                            const char* script, const std::string& language,
                            const std::vector<Feature>& features = {});
  // Marks, joiners, variation selectors and controls: characters that take
  // the font of the character before them instead of choosing one.
  static bool takesNeighbourFont(char32_t c);
  // The process locale as a BCP 47 tag ("en-US").
  static std::string defaultLanguage();
};

}  // namespace gfx

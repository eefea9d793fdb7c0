#pragma once
// Every value a layout or a drawing takes from the math font's glyphs, asked
// in one place. A live scene answers from its fonts; a scene replayed from a
// view state answers from the recorded values, so the editor's own layout and
// drawing produce the picture without the font.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/view/GlyphRun.h"
#include "editor/view/TextColor.h"
#include "gfx/Geometry.h"

class SubPhrase;
class TypesetScene;
class View;

namespace gfx {
class Canvas;
class Font;
}

namespace EquationConstruct {
class Pile;
}

// A copy of the scene's math font at the size, set up as math glyphs are
// measured and drawn.
gfx::Font mathGlyphFont(const TypesetScene& scene, float size);

// What a construct measured in the fonts, as its view-state record keeps it
// (integral signs, big operators, the limit's word and arrow, matrix fences).
struct RecordedMeasures {
  // The single glyph the construct draws, an outline of the record.
  uint16_t glyph = 0;
  // The size the glyph was measured at; 0 when the construct's own size holds.
  float pointSize = 0;
  // The measured numbers in the order of the record.
  std::vector<double> values;
  // The glyph's name and italics correction (design units) when the record names it.
  std::string glyphName;
  std::optional<int32_t> italicsCorrection;
};

// What a construct drawn from a record laid out with the font: its glyph
// runs in record order and its own recorded numbers (attachment points,
// fence widths, word boxes).
struct RecordedConstructValues {
  std::vector<GlyphRun> runs;
  std::vector<double> numbers;
};

class SceneFontValues {
public:
  virtual ~SceneFontValues() = default;

  // The vertical run `owner` draws for the character, at least `target` tall.
  virtual GlyphRun verticalRun(const TypesetScene& scene, const View& owner, uint32_t codePoint, double target,
                               float size) const;
  // The advance of the run's first glyph.
  virtual double firstGlyphAdvance(const TypesetScene& scene, const GlyphRun& run, float size) const;
  // The ink box of one glyph of a run, y down from its origin.
  virtual gfx::RectF glyphInk(const TypesetScene& scene, uint16_t glyph, float size) const;
  virtual void drawRun(const TypesetScene& scene, const GlyphRun& run, gfx::Canvas& canvas, float size,
                       TextColor color, double x, double baseline) const;
  // The box of an empty row; false when the row measures itself from the
  // text font.
  virtual bool emptyRowBox(const SubPhrase&, double&, double&, double&) const { return false; }
  // The alignment anchors of a pile's rows; false when the pile finds them
  // in its Texts.
  virtual bool pileAnchors(const EquationConstruct::Pile&, std::vector<double>&) const { return false; }

  // Integrals, big operators, limits and matrices.
  // What `owner` measured when its record was written; null when it
  // measures in the fonts itself.
  virtual const RecordedMeasures* recordedMeasures(const View&) const { return nullptr; }
  // One math glyph at `size`, its origin at (x, baseline), as integral signs
  // and big operators draw theirs.
  virtual void drawMathGlyph(const TypesetScene& scene, gfx::Canvas& canvas, uint16_t glyph, float size,
                             TextColor color, double x, double baseline) const;

  // Fences, bra-kets, cases and horizontal braces.
  // The horizontal run `owner` draws for the character, at least `target`
  // wide; a run without glyphs when the font has no such glyph.
  virtual GlyphRun horizontalRun(const TypesetScene& scene, const View& owner, uint32_t codePoint, double target,
                                 float size) const;
  // The width a delimiter takes: the larger of its first glyph's advance and
  // that glyph's ink right edge; 0 for a run without glyphs.
  virtual double delimiterWidth(const TypesetScene& scene, const GlyphRun& run, float size) const;

  // Accents, decorations, arrows, stacks, binomials: the runs and numbers a
  // construct recorded; null when it lays them out from the fonts.
  virtual const RecordedConstructValues* recordedConstruct(const View&) const { return nullptr; }
};

#pragma once
// Every value a layout or a drawing takes from the math font's glyphs, asked
// in one place. A live scene answers from its fonts; a scene replayed from a
// view state answers from the recorded values, so the editor's own layout and
// drawing produce the picture without the font.

#include <cstdint>
#include <vector>

#include "editor/view/GlyphRun.h"
#include "editor/view/TextColor.h"
#include "gfx/Geometry.h"

class SubPhrase;
class TypesetScene;
class View;

namespace gfx {
class Canvas;
}

namespace EquationConstruct {
class Pile;
}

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

  // Accents, decorations, arrows, stacks, binomials: the runs and numbers a
  // construct recorded; null when it lays them out from the fonts.
  virtual const RecordedConstructValues* recordedConstruct(const View&) const { return nullptr; }
};

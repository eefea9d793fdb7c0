#pragma once
// What the replay's builders share: the failure they throw, the number and
// colour checks, and the font values answered from the records.

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/view/SceneFontValues.h"
#include "editor/view/TextAttribute.h"
#include "editor/view/ViewStateReader.h"
#include "gfx/Path.h"

namespace gfx {
class Canvas;
}

struct ReplayFailure {
  std::string message;
};

// Throws for a number that is not finite or beyond any page.
void checkReplayNumbers(std::initializer_list<double> numbers);
void checkReplayNumbers(const std::vector<double>& numbers);

uint32_t replayColor(uint8_t r, uint8_t g, uint8_t b);
void fillReplayOutline(gfx::Canvas& canvas, const gfx::Path& outline, double size, double x, double y, uint32_t argb);

// The attribute a record's state block gives.
TextAttribute replayAttribute(const ViewStateState& state);

// The glyph-dependent values of the records: glyph runs by the construct
// that drew them, boxes of empty rows, pile anchors and the outlines.
class RecordedFontValues : public SceneFontValues {
public:
  explicit RecordedFontValues(std::shared_ptr<const ViewStateDocument> doc)
      : document(std::move(doc)), outlines(document->outlines) {}

  GlyphRun verticalRun(const TypesetScene&, const View& owner, uint32_t, double, float) const override;
  // A run's recorded width: the constructs that ask for the advance keep it
  // there after their layout.
  double firstGlyphAdvance(const TypesetScene&, const GlyphRun& run, float size) const override;
  gfx::RectF glyphInk(const TypesetScene&, uint16_t glyph, float size) const override;
  void drawRun(const TypesetScene&, const GlyphRun& run, gfx::Canvas& canvas, float size, TextColor color, double x,
               double baseline) const override;
  bool emptyRowBox(const SubPhrase& row, double& w, double& a, double& d) const override;
  bool pileAnchors(const EquationConstruct::Pile& pile, std::vector<double>& out) const override;
  // Fences, bra-kets, cases and horizontal braces: a delimiter run's
  // recorded width is its delimiter width.
  GlyphRun horizontalRun(const TypesetScene&, const View& owner, uint32_t, double, float) const override;
  double delimiterWidth(const TypesetScene&, const GlyphRun& run, float) const override;

  // Integrals, big operators, limits and matrices: the record's measured
  // values, `pendingMeasures` while its construct is built.
  const RecordedMeasures* recordedMeasures(const View& owner) const override;
  void drawMathGlyph(const TypesetScene&, gfx::Canvas& canvas, uint16_t glyph, float size, TextColor color, double x,
                     double baseline) const override;
  mutable std::unordered_map<const View*, RecordedMeasures> measures;
  mutable std::optional<RecordedMeasures> pendingMeasures;

  // The construct being built takes `pendingConstruct` when it first asks.
  const RecordedConstructValues* recordedConstruct(const View& owner) const override;

  std::shared_ptr<const ViewStateDocument> document;
  const std::vector<gfx::Path>& outlines;
  // Runs by the view that asked first; `pending` holds the record's runs
  // while its construct is built.
  mutable std::unordered_map<const View*, std::vector<GlyphRun>> runs;
  // The characters each view asked runs for, in the order the record keeps
  // the runs (a matrix's left fence, then its right one).
  mutable std::unordered_map<const View*, std::vector<uint32_t>> runCharacters;
  mutable std::vector<GlyphRun> pending;
  std::unordered_map<const SubPhrase*, std::array<double, 3>> rowBoxes;
  mutable std::unordered_map<const EquationConstruct::Pile*, std::vector<double>> anchors;
  std::vector<double> pendingAnchors;
  mutable std::unordered_map<const View*, RecordedConstructValues> constructs;
  mutable std::optional<RecordedConstructValues> pendingConstruct;

private:
  GlyphRun runOf(const View& owner, uint32_t codePoint) const;
};

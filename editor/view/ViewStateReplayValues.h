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
  // The record keeps no advance: the ink's right edge stands in for it (a
  // radical sign ends where its bar starts).
  double firstGlyphAdvance(const TypesetScene&, const GlyphRun& run, float size) const override;
  gfx::RectF glyphInk(const TypesetScene&, uint16_t glyph, float size) const override;
  void drawRun(const TypesetScene&, const GlyphRun& run, gfx::Canvas& canvas, float size, TextColor color, double x,
               double baseline) const override;
  bool emptyRowBox(const SubPhrase& row, double& w, double& a, double& d) const override;
  bool pileAnchors(const EquationConstruct::Pile& pile, std::vector<double>& out) const override;
  // The construct being built takes `pendingConstruct` when it first asks.
  const RecordedConstructValues* recordedConstruct(const View& owner) const override;

  std::shared_ptr<const ViewStateDocument> document;
  const std::vector<gfx::Path>& outlines;
  // Runs by the view that asked first; `pending` holds the record's runs
  // while its construct is built.
  mutable std::unordered_map<const View*, std::vector<GlyphRun>> runs;
  mutable std::vector<GlyphRun> pending;
  std::unordered_map<const SubPhrase*, std::array<double, 3>> rowBoxes;
  mutable std::unordered_map<const EquationConstruct::Pile*, std::vector<double>> anchors;
  std::vector<double> pendingAnchors;
  mutable std::unordered_map<const View*, RecordedConstructValues> constructs;
  mutable std::optional<RecordedConstructValues> pendingConstruct;
};

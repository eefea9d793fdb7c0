/*
 * Answers a scene's font questions from recorded values, so that a replayed construct is laid out
 * and drawn without its font. The values of the construct being built wait in pending members; the
 * first view that asks takes them, and they are then kept under that view's address for later
 * layout and drawing. The builder must therefore set the pending values just before it creates the
 * construct. Glyph numbers here are indices into the document's outlines, which are filled as
 * paths. The number checks throw ReplayFailure, which ends the building of the construct.
 */
#include "editor/replay/ViewStateReplayValues.h"

#include <algorithm>
#include <cmath>

#include "editor/view/TypesetScene.h"
#include "editor/view/View.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"

// The finiteness test is needed beside the range test because a comparison with NaN is false.
// Negative numbers pass, and so does exactly 1e6.
void checkReplayNumbers(std::initializer_list<double> numbers) {
  for (double v : numbers)
    if (!std::isfinite(v) || std::fabs(v) > 1e6)
      throw ReplayFailure{"a number that is not finite or out of range"};
}

// The braces select the initializer_list overload, so this does not call itself.
void checkReplayNumbers(const std::vector<double>& numbers) {
  for (double v : numbers)
    checkReplayNumbers({v});
}

uint32_t replayColor(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

void fillReplayOutline(gfx::Canvas& canvas, const gfx::Path& outline, double size, double x, double y, uint32_t argb) {
  gfx::Path path = outline;
  // Scales the outline to the glyph size and puts its origin at (x, y). The work is done on a copy
  // because the outlines are shared by all draws of the glyph.
  path.transform(gfx::Matrix::translate(x, y) * gfx::Matrix::scale(size, size));
  gfx::Paint paint;
  paint.setAntiAlias(true);
  paint.setStyle(gfx::PaintStyle::Fill);
  paint.setColor(argb);
  canvas.drawPath(path, paint);
}

TextAttribute replayAttribute(const ViewStateState& s) {
  TextAttribute a = TypesetScene::defaultAttribute();
  // Maps a colour byte to the 0 to 1000 range that TextColor is given here: 255 becomes 1000, 51
  // becomes 200 and 128 rounds to 502.
  auto thousandths = [](uint8_t c) { return uint32_t(std::lround(c * 1000.0 / 255.0)); };
  a.setColor(TextColor(0, std::string(), thousandths(s.red), thousandths(s.green), thousandths(s.blue)));
  checkReplayNumbers({s.pointSize, s.deltaSize});
  SizeInfo size;
  size.usePointSize = s.usePointSize;
  size.pointSize = s.pointSize;
  size.typeSize = s.typeSize;
  size.deltaSize = s.deltaSize;
  a.setSizeInfo(size);
  return a;
}

GlyphRun RecordedFontValues::verticalRun(const TypesetScene& scene, const View& owner, uint32_t codePoint,
                                         double target, float size) const {
  // No character: the glyphless run of the requested extent, as live.
  if (codePoint == 0 && scene.mathFontTables())
    return GlyphRun::stretchVertical(gfx::Font(), *scene.mathFontTables(), 0, target, size);
  return runOf(owner, codePoint);
}

GlyphRun RecordedFontValues::horizontalRun(const TypesetScene&, const View& owner, uint32_t codePoint, double,
                                           float) const {
  // Returns before runOf, so a missing character neither claims the pending runs nor takes a place
  // in the owner's list of characters.
  if (codePoint == 0)
    return GlyphRun(GlyphRun::kHorizontal, {}, {});
  return runOf(owner, codePoint);
}

// The k-th character a view asks for is its record's k-th run, whatever the
// orientation (a matrix's left fence, then its right one; a bra-ket's three).
GlyphRun RecordedFontValues::runOf(const View& owner, uint32_t codePoint) const {
  auto it = runs.find(&owner);
  if (it == runs.end()) {
    it = runs.emplace(&owner, std::move(pending)).first;
    // A moved-from vector has no guaranteed content; clearing it keeps these runs from reaching
    // the next view that asks.
    pending.clear();
  }
  auto& asked = runCharacters[&owner];
  // A character asked for again finds its earlier place. Asking for "(", ")" and "(" gives 0, 1
  // and 0, so repeated layouts get the same runs.
  size_t index = size_t(std::find(asked.begin(), asked.end(), codePoint) - asked.begin());
  if (index == asked.size())
    asked.push_back(codePoint);
  if (it->second.empty())
    return GlyphRun();
  // Characters beyond the recorded runs share the last one: with two runs, a third distinct
  // character gets index 1. The empty case is handled above because size() - 1 would wrap around.
  return it->second[std::min(index, it->second.size() - 1)];
}

double RecordedFontValues::delimiterWidth(const TypesetScene&, const GlyphRun& run, float) const {
  return run.count > 0 && !run.glyphs.empty() ? run.width : 0.0;
}

double RecordedFontValues::firstGlyphAdvance(const TypesetScene&, const GlyphRun& run, float) const {
  return run.width;
}

gfx::RectF RecordedFontValues::glyphInk(const TypesetScene&, uint16_t glyph, float size) const {
  if (glyph >= outlines.size())
    return {};
  const gfx::RectF b = outlines[glyph].bounds();
  return {float(b.left * size), float(b.top * size), float(b.right * size), float(b.bottom * size)};
}

void RecordedFontValues::drawRun(const TypesetScene&, const GlyphRun& run, gfx::Canvas& canvas, float size,
                                 TextColor color, double x, double baseline) const {
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // number. The smallest of the three bounds both arrays.
  const size_t n = std::min({size_t(std::max(0, run.count)), run.glyphs.size(), run.offsets.size()});
  // Vertical pieces are placed upwards from the origin. With baseline 100, shift 2, descent 5 and
  // offsets 0 and 8, two pieces land at y 107 and 99; a single piece would ignore the descent and
  // start at 102.
  double originY = baseline + run.shift;
  if (run.orientation == GlyphRun::kVertical && n > 1)
    originY += run.descent;
  const uint32_t argb = replayColor(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
  for (size_t i = 0; i < n; ++i) {
    if (run.glyphs[i] >= outlines.size())
      continue;
    const bool vertical = run.orientation == GlyphRun::kVertical;
    fillReplayOutline(canvas, outlines[run.glyphs[i]], size, x + (vertical ? 0 : run.offsets[i]),
                      originY - (vertical ? run.offsets[i] : 0), argb);
  }
}

bool RecordedFontValues::emptyRowBox(const SubPhrase& row, double& w, double& a, double& d) const {
  auto it = rowBoxes.find(&row);
  if (it == rowBoxes.end())
    return false;
  w = it->second[0], a = it->second[1], d = it->second[2];
  return true;
}

bool RecordedFontValues::pileAnchors(const EquationConstruct::Pile& pile, std::vector<double>& out) const {
  auto it = anchors.find(&pile);
  if (it == anchors.end()) {
    if (pendingAnchors.empty())
      return false;
    // The anchors are copied and pendingAnchors stays set, unlike the other pending values, which
    // are used up by the first view that asks.
    it = anchors.emplace(&pile, pendingAnchors).first;
  }
  out = it->second;
  return true;
}

const RecordedMeasures* RecordedFontValues::recordedMeasures(const View& owner) const {
  auto it = measures.find(&owner);
  if (it == measures.end()) {
    if (!pendingMeasures)
      return nullptr;
    it = measures.emplace(&owner, std::move(*pendingMeasures)).first;
    // Moving out of an optional leaves it engaged, so without the reset the next view would take
    // the emptied measures as its own.
    pendingMeasures.reset();
  }
  return &it->second;
}

void RecordedFontValues::drawMathGlyph(const TypesetScene&, gfx::Canvas& canvas, uint16_t glyph, float size,
                                       TextColor color, double x, double baseline) const {
  if (glyph < outlines.size())
    fillReplayOutline(canvas, outlines[glyph], size, x, baseline,
                      replayColor(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue())));
}

const RecordedConstructValues* RecordedFontValues::recordedConstruct(const View& owner) const {
  auto it = constructs.find(&owner);
  if (it == constructs.end()) {
    // The construct being built is in no row yet; views in rows took theirs.
    if (!pendingConstruct || owner.parent())
      return nullptr;
    it = constructs.emplace(&owner, std::move(*pendingConstruct)).first;
    pendingConstruct.reset();
  }
  // Pointers to unordered_map elements survive rehashing, so the result stays valid while other
  // views add entries. A view that took its values earlier is found here even after it has gained
  // a parent.
  return &it->second;
}

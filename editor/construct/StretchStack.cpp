/*
 * Measures a stretched symbol, works out how far slots must stand off it, and draws it. Shifts and
 * gaps are taken from the symbol's baseline, with the run's own shift counted downward.
 */
#include "editor/construct/StretchStack.h"

#include "editor/construct/Accent.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/GlyphRun.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Font.h"

namespace EquationConstruct {

// A run with ascent 10 and shift 2 reaches only 8 above the baseline, and 2 further below it.
double symbolTop(const GlyphRun& run) { return run.ascent - run.shift; }

double symbolBottom(const GlyphRun& run) { return run.shift + run.descent; }

namespace {

// OpenType MATH constants of stretch stacks.
constexpr uint8_t kTopShiftUp = 28;
constexpr uint8_t kBottomShiftDown = 29;
constexpr uint8_t kGapAboveMin = 30;
constexpr uint8_t kGapBelowMin = 31;

// Adds just the missing part: shift 10 with a gap of 1 and a minimum of 3 gives 12.
double raised(double shift, double gapMin, double gap) { return gapMin > gap ? shift + (gapMin - gap) : shift; }

}  // namespace

double stackTopShift(const TypesetScene& scene, float pointSize, double slotDescent, const GlyphRun& run) {
  const double shift = scaledMathConstant(scene, kTopShiftUp, pointSize);
  return raised(shift, scaledMathConstant(scene, kGapAboveMin, pointSize), shift - slotDescent - symbolTop(run));
}

double stackBottomShift(const TypesetScene& scene, float pointSize, double slotAscent, const GlyphRun& run) {
  const double shift = scaledMathConstant(scene, kBottomShiftDown, pointSize);
  return raised(shift, scaledMathConstant(scene, kGapBelowMin, pointSize), shift - slotAscent - symbolBottom(run));
}

void drawStackSymbol(Graphics& graphics, const TypesetScene& scene, const View& owner, const GlyphRun& run,
                     float pointSize, TextColor color, double baselineY, std::optional<double> inkCentre) {
  double originX = 0;
  // A run of several glyphs skips this and ignores `inkCentre`.
  if (run.count <= 1) {
    const auto [left, right] = firstGlyphInk(scene, run, pointSize);
    // Subtracting `left` cancels the glyph's side bearing: ink from 2 to 10 centred on 20 gives
    // origin 14, so it covers 16 to 24.
    originX = (inkCentre ? *inkCentre - (right - left) * 0.5 : 0.0) - left;
  }
  drawHorizontalRun(graphics, scene, owner, run, pointSize, color, originX, baselineY);
}

bool writeStackSymbol(ViewStateWriter& writer, const TypesetScene& scene, const GlyphRun& run, float pointSize) {
  return writeMathGlyphRun(writer, scene, run, pointSize);
}

}  // namespace EquationConstruct

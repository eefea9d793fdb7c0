#pragma once
// What the symbol stacks share: a math-font symbol stretched across the width
// of the slots stacked on it, the slots kept off it by the font's
// stretch-stack distances, and the symbol's drawing and view-state record.

#include <cstdint>
#include <optional>

#include "editor/view/TextColor.h"

class GlyphRun;
class Graphics;
class TypesetScene;
class View;
class ViewStateWriter;

namespace EquationConstruct {

// The run's extent above and below the baseline it is drawn on.
double symbolTop(const GlyphRun& run);
double symbolBottom(const GlyphRun& run);

// How far the baseline of a slot above the symbol stands above the symbol's
// baseline: the font's stretch-stack shift, raised until the gap between the
// slot's bottom and the symbol's top reaches the font's minimum.
double stackTopShift(const TypesetScene& scene, float pointSize, double slotDescent, const GlyphRun& run);
// The same below: the drop of a slot's baseline under the symbol's.
double stackBottomShift(const TypesetScene& scene, float pointSize, double slotAscent, const GlyphRun& run);

// Draws the symbol on the baseline at `baselineY`: a single glyph with its
// ink centred on `inkCentre`, or starting at x 0 without one; an assembly
// from x 0.
void drawStackSymbol(Graphics& graphics, const TypesetScene& scene, const View& owner, const GlyphRun& run,
                     float pointSize, TextColor color, double baselineY, std::optional<double> inkCentre);

// The symbol's '*' record with the scene's math font at the point size;
// false without a math font or when a glyph's outline cannot be written.
bool writeStackSymbol(ViewStateWriter& writer, const TypesetScene& scene, const GlyphRun& run, float pointSize);

}  // namespace EquationConstruct

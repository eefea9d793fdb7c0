#pragma once
// What the six integral kinds share to measure, draw and record their sign.

#include <string>

#include "gfx/Font.h"

class Graphics;
class TypesetScene;
class View;

namespace EquationConstruct {

struct IntegralSign;

// The sign's size: the Symbol size for an integral in Full-size text,
// scaled alike for other sizes (a replayed sign: the size it was measured at).
float integralPointSize(const View& integral, const TypesetScene& scene);

// Glyph, advance and ink bounds of the sign at its point size; the outline's
// tight bounds when asked and the glyph has an outline. A replayed sign
// takes its record's values.
void measureIntegralSign(const TypesetScene& scene, const View& integral, IntegralSign& sign, bool outlineBounds);

// The sign's italic correction at its size by its glyph name in the math
// font; 0 without name or correction. The name goes to `glyphName` when
// the glyph has one.
double integralItalicCorrection(const TypesetScene& scene, const View& integral, const IntegralSign& sign,
                                std::string* glyphName);

// The sign with its origin at (x, the construct's baseline).
void drawIntegralSign(Graphics& graphics, const View& integral, const IntegralSign& sign, double x);

}  // namespace EquationConstruct

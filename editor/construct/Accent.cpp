/*
 * Lays out and draws a mark over a slot, and supplies the horizontal glyph-run helpers that arrow
 * stacks share. Layout takes its inputs from the slot, obtains a run stretched to the slot's
 * width, then derives the construct's box and the slot's position in it. Drawing reads the fields
 * that layout stored, so a layout must come first. Stroked marks measure a circumflex run for
 * their height but paint a path instead of glyphs. A construct with recorded values takes its run
 * from the record rather than from the font tables.
 */
#include "editor/construct/Accent.h"

#include <algorithm>

#include "editor/construct/CreateInitialized.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/GlyphRun.h"
#include "editor/view/Graphics.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/SceneFontValues.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Canvas.h"
#include "gfx/Paint.h"
#include "gfx/Path.h"

namespace EquationConstruct {

namespace {

// OpenType MATH constant: the height up to which accents need no raising.
constexpr uint8_t kAccentBaseHeight = 6;
// Spacing entry of the document: the stroke width of drawn accents.
constexpr int kStrokeEntry = 28;
// Measured by the stroked marks to get their vertical metrics; their draw methods never paint it.
constexpr uint32_t kCircumflex = 0x0302;

// Without a drawing font this falls back to a default one, so callers test mathDrawingFont first.
gfx::Font mathFontAt(const TypesetScene& scene, float pointSize) {
  gfx::Font font = scene.mathDrawingFont() ? *scene.mathDrawingFont() : gfx::Font();
  font.setSize(pointSize);
  return font;
}

// Packs alpha, red, green and blue from the high byte down, with alpha fixed at 255: red 255,
// green 128, blue 0 gives 0xFFFF8000.
uint32_t opaque(TextColor c) {
  return 0xFF000000u | uint32_t(c.red()) << 16 | uint32_t(c.green()) << 8 | uint32_t(c.blue());
}

gfx::Paint strokePaint(const View& view, double width) {
  gfx::Paint paint;
  paint.setAntiAlias(true);
  paint.setStyle(gfx::PaintStyle::Stroke);
  paint.setCap(gfx::Cap::Round);
  paint.setStrokeWidth(float(width));
  paint.setColor(opaque(view.color()));
  return paint;
}

}  // namespace

// originY is expected to include run.shift, as Accent::draw passes it. The recorded path takes the
// shift off again before handing the run to drawRun, so a caller that left it out would misplace
// recorded runs only.
void drawHorizontalRun(Graphics& graphics, const TypesetScene& scene, const View& owner, const GlyphRun& run,
                       float pointSize, TextColor color, double originX, double originY) {
  gfx::Canvas* canvas = graphics.canvas();
  if (canvas && scene.fontValues->recordedConstruct(owner)) {
    scene.fontValues->drawRun(scene, run, *canvas, pointSize, color, originX, originY - run.shift);
    return;
  }
  // The smaller of the two sizes keeps the glyph array from being overread, and a negative count
  // becomes 0: a count of 3 with 2 glyphs draws 2.
  const size_t n = std::min(size_t(std::max(0, run.count)), run.glyphs.size());
  if (!canvas || n == 0 || !scene.mathDrawingFont())
    return;
  std::vector<gfx::Point> positions(n);
  for (size_t i = 0; i < n; ++i) {
    const float offset = i < run.offsets.size() ? run.offsets[i] : 0.0f;
    // y grows downwards, so a run that is not horizontal climbs from the origin by negated
    // offsets.
    positions[i] = run.orientation == GlyphRun::kHorizontal ? gfx::Point{offset, -0.0f} : gfx::Point{0, -offset};
  }
  gfx::Paint paint;
  paint.setAntiAlias(true);
  paint.setColor(opaque(color));
  canvas->drawGlyphs(n, run.glyphs.data(), positions.data(), gfx::Point{float(originX), float(originY)},
                     mathFontAt(scene, pointSize), paint);
}

// An empty run is measured as glyph 0, so the result is then the ink of the font's missing-glyph
// entry.
std::pair<double, double> firstGlyphInk(const TypesetScene& scene, const GlyphRun& run, float pointSize) {
  const uint16_t glyph = run.glyphs.empty() ? 0 : run.glyphs.front();
  const gfx::RectF b = scene.fontValues->glyphInk(scene, glyph, pointSize);
  return {b.left, b.right};
}

// On false the run is left as it was. A recorded construct also gets false when its record holds
// no run at this index; it never falls through to the font. The font lookup uses the low 16 bits
// of the character, and glyph 0 counts as missing.
bool stretchOverWidth(const TypesetScene& scene, const View& owner, size_t index, GlyphRun& run,
                      uint32_t character, double width, float pointSize) {
  if (const RecordedConstructValues* recorded = scene.fontValues->recordedConstruct(owner)) {
    if (index >= recorded->runs.size())
      return false;
    run = recorded->runs[index];
    return true;
  }
  const MathFontTables* tables = scene.mathFontTables();
  uint16_t glyph = 0;
  if (!tables || !scene.mathDrawingFont() || !tables->glyphIndex(character & 0xFFFFu, glyph) || glyph == 0)
    return false;
  run = GlyphRun::stretchHorizontal(mathFontAt(scene, pointSize), *tables, glyph, width, pointSize);
  // Ink from -2 to 8 gives a width of 10. Runs of several glyphs keep the width that
  // stretchHorizontal set.
  if (run.count == 1 && !run.glyphs.empty()) {
    const auto [left, right] = firstGlyphInk(scene, run, pointSize);
    run.width = right - left;
  }
  return true;
}

Accent::Accent(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
               uint32_t accentChar_)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)),
      accentChar(accentChar_),
      glyphRun(std::make_unique<GlyphRun>()) {}

// Defined here because the header only forward-declares GlyphRun, and unique_ptr needs the
// complete type to destroy it.
Accent::~Accent() = default;

bool Accent::initialize() { return initializeUnaryAndLayOut(*this); }

// Callers check the scene and slot first. The point size has to be set before the base height,
// which is scaled by it.
void Accent::layoutInputs() {
  auto s = scene();
  pointSize = constructPointSize(*this, *s, *slot);
  const double designHeight = scaledMathConstant(*s, kAccentBaseHeight, pointSize);
  int32_t present = 0;
  const bool hasHeight = s->mathFontTables() && s->mathFontTables()->mathConstant(kAccentBaseHeight, present);
  // Without the font constant the slot's own ascent stands in, which makes the rise 0.
  accentBaseHeight = float(hasHeight ? designHeight : slot->ascent);
  attachmentX = accentAttachmentX(*this);
  // Only the part of the slot above the base height lifts the mark: ascent 9 over base height 6.5
  // gives 2.5, while ascent 5 gives 0.
  rise = float(std::max(0.0, slot->ascent - accentBaseHeight));
}

bool Accent::layoutRun(uint32_t character) {
  return stretchOverWidth(*scene(), *this, 0, *glyphRun, character, slot->width, pointSize);
}

// When no run can be had, the box and slot position keep their earlier values, though layoutInputs
// has already refreshed its fields.
void Accent::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  layoutInputs();
  if (!layoutRun(accentChar))
    return;
  const GlyphRun& run = *glyphRun;
  width = std::max(slot->width, run.width);
  // A run ascent of 10 with shift 0 and rise 2 reaches 12, which beats a slot ascent of 9. The
  // slot's top then sits 3 below the construct's top, so both share one baseline.
  ascent = std::max(run.ascent - run.shift + rise, slot->ascent);
  descent = std::max(run.shift + run.descent - rise, slot->descent);
  slot->x = (width - slot->width) * 0.5;
  slot->y = ascent - slot->ascent;
}

void Accent::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s || !slot)
    return;
  const GlyphRun& run = *glyphRun;
  double originX = 0;
  if (run.count <= 1) {
    const auto [left, right] = firstGlyphInk(*s, run, pointSize);
    // Centres the ink, not the advance, on the attachment point. With attachmentX 5, slot x 2 and
    // ink from -4 to 2, the origin is 8 and the ink covers 4 to 10, centred on 7. Longer runs
    // start at 0.
    originX = attachmentX + slot->x - (right - left) * 0.5 - left;
  }
  drawHorizontalRun(graphics, *s, *this, run, pointSize, color(), originX, ascent - rise + run.shift);
}

// The width stays the slot's even if the circumflex run is wider, because the strokes are drawn
// from 0 to width; that is also why the slot's x is 0.
void StrokedAccent::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  layoutInputs();
  strokePointSize = pointSize;
  if (!layoutRun(kCircumflex))
    return;
  const GlyphRun& run = *glyphRun;
  width = slot->width;
  ascent = std::max(run.ascent - run.shift + rise, slot->ascent);
  descent = std::max(run.shift + run.descent - rise, slot->descent);
  slot->x = 0;
  slot->y = ascent - slot->ascent;
}

void ArcAccent::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s || !graphics.canvas())
    return;
  gfx::Path path;
  path.moveTo(0, rise);
  // The control point lies at y 0, so the curve itself peaks halfway: a rise of 4 puts its middle
  // at y 2.
  path.quadTo(float(width * 0.5), 0, float(width), rise);
  graphics.canvas()->drawPath(path, strokePaint(*this, s->typography.spacings[kStrokeEntry]));
}

void JointStatusAccent::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s || !graphics.canvas())
    return;
  const double w = s->typography.spacings[kStrokeEntry];
  gfx::Path path;
  path.moveTo(0, rise);
  // The corners lie as far in from the ends as the rise is high. Half a stroke width down keeps
  // the bar's upper edge at y 0: a width of 1 covers 0 to 1.
  path.lineTo(rise, float(w * 0.5));
  path.lineTo(float(width - rise), float(w * 0.5));
  path.lineTo(float(width), rise);
  graphics.canvas()->drawPath(path, strokePaint(*this, w));
}

}  // namespace EquationConstruct

/*
 * Lays out and draws a square root and an n-th root, which share one stretched radical sign.
 * Creation puts the object in a shared pointer, runs the base initialisation and a first layout,
 * then registers it with the scene until destruction. A layout has layoutSign fill the glyph run
 * and the bar thickness and then places the slots; draw reuses the stored run, thickness and point
 * size, so it must follow a layout. The n-th root also places its index by the font's radical
 * constants. Slot positions count down from the construct's top, ascent and descent from its
 * baseline.
 */
#include "editor/construct/Root.h"

#include <algorithm>

#include "editor/view/ConstructSupport.h"
#include "editor/view/GlyphRun.h"
#include "editor/view/Graphics.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Canvas.h"

namespace EquationConstruct {

namespace {

// Spacing entries of the document.
constexpr int kGapBelowEntry = 15;
constexpr int kGapAboveEntry = 20;
constexpr int kSignGapEntry = 21;
constexpr int kRuleEntry = 28;

// OpenType MATH constant indices.
constexpr uint8_t kRadicalKernBeforeDegree = 53;
constexpr uint8_t kRadicalKernAfterDegree = 54;
constexpr uint8_t kRadicalDegreeBottomRaisePercent = 55;

// What the square root and the n-th root share: the sign stretched over the
// radicand, its bar, and the box around both (the sign's left edge at 0).
struct SignLayout {
  double advance = 0;
  double ascent = 0;
  double descent = 0;
};

// Fills run and ruleThickness for the caller, which keeps them for drawing, and returns the box
// measured from the radicand's baseline. Take a radicand of ascent 10 and descent 4, gaps of 2
// above and 1 below and a bar of 1: the sign must cover 18. A run 20 tall leaves 2 over, so the
// gaps become 3 and 2, the ascent 14 and the descent 6.
SignLayout layoutSign(const TypesetScene& scene, const View& root, GlyphRun& run, uint16_t code,
                      double& ruleThickness, float p, const SubPhrase& radicand) {
  const auto& spacing = scene.typography.spacings;
  ruleThickness = spacing[kRuleEntry];
  const double height =
      radicand.descent + radicand.ascent + spacing[kGapAboveEntry] + spacing[kGapBelowEntry] + ruleThickness;
  run = scene.fontValues->verticalRun(scene, root, code, height, p);
  run.shift = 0;
  const double excess = (run.ascent + run.descent) - height;
  double gapAbove = spacing[kGapAboveEntry];
  double gapBelow = spacing[kGapBelowEntry];
  // Surplus height is split evenly between the two gaps; a run shorter than asked for leaves them
  // unchanged.
  if (excess > 0) {
    gapAbove += excess / 2;
    gapBelow += excess / 2;
  }
  // Brings the run's top edge level with the bar's top: with a run ascent of 15 and 14 needed
  // above the baseline, the sign moves down by 1.
  run.shift = run.ascent - (gapAbove + ruleThickness + radicand.ascent);
  SignLayout out;
  // The run keeps the advance as its width: the view state records it, so a
  // replay places the radicand without the font.
  out.advance = scene.fontValues->firstGlyphAdvance(scene, run, p);
  run.width = out.advance;
  out.ascent = std::max(run.ascent - run.shift, gapAbove + radicand.ascent + ruleThickness);
  // When the run is too short, the radicand and its gap decide the descent, so the box still
  // encloses them.
  out.descent = std::max(run.shift + run.descent, gapBelow + radicand.descent);
  return out;
}

// The sign at originX and the bar from its end to the construct's right
// edge; the bar's top edge is the top of the sign's ink.
void drawSign(Graphics& graphics, const TypesetScene& scene, const View& root, const GlyphRun& run, float p,
              double ruleThickness, double originX) {
  gfx::Canvas* canvas = graphics.canvas();
  // Bounds the count by the glyph vector, so that the loop and front() stay inside it. An empty
  // run draws neither sign nor bar.
  const size_t n = std::min(static_cast<size_t>(std::max(0, run.count)), run.glyphs.size());
  if (!canvas || n == 0)
    return;
  const SceneFontValues& values = *scene.fontValues;
  const TextColor color = root.color();
  values.drawRun(scene, run, *canvas, p, color, originX, root.ascent);
  double barY = 0;
  // In a sign of several glyphs the vertical offsets grow upwards from the run's bottom edge,
  // hence the minus sign and the added run.descent. The smallest ink top is the highest one, since
  // y grows downwards.
  if (n > 1) {
    double inkTop = 0;
    for (size_t i = 0; i < n; ++i) {
      const float offset = i < run.offsets.size() ? run.offsets[i] : 0.0f;
      const double y = run.orientation == GlyphRun::kVertical ? -offset : 0.0;
      const double top = values.glyphInk(scene, run.glyphs[i], p).top + y;
      // The first glyph sets the starting value, because starting from 0 would hide ink that lies
      // wholly below it.
      inkTop = i == 0 ? top : std::min(inkTop, top);
    }
    barY = root.ascent + run.shift + run.descent + inkTop + ruleThickness / 2;
  } else {
    // A single glyph is measured from its own baseline. Half the thickness is added because the
    // line is stroked about its centre.
    barY = root.ascent + run.shift + values.glyphInk(scene, run.glyphs.front(), p).top + ruleThickness / 2;
  }
  graphics.setStrokeWidth(static_cast<float>(ruleThickness));
  graphics.setColor(color);
  graphics.drawLine(Line{originX + run.width, barY, root.width, barY});
}

}  // namespace

SquareRoot::SquareRoot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                       std::shared_ptr<SubPhrase> radicand)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(radicand)),
      glyphRun(std::make_unique<GlyphRun>()) {}

SquareRoot::~SquareRoot() {
  // shared_from_this no longer works during destruction, so the raw pointer identifies the entry
  // to remove.
  if (auto s = scene())
    s->unregisterLayoutDependent(this);
}

std::shared_ptr<SquareRoot> SquareRoot::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                               std::shared_ptr<SubPhrase> radicand) {
  auto c = std::make_shared<SquareRoot>(std::move(scene), std::move(attribute), std::move(radicand));
  return c->initialize() ? c : nullptr;
}

// Registration needs shared_from_this, so a shared pointer must already own the object, as create
// arranges; the constructor could not do this.
bool SquareRoot::initialize() {
  if (!UnaryConstruct::initialize())
    return false;
  updateLayout();
  if (auto s = scene())
    s->registerLayoutDependent(shared_from_this());
  return true;
}

void SquareRoot::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  layoutPointSize = constructPointSize(*this, *s, *slot);
  const SignLayout sign = layoutSign(*s, *this, *glyphRun, radicalCode, ruleThickness, layoutPointSize, *slot);
  ascent = sign.ascent;
  descent = sign.descent;
  const double radicandX = sign.advance + s->typography.spacings[kSignGapEntry];
  width = radicandX + slot->width;
  slot->x = radicandX;
  // Puts the radicand's baseline on the construct's: with an ascent of 14 and a radicand ascent of
  // 10, y is 4.
  slot->y = ascent - slot->ascent;
}

void SquareRoot::draw(Graphics& graphics, bool) {
  if (auto s = scene())
    drawSign(graphics, *s, *this, *glyphRun, layoutPointSize, ruleThickness, 0);
}

ScriptedRoot::ScriptedRoot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                           std::shared_ptr<SubPhrase> index, std::shared_ptr<SubPhrase> radicand)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(index), std::move(radicand)),
      glyphRun(std::make_unique<GlyphRun>()) {}

ScriptedRoot::~ScriptedRoot() {
  if (auto s = scene())
    s->unregisterLayoutDependent(this);
}

std::shared_ptr<ScriptedRoot> ScriptedRoot::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                   std::shared_ptr<SubPhrase> index,
                                                   std::shared_ptr<SubPhrase> radicand) {
  auto c = std::make_shared<ScriptedRoot>(std::move(scene), std::move(attribute), std::move(index),
                                          std::move(radicand));
  return c->initialize() ? c : nullptr;
}

bool ScriptedRoot::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  updateLayout();
  if (auto s = scene())
    s->registerLayoutDependent(shared_from_this());
  return true;
}

void ScriptedRoot::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const SubPhrase& index = *first;
  const SubPhrase& radicand = *second;
  // The point size is taken with the index slot, not the radicand, and also serves the sign and
  // the kerns.
  layoutPointSize = constructPointSize(*this, *s, *first);
  const float p = layoutPointSize;
  const SignLayout sign = layoutSign(*s, *this, *glyphRun, radicalCode, ruleThickness, p, radicand);
  ascent = sign.ascent;
  descent = sign.descent;

  const double kernBefore = scaledMathConstant(*s, kRadicalKernBeforeDegree, p);
  const double kernAfter = scaledMathConstant(*s, kRadicalKernAfterDegree, p);
  // The raise is a percentage, so it is read without scaling. It stays 0 when the font lacks it,
  // which puts the index's bottom level with the sign's.
  double raisePercent = 0;
  if (const MathFontTables* tables = s->mathFontTables()) {
    int32_t v = 0;
    if (tables->mathConstant(kRadicalDegreeBottomRaisePercent, v))
      raisePercent = v;
  }
  // A negative kern after the index pulls the sign under it. With kerns 2 and -8 and an index 3
  // wide the sign would start at -3, so the whole is moved right: the index to 5, the sign to 0.
  radicalOffset = kernBefore + index.width + kernAfter;
  double indexX = kernBefore;
  if (radicalOffset < 0) {
    indexX = kernBefore - radicalOffset;
    radicalOffset = 0;
  }
  const GlyphRun& run = *glyphRun;
  // Height of the index's bottom above the baseline. A run 20 tall that reaches 6 below the
  // baseline, with 60 percent, gives 12 - 6 = 6; an index 4 tall then needs an ascent of 10.
  const double raise = (run.ascent + run.descent) * raisePercent / 100 - (run.shift + run.descent);
  ascent = std::max(ascent, index.descent + index.ascent + raise);
  first->x = indexX;
  first->y = ascent - (index.descent + index.ascent + raise);
  const double radicandX = radicalOffset + sign.advance + s->typography.spacings[kSignGapEntry];
  width = radicandX + radicand.width;
  second->x = radicandX;
  // Must come after the ascent is final, since a tall index can raise it and so push the radicand
  // down.
  second->y = ascent - radicand.ascent;
}

void ScriptedRoot::draw(Graphics& graphics, bool) {
  if (auto s = scene())
    drawSign(graphics, *s, *this, *glyphRun, layoutPointSize, ruleThickness, radicalOffset);
}

std::shared_ptr<View> ScriptedRoot::positionAboveSlot(const View& from, double) {
  if (&from == second.get() && first)
    return first->lastText();
  return firstChild();
}

// Moving down from the radicand leaves the root, so the enclosing phrase is asked for the target.
std::shared_ptr<View> ScriptedRoot::positionBelowSlot(const View& from, double px) {
  if (&from == first.get())
    return firstChild();
  return askEnclosingPhrase(false, px);
}

}  // namespace EquationConstruct

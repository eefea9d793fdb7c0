/*
 * Lays out and draws stretched delimiters around a single slot, either one on each side or one
 * alone. A glyph name is resolved to a code point, the scene's font values stretch that glyph to a
 * target height taken from the content, and the resulting run is measured for its width.
 * updateLayout derives the box and the slot's position from the runs and keeps the runs and the
 * point size, which draw then reuses. A layout therefore has to come before drawing, and the
 * create functions see to that through initialize. One-sided fences start from a numeric code that
 * is first turned into a glyph name.
 */
#include "editor/construct/Fence.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "editor/view/ConstructSupport.h"
#include "editor/view/Graphics.h"
#include "editor/view/SceneFontValues.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "proto/DelimiterGlyphs.h"

namespace EquationConstruct {

namespace {

// Spacing entries of the document.
constexpr int kOvershootEntry = 15;
// Added twice by the two-sided fences, once on each side of the content; one-sided fences do not
// read it.
constexpr int kFenceGapEntry = 29;

// A run's extent above and below its owner's baseline.
double above(const GlyphRun& run) { return run.ascent - run.shift; }
// A positive shift lowers the run: with ascent 12, descent 2 and shift 3, above gives 9 and below
// gives 5, so the total height stays 14.
double below(const GlyphRun& run) { return run.shift + run.descent; }

}  // namespace

// The table is built on the first call and kept. Its keys are views that own no characters, so the
// names from delimiterGlyphs must live as long as the table. If a name occurs twice, emplace keeps
// the first entry. The result 0 means no glyph and goes on into layoutFenceRun as it is.
uint16_t fenceCodePoint(std::string_view glyphName) {
  static const std::unordered_map<std::string_view, uint16_t> table = [] {
    std::unordered_map<std::string_view, uint16_t> t;
    for (const auto& g : NativeData::delimiterGlyphs())
      t.emplace(g.name, static_cast<uint16_t>(g.codePoint));
    return t;
  }();
  const auto found = table.find(glyphName);
  return found == table.end() ? 0 : found->second;
}

// Code 0 has no case of its own and reaches the parenthesis through the default, as does an
// unknown code. The model code finds a code by running through this function, so a new case also
// needs its code in the list in fenceCodeOf.
std::string leftFenceGlyphName(uint16_t fenceCode) {
  switch (fenceCode) {
    case 1: return "bracketleft";
    case 2: return "uni2308";
    case 3: return "uni230A";
    case 4: return "bar";
    case 5: return "uni2016";
    case 6: return "braceleft";
    case 7: return "uni27E8";
    case 0x27E6: return "uni27E6";
    default: return "parenleft";
  }
}

// Must stay in step with the left table for codes 1 to 7, and only the white square bracket has a
// different code on each side: 0x27E6 passed here gives the parenthesis.
std::string rightFenceGlyphName(uint16_t fenceCode) {
  switch (fenceCode) {
    case 1: return "bracketright";
    case 2: return "uni2309";
    case 3: return "uni230B";
    case 4: return "bar";
    case 5: return "uni2016";
    case 6: return "braceright";
    case 7: return "uni27E9";
    case 0x27E7: return "uni27E7";
    default: return "parenright";
  }
}

// Layout and drawing both measure through this function, so that a right-hand delimiter is drawn
// in the space reserved for it.
double measureFenceWidth(const TypesetScene& scene, const GlyphRun& run, float p) {
  return scene.fontValues->delimiterWidth(scene, run, p);
}

// The width that verticalRun left in the run is overwritten with the fence width, because
// updateLayout adds up run.width to place the content and the far side.
GlyphRun layoutFenceRun(const TypesetScene& scene, const View& owner, uint32_t codePoint, double target, float p) {
  GlyphRun run = scene.fontValues->verticalRun(scene, owner, codePoint, target, p);
  run.width = measureFenceWidth(scene, run, p);
  return run;
}

// The baseline handed to drawRun is owner.ascent, since the baseline lies that far below the
// construct's top edge. Without a canvas nothing is drawn.
void drawFenceRun(Graphics& graphics, const TypesetScene& scene, const View& owner, const GlyphRun& run, float p,
                  double x) {
  if (gfx::Canvas* canvas = graphics.canvas())
    scene.fontValues->drawRun(scene, run, *canvas, p, owner.color(), x, owner.ascent);
}

// Paired fences and intervals.

TwoSidedFence::TwoSidedFence(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                             std::shared_ptr<SubPhrase> slot, std::string leftName, std::string rightName,
                             bool coversContent)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)),
      leftGlyphName(std::move(leftName)),
      rightGlyphName(std::move(rightName)),
      boxCoversContent(coversContent) {}

TwoSidedFence::~TwoSidedFence() = default;

// The base class must succeed before the layout runs; a false result here makes the create
// functions return null.
bool TwoSidedFence::initialize() {
  if (!UnaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

// A side whose name no glyph answers to (an interval's empty or unknown
// name) gets a run without glyphs: it keeps its share of the height but takes
// no width and draws nothing.
void TwoSidedFence::updateLayout() {
  // Without a scene or a slot the method returns early and the earlier runs and metrics stay as
  // they were.
  auto s = scene();
  if (!s || !slot)
    return;
  SubPhrase& content = *slot;
  // Stored because draw and the view-state record must use the size the runs were laid out with.
  layoutPointSize = constructPointSize(*this, *s, content);
  const float p = layoutPointSize;
  const double gap = s->typography.spacings[kFenceGapEntry];
  // The overshoot counts once above and once below: content with ascent 10 and descent 4 and an
  // overshoot of 1 asks for a delimiter 16 tall.
  const double target = content.ascent + content.descent + 2 * s->typography.spacings[kOvershootEntry];
  leftRun = layoutFenceRun(*s, *this, fenceCodePoint(leftGlyphName), target, p);
  rightRun = layoutFenceRun(*s, *this, fenceCodePoint(rightGlyphName), target, p);
  // With delimiters 5 wide, a gap of 2 and content 20 wide, the width is 5 + 2 + 20 + 2 + 5 = 34
  // and the content starts at x = 7.
  width = leftRun.width + gap + content.width + gap + rightRun.width;
  ascent = std::max(above(leftRun), above(rightRun));
  descent = std::max(below(leftRun), below(rightRun));
  // Delimiters are centred on the math axis, so content that is uneven about it can reach past
  // them on one side. Paired fences grow their box to include it; intervals do not.
  if (boxCoversContent) {
    ascent = std::max(ascent, content.ascent);
    descent = std::max(descent, content.descent);
  }
  content.x = leftRun.width + gap;
  // Puts the content's baseline on the construct's. In an interval this can be negative: a
  // delimiter ascent of 9 and a content ascent of 12 give y = -3, above the box.
  content.y = ascent - content.ascent;
}

void TwoSidedFence::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s)
    return;
  drawFenceRun(graphics, *s, *this, leftRun, layoutPointSize, 0);
  // The right delimiter is placed back from the far edge: in a width of 34 a delimiter 5 wide
  // starts at 29.
  drawFenceRun(graphics, *s, *this, rightRun, layoutPointSize,
               width - measureFenceWidth(*s, rightRun, layoutPointSize));
}

PartitionBox::PartitionBox(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                           std::shared_ptr<SubPhrase> slot, std::string leftName, std::string rightName)
    : TwoSidedFence(std::move(scene), std::move(attribute), std::move(slot), std::move(leftName),
                    std::move(rightName), true) {}

Interval::Interval(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::string leftName,
                   std::string rightName, std::shared_ptr<SubPhrase> slot)
    : TwoSidedFence(std::move(scene), std::move(attribute), std::move(slot), std::move(leftName),
                    std::move(rightName), false) {}

std::shared_ptr<Interval> Interval::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                           std::string leftName, std::string rightName,
                                           std::shared_ptr<SubPhrase> slot) {
  // Returning null on a failed initialize keeps a fence without a finished layout from reaching
  // the caller.
  auto c = std::make_shared<Interval>(std::move(scene), std::move(attribute), std::move(leftName),
                                      std::move(rightName), std::move(slot));
  return c->initialize() ? c : nullptr;
}

// One-sided fences.

SingleGroup::SingleGroup(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::string name,
                         std::shared_ptr<SubPhrase> slot, bool onLeft)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot)),
      glyphName(std::move(name)),
      delimiterOnLeft(onLeft) {}

SingleGroup::~SingleGroup() = default;

bool SingleGroup::initialize() {
  if (!UnaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

// No overshoot and no gap: the delimiter hugs the content.
void SingleGroup::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  const SubPhrase& content = *slot;
  layoutPointSize = constructPointSize(*this, *s, content);
  glyphRun =
      layoutFenceRun(*s, *this, fenceCodePoint(glyphName), content.ascent + content.descent, layoutPointSize);
  // Kept as a float member because the view-state record writes it later; the width and the slot's
  // offset use this same value.
  fenceWidth = static_cast<float>(glyphRun.width);
  width = fenceWidth + content.width;
  // The box is the delimiter's extent alone, so slot->y below can be negative here too.
  ascent = above(glyphRun);
  descent = below(glyphRun);
  slot->x = delimiterOnLeft ? fenceWidth : 0.0;
  slot->y = ascent - content.ascent;
}

void SingleGroup::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s)
    return;
  // A left delimiter starts at 0 and a right one ends at the construct's width, matching the slot
  // offsets set in updateLayout.
  const double x = delimiterOnLeft ? 0.0 : width - measureFenceWidth(*s, glyphRun, layoutPointSize);
  drawFenceRun(graphics, *s, *this, glyphRun, layoutPointSize, x);
}

// The code is turned into a name at once and is not kept; an unknown code therefore becomes a
// parenthesis and does not fail.
LeftSingleGroup::LeftSingleGroup(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint16_t fenceCode,
                                 std::shared_ptr<SubPhrase> slot)
    : SingleGroup(std::move(scene), std::move(attribute), leftFenceGlyphName(fenceCode), std::move(slot), true) {}

std::shared_ptr<LeftSingleGroup> LeftSingleGroup::create(std::shared_ptr<TypesetScene> scene,
                                                         TextAttribute attribute, uint16_t fenceCode,
                                                         std::shared_ptr<SubPhrase> slot) {
  auto c = std::make_shared<LeftSingleGroup>(std::move(scene), std::move(attribute), fenceCode, std::move(slot));
  return c->initialize() ? c : nullptr;
}

RightSingleGroup::RightSingleGroup(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                   uint16_t fenceCode, std::shared_ptr<SubPhrase> slot)
    : SingleGroup(std::move(scene), std::move(attribute), rightFenceGlyphName(fenceCode), std::move(slot), false) {}

std::shared_ptr<RightSingleGroup> RightSingleGroup::create(std::shared_ptr<TypesetScene> scene,
                                                           TextAttribute attribute, uint16_t fenceCode,
                                                           std::shared_ptr<SubPhrase> slot) {
  auto c = std::make_shared<RightSingleGroup>(std::move(scene), std::move(attribute), fenceCode, std::move(slot));
  return c->initialize() ? c : nullptr;
}

}  // namespace EquationConstruct

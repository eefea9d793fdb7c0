/*
 * Lays out and draws two slots set one above the other, either between a pair of stretched fences
 * or bare. Construction goes through create, which builds the object and then runs initialize,
 * giving null if that fails. Initialization numbers the slots and repeats the layout first done in
 * the constructor. The layout reads the slots' sizes and stores their positions, the construct's
 * box and the fence runs; drawing only uses these stored results, so a layout must follow any
 * change of a slot. The fenced form also registers with the scene, since its spacing depends on
 * the layout mode.
 */
#include "editor/construct/Binomial.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "editor/construct/StackedSlotMoves.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/Graphics.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/SceneFontValues.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Font.h"

namespace EquationConstruct {

namespace {

// MATH constant indices of the stack spacing.
constexpr uint8_t kStackTopShiftUp = 22;
constexpr uint8_t kStackTopDisplayStyleShiftUp = 23;
constexpr uint8_t kStackBottomShiftDown = 24;
constexpr uint8_t kStackBottomDisplayStyleShiftDown = 25;
constexpr uint8_t kStackGapMin = 26;
constexpr uint8_t kStackDisplayStyleGapMin = 27;

// FNV-1a over the bytes: xor first, then multiply, wrapping modulo 2^64. Reading the characters as
// unsigned keeps bytes from 0x80 up from being sign-extended into the high bits.
uint64_t fnv1a(std::string_view s) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The fence's width: the larger of its first glyph's advance and the right
// edge of that glyph's ink, at the fence size; 0 without glyphs.
float fenceWidth(const gfx::Font& font, const GlyphRun& run, float pointSize) {
  if (run.glyphs.empty())
    return 0;
  // A copy is resized so that the caller's font keeps its size.
  gfx::Font sized = font;
  sized.setSize(pointSize);
  const uint16_t g = run.glyphs.front();
  // With an advance of 6.5 and ink reaching to 7, the width is 7, so the ink does not run into the
  // slots.
  return std::max<float>(sized.glyphAdvance(g), sized.glyphBounds(g).right);
}

}  // namespace

// Names are matched by hash alone. "parenleft" gives 0x28, the code of '(', and a name not in the
// table gives 0. The table is built on the first call and kept.
uint16_t binomialFenceCharacter(std::string_view glyphName) {
  static const std::unordered_map<uint64_t, uint16_t> table{{fnv1a("parenleft"), 0x28}, {fnv1a("parenright"), 0x29}};
  const auto found = table.find(fnv1a(glyphName));
  return found == table.end() ? 0 : found->second;
}

UpperLowerStack::UpperLowerStack(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                 std::shared_ptr<SubPhrase> upper, std::shared_ptr<SubPhrase> lower)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(upper), std::move(lower)) {}

// Both stacks share the movement between slots through these helpers; the horizontal position is
// passed on unchanged.
std::shared_ptr<View> UpperLowerStack::positionAboveSlot(const View& slot, double x) {
  return stackedPositionAboveSlot(*this, slot, x);
}

std::shared_ptr<View> UpperLowerStack::positionBelowSlot(const View& slot, double x) {
  return stackedPositionBelowSlot(*this, slot, x);
}

// Binomial.

Binomial::Binomial(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> upper,
                   std::shared_ptr<SubPhrase> lower)
    : UpperLowerStack(std::move(scene), std::move(attribute), std::move(upper), std::move(lower)) {
  // Registration with the scene cannot happen here, because shared_from_this needs a shared
  // pointer that already owns the object. It waits for initialize.
  updateLayout();
}

// Passes the plain pointer, as shared_from_this no longer works during destruction. The scene may
// already be gone, hence the test.
Binomial::~Binomial() {
  if (auto s = scene())
    s->unregisterLayoutDependent(this);
}

std::shared_ptr<Binomial> Binomial::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                           std::shared_ptr<SubPhrase> upper, std::shared_ptr<SubPhrase> lower) {
  auto c = std::make_shared<Binomial>(std::move(scene), std::move(attribute), std::move(upper), std::move(lower));
  return c->initialize() ? c : nullptr;
}

bool Binomial::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  // The slots are touched only after the base class has accepted them. Index 0 is the upper slot
  // and 1 the lower.
  first->slotIndex = 0;
  second->slotIndex = 1;
  updateLayout();
  // The stack constants differ between the inline and the display layout.
  if (auto s = scene())
    s->registerLayoutDependent(shared_from_this());
  return true;
}

void Binomial::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const SubPhrase& up = *first;
  const SubPhrase& low = *second;
  fencePointSize = constructPointSize(*this, *s, up);
  const float p = fencePointSize;
  // Mode 1 selects the display-style constants for both shifts and for the smallest gap; other
  // modes take the inline set.
  const bool display = s->layoutMode == 1;
  const double shiftUp = scaledMathConstant(*s, display ? kStackTopDisplayStyleShiftUp : kStackTopShiftUp, p);
  const double shiftDown =
      scaledMathConstant(*s, display ? kStackBottomDisplayStyleShiftDown : kStackBottomShiftDown, p);
  const double gapMin = scaledMathConstant(*s, display ? kStackDisplayStyleGapMin : kStackGapMin, p);

  const double au = up.ascent, du = up.descent, al = low.ascent, dl = low.descent;
  // top is the height of the stack above the baseline, bottom the distance from the baseline down
  // to the lower slot's top edge. Each shift is raised if needed so that neither slot crosses the
  // baseline. With shifts 7 and 6, an upper slot of ascent 8 and descent 2 and a lower one of
  // ascent 8, top is 15 and bottom 0.
  double top = std::max(shiftUp, du) + au;
  double bottom = std::max(shiftDown, al) - al;
  const double gap = bottom + top - (au + du);
  // A gap that is too small is widened equally on both sides. In the example it is 0 + 15 - 10 =
  // 5; for a minimum of 6, top becomes 15.5 and bottom 0.5.
  if (gapMin - gap > 0) {
    top += (gapMin - gap) / 2;
    bottom += (gapMin - gap) / 2;
  }
  const double fenceHeight = top + bottom + al + dl;

  const gfx::Font* font = s->mathDrawingFont();
  const MathFontTables* tables = s->mathFontTables();
  const RecordedConstructValues* recorded = s->fontValues->recordedConstruct(*this);
  // Recorded runs win over stretching, but only as a complete pair.
  if (recorded && recorded->runs.size() == 2) {
    leftFence = recorded->runs[0];
    rightFence = recorded->runs[1];
  } else if (font && tables) {
    leftFence = GlyphRun::stretchVertical(*font, *tables, binomialFenceCharacter(leftGlyphName), fenceHeight, p);
    rightFence = GlyphRun::stretchVertical(*font, *tables, binomialFenceCharacter(rightGlyphName), fenceHeight, p);
  } else {
    leftFence = rightFence = GlyphRun();
    // With neither a record nor a font and its tables the runs are empty, yet they still take the
    // full height, half above and half below, so the box has a usable size.
    leftFence.ascent = rightFence.ascent = leftFence.descent = rightFence.descent = fenceHeight / 2;
  }

  // One shift for both fences: cover the stack, then centre it in the fence.
  const float u = static_cast<float>(leftFence.ascent);
  const float w = static_cast<float>(leftFence.descent);
  const float topF = static_cast<float>(top);
  const float belowF = static_cast<float>(al + dl + bottom);
  // A positive shift moves the fences down. It is worked out from the left fence only and given to
  // both. Say the fence has ascent 20 and descent 8, and the stack reaches 15.5 up and 10.5 down:
  // covering the bottom needs 2.5, which leaves 2 spare above and 0 below, so centring adds 1 and
  // the shift is 3.5.
  float shift = 0;
  if (topF > u)
    shift = -(topF - u);
  if (belowF > w + shift)
    shift += belowF - (w + shift);
  const float slackAbove = u - shift - topF;
  const float slackBelow = w + shift - belowF;
  // Centring applies only when both edges are covered. With a fence shorter than the stack, the
  // step before has aligned the lower edge and the shift stays there.
  if (slackAbove >= 0 && slackBelow >= 0)
    shift += (slackAbove - slackBelow) / 2;
  leftFence.shift = rightFence.shift = shift;

  // Recorded widths are tested separately from recorded runs, so one may be used without the
  // other.
  if (recorded && recorded->numbers.size() == 2) {
    leftFenceWidth = float(recorded->numbers[0]);
    rightFenceWidth = float(recorded->numbers[1]);
  } else {
    leftFenceWidth = font ? fenceWidth(*font, leftFence, p) : 0;
    rightFenceWidth = font ? fenceWidth(*font, rightFence, p) : 0;
  }
  leftFence.width = leftFenceWidth;
  rightFence.width = rightFenceWidth;

  // The narrower slot is centred on the wider. For slot widths 10 and 6 and fences of 4, the total
  // is 18 and the narrower slot starts at 4 + 2 = 6.
  const double inner = std::max(up.width, low.width);
  width = leftFenceWidth + inner + rightFenceWidth;
  ascent = u - shift;
  descent = shift + w;
  first->x = leftFenceWidth + (inner - up.width) / 2;
  // Slot positions run down from the construct's top edge. In the example the ascent is 20 - 3.5 =
  // 16.5, so the upper slot lies at 1 and the lower at 17, which leaves the gap of 6 between them.
  first->y = ascent - top;
  second->x = leftFenceWidth + (inner - low.width) / 2;
  second->y = ascent + bottom;
}

void Binomial::draw(Graphics& graphics, bool) {
  auto s = scene();
  gfx::Canvas* canvas = graphics.canvas();
  if (!canvas || !s || !s->mathDrawingFont())
    return;
  // The runs carry the binomial's shift, so both stand on its baseline.
  s->fontValues->drawRun(*s, leftFence, *canvas, fencePointSize, color(), 0, ascent);
  // The right fence is placed back from the right edge by its own width, so it ends where the box
  // ends.
  s->fontValues->drawRun(*s, rightFence, *canvas, fencePointSize, color(), width - rightFenceWidth, ascent);
}

// LimitStack.

LimitStack::LimitStack(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                       std::shared_ptr<SubPhrase> upper, std::shared_ptr<SubPhrase> lower)
    : UpperLowerStack(std::move(scene), std::move(attribute), std::move(upper), std::move(lower)) {
  updateLayout();
}

std::shared_ptr<LimitStack> LimitStack::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                               std::shared_ptr<SubPhrase> upper, std::shared_ptr<SubPhrase> lower) {
  auto c = std::make_shared<LimitStack>(std::move(scene), std::move(attribute), std::move(upper), std::move(lower));
  return c->initialize() ? c : nullptr;
}

// Does not register for changes of layout mode, because this layout reads neither the mode nor the
// stack constants.
bool LimitStack::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  first->slotIndex = 0;
  second->slotIndex = 1;
  updateLayout();
  return true;
}

// The baseline is that of the upper slot and the lower slot follows directly, with no gap added.
// An upper slot of 8 above and 2 below with a lower one of 5 and 1 gives ascent 8, descent 2 + 5 +
// 1 = 8, and the lower slot at 10.
void LimitStack::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const SubPhrase& up = *first;
  const SubPhrase& low = *second;
  stackPointSize = constructPointSize(*this, *s, up);
  width = std::max(up.width, low.width);
  ascent = up.ascent;
  descent = up.descent + low.ascent + low.descent;
  first->x = (width - up.width) / 2;
  first->y = 0;
  second->x = (width - low.width) / 2;
  second->y = up.ascent + up.descent;
}

}  // namespace EquationConstruct

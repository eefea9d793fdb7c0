/*
 * Lays out superscripts, subscripts and the pair of both beside the element they belong to. Each
 * updateLayout takes its vertical shifts from superscriptShift and subscriptShift, which start
 * from font constants and document spacings and adjust them to the neighbouring construct that
 * scriptBase finds. That construct's ascent and descent are read as they stand, so it must be laid
 * out before the script. The pair then moves its two shifts further until the scripts are far
 * enough apart.
 */
#include "editor/construct/Script.h"

#include <algorithm>
#include <utility>

#include "editor/construct/Root.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/Placeholder.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// OpenType MATH constant indices.
constexpr uint8_t kSubscriptTopMax = 9;
constexpr uint8_t kSuperscriptShiftUp = 11;
constexpr uint8_t kSuperscriptShiftUpCramped = 12;
constexpr uint8_t kSuperscriptBaselineDropMax = 14;
constexpr uint8_t kSubSuperscriptGapMin = 15;
constexpr uint8_t kSuperscriptBottomMaxWithSubscript = 16;
constexpr uint8_t kSpaceAfterScript = 17;

// Spacing entries of the document.
constexpr int kRiseEntry = 3;
// The least distance a subscript's baseline is moved down; the rise entry above bounds how low a
// superscript's bottom may come.
constexpr int kDropEntry = 4;
constexpr int kGapEntry = 5;

// The element a script belongs to: the construct across an empty run on the
// script's side, unless it is a placeholder. Scripts after text or at the
// start of their phrase have none.
bool hasMathConstant(const TypesetScene& scene, uint8_t index) {
  // Only the presence counts and the value is dropped, so a constant that is present with the
  // value 0 still passes.
  int32_t value = 0;
  return scene.mathFontTables() && scene.mathFontTables()->mathConstant(index, value);
}

// With precede set the script stands before its base, so the search runs forwards instead of
// backwards. Any text in the run between them means there is no base.
std::shared_ptr<Construct> scriptBase(const Construct& script, bool precede) {
  std::shared_ptr<Text> run = precede ? script.nextText() : script.previousText();
  if (!run || !run->isEmptyText())
    return nullptr;
  std::shared_ptr<Construct> candidate = precede ? run->nextConstruct() : run->previousConstruct();
  if (!candidate || std::dynamic_pointer_cast<Placeholder>(candidate))
    return nullptr;
  return candidate;
}

// Inside a radical the superscript takes the cramped shift.
bool isCramped(const Construct& script) {
  // Looks only at the construct directly around the script's phrase, so a fraction inside a root
  // hides the root. Either slot of an n-th root counts, the index too.
  auto owner = script.parent() ? script.parent()->enclosingConstruct() : nullptr;
  return std::dynamic_pointer_cast<SquareRoot>(owner) || std::dynamic_pointer_cast<ScriptedRoot>(owner);
}

// Distance the superscript's baseline is raised. A base overrides both the plain and the cramped
// shift: with ascent 12 and a drop of 3 the shift is 9. The last step keeps the script's bottom at
// least rise above the baseline, so a base of ascent 3, rise 2 and slot descent 1 give 3 rather
// than 0.
double superscriptShift(const TypesetScene& scene, const Construct& script, bool precede, float p, double rise,
                        const SubPhrase& slot) {
  double u = scaledMathConstant(scene, kSuperscriptShiftUp, p);
  if (isCramped(script) && hasMathConstant(scene, kSuperscriptShiftUpCramped))
    u = scaledMathConstant(scene, kSuperscriptShiftUpCramped, p);
  if (auto base = scriptBase(script, precede); base && hasMathConstant(scene, kSuperscriptBaselineDropMax))
    u = base->ascent - scaledMathConstant(scene, kSuperscriptBaselineDropMax, p);
  return std::max(u, rise + slot.descent);
}

// Distance the subscript's baseline is lowered, which comes to the larger of drop and f +
// slot.ascent; f is the highest place allowed for the script's top, counted downwards. With a
// limit of 4, drop 2, slot ascent 7 and no base, f is -4 and the shift 3. A base with descent 5
// makes f 1 and the shift 8.
double subscriptShift(const TypesetScene& scene, const Construct& script, bool precede, float p, double drop,
                      const SubPhrase& slot) {
  double f = -scaledMathConstant(scene, kSubscriptTopMax, p);
  if (auto base = scriptBase(script, precede))
    f += base->descent;
  double shift = drop;
  if (f > shift - slot.ascent)
    shift += f - (shift - slot.ascent);
  return shift;
}

// Made in a shared pointer and initialised; null when that fails.
template <class Script, class... Slots>
std::shared_ptr<Script> createScript(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, Slots&&... slots) {
  auto c = std::make_shared<Script>(std::move(scene), std::move(attribute), std::forward<Slots>(slots)...);
  return c->initialize() ? c : nullptr;
}

}  // namespace

OneSlotScript::OneSlotScript(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                             std::shared_ptr<SubPhrase> script, bool precede_)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(script)), precede(precede_) {}

std::shared_ptr<Superscript> Superscript::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                 std::shared_ptr<SubPhrase> script, bool precede) {
  return createScript<Superscript>(std::move(scene), std::move(attribute), std::move(script), precede);
}

bool Superscript::initialize() {
  if (!UnaryConstruct::initialize())
    return false;
  // The layout never sets the descent, because a superscript does not reach below the baseline.
  descent = 0;
  slot->x = 0;
  slot->y = 0;
  return true;
}

void Superscript::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  layoutPointSize = constructPointSize(*this, *s, *slot);
  const auto& spacing = s->typography.spacings;
  const double gap = spacing[kGapEntry];
  const double shift = superscriptShift(*s, *this, precede, layoutPointSize, spacing[kRiseEntry], *slot);
  width = gap + slot->width + scaledMathConstant(*s, kSpaceAfterScript, layoutPointSize);
  // Taking at least slot->descent keeps the script's bottom on or above the baseline, as the fixed
  // descent of 0 requires.
  ascent = std::max(shift, slot->descent) + slot->ascent;
  slot->x = gap;
  slot->y = 0;
}

std::shared_ptr<Subscript> Subscript::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                             std::shared_ptr<SubPhrase> script, bool precede) {
  return createScript<Subscript>(std::move(scene), std::move(attribute), std::move(script), precede);
}

bool Subscript::initialize() {
  if (!UnaryConstruct::initialize())
    return false;
  ascent = 0;
  return true;
}

void Subscript::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  layoutPointSize = constructPointSize(*this, *s, *slot);
  const auto& spacing = s->typography.spacings;
  const double gap = spacing[kGapEntry];
  const double shift = subscriptShift(*s, *this, precede, layoutPointSize, spacing[kDropEntry], *slot);
  width = gap + slot->width + scaledMathConstant(*s, kSpaceAfterScript, layoutPointSize);
  // Clamped at 0 for a script wholly below the baseline. With shift 8, slot ascent 7 and descent
  // 2, the ascent is 0 and the descent 10, and the slot's y of 1 leaves the free strip above it.
  ascent = std::max(0.0, slot->ascent - shift);
  descent = std::max(0.0, shift + slot->descent);
  slot->x = gap;
  slot->y = ascent + descent - (slot->ascent + slot->descent);
}

// The parameters name the subscript first, but the base stores the superscript as first and the
// subscript as second; the code below relies on that.
Dualscript::Dualscript(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                       std::shared_ptr<SubPhrase> subscript, std::shared_ptr<SubPhrase> superscript, bool precede_)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(superscript), std::move(subscript)),
      precede(precede_) {}

std::shared_ptr<Dualscript> Dualscript::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                               std::shared_ptr<SubPhrase> subscript,
                                               std::shared_ptr<SubPhrase> superscript, bool precede) {
  return createScript<Dualscript>(std::move(scene), std::move(attribute), std::move(subscript),
                                  std::move(superscript), precede);
}

void Dualscript::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const SubPhrase& sup = *first;
  const SubPhrase& sub = *second;
  layoutPointSize = constructPointSize(*this, *s, *first);
  const float p = layoutPointSize;
  const auto& spacing = s->typography.spacings;
  const double gap = spacing[kGapEntry];

  // The superscript stands right of the subscript by the italic correction
  // of the run before (through an empty run, the placeholder slot's last).
  double h = 0;
  std::shared_ptr<Text> before = previousText();
  if (before && before->isEmptyText())
    if (auto placeholder = std::dynamic_pointer_cast<Placeholder>(before->previousConstruct()))
      if (placeholder->slot)
        before = placeholder->slot->lastText();
  // With no run before the pair the correction stays 0 and both scripts start at the same x.
  if (before)
    h = before->italicCorrection();

  double supShift = superscriptShift(*s, *this, precede, p, spacing[kRiseEntry], sup);
  double subShift = subscriptShift(*s, *this, precede, p, spacing[kDropEntry], sub);
  width = std::max(h + sup.width, sub.width) + gap + scaledMathConstant(*s, kSpaceAfterScript, p);

  // supBottom and subTop are heights above the baseline. A superscript with shift 6, ascent 5 and
  // descent 1 has its bottom at 5; a subscript with ascent 6 and shift 3 has its top at 3, which
  // leaves a gap of 2.
  const double supHeight = sup.ascent + sup.descent;
  const double j = static_cast<float>(std::max(supShift, sup.descent) + sup.ascent);
  const double supBottom = j - supHeight;
  const double subTop = static_cast<float>(static_cast<float>(sub.ascent) - subShift);
  const double gapBetween = supBottom - subTop;
  const double gapMin = scaledMathConstant(*s, kSubSuperscriptGapMin, p);
  // The subscript first goes down by what the gap lacks: for a minimum of 4 its shift grows from 3
  // to 5. If the superscript's bottom is below its own limit, say 5 against 6, both then move up
  // by 1, to shifts 7 and 4, which keeps the gap at 4. A gap that is already wide enough skips
  // both steps.
  if (gapMin > gapBetween) {
    subShift += gapMin - gapBetween;
    const double lift = scaledMathConstant(*s, kSuperscriptBottomMaxWithSubscript, p) - supBottom;
    if (lift > 0) {
      supShift += lift;
      subShift -= lift;
    }
  }
  // Measured again because the shifts may have changed. With shifts 7 and 4 the tops stand at 12
  // and 2, so the ascent is 12 and the subscript's y is 10.
  const float supAbove = static_cast<float>(std::max(supShift, sup.descent) + sup.ascent);
  const float subAbove = static_cast<float>(sub.ascent - subShift);
  ascent = std::max(supAbove, subAbove);
  descent = std::max(0.0f, static_cast<float>(sub.descent + subShift));
  first->x = h + gap;
  first->y = 0;
  second->x = gap;
  second->y = ascent - subAbove;
}

// Down from the superscript enters the subscript at the same x; down from the subscript leaves the
// pair through the enclosing phrase.
std::shared_ptr<View> Dualscript::positionBelowSlot(const View& from, double px) {
  if (&from == first.get() && second)
    return second->textAtX(px);
  return askEnclosingPhrase(false, px);
}

std::shared_ptr<View> Dualscript::positionAboveSlot(const View& from, double px) {
  if (&from == second.get())
    return first ? std::static_pointer_cast<View>(first->textAtX(px)) : nullptr;
  return firstChild();
}

}  // namespace EquationConstruct

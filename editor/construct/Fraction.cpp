#include "editor/construct/Fraction.h"

#include <algorithm>

#include "editor/construct/ConstructSupport.h"
#include "editor/construct/SlotFromModel.h"
#include "editor/construct/StackedSlotMoves.h"
#include "editor/view/Graphics.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"

namespace EquationConstruct {

namespace {

// MATH constant indices.
constexpr uint8_t kAxisHeight = 5;
constexpr uint8_t kNumeratorShiftUp = 32;
constexpr uint8_t kNumeratorDisplayStyleShiftUp = 33;
constexpr uint8_t kDenominatorGapMin = 39;
constexpr uint8_t kDenominatorDisplayStyleGapMin = 40;

// Spacing entries.
constexpr int kNumeratorGap = 9;
constexpr int kDenominatorShift = 10;
constexpr int kBarOverhang = 11;
constexpr int kRuleThickness = 12;

}  // namespace

Fraction::Fraction(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> numerator,
                   std::shared_ptr<SubPhrase> denominator, const EquationModel::Fraction& model)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(numerator), std::move(denominator)) {
  if (model.has_piecefraction())
    pieceFraction = model.piecefraction();
}

Fraction::~Fraction() {
  if (auto s = scene())
    s->unregisterLayoutDependent(this);
}

std::shared_ptr<Fraction> Fraction::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                           std::shared_ptr<SubPhrase> numerator,
                                           std::shared_ptr<SubPhrase> denominator,
                                           const EquationModel::Fraction& model) {
  auto f = std::make_shared<Fraction>(std::move(scene), std::move(attribute), std::move(numerator),
                                      std::move(denominator), model);
  return f->initialize() ? f : nullptr;
}

std::shared_ptr<Fraction> Fraction::fromModel(std::shared_ptr<TypesetScene> scene,
                                              const EquationModel::Fraction& model) {
  TextAttribute attribute =
      TextAttribute::fromModel(model.has_attribute() ? model.attribute() : EquationModel::TextAttribute());
  std::shared_ptr<SubPhrase> slots[2];
  for (int i = 0; i < 2 && i < model.child_size(); ++i) {
    slots[i] = slotFromModel(scene, attribute, model.child(i));
    if (!slots[i])
      return nullptr;
  }
  return create(std::move(scene), std::move(attribute), std::move(slots[0]), std::move(slots[1]), model);
}

EquationModel::View Fraction::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& numerator,
                                        const EquationModel::SubPhrase& denominator, const TextAttribute& attribute,
                                        bool piece) {
  EquationModel::Fraction m;
  *m.add_child() = numerator;
  *m.add_child() = denominator;
  *m.mutable_attribute() = TextAttribute::toModel(scene, attribute);
  m.set_piecefraction(piece);
  m.set_nudgex(0);
  m.set_nudgey(0);
  EquationModel::View v;
  v.set_view_type(EquationModel::ViewType_Fraction);
  v.mutable_content()->PackFrom(m);
  return v;
}

bool Fraction::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  first->slotIndex = 0;
  second->slotIndex = 1;
  updateLayout();
  if (auto s = scene())
    s->registerLayoutDependent(shared_from_this());
  return true;
}

void Fraction::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  const SubPhrase& n = *first;
  const SubPhrase& d = *second;
  const double p = constructPointSize(*this, *s, n);
  layoutPointSize = static_cast<float>(p);
  const bool display = s->layoutMode == 1;
  const auto& spacing = s->typographySettings().spacings;

  const double t = spacing[kRuleThickness];
  ruleThickness = static_cast<float>(t);
  double shiftUp = scaledMathConstant(*s, display ? kNumeratorDisplayStyleShiftUp : kNumeratorShiftUp, p);
  const double axis = scaledMathConstant(*s, kAxisHeight, p);
  const double denomGapMin =
      scaledMathConstant(*s, display ? kDenominatorDisplayStyleGapMin : kDenominatorGapMin, p);
  const double numGapMin = pieceFraction ? 0 : spacing[kNumeratorGap];
  double shiftDown = pieceFraction ? 0 : spacing[kDenominatorShift];

  width = std::max(n.width, d.width) + 2 * spacing[kBarOverhang];
  const double gapAbove = shiftUp - n.descent - (axis + t / 2);
  if (numGapMin > gapAbove)
    shiftUp += numGapMin - gapAbove;
  ascent = shiftUp + n.ascent;
  barY = static_cast<float>(ascent - axis);
  const double gapBelow = (ascent + shiftDown - d.ascent) - (barY + t / 2);
  if (denomGapMin > gapBelow)
    shiftDown += denomGapMin - gapBelow;
  const double denomTop = ascent + shiftDown - d.ascent;
  descent = denomTop + d.ascent + d.descent - ascent;

  first->x = (width - n.width) / 2;
  first->y = 0;
  second->x = (width - d.width) / 2;
  second->y = denomTop;
}

void Fraction::draw(Graphics& graphics, bool) {
  graphics.setColor(color());
  graphics.setStrokeWidth(ruleThickness);
  graphics.drawLine(Line{0, barY, width, barY});
}

EquationModel::View& Fraction::toModel(EquationModel::View& out) {
  EquationModel::Fraction m;
  *m.add_child() = first ? first->phraseToModel() : EquationModel::SubPhrase();
  *m.add_child() = second ? second->phraseToModel() : EquationModel::SubPhrase();
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
  m.set_piecefraction(pieceFraction);
  m.set_nudgex(nudgeX);
  m.set_nudgey(nudgeY);
  out.set_view_type(EquationModel::ViewType_Fraction);
  out.mutable_content()->PackFrom(m);
  return out;
}

bool Fraction::viewState(ViewStateWriter& writer) {
  if (!scene())
    return false;
  writeConstructPrologue(writer, 12, *this, layoutPointSize);
  writer.writeByte(pieceFraction ? 1 : 0);
  if (!writeSlotRecord(writer, first.get()))
    return false;
  return writeSlotRecord(writer, second.get());
}

std::shared_ptr<View> Fraction::positionAboveSlot(const View& slot, double x) {
  return stackedPositionAboveSlot(*this, slot, x);
}

std::shared_ptr<View> Fraction::positionBelowSlot(const View& slot, double x) {
  return stackedPositionBelowSlot(*this, slot, x);
}

}  // namespace EquationConstruct

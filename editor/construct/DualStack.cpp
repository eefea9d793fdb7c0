/*
 * Lays out, draws and stores a symbol stretched between a top and a bottom slot. The layout step
 * picks the glyphs, point size and extents, and drawing and the view state reuse those results, so
 * it has to run before them. Loading from a model goes through the same creation path as building
 * directly, and saving writes the fields that loading reads.
 */
#include "editor/construct/DualStack.h"

#include <algorithm>
#include <optional>

#include "editor/construct/Accent.h"
#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/CreateInitialized.h"
#include "editor/construct/StackedSlotMoves.h"
#include "editor/construct/StretchStack.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"

namespace EquationConstruct {

namespace {

constexpr uint8_t kDualStackKind = 8;

}  // namespace

// The top slot becomes first and the bottom slot second; the rest of the class relies on that
// order. No layout happens until initialize().
DualStack::DualStack(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint16_t symbol,
                     std::shared_ptr<SubPhrase> top, std::shared_ptr<SubPhrase> bottom)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(top), std::move(bottom)),
      symbolCode(symbol) {}

DualStack::~DualStack() = default;

std::shared_ptr<DualStack> DualStack::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                             uint16_t symbol, std::shared_ptr<SubPhrase> top,
                                             std::shared_ptr<SubPhrase> bottom) {
  return createInitialized<DualStack>(std::move(scene), std::move(attribute), symbol, std::move(top),
                                      std::move(bottom));
}

// The base goes first because updateLayout does nothing unless both slots exist. A symbol that
// cannot be stretched does not make this fail.
bool DualStack::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

// A symbol the font lacks leaves the previous layout in place.
void DualStack::updateLayout() {
  auto s = scene();
  if (!s || !first || !second)
    return;
  SubPhrase& top = *first;
  SubPhrase& bottom = *second;
  layoutPointSize = constructPointSize(*this, *s, top);
  // The symbol has to span the wider slot, but its glyphs may come out wider still, so the final
  // width is the larger of the two. With slots of 30 and 50 and a glyph run of 54, the width is
  // 54, top.x is 12 and bottom.x is 2.
  const double target = std::max(top.width, bottom.width);
  if (!stretchOverWidth(*s, *this, 0, glyphRun, symbolCode, target, layoutPointSize))
    return;
  width = std::max(target, glyphRun.width);
  // Both shifts are distances from the construct's baseline to a slot's baseline, upwards for the
  // top slot and downwards for the bottom one.
  const double up = stackTopShift(*s, layoutPointSize, top.descent, glyphRun);
  const double down = stackBottomShift(*s, layoutPointSize, bottom.ascent, glyphRun);
  ascent = up + top.ascent;
  descent = down + bottom.descent;
  top.x = (width - top.width) * 0.5;
  top.y = 0;
  bottom.x = (width - bottom.width) * 0.5;
  // Slot positions are measured from the construct's top edge to the slot's top edge. With up 8,
  // top ascent 10, down 9 and bottom ascent 7, the ascent is 18 and bottom.y is 18 + 9 - 7 = 20.
  bottom.y = ascent + down - bottom.ascent;
}

// A single glyph's ink starts at the construct's left edge.
void DualStack::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s)
    return;
  drawStackSymbol(graphics, *s, *this, glyphRun, layoutPointSize, color(), ascent, std::nullopt);
}

std::shared_ptr<View> DualStack::positionAboveSlot(const View& slot, double x) {
  return stackedPositionAboveSlot(*this, slot, x);
}

std::shared_ptr<View> DualStack::positionBelowSlot(const View& slot, double x) {
  return stackedPositionBelowSlot(*this, slot, x);
}

// An absent slot is passed on as null, leaving it to initialize() to accept or refuse. The symbol
// keeps only its low 16 bits, so 0x12192 would become 0x2192.
std::shared_ptr<DualStack> DualStack::fromModel(std::shared_ptr<TypesetScene> scene,
                                                const EquationModel::DualStack& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  std::shared_ptr<SubPhrase> top = m.has_top() ? viewFromModel(scene, attribute, m.top()) : nullptr;
  std::shared_ptr<SubPhrase> bottom = m.has_bottom() ? viewFromModel(scene, attribute, m.bottom()) : nullptr;
  return create(std::move(scene), std::move(attribute), uint16_t(m.symbol_code_point() & 0xFFFFu), std::move(top),
                std::move(bottom));
}

// A missing slot is left unset, which fromModel sees as absent. The attribute needs the scene for
// its conversion, so it is left out when there is none.
EquationModel::View& DualStack::toModel(EquationModel::View& out) {
  EquationModel::DualStack m;
  m.set_symbol_code_point(symbolCode);
  if (first)
    *m.mutable_top() = first->phraseToModel();
  if (second)
    *m.mutable_bottom() = second->phraseToModel();
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
  return packConstruct(out, EquationModel::ViewType_DualStack, m);
}

// Builds the node from ready phrase messages, without creating a construct or laying anything out.
EquationModel::View DualStack::makeModel(const TypesetScene& scene, char16_t symbol,
                                         const EquationModel::SubPhrase& top, const EquationModel::SubPhrase& bottom,
                                         const TextAttribute& attribute) {
  EquationModel::DualStack m;
  m.set_symbol_code_point(symbol);
  *m.mutable_top() = top;
  *m.mutable_bottom() = bottom;
  *m.mutable_attribute() = TextAttribute::toModel(scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_DualStack, m);
}

// Records go out in a fixed order: prologue, symbol, top slot, bottom slot. A failure stops there,
// with the earlier parts already passed to the writer, so a false result means the output is
// incomplete.
bool DualStack::viewState(ViewStateWriter& writer) {
  auto s = scene();
  if (!s)
    return false;
  writeConstructPrologue(writer, kDualStackKind, *this, layoutPointSize);
  if (!writeStackSymbol(writer, *s, glyphRun, layoutPointSize))
    return false;
  if (!writeSlotRecord(writer, first.get()))
    return false;
  return writeSlotRecord(writer, second.get());
}

}  // namespace EquationConstruct

// Arrow stacks to and from the document's native data, and their view-state
// records.
#include "editor/construct/ArrowStack.h"

#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/StretchStack.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"

namespace EquationConstruct {

namespace {

// View-state kind bytes of the two sides.
constexpr uint8_t kAboveStackKind = 23;
constexpr uint8_t kBelowStackKind = 17;

// Serves both message types, which share the child field's shape. A message without a child gives
// a null slot.
template <class Message>
std::shared_ptr<SubPhrase> slotOf(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& attribute,
                                  const Message& m) {
  return m.has_child() ? viewFromModel(scene, attribute, m.child()) : nullptr;
}

// The kind of a side whose arrow the symbol's low 16 bits name.
template <class Side, class Left, class Right, class Message>
std::shared_ptr<Side> readSide(std::shared_ptr<TypesetScene> scene, const Message& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  // Read before the switch moves the scene and attribute away. For an unknown symbol the slot is
  // built all the same and then dropped.
  auto slot = slotOf(scene, attribute, m);
  // A code point of 0x12190 is thus read as the left arrow 0x2190. The class fixes its own symbol,
  // so saving writes 0x2190 and the high bits are not kept.
  switch (m.symbol_code_point() & 0xFFFFu) {
  case kLeftArrowSymbol: return Left::create(std::move(scene), std::move(attribute), std::move(slot));
  case kRightArrowSymbol: return Right::create(std::move(scene), std::move(attribute), std::move(slot));
  default: return nullptr;
  }
}

// The counterpart of readSide for a live construct. The child is left unset without a slot, and
// the attribute without a scene, because its conversion needs one.
template <class Message>
void fillModel(Message& m, const ArrowStack& stack) {
  m.set_symbol_code_point(stack.symbolCode);
  if (stack.slot)
    *m.mutable_child() = stack.slot->phraseToModel();
  if (auto s = stack.scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, stack.attribute);
}

// Unlike fillModel this has a scene by reference, so child and attribute are both set on each
// call. The symbol is stored unchecked; one that is neither arrow would make readSide return null
// later.
template <class Message>
Message newModel(const TypesetScene& scene, char16_t symbol, const EquationModel::SubPhrase& child,
                 const TextAttribute& attribute) {
  Message m;
  m.set_symbol_code_point(symbol);
  *m.mutable_child() = child;
  *m.mutable_attribute() = TextAttribute::toModel(scene, attribute);
  return m;
}

}  // namespace

// Either side reads through the same template; the class arguments alone decide which left and
// right kinds can come back.
std::shared_ptr<AboveStack> AboveStack::fromModel(std::shared_ptr<TypesetScene> scene,
                                                  const EquationModel::AboveStack& m) {
  return readSide<AboveStack, AboveLeftArrowStack, AboveRightArrowStack>(std::move(scene), m);
}

std::shared_ptr<BelowStack> BelowStack::fromModel(std::shared_ptr<TypesetScene> scene,
                                                  const EquationModel::BelowStack& m) {
  return readSide<BelowStack, BelowLeftArrowStack, BelowRightArrowStack>(std::move(scene), m);
}

EquationModel::View& AboveStack::toModel(EquationModel::View& out) {
  EquationModel::AboveStack m;
  fillModel(m, *this);
  // The view type has to match the message class packed with it, since the two sides carry the
  // same fields and differ in that type.
  return packConstruct(out, EquationModel::ViewType_AboveStack, m);
}

EquationModel::View& BelowStack::toModel(EquationModel::View& out) {
  EquationModel::BelowStack m;
  fillModel(m, *this);
  return packConstruct(out, EquationModel::ViewType_BelowStack, m);
}

// Produces document data only, with no construct created or laid out, so the slot's contents are
// given as a message.
EquationModel::View AboveStack::makeModel(const TypesetScene& scene, char16_t symbol,
                                          const EquationModel::SubPhrase& child, const TextAttribute& attribute) {
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_AboveStack,
                       newModel<EquationModel::AboveStack>(scene, symbol, child, attribute));
}

EquationModel::View BelowStack::makeModel(const TypesetScene& scene, char16_t symbol,
                                          const EquationModel::SubPhrase& child, const TextAttribute& attribute) {
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_BelowStack,
                       newModel<EquationModel::BelowStack>(scene, symbol, child, attribute));
}

// Writes prologue, attachment, symbol and slot in the record's fixed order, from the values of the
// last layout. A missing scene fails before anything is written, while a failing symbol returns
// false after the first two parts are already in the writer.
bool ArrowStack::writeRecord(ViewStateWriter& writer, uint8_t kind) {
  auto s = scene();
  if (!s)
    return false;
  writeConstructPrologue(writer, kind, *this, layoutPointSize);
  writer.writeFloat(attachmentX);
  if (!writeStackSymbol(writer, *s, glyphRun, layoutPointSize))
    return false;
  return writeSlotRecord(writer, slot.get());
}

// The two sides write the same fields, so the kind byte is what tells their records apart.
bool AboveStack::viewState(ViewStateWriter& writer) { return writeRecord(writer, kAboveStackKind); }

bool BelowStack::viewState(ViewStateWriter& writer) { return writeRecord(writer, kBelowStackKind); }

}  // namespace EquationConstruct

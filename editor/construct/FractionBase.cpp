/*
 * Holds what the stacked and the skewed fraction share: two-step creation, scene registration,
 * slot moves, and conversion to document messages and view-state records. make constructs the
 * object and then calls initialize, which lays it out and registers it with the scene; the
 * destructor takes the registration back. makeFromModel builds the slots and ends in the kind's
 * own create, which leads back to make in Fraction. The templates are defined here and
 * instantiated at the end for both kinds, so other source files can link to them.
 */
#include "editor/construct/Fraction.h"
#include "editor/construct/StackedSlotMoves.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"

namespace EquationConstruct {

FractionBase::FractionBase(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                           std::shared_ptr<SubPhrase> numerator, std::shared_ptr<SubPhrase> denominator)
    : BinaryConstruct(std::move(scene), std::move(attribute), std::move(numerator), std::move(denominator)) {}

// Passes the raw pointer because shared_from_this no longer works during destruction. This also
// runs for an object whose initialize failed before it was registered.
FractionBase::~FractionBase() {
  if (auto s = scene())
    s->unregisterLayoutDependent(this);
}

// Needs an object already owned by a shared pointer, since shared_from_this is called below; that
// is why this work is not in the constructor. The slots are used without a test once the base call
// has succeeded.
bool FractionBase::initialize() {
  if (!BinaryConstruct::initialize())
    return false;
  first->slotIndex = 0;
  second->slotIndex = 1;
  // Lays out before registering, so the measures are in place when create returns.
  updateLayout();
  // The scene tells the fraction when the layout mode changes.
  if (auto s = scene())
    s->registerLayoutDependent(shared_from_this());
  return true;
}

// The stacked moves take the numerator as the upper slot and the denominator as the lower one.
std::shared_ptr<View> FractionBase::positionAboveSlot(const View& slot, double x) {
  return stackedPositionAboveSlot(*this, slot, x);
}

std::shared_ptr<View> FractionBase::positionBelowSlot(const View& slot, double x) {
  return stackedPositionBelowSlot(*this, slot, x);
}

template <class Kind, class Message>
std::shared_ptr<Kind> FractionBase::make(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                         std::shared_ptr<SubPhrase> numerator,
                                         std::shared_ptr<SubPhrase> denominator, const Message& model) {
  auto f = std::make_shared<Kind>(std::move(scene), std::move(attribute), std::move(numerator),
                                  std::move(denominator), model);
  // On failure the last reference goes away here, so the destructor runs and the caller gets null.
  return f->initialize() ? f : nullptr;
}

template <class Kind, class Message>
std::shared_ptr<Kind> FractionBase::makeFromModel(std::shared_ptr<TypesetScene> scene, const Message& model) {
  // An absent attribute is read from a default message. Both slots are built with the fraction's
  // own attribute, with no step down in script level.
  TextAttribute attribute =
      TextAttribute::fromModel(model.has_attribute() ? model.attribute() : EquationModel::TextAttribute());
  std::shared_ptr<SubPhrase> slots[2];
  // Child 0 is the numerator and child 1 the denominator; further entries are ignored. With one
  // child, slots[1] stays null and is handed to create that way, whereas a child that is present
  // but cannot be built ends the whole call with null.
  for (int i = 0; i < 2 && i < model.child_size(); ++i) {
    slots[i] = viewFromModel(scene, attribute, model.child(i));
    if (!slots[i])
      return nullptr;
  }
  // The scene and the attribute are moved only now, because the loop above still needs both for
  // each slot.
  return Kind::create(std::move(scene), std::move(attribute), std::move(slots[0]), std::move(slots[1]), model);
}

// The children are added in the order that makeFromModel reads them, numerator first. There is no
// parameter for baselineAligned, so a skewed fraction has to set that on the returned message.
template <class Message>
Message FractionBase::newModel(const TypesetScene& scene, const EquationModel::SubPhrase& numerator,
                               const EquationModel::SubPhrase& denominator, const TextAttribute& attribute,
                               bool piece) {
  Message m;
  *m.add_child() = numerator;
  *m.add_child() = denominator;
  *m.mutable_attribute() = TextAttribute::toModel(scene, attribute);
  m.set_piecefraction(piece);
  m.set_nudgex(0);
  m.set_nudgey(0);
  return m;
}

// The content is stored as a packed copy, so the model need not outlive the call. Nothing here
// compares kind with the message's type; the caller must pass a matching pair.
EquationModel::View FractionBase::packModel(EquationModel::ViewType kind, const google::protobuf::Message& model) {
  EquationModel::View v;
  v.set_view_type(kind);
  v.mutable_content()->PackFrom(model);
  return v;
}

// Expects a fresh message, because add_child appends. A missing slot still adds an empty phrase,
// which keeps the denominator at index 1 when the numerator is absent.
template <class Message>
void FractionBase::fillModel(Message& m) const {
  *m.add_child() = first ? first->phraseToModel() : EquationModel::SubPhrase();
  *m.add_child() = second ? second->phraseToModel() : EquationModel::SubPhrase();
  // Converting the attribute needs the scene; without one the field stays unset and makeFromModel
  // would read it as the default.
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
  m.set_piecefraction(pieceFraction);
  m.set_nudgex(nudgeX);
  m.set_nudgey(nudgeY);
}

// The scene is tested before the first byte is written. A later false can leave part of the record
// in the writer, so the caller must not treat the output as complete.
bool FractionBase::writeRecord(ViewStateWriter& writer, uint8_t kind, std::initializer_list<uint8_t> payload) {
  if (!scene())
    return false;
  writeConstructPrologue(writer, kind, *this, layoutPointSize);
  for (uint8_t b : payload)
    writer.writeByte(b);
  if (!writeSlotRecord(writer, first.get()))
    return false;
  return writeSlotRecord(writer, second.get());
}

// A further fraction kind needs its own instantiation of each template it uses, or its source file
// will not link.
template std::shared_ptr<Fraction> FractionBase::make(std::shared_ptr<TypesetScene>, TextAttribute,
                                                       std::shared_ptr<SubPhrase>, std::shared_ptr<SubPhrase>,
                                                       const EquationModel::Fraction&);
template std::shared_ptr<SkewedFraction> FractionBase::make(std::shared_ptr<TypesetScene>, TextAttribute,
                                                             std::shared_ptr<SubPhrase>, std::shared_ptr<SubPhrase>,
                                                             const EquationModel::SkewedFraction&);
template std::shared_ptr<Fraction> FractionBase::makeFromModel(std::shared_ptr<TypesetScene>,
                                                                const EquationModel::Fraction&);
template std::shared_ptr<SkewedFraction> FractionBase::makeFromModel(std::shared_ptr<TypesetScene>,
                                                                      const EquationModel::SkewedFraction&);
template EquationModel::Fraction FractionBase::newModel(const TypesetScene&, const EquationModel::SubPhrase&,
                                                        const EquationModel::SubPhrase&, const TextAttribute&, bool);
template EquationModel::SkewedFraction FractionBase::newModel(const TypesetScene&, const EquationModel::SubPhrase&,
                                                              const EquationModel::SubPhrase&, const TextAttribute&,
                                                              bool);
template void FractionBase::fillModel(EquationModel::Fraction&) const;
template void FractionBase::fillModel(EquationModel::SkewedFraction&) const;

}  // namespace EquationConstruct

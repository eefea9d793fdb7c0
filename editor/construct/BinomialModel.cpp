// Binomials and limit stacks in the document model: read, written back, and
// made new for the palette and quick input.
#include "editor/construct/Binomial.h"

#include "editor/construct/ViewFromModel.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// The view type is stored beside the packed message because a reader needs it to pick the class
// that the content is to be unpacked for.
EquationModel::View pack(EquationModel::ViewType kind, const google::protobuf::Message& model) {
  EquationModel::View v;
  v.set_view_type(kind);
  v.mutable_content()->PackFrom(model);
  return v;
}

// The slots of the first two child entries, each in `slotAttribute`; a
// missing entry leaves its slot null for initialize to make. False when a
// present entry cannot be built.
template <class Message>
bool readSlots(const std::shared_ptr<TypesetScene>& scene, const Message& m, const TextAttribute& slotAttribute,
               std::shared_ptr<SubPhrase> (&slots)[2]) {
  // Both bounds matter: entries after the second are ignored, and with a single entry the loop
  // stops at i = 1, so slots[1] stays null and the result is still true.
  for (int i = 0; i < 2 && i < m.child_size(); ++i) {
    slots[i] = viewFromModel(scene, slotAttribute, m.child(i));
    // A null here means that an entry exists but could not be built, which fails the whole read,
    // unlike an entry that is absent.
    if (!slots[i])
      return false;
  }
  return true;
}

// Child order is the sole thing that tells the slots apart: readSlots takes entry 0 as the upper
// slot and entry 1 as the lower one, so the two add_child calls must keep this order.
template <class Message>
Message newModel(const TypesetScene& scene, const EquationModel::SubPhrase& upper,
                 const EquationModel::SubPhrase& lower, const TextAttribute& attribute) {
  Message m;
  *m.add_child() = upper;
  *m.add_child() = lower;
  *m.mutable_attribute() = TextAttribute::toModel(scene, attribute);
  return m;
}

}  // namespace

// The template body lives in this source file, so its implicit instantiations come from the two
// toModel methods below. A missing slot still adds an empty entry: without it a lower slot would
// move from index 0 + 1 to index 0 and be read back as the upper one.
template <class Message>
void UpperLowerStack::fillModel(Message& m) const {
  *m.add_child() = first ? first->phraseToModel() : EquationModel::SubPhrase();
  *m.add_child() = second ? second->phraseToModel() : EquationModel::SubPhrase();
  // Converting the attribute needs the scene. Once the scene is gone, the slots are still written
  // and the attribute field stays unset.
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
}

std::shared_ptr<Binomial> Binomial::fromModel(std::shared_ptr<TypesetScene> scene,
                                              const EquationModel::Binomial& model) {
  TextAttribute attribute = TextAttribute::fromModel(model.attribute());
  std::shared_ptr<SubPhrase> slots[2];
  // Both slots get the construct's own attribute, so they start at its full size;
  // LimitStack::fromModel differs here.
  if (!readSlots(scene, model, attribute, slots))
    return nullptr;
  // The scene is moved only now because readSlots still needed it. Null slots are passed on as
  // they are.
  return create(std::move(scene), std::move(attribute), std::move(slots[0]), std::move(slots[1]));
}

EquationModel::View Binomial::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& upper,
                                        const EquationModel::SubPhrase& lower, const TextAttribute& attribute) {
  auto m = newModel<EquationModel::Binomial>(scene, upper, lower, attribute);
  m.set_left_glyph_name("parenleft");
  m.set_right_glyph_name("parenright");
  return pack(EquationModel::ViewType_Binomial, m);
}

EquationModel::View& Binomial::toModel(EquationModel::View& out) {
  EquationModel::Binomial m;
  fillModel(m);
  m.set_left_glyph_name(leftGlyphName);
  m.set_right_glyph_name(rightGlyphName);
  out.set_view_type(EquationModel::ViewType_Binomial);
  out.mutable_content()->PackFrom(m);
  return out;
}

std::shared_ptr<LimitStack> LimitStack::fromModel(std::shared_ptr<TypesetScene> scene,
                                                  const EquationModel::LimitStack& model) {
  TextAttribute attribute = TextAttribute::fromModel(model.attribute());
  std::shared_ptr<SubPhrase> slots[2];
  // The slots are read with the attribute reduced by one script level, while `attribute` itself
  // stays unreduced and goes to the construct below.
  if (!readSlots(scene, model, scriptTextAttribute(attribute), slots))
    return nullptr;
  return create(std::move(scene), std::move(attribute), std::move(slots[0]), std::move(slots[1]));
}

EquationModel::View LimitStack::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& upper,
                                          const EquationModel::SubPhrase& lower, const TextAttribute& attribute) {
  // The attribute goes in unreduced, since fromModel derives the smaller slot size from it.
  // Storing a reduced one would shrink the slots twice on reading.
  return pack(EquationModel::ViewType_LimitStack, newModel<EquationModel::LimitStack>(scene, upper, lower, attribute));
}

EquationModel::View& LimitStack::toModel(EquationModel::View& out) {
  EquationModel::LimitStack m;
  fillModel(m);
  out.set_view_type(EquationModel::ViewType_LimitStack);
  out.mutable_content()->PackFrom(m);
  return out;
}

}  // namespace EquationConstruct

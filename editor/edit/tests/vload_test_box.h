// A stand-in construct for loading tests: a one-slot box read from the Box
// message, registered for the test's lifetime. A box with round corners is
// data its reader refuses.
#pragma once

#include "editor/construct/ConstructReaders.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/Construct.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace vload_test {

// Turns a one-slot construct into a packed Box message and builds it again from one. toModel
// writes the slot's phrase and the attribute, and fromModel reads the same two fields back, giving
// null instead of a partial construct when any step fails. RegisteredTestBox ties fromModel to the
// Box view type for as long as the object exists.
class TestBox : public EquationConstruct::UnaryConstruct {
public:
  using UnaryConstruct::UnaryConstruct;

  EquationModel::View& toModel(EquationModel::View& out) override {
    EquationModel::Box box;
    *box.mutable_mainslot() = slot->phraseToModel();
    // Without a scene the attribute is left unset, while the slot's phrase is still written.
    if (auto s = scene())
      *box.mutable_attribute() = TextAttribute::toModel(*s, attribute);
    out.set_view_type(EquationModel::ViewType_Box);
    out.mutable_content()->PackFrom(box);
    return out;
  }
  bool viewState(ViewStateWriter&) override { return true; }
  void updateLayout() override {
    // The slot must be arranged first, because the three sizes below are taken from it: a slot
    // ascent of 10 gives 12 here.
    slot->arrange();
    width = slot->width + 4;
    ascent = slot->ascent + 2;
    descent = slot->descent + 2;
  }

  static std::shared_ptr<EquationConstruct::Construct> fromModel(std::shared_ptr<TypesetScene> scene,
                                                                 const EquationModel::Box& box) {
    if (box.useroundcorner())
      return nullptr;
    const TextAttribute attribute = TextAttribute::fromModel(box.attribute());
    auto slot = viewFromModel(scene, attribute, box.mainslot());
    if (!slot)
      return nullptr;
    auto made = std::make_shared<TestBox>(scene, attribute, slot);
    if (!made->initialize())
      return nullptr;
    made->updateLayout();
    return made;
  }
};

struct RegisteredTestBox {
  EquationConstruct::ScopedConstructReader reader{
      EquationModel::ViewType_Box, &EquationConstruct::readAs<EquationModel::Box, &TestBox::fromModel>};
};

}  // namespace vload_test

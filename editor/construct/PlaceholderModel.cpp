// A placeholder from its document node: the slot through the phrase loader.
#include "editor/construct/ViewFromModel.h"
#include "editor/view/Placeholder.h"
#include "editor/view/SubPhrase.h"

namespace EquationConstruct {

// Content that is present but fails to load ends in a null result, while a node without content
// hands create a null slot, so a broken slot is not taken for an absent one.
std::shared_ptr<Placeholder> Placeholder::fromModel(std::shared_ptr<TypesetScene> scene,
                                                    const EquationModel::Placeholder& model) {
  TextAttribute attribute =
      TextAttribute::fromModel(model.has_attribute() ? model.attribute() : EquationModel::TextAttribute());
  std::shared_ptr<SubPhrase> slot;
  if (model.has_content()) {
    slot = viewFromModel(scene, attribute, model.content());
    if (!slot)
      return nullptr;
  }
  // Both are moved only here, because the loader above still reads them.
  return create(std::move(scene), std::move(attribute), std::move(slot));
}

}  // namespace EquationConstruct

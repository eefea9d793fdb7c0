/*
 * Builds a slot that may hold Text children only. One child of another type, or one Text that
 * cannot be built, makes the whole result null instead of a shortened row.
 */
#include "editor/construct/SlotFromModel.h"

#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"

namespace EquationConstruct {

std::shared_ptr<SubPhrase> slotFromModel(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& inherited,
                                         const EquationModel::SubPhrase& model) {
  // Chosen once and used for the row and its Texts alike.
  TextAttribute attribute = model.has_attribute() ? TextAttribute::fromModel(model.attribute()) : inherited;
  std::vector<std::shared_ptr<View>> children;
  for (const auto& child : model.child()) {
    if (child.view_type() != EquationModel::ViewType_Text)
      return nullptr;
    auto text = textFromModelView(scene, child.content(), attribute);
    if (!text)
      return nullptr;
    children.push_back(std::move(text));
  }
  // Reached only for a message with no children, since a failed child has already returned.
  if (children.empty()) {
    auto text = makeText(scene, u"", attribute);
    if (!text)
      return nullptr;
    children.push_back(std::move(text));
  }
  return SubPhrase::create(scene, attribute, std::move(children));
}

}  // namespace EquationConstruct

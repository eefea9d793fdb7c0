// Roots built from the document's native data.
#include "editor/construct/Root.h"

#include "editor/construct/ViewFromModel.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

// An absent attribute reads as the default message, which m.attribute() gives.
std::shared_ptr<SquareRoot> SquareRoot::fromModel(std::shared_ptr<TypesetScene> scene,
                                                  const EquationModel::SquareRoot& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  std::shared_ptr<SubPhrase> radicand;
  // An absent child and one that fails to load both reach create as a null radicand.
  if (m.has_child())
    radicand = viewFromModel(scene, attribute, m.child());
  return create(std::move(scene), std::move(attribute), std::move(radicand));
}

std::shared_ptr<ScriptedRoot> ScriptedRoot::fromModel(std::shared_ptr<TypesetScene> scene,
                                                      const EquationModel::ScriptedRoot& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  std::shared_ptr<SubPhrase> radicand;
  std::shared_ptr<SubPhrase> index;
  if (m.has_child())
    radicand = viewFromModel(scene, attribute, m.child());
  // The index is loaded with the script attribute derived from the root's, while the radicand
  // takes the root's own, so that its text gets script styling.
  if (m.has_power())
    index = viewFromModel(scene, scriptTextAttribute(attribute), m.power());
  // The order changes here: create expects the index before the radicand. The moves come last
  // because both loader calls above still use the scene and the attribute.
  return create(std::move(scene), std::move(attribute), std::move(index), std::move(radicand));
}

}  // namespace EquationConstruct

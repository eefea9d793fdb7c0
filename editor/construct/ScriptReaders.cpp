// Scripts built from the document's native data.
#include "editor/construct/Script.h"

#include "editor/construct/ViewFromModel.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// A script slot, one script level below the construct; null when absent.
std::shared_ptr<SubPhrase> scriptSlot(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& attribute,
                                      bool present, const EquationModel::SubPhrase& phrase) {
  // For an absent field the protobuf getter still yields a default message, so phrase alone cannot
  // tell an absent slot from an empty one. The has_ result passed as present decides: false gives
  // null, while true builds a slot even from an empty phrase.
  return present ? viewFromModel(scene, scriptTextAttribute(attribute), phrase) : nullptr;
}

}  // namespace

// An absent attribute reads as the default message, which m.attribute() gives.
std::shared_ptr<Superscript> Superscript::fromModel(std::shared_ptr<TypesetScene> scene,
                                                    const EquationModel::Superscript& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  // The slot has to be built before create, which takes scene and attribute by move; afterwards
  // both would be moved-from.
  auto script = scriptSlot(scene, attribute, m.has_child(), m.child());
  return create(std::move(scene), std::move(attribute), std::move(script), m.has_precede() && m.precede());
}

std::shared_ptr<Subscript> Subscript::fromModel(std::shared_ptr<TypesetScene> scene,
                                                const EquationModel::Subscript& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto script = scriptSlot(scene, attribute, m.has_child(), m.child());
  return create(std::move(scene), std::move(attribute), std::move(script), m.has_precede() && m.precede());
}

std::shared_ptr<Dualscript> Dualscript::fromModel(std::shared_ptr<TypesetScene> scene,
                                                  const EquationModel::Dualscript& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto sub = scriptSlot(scene, attribute, m.has_subscript(), m.subscript());
  auto sup = scriptSlot(scene, attribute, m.has_superscript(), m.superscript());
  // The subscript is passed first, although the superscript is the construct's first slot. Both
  // pointers have one type, so the compiler would not notice a swap. An unset precede flag reads
  // as false, which puts the script after its element.
  return create(std::move(scene), std::move(attribute), std::move(sub), std::move(sup),
                m.has_precede() && m.precede());
}

}  // namespace EquationConstruct

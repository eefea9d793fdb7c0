// Limits and limit-style stacks built from the document's native data: the
// small slots one script level down, the main slot at the construct's level.
#include "editor/construct/Limit.h"

#include "editor/construct/ViewFromModel.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// Every stack slot is built; an absent field reads as an empty phrase.
std::shared_ptr<SubPhrase> stackSlot(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& attribute,
                                     bool has, const EquationModel::SubPhrase& phrase) {
  // Both branches are references to existing messages, so nothing is copied; the default instance
  // is shared and lives as long as the program.
  return viewFromModel(scene, attribute, has ? phrase : EquationModel::SubPhrase::default_instance());
}

}  // namespace

// Both slots take the script attribute, since a limit has no main slot. An absent field gives a
// null slot here, not the empty phrase that stackSlot would build, and create is left to deal with
// it.
std::shared_ptr<Limit> Limit::fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Limit& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  const TextAttribute small = scriptTextAttribute(attribute);
  auto variable = m.has_var() ? viewFromModel(scene, small, m.var()) : nullptr;
  auto target = m.has_to() ? viewFromModel(scene, small, m.to()) : nullptr;
  // scene and attribute are moved only in this last call, because the lines above still need them.
  return create(std::move(scene), std::move(attribute), std::move(variable), std::move(target));
}

std::shared_ptr<LimitStyleStackWithSuper> LimitStyleStackWithSuper::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::LimitStyleStackWithSuper& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  // The main slot is built with the attribute itself, so this has to come before the attribute is
  // moved into create.
  auto main = stackSlot(scene, attribute, m.has_mainchild(), m.mainchild());
  auto upper = stackSlot(scene, scriptTextAttribute(attribute), m.has_super_script(), m.super_script());
  // An absent allow_subscript reads as the message's own default, not as the member's initial
  // value in the class.
  return create(std::move(scene), std::move(attribute), std::move(main), std::move(upper), m.allow_subscript());
}

std::shared_ptr<LimitStyleStackWithSub> LimitStyleStackWithSub::fromModel(std::shared_ptr<TypesetScene> scene,
                                                                          const EquationModel::LimitStyleStackWithSub& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto main = stackSlot(scene, attribute, m.has_mainchild(), m.mainchild());
  // The lower phrase goes second, the position that updateLayout places under the main slot.
  auto lower = stackSlot(scene, scriptTextAttribute(attribute), m.has_sub_script(), m.sub_script());
  return create(std::move(scene), std::move(attribute), std::move(main), std::move(lower), m.allow_superscript());
}

// Slot order matters: create expects main, lower, upper, and the two small slots differ only by
// their position in that list.
std::shared_ptr<LimitStyleStackWithSubAndSuper> LimitStyleStackWithSubAndSuper::fromModel(
    std::shared_ptr<TypesetScene> scene, const EquationModel::LimitStyleStackWithSubAndSuper& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  // Worked out once, as both small slots share it, and before attribute is moved away.
  const TextAttribute small = scriptTextAttribute(attribute);
  auto main = stackSlot(scene, attribute, m.has_mainchild(), m.mainchild());
  auto lower = stackSlot(scene, small, m.has_sub_script(), m.sub_script());
  auto upper = stackSlot(scene, small, m.has_super_script(), m.super_script());
  return create(std::move(scene), std::move(attribute), std::move(main), std::move(lower), std::move(upper));
}

}  // namespace EquationConstruct

#pragma once

#include <memory>

#include "editor/view/TextAttribute.h"
#include "proto/EquationModel.pb.h"

class SubPhrase;
class TypesetScene;

namespace EquationConstruct {

// A construct's slot row built from its message: the message's own attribute
// replaces the inherited one; no children give one empty Text.
std::shared_ptr<SubPhrase> slotFromModel(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& inherited,
                                         const EquationModel::SubPhrase& model);

}  // namespace EquationConstruct

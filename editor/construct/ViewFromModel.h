#pragma once
// Live views from the native document model: a phrase (a construct's slot or
// an inserted phrase) with its text runs and constructs, and one construct
// node. Both run on the GUI thread and return null instead of failing loudly.
// Data from outside must have passed NativeData::parseNativeData first.

#include <memory>

#include "editor/view/TextAttribute.h"
#include "proto/EquationModel.pb.h"

class SubPhrase;
class TypesetScene;
class View;

// A phrase from its message: its attribute when it has one, else `inherited`.
// A construct that cannot be made is left out with the text after it; a text
// that cannot be read makes the phrase one empty text. Null only when the
// phrase itself cannot be made.
std::shared_ptr<SubPhrase> viewFromModel(std::shared_ptr<TypesetScene> scene, TextAttribute inherited,
                                         const EquationModel::SubPhrase& phrase);

// One construct from its node, through the construct reader table; null for a
// kind that is no construct, a content that does not unpack, data the
// construct refuses or a reader that fails.
std::shared_ptr<View> viewKindFromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::View& view);

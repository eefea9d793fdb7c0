#pragma once
// Building new phrase and text nodes the way every writer does.

#include "proto/NativeDataKinds.h"

#include <string>

namespace NativeData {

// A text node of one fragment holding `utf8` with `attribute`, no marks;
// script_level follows the attribute's size.
EquationModel::View textNode(const std::string& utf8, const EquationModel::TextAttribute& attribute);

// Copied content as a phrase: those children, child_id 0, both offsets
// present and 0, and, when the last child is a text with fragments, the
// attribute of its last fragment.
EquationModel::SubPhrase phraseOfViews(const google::protobuf::RepeatedPtrField<EquationModel::View>& children);

}  // namespace NativeData

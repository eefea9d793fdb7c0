#pragma once

#include "editor/view/TextAttribute.h"
#include "proto/EquationModel.pb.h"

#include <vector>

class TypesetScene;

// What the insert palette's action ids do: the data behind
// VisualEquationEditorCore::performAction.
namespace PaletteActions {

// Ids 0 to this one are palette actions; every other id has none.
inline constexpr int lastAction = 378;

// The one character that a symbol id inserts; 0 for every other id.
char16_t symbolForAction(int action);

// A slot at the caret's size, or one script level down.
enum class SlotKind { Ordinary, Script };

using ConstructBuilder = EquationModel::View (*)(const TypesetScene &scene,
                                                 const std::vector<EquationModel::SubPhrase> &slots,
                                                 const TextAttribute &attribute);

struct ConstructAction {
    std::vector<SlotKind> slots; // in the order the builder takes them
    ConstructBuilder build = nullptr;
    // The selection highlight is brought up to date right after the insertion.
    bool syncAfterInsertion = false;
};

// The construct that an id inserts; null for ids that insert none, also for
// constructs that this editor does not have yet.
const ConstructAction *constructForAction(int action);

} // namespace PaletteActions

#pragma once
// Inserting a phrase built from native data (runs and constructs) at the
// caret, and changing the document's global setting, as undo commands.

#include <memory>

#include "editor/view/Command.h"
#include "editor/view/TextCursor.h"
#include "proto/EquationModel.pb.h"

class SubPhrase;
class TypesetScene;

namespace Command {

// The phrase's content continues the caret's run: its first run joins the run
// at the caret, its constructs and later runs follow, and what stood after the
// caret ends up after the inserted content, where the caret goes. The phrase
// is never part of the document; undo gives its content back to it, so redo
// can run again. Null without a caret run or a phrase.
std::unique_ptr<Command> makeInsertPhraseModelCommand(const TextCursor& caret, std::shared_ptr<SubPhrase> phrase);

// Replaces the scene's global setting (type sizes, spacing, styles); undo
// brings back the one it had before.
std::unique_ptr<Command> makeUpdateGlobalSettingCommand(std::shared_ptr<TypesetScene> scene,
                                                        const EquationModel::GlobalSetting& setting);

}  // namespace Command

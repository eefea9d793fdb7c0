#pragma once
// Undo commands that change the rows of a pile or the chain of a phrase:
// several lines in, a selection over rows or over constructs out, and a slot
// turned into a one-row pile and back. Creation changes nothing; redo does.

#include <memory>
#include <vector>

#include "editor/view/Command.h"
#include "editor/view/TextCursor.h"
#include "proto/EquationModel.pb.h"

class SubPhrase;

namespace Command {

// Inserts the rows at the caret of a row of a pile: the first continues the
// caret's run, the rest become rows below, and what followed the caret moves
// to the end of the last one, where the caret goes. A present model with
// isPile set gives a one-row pile its alignments and nudges. One row is
// inserted as phrase content. Null without rows or outside a pile's row.
std::unique_ptr<Command> makeInsertMultilineCommand(const TextCursor& caret,
                                                    std::vector<std::shared_ptr<SubPhrase>> rows,
                                                    std::shared_ptr<EquationModel::LineList> model = nullptr);

// Deletes everything between two ends in different rows of one pile and
// joins the two rows; the caret goes to the upper end. Null otherwise.
std::unique_ptr<Command> makeDeleteMultilineCommand(const TextCursor& a, const TextCursor& b);

// Deletes everything between two ends in different runs of one phrase,
// constructs included; the caret goes to the left end. Null otherwise.
std::unique_ptr<Command> makeDeleteSubPhraseCommand(const TextCursor& a, const TextCursor& b);

// The slot holding the caret becomes an empty run, a one-row centred pile
// holding its content, and an empty run; and back. Neither moves the caret.
std::unique_ptr<Command> makeConvertSlotToPileCommand(const TextCursor& caret);
std::unique_ptr<Command> makeConvertPileToSlotCommand(const TextCursor& caret);

}  // namespace Command

#pragma once
// What inserting native data at the caret inserts, decided on the data alone:
// a text (into the text at the caret), a phrase (read with the slot reader) or
// lines (read with the line reader). Parse untrusted bytes with
// parseNativeData first.

#include "proto/NativeDataKinds.h"

namespace NativeData {

enum class InsertKind { Nothing, Text, Phrase, Lines };

struct InsertPlan {
  InsertKind kind = InsertKind::Nothing;
  EquationModel::Text text;          // kind Text
  EquationModel::SubPhrase phrase;   // kind Phrase
  EquationModel::LineList lines;     // kind Lines: its globalSetting, isPile, alignments and offsets apply too
};

// `documentImport`: the editor's document import, which inserts a one-line
// document inline (its content only; the document's settings are not used).
// Paste and stored data pass false.
InsertPlan planInsert(const EquationModel::View& root, bool documentImport);

}  // namespace NativeData

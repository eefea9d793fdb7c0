#pragma once
// What inserting native data at the caret inserts, decided on the data alone:
// a text (into the text at the caret), a phrase (read with the slot reader) or
// lines (read with the line reader). Parse untrusted bytes with
// parseNativeData first.

#include "proto/NativeDataKinds.h"

#include <cstdint>
#include <optional>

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

// What an inserted LineList hands to the pile that receives its lines: only
// when isPile is present and true, and only the values that are present and
// valid (horizontal 1..5, vertical 0..3; offsets as their low 16 bits).
struct PileSettings {
  std::optional<EquationModel::HorizontalAlignment> horizontalAlignment;
  std::optional<EquationModel::VerticalAlignment> verticalAlignment;
  std::optional<std::int16_t> nudgeX, nudgeY;
};
std::optional<PileSettings> pileSettingsOf(const EquationModel::LineList& lines);

// The alignments a document is written with: horizontal 1..5 as they are,
// else Centered; vertical 0..3 as they are, else AlignmentWithBaselineOfCenterLine.
EquationModel::HorizontalAlignment documentHorizontalAlignment(int value);
EquationModel::VerticalAlignment documentVerticalAlignment(int value);

}  // namespace NativeData

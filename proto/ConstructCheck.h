#pragma once
// Model-level checks of one construct message before the editor builds a
// construct from it: the data the readers refuse, and the repairs that keep
// a construct from ever addressing a child that is not there.

namespace google::protobuf {
class Message;
}

namespace NativeData {

enum class ConstructCheck {
  Accepted,  // usable as it stands (reader normalisations may have been applied)
  Repaired,  // usable after children were added or dropped to match the counts
  Refused    // makes no construct; the enclosing phrase skips the node
};

// Refuses: AboveStack/BelowStack whose arrow is not U+2190 or U+2192, an
// Accent whose mark is not one of the fourteen, a Group whose opening name is
// not one of the nine pairs, a single-sided group whose name its side does
// not accept, a Matrix with a row or column count outside 1..255, a Pile with
// more than 255 rows.
// Repairs in place: Matrix cells to row_count x column_count, Pile row_count
// to its rows (at least one), Cases to a whole number of rows (at least one).
// Also applies the readers' normalisation of Matrix and Pile values (border
// style, rule lists, alignments, ruler), so what is written back matches
// what was read. Other messages are accepted unchanged.
ConstructCheck checkConstruct(google::protobuf::Message& construct);

// The accent marks a reader knows (low 16 bits of accent_char).
bool isKnownAccent(unsigned accentChar);

}  // namespace NativeData

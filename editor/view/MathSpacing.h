#pragma once
// Room between the atoms of a math run: binary operators and relations are
// set apart from their neighbours and punctuation is followed by a little
// room, as mathematical typesetting does. A typed space stands in for the
// room on its side, and script sizes get none.

#include <cstdint>
#include <vector>

enum class MathAtom : uint8_t { Ord, LargeOp, Bin, Rel, Open, Close, Punct, Space };

// The atom kind of a character written in math.
MathAtom mathAtomOf(char32_t c);

// Points of the three amounts of room.
struct MathSpaces {
  double thin = 0;
  double medium = 0;
  double thick = 0;
};

struct AtomGap {
  double before = 0;
  double after = 0;
  bool operator==(const AtomGap&) const = default;
};

// What lies beside the run in its row: the slot's edge, or a construct
// (which counts as an ordinary atom).
struct RunEdges {
  bool startOfSlot = true;
  bool endOfSlot = true;
  bool operator==(const RunEdges&) const = default;
};

// The room before and after every atom of the run; all zero in script sizes.
std::vector<AtomGap> mathGaps(const std::vector<MathAtom>& atoms, RunEdges edges, bool scriptSize,
                              const MathSpaces& spaces);

class Text;
class TypesetScene;
class TypographySettings;
// The three amounts from the document's spacing settings.
MathSpaces mathSpacesOf(const TypographySettings& typography);
// The room before and after each character of a Text, from its characters,
// its size and what stands beside it in its row; empty when there is none.
std::vector<AtomGap> operatorRooms(const Text& text, TypesetScene& scene);
// What stands beside a Text in its row now.
RunEdges runEdgesOf(const Text& text);
// Lays a Text out again when a construct came or went beside it since its
// last layout: the room around its operators depends on what stands there.
void refreshRunEdges(Text& text);

#pragma once
// Typed spaces that stand where the editor sets an operator apart from its
// neighbour. The editor lets such a space take the room's place and draws no
// room there; TeX puts the room in itself, so LaTeX leaves the space out.

#include <vector>

struct TypedCharacter {
    char32_t codePoint;
    // Set as math: no font of its own and no mark. Other characters count as
    // ordinary atoms for their neighbours, as in the editor.
    bool math;
};

// For each character, whether it is a space to leave out. Of several spaces in
// a row one is left out; the others stay spaces. Script sizes get no room.
std::vector<bool> spacesInOperatorRooms(const std::vector<TypedCharacter> &characters, bool constructBefore,
                                        bool constructAfter, bool scriptSize);

#include "tools/servicehost/OperatorRoomSpaces.h"

#include <cstddef>
#include <utility>

#include "editor/view/MathSpacing.h"

std::vector<bool> spacesInOperatorRooms(const std::vector<TypedCharacter> &characters, bool constructBefore,
                                        bool constructAfter, bool scriptSize)
{
    std::vector<bool> dropped(characters.size(), false);
    std::vector<MathAtom> atoms; // the characters other than spaces
    // Each typed space: its index and how many atoms stand before it.
    std::vector<std::pair<std::size_t, std::size_t>> spaces;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const MathAtom atom = characters[i].math ? mathAtomOf(characters[i].codePoint) : MathAtom::Ord;
        if (atom != MathAtom::Space)
            atoms.push_back(atom);
        else if (characters[i].codePoint == U' ')
            spaces.emplace_back(i, atoms.size());
    }
    if (spaces.empty())
        return dropped;
    // The room the editor would set between the atoms were the spaces not there.
    const std::vector<AtomGap> gaps =
        mathGaps(atoms, RunEdges{!constructBefore, !constructAfter}, scriptSize, MathSpaces{1, 1, 1});
    std::size_t previous = atoms.size() + 1;
    for (const auto &[index, boundary] : spaces) {
        if (boundary == previous)
            continue;
        previous = boundary;
        dropped[index] =
            (boundary > 0 && gaps[boundary - 1].after > 0) || (boundary < atoms.size() && gaps[boundary].before > 0);
    }
    return dropped;
}

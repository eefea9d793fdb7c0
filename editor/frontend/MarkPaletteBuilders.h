#pragma once
// The palette's marks on characters (group03) and its accent, line, long
// division and box constructs (group16, ids 253-254 of group12, group20).

#include "editor/frontend/PaletteActions.h"

namespace PaletteActions {

// What a mark id does to the character before the caret.
struct MarkAction {
  bool clear = false;  // removes every mark
  int code = 0;        // the mark added when not clearing
};
// The mark action of ids 29 to 65; null for every other id.
const MarkAction *markForAction(int action);

using SlotModels = std::vector<EquationModel::SubPhrase>;

EquationModel::View accentModel(const TypesetScene &scene, char16_t accentChar, const SlotModels &s,
                                const TextAttribute &a);
EquationModel::View lineModel(const TypesetScene &scene, bool under, bool doubleLine, const SlotModels &s,
                              const TextAttribute &a);
// Flags: bit 0 under the slot, bit 1 harpoon, bit 2 left, bit 3 right.
EquationModel::View vectorModel(const TypesetScene &scene, int flags, const SlotModels &s, const TextAttribute &a);
// Flags: bit 0 horizontal, bit 1 slash up, bit 2 slash down.
EquationModel::View strikeModel(const TypesetScene &scene, int flags, const SlotModels &s, const TextAttribute &a);
// Flags: bit 0 left, bit 1 right, bit 2 top, bit 3 bottom side.
EquationModel::View boxModel(const TypesetScene &scene, int flags, const SlotModels &s, const TextAttribute &a);
// Dividend, then the quotient when there is one.
EquationModel::View longDivisionModel(const TypesetScene &scene, const SlotModels &s, const TextAttribute &a);

template <char16_t C>
EquationModel::View accent(const TypesetScene &scene, const SlotModels &s, const TextAttribute &a)
{
    return accentModel(scene, C, s, a);
}

template <bool Under, bool Double>
EquationModel::View line(const TypesetScene &scene, const SlotModels &s, const TextAttribute &a)
{
    return lineModel(scene, Under, Double, s, a);
}

template <int Flags>
EquationModel::View vector(const TypesetScene &scene, const SlotModels &s, const TextAttribute &a)
{
    return vectorModel(scene, Flags, s, a);
}

template <int Flags>
EquationModel::View strike(const TypesetScene &scene, const SlotModels &s, const TextAttribute &a)
{
    return strikeModel(scene, Flags, s, a);
}

template <int Flags>
EquationModel::View box(const TypesetScene &scene, const SlotModels &s, const TextAttribute &a)
{
    return boxModel(scene, Flags, s, a);
}

} // namespace PaletteActions

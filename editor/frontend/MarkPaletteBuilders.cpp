/*
 * Turns palette ids and compile-time choices into marks and decorated slots. A mark id is looked
 * up in a fixed table and yields only data, while the model functions build a construct at once
 * from the slots they get. The header's templates bind a character or a flag set and call these
 * functions, so one function serves a whole family of palette items. Each model function reads
 * s[0] without a check and needs at least one slot.
 */
#include "editor/frontend/MarkPaletteBuilders.h"

#include "editor/construct/Accent.h"
#include "editor/construct/LongDivision.h"
#include "editor/construct/SlotDecorations.h"

#include <array>

namespace PaletteActions {

namespace {

constexpr int kFirstMarkAction = 29;

// Ids 29 to 65 in palette order: clear, then the mark code of each item.
constexpr std::array<MarkAction, 37> kMarks{{
    {true, 0}, {false, 5},  {false, 6},  {false, 18}, {false, 7},  {false, 10}, {false, 16}, {false, 21},
    {false, 22}, {false, 23}, {false, 2},  {false, 3},  {false, 4},  {false, 24}, {false, 25}, {false, 26},
    {false, 27}, {false, 28}, {false, 17}, {false, 8},  {false, 19}, {false, 20}, {false, 9},  {false, 29},
    {false, 30}, {false, 31}, {false, 32}, {false, 11}, {false, 12}, {false, 13}, {false, 14}, {false, 15},
    {false, 33}, {false, 34}, {false, 35}, {false, 36}, {false, 37},
}};

} // namespace

const MarkAction *markForAction(int action)
{
    // Ids 29 to 65 pass: 29 + 37 = 66 is the first one past the end.
    if (action < kFirstMarkAction || action >= kFirstMarkAction + int(kMarks.size()))
        return nullptr;
    // Points into the constexpr table, so the caller must not free it. Id 31 gives index 2, which
    // adds mark 6.
    return &kMarks[size_t(action - kFirstMarkAction)];
}

EquationModel::View accentModel(const TypesetScene &scene, char16_t accentChar, const SlotModels &s,
                                const TextAttribute &a)
{
    return EquationConstruct::Accent::makeModel(scene, accentChar, s[0], a);
}

EquationModel::View lineModel(const TypesetScene &scene, bool under, bool doubleLine, const SlotModels &s,
                              const TextAttribute &a)
{
    return under ? EquationConstruct::UnderLine::makeModel(scene, s[0], a, doubleLine)
                 : EquationConstruct::OverLine::makeModel(scene, s[0], a, doubleLine);
}

EquationModel::View vectorModel(const TypesetScene &scene, int flags, const SlotModels &s, const TextAttribute &a)
{
    // Each mask picks one bit: flags 5 turns on the first and third switch, under the slot and
    // left.
    return EquationConstruct::Vector::makeModel(scene, s[0], a, flags & 1, flags & 2, flags & 4, flags & 8);
}

EquationModel::View strikeModel(const TypesetScene &scene, int flags, const SlotModels &s, const TextAttribute &a)
{
    return EquationConstruct::OverstrikeCrossOut::makeModel(scene, s[0], a, flags & 1, flags & 2, flags & 4);
}

EquationModel::View boxModel(const TypesetScene &scene, int flags, const SlotModels &s, const TextAttribute &a)
{
    return EquationConstruct::Box::makeModel(scene, s[0], a, false, flags & 1, flags & 2, flags & 4, flags & 8);
}

EquationModel::View longDivisionModel(const TypesetScene &scene, const SlotModels &s, const TextAttribute &a)
{
    // The slot count picks the construct: with two slots, s[1] is the quotient.
    if (s.size() > 1)
        return EquationConstruct::LongDivisionWithUp::makeModel(scene, s[0], s[1], a);
    return EquationConstruct::LongDivision::makeModel(scene, s[0], a);
}

} // namespace PaletteActions

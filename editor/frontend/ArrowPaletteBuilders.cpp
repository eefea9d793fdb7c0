// The arrows of the insert palette: which kind each id makes and the flags
// it passes to the kind's builder.
#include "editor/frontend/ArrowPaletteBuilders.h"

#include "editor/construct/ArrowWithSlots.h"

#include <map>

namespace PaletteActions {

namespace {

using Slots = std::vector<EquationModel::SubPhrase>;
using namespace EquationConstruct;

// Left and Right are template arguments, not parameters, so that every instance keeps the same
// three-parameter signature and its address can fill the builder field of a table row.
template <bool Left, bool Right>
EquationModel::View singleUp(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return SingleArrowWithUpSlot::makeModel(scene, s[0], a, Left, Right);
}

template <bool Left, bool Right>
EquationModel::View singleBottom(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return SingleArrowWithBottomSlot::makeModel(scene, s[0], a, Left, Right);
}

// Up slot, then bottom slot.
template <bool Left, bool Right>
EquationModel::View singleBoth(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return SingleArrowWithUpAndBottomSlot::makeModel(scene, s[0], s[1], a, Left, Right);
}

// LongOverShort and ShortOverLong are not both true in any run below: neither, the first or the
// second, each with and without Harpoon, gives 3 x 2 = 6 double runs.
template <bool Harpoon, bool LongOverShort, bool ShortOverLong>
EquationModel::View doubleUp(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return DoubleArrowWithUpSlot::makeModel(scene, s[0], a, Harpoon, LongOverShort, ShortOverLong);
}

template <bool Harpoon, bool LongOverShort, bool ShortOverLong>
EquationModel::View doubleBottom(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return DoubleArrowWithBottomSlot::makeModel(scene, s[0], a, Harpoon, LongOverShort, ShortOverLong);
}

template <bool Harpoon, bool LongOverShort, bool ShortOverLong>
EquationModel::View doubleBoth(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return DoubleArrowWithUpAndBottomSlot::makeModel(scene, s[0], s[1], a, Harpoon, LongOverShort, ShortOverLong);
}

// Arrow slots are all of the ordinary kind, even the ones above and below the arrow.
constexpr SlotKind O = SlotKind::Ordinary;

// One run: the slot above, the slot below, both; the selection is synced
// right after each insertion.
template <bool Left, bool Right>
void addSingleRun(std::map<int, ConstructAction> &table, int first)
{
    // The length of the kind list has to match the indices the builder reads: one kind for s[0],
    // two where it also reads s[1].
    table[first] = {{O}, &singleUp<Left, Right>, true};
    table[first + 1] = {{O}, &singleBottom<Left, Right>, true};
    table[first + 2] = {{O, O}, &singleBoth<Left, Right>, true};
}

template <bool Harpoon, bool LongOverShort, bool ShortOverLong>
void addDoubleRun(std::map<int, ConstructAction> &table, int first)
{
    table[first] = {{O}, &doubleUp<Harpoon, LongOverShort, ShortOverLong>, true};
    table[first + 1] = {{O}, &doubleBottom<Harpoon, LongOverShort, ShortOverLong>, true};
    table[first + 2] = {{O, O}, &doubleBoth<Harpoon, LongOverShort, ShortOverLong>, true};
}

std::map<int, ConstructAction> arrowTable()
{
    std::map<int, ConstructAction> table;
    // Each run fills first to first + 2, so the starts lie three apart: 315 fills 315 to 317 and
    // the next begins at 318. Closer starts would silently overwrite rows, since operator[]
    // assigns over an existing key.
    addSingleRun<false, true>(table, 315); // rightwards
    addSingleRun<true, false>(table, 318); // leftwards
    addSingleRun<true, true>(table, 321);  // both ways
    addDoubleRun<false, false, false>(table, 324);
    addDoubleRun<false, true, false>(table, 327);
    addDoubleRun<false, false, true>(table, 330);
    addDoubleRun<true, false, false>(table, 333);
    addDoubleRun<true, true, false>(table, 336);
    addDoubleRun<true, false, true>(table, 339);
    return table;
}

} // namespace

ConstructAction arrowPaletteAction(int id)
{
    // Built on the first call, so it is ready even when the construct table asks for rows during
    // its own initialization.
    static const std::map<int, ConstructAction> table = arrowTable();
    const auto found = table.find(id);
    // Returns a copy. An id outside 315 to 341, such as 342, yields an empty action rather than an
    // error.
    return found == table.end() ? ConstructAction{} : found->second;
}

} // namespace PaletteActions

// The constructs that the insert palette's construct ids insert, with the
// kind of each slot and the builder's literal arguments.
#include "editor/frontend/PaletteActions.h"

#include "editor/construct/Fraction.h"

#include <map>

namespace PaletteActions {

namespace {

using Slots = std::vector<EquationModel::SubPhrase>;

template <bool Piece>
EquationModel::View fraction(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::Fraction::makeModel(scene, s[0], s[1], a, Piece);
}

template <bool Piece, bool BaselineAligned>
EquationModel::View skewedFraction(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::SkewedFraction::makeModel(scene, s[0], s[1], a, Piece, BaselineAligned);
}

constexpr SlotKind O = SlotKind::Ordinary;
constexpr SlotKind S = SlotKind::Script;

const std::map<int, ConstructAction> &constructTable()
{
    static const std::map<int, ConstructAction> table = {
        // group12: fractions and roots
        {246, {{O, O}, &fraction<false>, false}},
        {247, {{S, S}, &fraction<true>, false}},
        {248, {{O, O}, &skewedFraction<false, false>, true}},
        {249, {{S, S}, &skewedFraction<true, false>, true}},
        {250, {{O, O}, &skewedFraction<false, true>, true}},
    };
    return table;
}

} // namespace

const ConstructAction *constructForAction(int action)
{
    const auto &table = constructTable();
    const auto found = table.find(action);
    return found == table.end() ? nullptr : &found->second;
}

} // namespace PaletteActions

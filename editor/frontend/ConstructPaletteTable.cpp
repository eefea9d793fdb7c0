// The constructs that the insert palette's construct ids insert, with the
// kind of each slot and the builder's literal arguments.
#include "editor/frontend/PaletteActions.h"

#include "editor/construct/Fraction.h"
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"
#include "editor/frontend/MatrixPaletteBuilders.h"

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

EquationModel::View squareRoot(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::SquareRoot::makeModel(scene, s[0], a);
}

// Radicand, then index.
EquationModel::View scriptedRoot(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::ScriptedRoot::makeModel(scene, s[0], s[1], a);
}

template <bool Precede>
EquationModel::View superscript(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::Superscript::makeModel(scene, s[0], a, Precede);
}

template <bool Precede>
EquationModel::View subscript(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::Subscript::makeModel(scene, s[0], a, Precede);
}

// Subscript, then superscript.
template <bool Precede>
EquationModel::View dualscript(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::Dualscript::makeModel(scene, s[0], s[1], a, Precede);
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
        {251, {{O}, &squareRoot, false}},
        {252, {{O, S}, &scriptedRoot, false}},
        // group13: scripts after their element, then before it
        {255, {{S}, &superscript<false>, false}},
        {256, {{S}, &subscript<false>, false}},
        {257, {{S, S}, &dualscript<false>, false}},
        {258, {{S}, &superscript<true>, false}},
        {259, {{S}, &subscript<true>, false}},
        {260, {{S, S}, &dualscript<true>, false}},
        // group19: matrices
        {362, matrixPaletteAction(362)},
        {363, matrixPaletteAction(363)},
        {364, matrixPaletteAction(364)},
        {365, matrixPaletteAction(365)},
        {366, matrixPaletteAction(366)},
        {367, matrixPaletteAction(367)},
        {368, matrixPaletteAction(368)},
        {369, matrixPaletteAction(369)},
        {370, matrixPaletteAction(370)},
        {371, matrixPaletteAction(371)},
        {372, matrixPaletteAction(372)},
        {373, matrixPaletteAction(373)},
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

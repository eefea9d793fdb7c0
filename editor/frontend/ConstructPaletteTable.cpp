// The constructs that the insert palette's construct ids insert, with the
// kind of each slot and the builder's literal arguments.
#include "editor/frontend/PaletteActions.h"

#include "editor/construct/Fraction.h"
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"
#include "editor/frontend/MatrixPaletteBuilders.h"
#include "editor/frontend/MarkPaletteBuilders.h"
#include "editor/frontend/FencePaletteBuilders.h"
#include "editor/frontend/BigOperatorPaletteBuilders.h"
#include "editor/frontend/IntegralPaletteBuilders.h"
#include "editor/frontend/ArrowPaletteBuilders.h"

#include <map>

namespace PaletteActions {

namespace {

using Slots = std::vector<EquationModel::SubPhrase>;

// Adapts the construct to the signature that all builders in the table share: scene, slots,
// attribute. Piece has no place in that signature, so it is a template argument, and
// fraction<false> and fraction<true> are two functions with their own addresses. Id 246 pairs
// false with two ordinary slots and 247 pairs true with two script slots; keep the flag and the
// slot kinds in step when a row changes.
template <bool Piece>
EquationModel::View fraction(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    // The vector is indexed without a bounds check, so it must hold two entries; both rows that
    // use this builder list two kinds.
    return EquationConstruct::Fraction::makeModel(scene, s[0], s[1], a, Piece);
}

// The table uses three of the four flag combinations: 248 sets neither, 249 sets Piece, 250 sets
// BaselineAligned. As with the plain fraction, Piece goes together with script slots. These three
// rows set the last field to true, while 246 and 247 leave it false.
template <bool Piece, bool BaselineAligned>
EquationModel::View skewedFraction(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    // Both flags are bools passed by position, so exchanging them would still compile, and the
    // <true, false> of 249 would arrive as a baseline-aligned fraction without Piece.
    return EquationConstruct::SkewedFraction::makeModel(scene, s[0], s[1], a, Piece, BaselineAligned);
}

// Takes no flag, so it is a plain function. The unnamed namespace keeps short names such as this
// one from clashing with other source files at link time.
EquationModel::View squareRoot(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::SquareRoot::makeModel(scene, s[0], a);
}

// Radicand, then index.
EquationModel::View scriptedRoot(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    // Row 252 lists {O, S}, which makes s[0] an ordinary slot and s[1] a script slot. Change the
    // row and this call together, or the radicand would get the script kind and the index the
    // ordinary one.
    return EquationConstruct::ScriptedRoot::makeModel(scene, s[0], s[1], a);
}

// Precede is false in ids 255 to 257, where the script follows its element, and true in 258 to
// 260, where it comes before. The second half repeats the first three ids later: 255 + 3 = 258 is
// again a superscript. The element itself is not a slot; the vector holds only the script.
template <bool Precede>
EquationModel::View superscript(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::Superscript::makeModel(scene, s[0], a, Precede);
}

// Flag and slot use match the superscript builder; rows 256 and 259 each list a single script
// slot.
template <bool Precede>
EquationModel::View subscript(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::Subscript::makeModel(scene, s[0], a, Precede);
}

// Subscript, then superscript.
template <bool Precede>
EquationModel::View dualscript(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    // Both slots are of the script kind, so neither the types nor the row would reveal an exchange
    // of s[0] and s[1]; the two scripts would just trade places. The big operator builders take
    // their upper limit before the lower one, so don't carry the order over from there.
    return EquationConstruct::Dualscript::makeModel(scene, s[0], s[1], a, Precede);
}

// The position of a kind in a row's list is the index at which the builder finds that slot: {S, O}
// in row 242 makes s[0] a script slot and s[1] an ordinary one.
constexpr SlotKind O = SlotKind::Ordinary;
// Used for limits, scripts, root indices and brace labels, and also for both parts of the
// fractions 247 and 249.
constexpr SlotKind S = SlotKind::Script;

// Holds the single table that constructForAction searches. It is a local static, so it is built
// once, on the first call, and C++ makes concurrent first calls wait for that to finish. The
// matrix, arrow, integral and limit-stack lookups run during this build. None of them may call
// back into constructForAction, because entering the initialization of a local static again from
// within itself is undefined behaviour.
const std::map<int, ConstructAction> &constructTable()
{
    // A row is the id, the slot kinds, the builder and a flag that is true where the selection is
    // synced right after the insertion. Row 272 has three kinds, so withLimits finds s[0] to s[2]
    // filled and adds 0x2211 and true itself; 274 differs only in passing false. Rows may stand in
    // any order, as the map sorts by key, but a key must not appear twice: only one of the rows
    // would be kept, without a diagnostic. Where a row repeats its id as an argument, as in {315,
    // arrowPaletteAction(315)}, both numbers must agree, or the id would insert another construct.
    static const std::map<int, ConstructAction> table = {
        // group11: fences, intervals, one-sided fences, bra-kets, horizontal braces and brackets
        {211, {{O}, &fencePair<FenceGlyph::parenleft, FenceGlyph::parenright>, false}},
        {212, {{O}, &fencePair<FenceGlyph::bracketleft, FenceGlyph::bracketright>, false}},
        {213, {{O}, &fencePair<FenceGlyph::braceleft, FenceGlyph::braceright>, false}},
        {214, {{O}, &fencePair<FenceGlyph::angleLeft, FenceGlyph::angleRight>, false}},
        {215, {{O}, &fencePair<FenceGlyph::bar, FenceGlyph::bar>, false}},
        {216, {{O}, &fencePair<FenceGlyph::doubleBar, FenceGlyph::doubleBar>, false}},
        {217, {{O}, &fencePair<FenceGlyph::floorLeft, FenceGlyph::floorRight>, false}},
        {218, {{O}, &fencePair<FenceGlyph::ceilLeft, FenceGlyph::ceilRight>, false}},
        {219, {{O}, &interval<FenceGlyph::bracketleft, FenceGlyph::parenright>, false}},
        {220, {{O}, &interval<FenceGlyph::parenleft, FenceGlyph::bracketright>, false}},
        {221, {{O}, &ket, false}},
        {222, {{O}, &bra, false}},
        {223, {{O}, &interval<FenceGlyph::bracketleft, FenceGlyph::bracketleft>, false}},
        {224, {{O}, &interval<FenceGlyph::bracketright, FenceGlyph::bracketright>, false}},
        {225, {{O}, &interval<FenceGlyph::bracketright, FenceGlyph::bracketleft>, false}},
        {226, {{O}, &fencePair<FenceGlyph::whiteSquareLeft, FenceGlyph::whiteSquareRight>, false}},
        {227, {{O}, &leftFence<FenceGlyph::parenleft>, false}},
        {228, {{O}, &rightFence<FenceGlyph::parenright>, false}},
        {229, {{O}, &leftFence<FenceGlyph::bracketleft>, false}},
        {230, {{O}, &rightFence<FenceGlyph::bracketright>, false}},
        {231, {{O}, &leftFence<FenceGlyph::braceleft>, false}},
        {232, {{O}, &rightFence<FenceGlyph::braceright>, false}},
        {233, {{O}, &leftFence<FenceGlyph::angleLeft>, false}},
        {234, {{O}, &rightFence<FenceGlyph::angleRight>, false}},
        {235, {{O}, &leftFence<FenceGlyph::bar>, false}},
        {236, {{O}, &rightFence<FenceGlyph::bar>, false}},
        {237, {{O}, &leftFence<FenceGlyph::doubleBar>, false}},
        {238, {{O}, &rightFence<FenceGlyph::doubleBar>, false}},
        {239, {{O}, &leftFence<FenceGlyph::whiteSquareLeft>, false}},
        {240, {{O}, &rightFence<FenceGlyph::whiteSquareRight>, false}},
        {241, {{O, O}, &braket, false}},
        {242, {{S, O}, &horizontalBrace<true>, false}},
        {243, {{S, O}, &horizontalBrace<false>, false}},
        {244, {{S, O}, &horizontalBracket<true>, false}},
        {245, {{S, O}, &horizontalBracket<false>, false}},
        // group12: fractions and roots
        {246, {{O, O}, &fraction<false>, false}},
        {247, {{S, S}, &fraction<true>, false}},
        {248, {{O, O}, &skewedFraction<false, false>, true}},
        {249, {{S, S}, &skewedFraction<true, false>, true}},
        {250, {{O, O}, &skewedFraction<false, true>, true}},
        {251, {{O}, &squareRoot, false}},
        {252, {{O, S}, &scriptedRoot, false}},
        // group12: long division, then with a quotient
        {253, {{O}, &longDivisionModel, true}},
        {254, {{O, O}, &longDivisionModel, true}},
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
        // group13: an operator slot with limits beside it, then under and over it
        {264, {{O, S}, &BigOperatorBuilders::upperBeside, false}},
        {265, {{O, S}, &BigOperatorBuilders::lowerBeside, false}},
        {266, {{O, S, S}, &BigOperatorBuilders::limitsBeside, false}},
        {267, {{O, S}, &BigOperatorBuilders::upperOver, false}},
        {268, {{O, S}, &BigOperatorBuilders::lowerUnder, false}},
        {269, {{O, S, S}, &BigOperatorBuilders::limitsUnderAndOver, false}},
        // group14 and group18: big operators with an operand, five forms each
        {270, {{O}, &BigOperatorBuilders::withOperand<0x2211, true>, false}},
        {271, {{O, S}, &BigOperatorBuilders::withLowerLimit<0x2211, true>, false}},
        {272, {{O, S, S}, &BigOperatorBuilders::withLimits<0x2211, true>, false}},
        {273, {{O, S}, &BigOperatorBuilders::withLowerLimit<0x2211, false>, false}},
        {274, {{O, S, S}, &BigOperatorBuilders::withLimits<0x2211, false>, false}},
        {342, {{O}, &BigOperatorBuilders::withOperand<0x220F, true>, false}},
        {343, {{O, S}, &BigOperatorBuilders::withLowerLimit<0x220F, true>, false}},
        {344, {{O, S, S}, &BigOperatorBuilders::withLimits<0x220F, true>, false}},
        {345, {{O, S}, &BigOperatorBuilders::withLowerLimit<0x220F, false>, false}},
        {346, {{O, S, S}, &BigOperatorBuilders::withLimits<0x220F, false>, false}},
        {347, {{O}, &BigOperatorBuilders::withOperand<0x2210, true>, false}},
        {348, {{O, S}, &BigOperatorBuilders::withLowerLimit<0x2210, true>, false}},
        {349, {{O, S, S}, &BigOperatorBuilders::withLimits<0x2210, true>, false}},
        {350, {{O, S}, &BigOperatorBuilders::withLowerLimit<0x2210, false>, false}},
        {351, {{O, S, S}, &BigOperatorBuilders::withLimits<0x2210, false>, false}},
        {352, {{O}, &BigOperatorBuilders::withOperand<0x22C2, true>, false}},
        {353, {{O, S}, &BigOperatorBuilders::withLowerLimit<0x22C2, true>, false}},
        {354, {{O, S, S}, &BigOperatorBuilders::withLimits<0x22C2, true>, false}},
        {355, {{O, S}, &BigOperatorBuilders::withLowerLimit<0x22C2, false>, false}},
        {356, {{O, S, S}, &BigOperatorBuilders::withLimits<0x22C2, false>, false}},
        {357, {{O}, &BigOperatorBuilders::withOperand<0x22C3, true>, false}},
        {358, {{O, S}, &BigOperatorBuilders::withLowerLimit<0x22C3, true>, false}},
        {359, {{O, S, S}, &BigOperatorBuilders::withLimits<0x22C3, true>, false}},
        {360, {{O, S}, &BigOperatorBuilders::withLowerLimit<0x22C3, false>, false}},
        {361, {{O, S, S}, &BigOperatorBuilders::withLimits<0x22C3, false>, false}},
        // group13: a base with a slot above, below, or both
        {261, {{O, S}, limitStackBuilderForAction(261), false}},
        {262, {{O, S}, limitStackBuilderForAction(262), false}},
        {263, {{O, S, S}, limitStackBuilderForAction(263), false}},
        // group15: integrals (integrand, then lower and upper limits)
        {275, {{O}, integralBuilderForAction(275), false}},
        {276, {{O, S, S}, integralBuilderForAction(276), false}},
        {277, {{O, S, S}, integralBuilderForAction(277), false}},
        {278, {{O, S}, integralBuilderForAction(278), false}},
        {279, {{O, S}, integralBuilderForAction(279), false}},
        {280, {{O}, integralBuilderForAction(280), false}},
        {281, {{O, S}, integralBuilderForAction(281), false}},
        {282, {{O, S}, integralBuilderForAction(282), false}},
        {283, {{O}, integralBuilderForAction(283), false}},
        {284, {{O, S}, integralBuilderForAction(284), false}},
        {285, {{O, S}, integralBuilderForAction(285), false}},
        {286, {{O}, integralBuilderForAction(286), false}},
        {287, {{O, S}, integralBuilderForAction(287), false}},
        {288, {{O, S}, integralBuilderForAction(288), false}},
        {289, {{O}, integralBuilderForAction(289), false}},
        {290, {{O, S}, integralBuilderForAction(290), false}},
        {291, {{O, S}, integralBuilderForAction(291), false}},
        {292, {{O}, integralBuilderForAction(292), false}},
        {293, {{O, S}, integralBuilderForAction(293), false}},
        {294, {{O, S}, integralBuilderForAction(294), false}},
        // group16: accents, lines, vectors and strike-outs over one slot
        {295, {{O}, &accent<u'\u0303'>, false}},
        {296, {{O}, &accent<u'\u0302'>, false}},
        {297, {{O}, &accent<u'\u25E0'>, false}},
        {298, {{O}, &accent<u'\u25E2'>, false}},
        {299, {{O}, &line<false, false>, true}},
        {300, {{O}, &line<false, true>, true}},
        {301, {{O}, &line<true, false>, true}},
        {302, {{O}, &line<true, true>, true}},
        {303, {{O}, &vector<8>, true}},
        {304, {{O}, &vector<4>, true}},
        {305, {{O}, &vector<2 | 8>, true}},
        {306, {{O}, &vector<4 | 8>, true}},
        {307, {{O}, &vector<1 | 8>, true}},
        {308, {{O}, &vector<1 | 4>, true}},
        {309, {{O}, &vector<1 | 2 | 8>, true}},
        {310, {{O}, &vector<1 | 4 | 8>, true}},
        {311, {{O}, &strike<1>, true}},
        {312, {{O}, &strike<2 | 4>, true}},
        {313, {{O}, &strike<2>, true}},
        {314, {{O}, &strike<4>, true}},
        // group17: arrows with slots, nine runs of slot above, below, both
        {315, arrowPaletteAction(315)},
        {316, arrowPaletteAction(316)},
        {317, arrowPaletteAction(317)},
        {318, arrowPaletteAction(318)},
        {319, arrowPaletteAction(319)},
        {320, arrowPaletteAction(320)},
        {321, arrowPaletteAction(321)},
        {322, arrowPaletteAction(322)},
        {323, arrowPaletteAction(323)},
        {324, arrowPaletteAction(324)},
        {325, arrowPaletteAction(325)},
        {326, arrowPaletteAction(326)},
        {327, arrowPaletteAction(327)},
        {328, arrowPaletteAction(328)},
        {329, arrowPaletteAction(329)},
        {330, arrowPaletteAction(330)},
        {331, arrowPaletteAction(331)},
        {332, arrowPaletteAction(332)},
        {333, arrowPaletteAction(333)},
        {334, arrowPaletteAction(334)},
        {335, arrowPaletteAction(335)},
        {336, arrowPaletteAction(336)},
        {337, arrowPaletteAction(337)},
        {338, arrowPaletteAction(338)},
        {339, arrowPaletteAction(339)},
        {340, arrowPaletteAction(340)},
        {341, arrowPaletteAction(341)},
        // group20: boxes (left, right, top, bottom sides)
        {374, {{O}, &box<1 | 4>, false}},
        {375, {{O}, &box<2 | 4>, false}},
        {376, {{O}, &box<1 | 8>, false}},
        {377, {{O}, &box<2 | 8>, false}},
        {378, {{O}, &box<1 | 2 | 4 | 8>, false}},
    };
    // The reference stays valid until the statics are destroyed at program exit, so callers may
    // keep pointers to rows.
    return table;
}

} // namespace

// Looks up the action for an id and lends out a pointer into the static table. The caller must not
// delete it, and must test it for null before use, since ids without a row are an expected input.
// The const table never changes after it is built, so repeated calls with one id return the same
// pointer.
const ConstructAction *constructForAction(int action)
{
    // The & matters: plain auto would copy the whole map into a local, and the pointer returned
    // below would dangle as soon as the function ends.
    const auto &table = constructTable();
    // A const map has no operator[], and find leaves the table untouched when the id is unknown.
    const auto found = table.find(action);
    // The keys run from 211 to 378 without a gap, so 210 and 379 give null, and 211 gives the
    // parenthesis pair. A non-null result means only that a row exists: arrowPaletteAction returns
    // an empty action for an id it doesn't know, so a mistyped argument in an arrow row would
    // still be found here, but without a builder.
    return found == table.end() ? nullptr : &found->second;
}

} // namespace PaletteActions

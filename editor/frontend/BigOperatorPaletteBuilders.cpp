/*
 * Forwards the filled slots of an operator-slot construct to the makeModel of its kind. The
 * operator is s[0] and the limits follow in the order the model takes them, so the construct
 * table's rows 264 to 269 must list an ordinary slot first and then one or two script slots.
 */
#include "editor/frontend/BigOperatorPaletteBuilders.h"

namespace PaletteActions::BigOperatorBuilders {

using namespace EquationConstruct;

EquationModel::View upperBeside(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return IntegralStyleBigOperatorWithSuper::makeModel(scene, s[0], s[1], a);
}

EquationModel::View lowerBeside(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return IntegralStyleBigOperatorWithSub::makeModel(scene, s[0], s[1], a);
}

EquationModel::View limitsBeside(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    // Reads three slots without a bounds check, so its row needs three kinds, as 266 has.
    return IntegralStyleBigOperatorWithSubAndSuper::makeModel(scene, s[0], s[1], s[2], a);
}

EquationModel::View upperOver(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return SumStyleBigOperatorWithSuper::makeModel(scene, s[0], s[1], a);
}

EquationModel::View lowerUnder(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return SumStyleBigOperatorWithSub::makeModel(scene, s[0], s[1], a);
}

EquationModel::View limitsUnderAndOver(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return SumStyleBigOperatorWithSubAndSuper::makeModel(scene, s[0], s[1], s[2], a);
}

} // namespace PaletteActions::BigOperatorBuilders

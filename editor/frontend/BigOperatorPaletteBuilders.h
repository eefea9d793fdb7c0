#pragma once
// The insert palette's builders of the big operators: the operators with an
// operand slot (summation, product, coproduct, intersection, union in five
// forms each) and the operator-slot kinds of the script and limit group.

#include "editor/construct/BigOperator.h"
#include "editor/frontend/PaletteActions.h"

namespace PaletteActions::BigOperatorBuilders {

using Slots = std::vector<EquationModel::SubPhrase>;

// Slots: operand.
template <uint32_t CodePoint, bool SumStyle>
EquationModel::View withOperand(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::BigOperatorWithMainSlot::makeModel(scene, CodePoint, s[0], a, SumStyle);
}

// Slots: operand, lower limit.
template <uint32_t CodePoint, bool SumStyle>
EquationModel::View withLowerLimit(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::BigOperator_SWithMainSlot::makeModel(scene, CodePoint, s[0], s[1], a, SumStyle);
}

// Slots: operand, upper limit, lower limit.
template <uint32_t CodePoint, bool SumStyle>
EquationModel::View withLimits(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::BigOperator_SNWithMainSlot::makeModel(scene, CodePoint, s[0], s[1], s[2], a, SumStyle);
}

// Operator-slot kinds. Slots: operator, then the limit, or the upper and the
// lower limit.
EquationModel::View upperBeside(const TypesetScene &scene, const Slots &s, const TextAttribute &a);
EquationModel::View lowerBeside(const TypesetScene &scene, const Slots &s, const TextAttribute &a);
EquationModel::View limitsBeside(const TypesetScene &scene, const Slots &s, const TextAttribute &a);
EquationModel::View upperOver(const TypesetScene &scene, const Slots &s, const TextAttribute &a);
EquationModel::View lowerUnder(const TypesetScene &scene, const Slots &s, const TextAttribute &a);
EquationModel::View limitsUnderAndOver(const TypesetScene &scene, const Slots &s, const TextAttribute &a);

} // namespace PaletteActions::BigOperatorBuilders

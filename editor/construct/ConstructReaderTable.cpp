// The one table of construct readers: each family adds its header and, in its
// own block, one line per node kind it reads (see ConstructReaders.h). Kinds
// not listed make no construct yet.
#include "editor/construct/ConstructReaders.h"

// Fractions:
#include "editor/construct/Fraction.h"

// Roots and scripts:
#include "editor/construct/Root.h"

// Big operators:
#include "editor/construct/BigOperator.h"
#include "editor/construct/Script.h"

// Piles:
#include "editor/view/Pile.h"

// Matrices and cases:
#include "editor/construct/Cases.h"
#include "editor/construct/Matrix.h"

// Other families: one include line each, below.
#include "editor/view/Placeholder.h"
// Accents, slot decorations and long division:
#include "editor/construct/Accent.h"
#include "editor/construct/LongDivision.h"
#include "editor/construct/SlotDecorations.h"
// Fences, bra-kets, horizontal braces:
#include "editor/construct/Braket.h"
#include "editor/construct/Fence.h"
#include "editor/construct/HorizontalBrace.h"

// Integrals, limits and limit-style stacks:
#include "editor/construct/Integral.h"
#include "editor/construct/Limit.h"

// Arrows with slots:
#include "editor/construct/ArrowWithSlots.h"
// Arrow stacks and the dual stack:
#include "editor/construct/ArrowStack.h"
#include "editor/construct/DualStack.h"
// Binomials and limit stacks, underscripted words and padding:
#include "editor/construct/Binomial.h"
#include "editor/construct/Padding.h"
#include "editor/construct/UnderscriptedWord.h"

namespace EquationConstruct {

const ConstructReaderEntry constructReaderTable[] = {
    // Fractions (Fraction, SkewedFraction):
    {EquationModel::ViewType_Fraction, &readAs<EquationModel::Fraction, &Fraction::fromModel>},
    {EquationModel::ViewType_SkewedFraction, &readAs<EquationModel::SkewedFraction, &SkewedFraction::fromModel>},

    // Roots (SquareRoot, ScriptedRoot):
    {EquationModel::ViewType_SquareRoot, &readAs<EquationModel::SquareRoot, &SquareRoot::fromModel>},
    {EquationModel::ViewType_ScriptedRoot, &readAs<EquationModel::ScriptedRoot, &ScriptedRoot::fromModel>},

    // Scripts (Superscript, Subscript, Dualscript):
    {EquationModel::ViewType_Superscript, &readAs<EquationModel::Superscript, &Superscript::fromModel>},
    {EquationModel::ViewType_Subscript, &readAs<EquationModel::Subscript, &Subscript::fromModel>},
    {EquationModel::ViewType_Dualscript, &readAs<EquationModel::Dualscript, &Dualscript::fromModel>},

    // Big operators (large characters, operators with an operand, operator-slot kinds):
    {EquationModel::ViewType_Character, &readAs<EquationModel::Character, &BigChar::fromModel>},
    {EquationModel::ViewType_CharacterWithSub, &readAs<EquationModel::CharacterWithSub, &BigChar_S::fromModel>},
    {EquationModel::ViewType_CharacterWithSubAndSuper,
     &readAs<EquationModel::CharacterWithSubAndSuper, &BigChar_SN::fromModel>},
    {EquationModel::ViewType_BigOperator, &readAs<EquationModel::BigOperator, &BigOperatorWithMainSlot::fromModel>},
    {EquationModel::ViewType_BigOperatorWithSub,
     &readAs<EquationModel::BigOperatorWithSub, &BigOperator_SWithMainSlot::fromModel>},
    {EquationModel::ViewType_BigOperatorWithSubAndSuper,
     &readAs<EquationModel::BigOperatorWithSubAndSuper, &BigOperator_SNWithMainSlot::fromModel>},
    {EquationModel::ViewType_IntegralStyleBigOperatorWithSub,
     &readAs<EquationModel::IntegralStyleBigOperatorWithSub, &IntegralStyleBigOperatorWithSub::fromModel>},
    {EquationModel::ViewType_IntegralStyleBigOperatorWithSuper,
     &readAs<EquationModel::IntegralStyleBigOperatorWithSuper, &IntegralStyleBigOperatorWithSuper::fromModel>},
    {EquationModel::ViewType_IntegralStyleBigOperatorWithSubAndSuper,
     &readAs<EquationModel::IntegralStyleBigOperatorWithSubAndSuper,
             &IntegralStyleBigOperatorWithSubAndSuper::fromModel>},
    {EquationModel::ViewType_SumStyleBigOperatorWithSub,
     &readAs<EquationModel::SumStyleBigOperatorWithSub, &SumStyleBigOperatorWithSub::fromModel>},
    {EquationModel::ViewType_SumStyleBigOperatorWithSuper,
     &readAs<EquationModel::SumStyleBigOperatorWithSuper, &SumStyleBigOperatorWithSuper::fromModel>},
    {EquationModel::ViewType_SumStyleBigOperatorWithSubAndSuper,
     &readAs<EquationModel::SumStyleBigOperatorWithSubAndSuper, &SumStyleBigOperatorWithSubAndSuper::fromModel>},

    // Piles (rows of a slot):
    {EquationModel::ViewType_Pile, &readAs<EquationModel::Pile, &Pile::fromModel>},

    // Matrices and cases (Matrix, Cases):
    {EquationModel::ViewType_Matrix, &readAs<EquationModel::Matrix, &Matrix::fromModel>},
    {EquationModel::ViewType_Cases, &readAs<EquationModel::Cases, &Cases::fromModel>},

    // Other families: one block each, below.

    // Placeholder:
    {EquationModel::ViewType_Placeholder, &readAs<EquationModel::Placeholder, &Placeholder::fromModel>},

    // Accents, slot decorations and long division:
    {EquationModel::ViewType_Accent, &readAs<EquationModel::Accent, &Accent::fromModel>},
    {EquationModel::ViewType_OverBrace, &readAs<EquationModel::OverBrace, &OverBrace::fromModel>},
    {EquationModel::ViewType_OverLine, &readAs<EquationModel::OverLine, &OverLine::fromModel>},
    {EquationModel::ViewType_UnderLine, &readAs<EquationModel::UnderLine, &UnderLine::fromModel>},
    {EquationModel::ViewType_UnderBrace, &readAs<EquationModel::UnderBrace, &UnderBrace::fromModel>},
    {EquationModel::ViewType_Vector, &readAs<EquationModel::Vector, &Vector::fromModel>},
    {EquationModel::ViewType_OverstrikeCrossOut,
     &readAs<EquationModel::OverstrikeCrossOut, &OverstrikeCrossOut::fromModel>},
    {EquationModel::ViewType_Box, &readAs<EquationModel::Box, &Box::fromModel>},
    {EquationModel::ViewType_LongDivision, &readAs<EquationModel::LongDivision, &longDivisionFromModel>},
    // Fences (PartitionBox kinds, Interval, one-sided), bra-kets, horizontal braces and brackets:
    {EquationModel::ViewType_Group, &readAs<EquationModel::Group, &PartitionBox::fromModel>},
    {EquationModel::ViewType_Interval, &readAs<EquationModel::Interval, &Interval::fromModel>},
    {EquationModel::ViewType_LeftSingleGroup, &readAs<EquationModel::LeftSingleGroup, &LeftSingleGroup::fromModel>},
    {EquationModel::ViewType_RightSingleGroup, &readAs<EquationModel::RightSingleGroup, &RightSingleGroup::fromModel>},
    {EquationModel::ViewType_BraketNotation, &readAs<EquationModel::BraketNotation, &braketFromModel>},
    {EquationModel::ViewType_HorizontalBrace, &readAs<EquationModel::HorizontalBrace, &HorizontalBrace::fromModel>},
    {EquationModel::ViewType_HorizontalBracket,
     &readAs<EquationModel::HorizontalBracket, &HorizontalBracket::fromModel>},
    // Integrals (with an integrand when the node has mainChild):
    {EquationModel::ViewType_Integral, &integralFromModel},
    {EquationModel::ViewType_IntegralWithSub, &integralWithSubFromModel},
    {EquationModel::ViewType_IntegralWithSubAndSuper, &integralWithSubAndSuperFromModel},

    // Limit and limit-style stacks:
    {EquationModel::ViewType_Limit, &readAs<EquationModel::Limit, &Limit::fromModel>},
    {EquationModel::ViewType_LimitStyleStackWithSuper,
     &readAs<EquationModel::LimitStyleStackWithSuper, &LimitStyleStackWithSuper::fromModel>},
    {EquationModel::ViewType_LimitStyleStackWithSub,
     &readAs<EquationModel::LimitStyleStackWithSub, &LimitStyleStackWithSub::fromModel>},
    {EquationModel::ViewType_LimitStyleStackWithSubAndSuper,
     &readAs<EquationModel::LimitStyleStackWithSubAndSuper, &LimitStyleStackWithSubAndSuper::fromModel>},

    // Arrows with slots (single and double arrows, slot above, below or both):
    {EquationModel::ViewType_SingleArrowWithUpSlot,
     &readAs<EquationModel::SingleArrowWithUpSlot, &SingleArrowWithUpSlot::fromModel>},
    {EquationModel::ViewType_SingleArrowWithBottomSlot,
     &readAs<EquationModel::SingleArrowWithBottomSlot, &SingleArrowWithBottomSlot::fromModel>},
    {EquationModel::ViewType_SingleArrowWithUpAndBottomSlot,
     &readAs<EquationModel::SingleArrowWithUpAndBottomSlot, &SingleArrowWithUpAndBottomSlot::fromModel>},
    {EquationModel::ViewType_DoubleArrowWithUpSlot,
     &readAs<EquationModel::DoubleArrowWithUpSlot, &DoubleArrowWithUpSlot::fromModel>},
    {EquationModel::ViewType_DoubleArrowWithBottomSlot,
     &readAs<EquationModel::DoubleArrowWithBottomSlot, &DoubleArrowWithBottomSlot::fromModel>},
    {EquationModel::ViewType_DoubleArrowWithUpAndBottomSlot,
     &readAs<EquationModel::DoubleArrowWithUpAndBottomSlot, &DoubleArrowWithUpAndBottomSlot::fromModel>},
    // Arrow stacks (left or right arrow by the symbol) and the dual stack:
    {EquationModel::ViewType_AboveStack, &readAs<EquationModel::AboveStack, &AboveStack::fromModel>},
    {EquationModel::ViewType_BelowStack, &readAs<EquationModel::BelowStack, &BelowStack::fromModel>},
    {EquationModel::ViewType_DualStack, &readAs<EquationModel::DualStack, &DualStack::fromModel>},
    // Binomials and limit stacks:
    {EquationModel::ViewType_Binomial, &readAs<EquationModel::Binomial, &Binomial::fromModel>},
    {EquationModel::ViewType_LimitStack, &readAs<EquationModel::LimitStack, &LimitStack::fromModel>},
    // Underscripted words and padding:
    {EquationModel::ViewType_UnderscriptedWord,
     &readAs<EquationModel::UnderscriptedWord, &UnderscriptedWord::fromModel>},
    {EquationModel::ViewType_Padding, &readAs<EquationModel::Padding, &Padding::fromModel>},

    {EquationModel::ViewType_Null, nullptr},  // keeps the table non-empty; Null is no construct
};

const std::size_t constructReaderTableSize = std::size(constructReaderTable);

}  // namespace EquationConstruct

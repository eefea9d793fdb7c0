// The one table of construct readers: each family adds its header and, in its
// own block, one line per node kind it reads (see ConstructReaders.h). Kinds
// not listed make no construct yet.
#include "editor/construct/ConstructReaders.h"

// Fractions:
#include "editor/construct/Fraction.h"

// Roots and scripts:
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"

// Piles:

// Other families: one include line each, below.
#include "editor/construct/Placeholder.h"
// Accents, slot decorations and long division:
#include "editor/construct/Accent.h"
#include "editor/construct/LongDivision.h"
#include "editor/construct/SlotDecorations.h"
// Fences, bra-kets, horizontal braces:
#include "editor/construct/Braket.h"
#include "editor/construct/Fence.h"
#include "editor/construct/HorizontalBrace.h"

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

    // Piles:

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

    {EquationModel::ViewType_Null, nullptr},  // keeps the table non-empty; Null is no construct
};

const std::size_t constructReaderTableSize = std::size(constructReaderTable);

}  // namespace EquationConstruct

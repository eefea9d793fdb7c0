// Group19 of the insert palette: nine plain grids and three with ellipses,
// all without fences; the matrix's own menu changes them afterwards.
#include "editor/frontend/MatrixPaletteBuilders.h"

#include "editor/construct/Matrix.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"

#include <map>
#include <utility>

namespace PaletteActions {

namespace {

using Slots = std::vector<EquationModel::SubPhrase>;

constexpr char16_t kHorizontalEllipsis = u'\u22EF';
constexpr char16_t kVerticalEllipsis = u'\u22EE';
constexpr char16_t kDiagonalEllipsis = u'\u22F1';

// One cell to fill, by its index in the slot list, and the character for it.
struct Filled {
    size_t cell;
    char16_t character;
};

// The cells come from the skeleton empty, in the caret attribute; the filled
// ones get their one character in the same attribute.
template <uint8_t Rows, uint8_t Columns>
EquationModel::View grid(const TypesetScene &scene, Slots cells, const TextAttribute &a,
                         std::initializer_list<Filled> filled)
{
    // cells is a by-value copy, so filling it leaves the caller's slot list alone. An index past
    // the end is skipped, not written.
    for (const Filled &f : filled)
        if (f.cell < cells.size())
            cells[f.cell] = makePhraseModel({makeTextModel(scene, std::u16string(1, f.character), a)});
    // cells should hold Rows times Columns entries; the counts in the table below keep to that.
    return EquationConstruct::Matrix::makeModel(scene, cells, Rows, Columns, EquationModel::NoBorder, a);
}

// Gives grid the three-argument shape of a ConstructBuilder, which its extra list would otherwise
// rule out.
template <uint8_t Rows, uint8_t Columns>
EquationModel::View plain(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return grid<Rows, Columns>(scene, s, a, {});
}

EquationModel::View rowWithDots(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    // Of cells 0 to 2 only the middle one is filled; the outer two stay as they came.
    return grid<1, 3>(scene, s, a, {{1, kHorizontalEllipsis}});
}

EquationModel::View columnWithDots(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return grid<3, 1>(scene, s, a, {{1, kVerticalEllipsis}});
}

EquationModel::View squareWithDots(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    // Cells 1, 3, 4, 5 and 7 form the cross of the grid; the corners 0, 2, 6 and 8 stay as slots.
    return grid<3, 3>(scene, s, a,
                      {{1, kHorizontalEllipsis},
                       {3, kVerticalEllipsis},
                       {4, kDiagonalEllipsis},
                       {5, kVerticalEllipsis},
                       {7, kHorizontalEllipsis}});
}

// count has to match the builder's grid, for example 9 for a 3 by 3 one.
ConstructAction cells(size_t count, ConstructBuilder build)
{
    return {std::vector<SlotKind>(count, SlotKind::Ordinary), build, false};
}

} // namespace

ConstructAction matrixPaletteAction(int id)
{
    // Built at the first call and kept; callers get a copy of an entry.
    static const std::map<int, ConstructAction> table = {
        {362, cells(2, &plain<1, 2>)},  {363, cells(2, &plain<2, 1>)},  {364, cells(4, &plain<2, 2>)},
        {365, cells(3, &plain<1, 3>)},  {366, cells(3, &plain<3, 1>)},  {367, cells(9, &plain<3, 3>)},
        {368, cells(4, &plain<1, 4>)},  {369, cells(4, &plain<4, 1>)},  {370, cells(16, &plain<4, 4>)},
        {371, cells(3, &rowWithDots)}, {372, cells(3, &columnWithDots)}, {373, cells(9, &squareWithDots)},
    };
    const auto found = table.find(id);
    // An unknown id gives an action without slots and with a null builder, so test build before
    // calling it.
    return found == table.end() ? ConstructAction{} : found->second;
}

} // namespace PaletteActions

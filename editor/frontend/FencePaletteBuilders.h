/*
 * Connects rows of the construct table to the fence models. A row's slot kinds decide what the
 * slot vector holds, and each builder here picks its slots by index and hands them to a makeModel
 * together with its template arguments. Indexing is unchecked, so a row must list as many kinds as
 * its builder reads: two for braket and the horizontal forms, one for the others.
 */
#pragma once
// The fence group's builders for the palette table: paired fences,
// intervals, one-sided fences, bra-kets, horizontal braces and brackets. The
// glyph names are template arguments so that each id is one table line.

#include "editor/construct/Braket.h"
#include "editor/construct/Fence.h"
#include "editor/construct/HorizontalBrace.h"
#include "editor/frontend/PaletteActions.h"

namespace PaletteActions {

namespace FenceGlyph {
// Named arrays are needed because a string literal can't be a template argument, while an array
// with static storage can. The arrays last for the whole program, so the name pointers stay valid
// for any model.
inline constexpr char parenleft[] = "parenleft";
inline constexpr char parenright[] = "parenright";
inline constexpr char bracketleft[] = "bracketleft";
inline constexpr char bracketright[] = "bracketright";
inline constexpr char braceleft[] = "braceleft";
inline constexpr char braceright[] = "braceright";
inline constexpr char bar[] = "bar";
inline constexpr char doubleBar[] = "uni2016";
inline constexpr char floorLeft[] = "uni230A";
inline constexpr char floorRight[] = "uni230B";
inline constexpr char ceilLeft[] = "uni2308";
inline constexpr char ceilRight[] = "uni2309";
inline constexpr char angleLeft[] = "uni27E8";
inline constexpr char angleRight[] = "uni27E9";
inline constexpr char whiteSquareLeft[] = "uni27E6";
inline constexpr char whiteSquareRight[] = "uni27E7";
} // namespace FenceGlyph

// A symmetric fence passes one array for both sides, as bar does in row 215.
template <const char *Left, const char *Right>
EquationModel::View fencePair(const TypesetScene &scene, const std::vector<EquationModel::SubPhrase> &s,
                              const TextAttribute &a)
{
    return EquationConstruct::PartitionBox::makeModel(scene, Left, Right, s[0], a);
}

// Left and Right mean the side, not the glyph's shape: row 225 puts bracketright on the left and
// bracketleft on the right.
template <const char *Left, const char *Right>
EquationModel::View interval(const TypesetScene &scene, const std::vector<EquationModel::SubPhrase> &s,
                             const TextAttribute &a)
{
    return EquationConstruct::Interval::makeModel(scene, Left, Right, s[0], a);
}

template <const char *Name>
EquationModel::View leftFence(const TypesetScene &scene, const std::vector<EquationModel::SubPhrase> &s,
                              const TextAttribute &a)
{
    return EquationConstruct::LeftSingleGroup::makeModel(scene, Name, s[0], a);
}

template <const char *Name>
EquationModel::View rightFence(const TypesetScene &scene, const std::vector<EquationModel::SubPhrase> &s,
                               const TextAttribute &a)
{
    return EquationConstruct::RightSingleGroup::makeModel(scene, Name, s[0], a);
}

EquationModel::View ket(const TypesetScene &scene, const std::vector<EquationModel::SubPhrase> &s,
                        const TextAttribute &a);
EquationModel::View bra(const TypesetScene &scene, const std::vector<EquationModel::SubPhrase> &s,
                        const TextAttribute &a);
// Two alike slots; the one made second is the left part.
EquationModel::View braket(const TypesetScene &scene, const std::vector<EquationModel::SubPhrase> &s,
                           const TextAttribute &a);

// The label slot first (one script level down), then the main slot.
template <bool LabelOnTop>
EquationModel::View horizontalBrace(const TypesetScene &scene, const std::vector<EquationModel::SubPhrase> &s,
                                    const TextAttribute &a)
{
    // The model takes the main slot first, hence s[1] before s[0]. Row 242 lists {S, O} to match.
    return EquationConstruct::HorizontalBrace::makeModel(scene, s[1], s[0], LabelOnTop, a);
}

template <bool LabelOnTop>
EquationModel::View horizontalBracket(const TypesetScene &scene, const std::vector<EquationModel::SubPhrase> &s,
                                      const TextAttribute &a)
{
    // Same reversal as for the brace; rows 244 and 245 also list the script slot first.
    return EquationConstruct::HorizontalBracket::makeModel(scene, s[1], s[0], LabelOnTop, a);
}

} // namespace PaletteActions

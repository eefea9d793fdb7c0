// The integral palette's signs and limit placements, and the stacks with a
// slot above, below or both.
#include "editor/frontend/IntegralPaletteBuilders.h"

#include "editor/construct/Integral.h"
#include "editor/construct/Limit.h"

#include <map>

namespace PaletteActions {

namespace {

using Slots = std::vector<EquationModel::SubPhrase>;

// The sign is a template argument so that each instance has the plain ConstructBuilder signature
// and its address can stand in the table below. Reads s[0] unchecked, so the caller must pass at
// least one slot.
template <uint32_t Sign>
EquationModel::View integrandOnly(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::IntegralWithMainSlot::makeModel(scene, Sign, s[0], 0, a, false);
}

// Needs two slots, the integrand and the lower limit. SumStyle goes through unchanged as the last
// argument and is what tells ids 278 and 279 apart.
template <uint32_t Sign, bool SumStyle>
EquationModel::View lowerLimit(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::Integral_SWithMainSlot::makeModel(scene, Sign, s[0], s[1], true, a, SumStyle);
}

// Needs three slots, with the lower limit in s[1] and the upper one in s[2].
template <uint32_t Sign, bool SumStyle>
EquationModel::View bothLimits(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::Integral_SNWithMainSlot::makeModel(scene, Sign, s[0], s[1], s[2], a, SumStyle);
}

// Unicode code points, U+222B to U+2230 without a gap.
constexpr uint32_t kSingle = 0x222B;
constexpr uint32_t kDouble = 0x222C;
constexpr uint32_t kTriple = 0x222D;
constexpr uint32_t kContour = 0x222E;
constexpr uint32_t kSurface = 0x222F;
constexpr uint32_t kVolume = 0x2230;

// Here s[1] is the slot above; in stackWithSub it is the slot below, so the two builders cannot be
// swapped although both take two slots.
EquationModel::View stackWithSuper(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::LimitStyleStackWithSuper::makeModel(scene, s[0], s[1], a);
}

EquationModel::View stackWithSub(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::LimitStyleStackWithSub::makeModel(scene, s[0], s[1], a);
}

// Base, below, above.
EquationModel::View stackWithSubAndSuper(const TypesetScene &scene, const Slots &s, const TextAttribute &a)
{
    return EquationConstruct::LimitStyleStackWithSubAndSuper::makeModel(scene, s[0], s[1], s[2], a);
}

} // namespace

ConstructBuilder integralBuilderForAction(int action)
{
    // Filled once, at the first call. Only the single integral has entries with both limits: 276
    // builds it with SumStyle true, 277 with false.
    static const std::map<int, ConstructBuilder> builders = {
        {275, &integrandOnly<kSingle>},
        {276, &bothLimits<kSingle, true>},
        {277, &bothLimits<kSingle, false>},
        {278, &lowerLimit<kSingle, true>},
        {279, &lowerLimit<kSingle, false>},
        {280, &integrandOnly<kDouble>},
        {281, &lowerLimit<kDouble, true>},
        {282, &lowerLimit<kDouble, false>},
        {283, &integrandOnly<kTriple>},
        {284, &lowerLimit<kTriple, true>},
        {285, &lowerLimit<kTriple, false>},
        {286, &integrandOnly<kContour>},
        {287, &lowerLimit<kContour, true>},
        {288, &lowerLimit<kContour, false>},
        {289, &integrandOnly<kSurface>},
        {290, &lowerLimit<kSurface, true>},
        {291, &lowerLimit<kSurface, false>},
        {292, &integrandOnly<kVolume>},
        {293, &lowerLimit<kVolume, true>},
        {294, &lowerLimit<kVolume, false>},
    };
    // find leaves the table as it is for an unknown id, say 295, which then gives null.
    const auto found = builders.find(action);
    return found == builders.end() ? nullptr : found->second;
}

ConstructBuilder limitStackBuilderForAction(int action)
{
    switch (action) {
    case 261:
        return &stackWithSuper;
    case 262:
        return &stackWithSub;
    case 263:
        return &stackWithSubAndSuper;
    default:
        return nullptr;
    }
}

} // namespace PaletteActions

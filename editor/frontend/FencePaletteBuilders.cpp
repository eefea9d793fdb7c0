/*
 * Passes the slots of the three bra-ket forms on to their models; the one-sided forms read only
 * s[0].
 */
#include "editor/frontend/FencePaletteBuilders.h"

namespace PaletteActions {

EquationModel::View ket(const TypesetScene &scene, const std::vector<EquationModel::SubPhrase> &s,
                        const TextAttribute &a)
{
    return EquationConstruct::BraketNotationWithoutLeftPart::makeModel(scene, s[0], a);
}

EquationModel::View bra(const TypesetScene &scene, const std::vector<EquationModel::SubPhrase> &s,
                        const TextAttribute &a)
{
    return EquationConstruct::BraketNotationWithoutRightPart::makeModel(scene, s[0], a);
}

EquationModel::View braket(const TypesetScene &scene, const std::vector<EquationModel::SubPhrase> &s,
                           const TextAttribute &a)
{
    // The slots go in reversed, second-made first. Both are ordinary slots, so an exchange would
    // compile and silently swap the two parts.
    return EquationConstruct::BraketNotation::makeModel(scene, s[1], s[0], a);
}

} // namespace PaletteActions

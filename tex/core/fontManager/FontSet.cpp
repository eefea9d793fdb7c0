/*
 * Registers a set in two passes over a single copy of its loader list.
 */
#include "tex/core/fontManager/FontSet.h"

#include "tex/core/fontManager/FontInfo.h"

namespace fontManager {

void FontSet::registerAll() const {
    const auto list = loaders();
    for (const auto& [name, loader] : list) registerFontName(name);
    for (const auto& [name, loader] : list) {
        // An entry with an empty loader still keeps its name and id.
        if (loader) loader();
    }
}

}  // namespace fontManager

/*
 * Turns the table of compiled-in fonts into name and loader pairs for FontSet::registerAll,
 * keeping the table's order because ids follow it.
 */
#include "tex/core/fontManager/FontSetBuiltin.h"

#include "tex/core/fontManager/BuiltinFontLoaders.h"

namespace tex {

std::vector<std::pair<std::string, fontManager::FontLoader>> FontSetBuiltin::loaders() const {
    std::vector<std::pair<std::string, fontManager::FontLoader>> list;
    list.reserve(builtinFontLoaders().size());
    for (const auto& entry : builtinFontLoaders()) list.emplace_back(entry.name, entry.loader);
    return list;
}

}  // namespace tex

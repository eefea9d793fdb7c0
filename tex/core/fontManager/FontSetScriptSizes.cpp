/*
 * Registers the smaller designs and writes their ids into the records of the larger fonts. The
 * link is made by name when a loader runs, so a larger font without a record by then is skipped.
 */
#include "tex/core/fontManager/FontSetScriptSizes.h"

#include <algorithm>

#include "tex/core/fontManager/BuiltinFontLoaders.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/fonts/metrics/BuiltinFontData.h"

namespace tex {

std::vector<std::pair<std::string, fontManager::FontLoader>> FontSetScriptSizes::loaders() const {
    const auto& all = fontManager::metrics::scriptSizeFonts();
    std::vector<std::pair<std::string, fontManager::FontLoader>> list;
    for (const auto& design : all) {
        // A design that serves both sizes is loaded once and linked at both.
        const auto first = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.data == design.data; });
        // Comparing addresses tells whether this row is the first one with its data; later rows
        // add no loader.
        if (&*first != &design)
            continue;
        // The lambda refers to the table itself, which must therefore outlive the returned list.
        list.emplace_back(design.data->name, [&all, data = design.data] {
            fontManager::metrics::loadBuiltinFont(*data);
            const int id = fontManager::fontIdByName(data->name);
            if (id < 0)
                return;
            // All rows are walked again so that a design listed at both levels sets both fields
            // from its one id.
            for (const auto& entry : all) {
                if (entry.data != data)
                    continue;
                for (const char* name : {entry.base, entry.subset}) {
                    if (!name)
                        continue;
                    const auto base = fontManager::fontInfoById(fontManager::fontIdByName(name));
                    if (base)
                        (entry.level == 1 ? base->scriptVersion : base->scriptScriptVersion) = id;
                }
            }
        });
    }
    return list;
}

}  // namespace tex

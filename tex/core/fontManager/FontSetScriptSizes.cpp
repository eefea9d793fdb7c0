#include "tex/core/fontManager/FontSetScriptSizes.h"

#include "tex/core/fontManager/BuiltinFontLoaders.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/fonts/metrics/BuiltinFontData.h"

namespace tex {

std::vector<std::pair<std::string, fontManager::FontLoader>> FontSetScriptSizes::loaders() const {
    std::vector<std::pair<std::string, fontManager::FontLoader>> list;
    for (const auto& entry : fontManager::metrics::scriptSizeFonts()) {
        list.emplace_back(entry.data->name, [entry] {
            fontManager::metrics::loadBuiltinFont(*entry.data);
            const int id = fontManager::fontIdByName(entry.data->name);
            if (id < 0) return;
            for (const char* name : {entry.base, entry.subset}) {
                if (!name) continue;
                const auto base = fontManager::fontInfoById(fontManager::fontIdByName(name));
                if (base) (entry.level == 1 ? base->scriptVersion : base->scriptScriptVersion) = id;
            }
        });
    }
    return list;
}

}  // namespace tex

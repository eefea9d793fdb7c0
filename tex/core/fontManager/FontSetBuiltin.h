#pragma once

#include "tex/core/fontManager/FontSet.h"

namespace tex {

// The 35 fonts whose metrics are compiled into the program; a font's id is its
// position in this list, which the symbol code tables and metric tables rely on.
class FontSetBuiltin : public fontManager::FontSet {
public:
    std::vector<std::pair<std::string, fontManager::FontLoader>> loaders() const override;
};

}  // namespace tex

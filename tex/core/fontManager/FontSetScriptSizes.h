#pragma once

#include "tex/core/fontManager/FontSet.h"

namespace tex {

// The 7pt and 5pt designs of the Computer Modern roman, math italic and symbol
// fonts and of the math alphabets (bold, italic, sans-serif, typewriter, bold
// math italic and symbols). TeX sets scripts in these rather than in the 10pt
// fonts scaled down; their letters are wider and their strokes heavier. Each
// loader also tells the 10pt font which id holds its smaller design.
class FontSetScriptSizes : public fontManager::FontSet {
public:
    std::vector<std::pair<std::string, fontManager::FontLoader>> loaders() const override;
};

}  // namespace tex

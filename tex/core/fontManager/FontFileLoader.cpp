#include "tex/core/fontManager/FontFileLoader.h"

namespace fontManager {

std::shared_ptr<Font> loadFontFile(const std::string& path, float size) {
    (void)path;
    (void)size;
    return nullptr;
}

}  // namespace fontManager

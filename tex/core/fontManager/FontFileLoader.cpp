/*
 * Makes a drawing font by handing path and size straight to the Cairo font class.
 */
#include "tex/core/fontManager/FontFileLoader.h"

#include "tex/core/graphics/Font_cairo.h"

namespace fontManager {

std::shared_ptr<Font> loadFontFile(const std::string& path, float size) {
    return Font_cairo::createFromFile(path, size);
}

}  // namespace fontManager

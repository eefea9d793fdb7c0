#pragma once

#include <memory>
#include <string>

class Font;

namespace fontManager {

// Drawing font from a glyph file at a size; empty when the file cannot be loaded.
std::shared_ptr<Font> loadFontFile(const std::string& path, float size);

}  // namespace fontManager

#pragma once

// The process-wide FreeType library. FreeType objects are not thread-safe:
// creating and destroying faces, and every use of a face, happens under a lock
// (the library's for face life cycles, the typeface's own for glyph loads).

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace gfx::freetype {

FT_Library library();
std::mutex& libraryMutex();

// Opens face `index` of a file; nullptr when FreeType cannot read it.
FT_Face openFace(const char* path, int index);
void closeFace(FT_Face face);

}  // namespace gfx::freetype

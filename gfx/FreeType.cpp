/*
 * Creates one FreeType library on first use and opens and closes faces on it. Both operations take
 * the same mutex, since each changes state inside that library.
 */
#include "gfx/FreeType.h"

namespace gfx::freetype {

FT_Library library() {
  // Never freed: typefaces live until exit and may be released after any
  // static destructor.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0)
      return static_cast<FT_Library>(nullptr);
    return l;
  }();
  return lib;
}

std::mutex& libraryMutex() {
  static auto* m = new std::mutex;
  return *m;
}

FT_Face openFace(const char* path, int index) {
  FT_Library lib = library();
  if (lib == nullptr || path == nullptr)
    return nullptr;
  std::lock_guard lock(libraryMutex());
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path, index, &face) != 0)
    return nullptr;
  // FreeType selects a Unicode charmap itself when the face has one. Other faces, such as some
  // symbol fonts, would have no active charmap and map no characters.
  if (face->charmap == nullptr && face->num_charmaps > 0)
    FT_Set_Charmap(face, face->charmaps[0]);
  return face;
}

void closeFace(FT_Face face) {
  if (face == nullptr)
    return;
  std::lock_guard lock(libraryMutex());
  FT_Done_Face(face);
}

}  // namespace gfx::freetype

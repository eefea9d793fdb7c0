// View-state streams from outside (the rendering service reads what clients
// send): the checked reader must reject or read any input, never crash or hang.
#include "editor/view/ViewStateReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto doc = ViewStateReader::read(data, size, &error);
  if (doc) {
    // Walk what was read, as a renderer would.
    size_t glyphs = 0;
    for (const auto& row : doc->root.children)
      for (const auto& child : row.children)
        glyphs += child.glyphs.size();
    (void)glyphs;
  }
  return 0;
}

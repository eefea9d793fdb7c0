// A view-state stream as the service stand-in receives it: read into boxes
// and, when it reads, drawn as the requested picture. The first byte picks
// the picture format and scale.
#include "tools/servicehost/ViewStateReader.h"
#include "tools/servicehost/ViewStateRenderer.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];
  ReadViewState state;
  std::string error;
  if (!readViewState(data + 1, size - 1, state, error)) {
    if (error.empty() || state.root) std::abort();  // a refusal says why and keeps nothing
    return 0;
  }
  PictureOptions picture;
  picture.format = PictureFormat(options % 3);
  picture.scaleFactor = 0.05 * double((options >> 2) % 20 + 1);
  picture.dpi = 72;
  // Big pictures are refused by size; the fuzzer's time goes to the boxes.
  if (state.root) {
    const double w = (state.root->width * state.textSize + state.left + state.right) * picture.scaleFactor;
    const double h =
        ((state.root->height + state.root->depth) * state.textSize + state.top + state.bottom) * picture.scaleFactor;
    if (std::isfinite(w) && std::isfinite(h) && std::abs(w) * std::abs(h) > 4e6) return 0;
  }
  RenderedPicture out;
  if (!renderViewStatePicture(state, picture, out, error) && error.empty()) std::abort();
  return 0;
}

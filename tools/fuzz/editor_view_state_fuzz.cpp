// View-state streams from outside (the rendering service reads what clients
// send): the checked reader must reject or read any input, and what it reads
// must replay and draw into a small picture, never crash or hang.
#include "editor/replay/ViewStateReplay.h"
#include "editor/view/ViewStateReader.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto doc = ViewStateReader::read(data, size, &error);
  if (!doc)
    return 0;
  auto scene = replayViewState(std::make_shared<ViewStateDocument>(std::move(*doc)), error);
  if (!scene)
    return 0;
  static auto surface = gfx::Surface::makeRaster(64, 64);
  gfx::Canvas canvas(*surface);
  canvas.clear(0);
  drawScenePicture(*scene, canvas, 1);
  return 0;
}

// LaTeX source from outside (typed, pasted, recognised, stored) through the
// whole engine: parse, lay out, draw and export the view state.
#include "FuzzSupport.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/core/utils/Utf.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXRender.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string tinos(const char* face) { return std::string("/usr/share/fonts/truetype/croscore/Tinos-") + face + ".ttf"; }

LaTeXEngine& engine() {
  static const std::shared_ptr<LaTeXEngine> started = [] {
    auto e = LaTeXEngine::instance();
    if (!e->init(fuzzsupport::sourceFolder() + "/build-resources/latex", tinos("Regular"), tinos("Bold"),
                 tinos("Italic"), tinos("BoldItalic"))) {
      std::fprintf(stderr, "the engine did not start (run tools/dev.sh install first)\n");
      std::abort();
    }
    return e;
  }();
  return *started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the render options; the rest is the source.
  const uint8_t options = data[0];
  const std::wstring latex = utf8ToWide(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  const int textWidth = (options & 1) ? 300 : 0;
  const int fontStyle = (options >> 1) & 3;
  const int mode = (options >> 3) & 3;
  const float textSize = (options & 0x20) ? 9.0f : 24.0f;

  LaTeXEngine& e = engine();
  auto render = e.render({.latex = latex,
                          .textWidth = textWidth,
                          .textSize = textSize,
                          .lineSpace = 1.2f,
                          .numberFontStyle = fontStyle,
                          .letterFontStyle = fontStyle,
                          .greekFontStyle = fontStyle,
                          .mode = mode})
                    .render;
  if (!render) return 0;
  // Drawn onto a bounded raster: a formula far larger than any screen is
  // clipped, not allocated.
  const int width = std::clamp(render->getWidth() + 2, 1, 1024);
  const int height = std::clamp(render->getHeight() + 2, 1, 1024);
  auto surface = gfx::Surface::makeRaster(width, height);
  if (surface) {
    gfx::Canvas canvas(*surface);
    Graphics2D_cairo graphics(&canvas, mode);
    e.draw(render, graphics, 1, 1);
  }
  std::vector<uint8_t> state;
  e.exportViewState(render, state);
  return 0;
}

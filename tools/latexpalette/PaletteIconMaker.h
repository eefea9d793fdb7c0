#pragma once

// Typesets one palette image with our engine: the LaTeX is drawn in the
// widget kit's icon ink, centred in a cell and scaled down only when it does not
// fit. Shared by the LaTeX and the visual palettes' image generators; each
// scale is typeset at its own size (vectors, never a scaled bitmap).

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/core/utils/Utf.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXRender.h"

namespace paletteicons {

// The text size that makes a single symbol about 24 px high at scale 1.
constexpr float kTextSize = 33.0f;
constexpr int kMargin = 2;
// The widget kit's icon ink.
constexpr uint32_t kInk = 0xFF3A3A40u;
// Ink may reach past the render's box (the bar of \sqcap, the dots of
// \therefore): draw with this much room around it, in text sizes.
constexpr float kRoom = 0.6f;

struct Ink {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right < left || bottom < top; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

inline std::string tinos(const char* face) {
  return std::string("/usr/share/fonts/truetype/croscore/Tinos-") + face + ".ttf";
}

// Starts the engine on the resource folder; false when it cannot.
inline bool startEngine(LaTeXEngine& engine, const std::string& resources) {
  return engine.init(resources, tinos("Regular"), tinos("Bold"), tinos("Italic"), tinos("BoldItalic"));
}

class IconMaker {
public:
  explicit IconMaker(LaTeXEngine& engine) : engine_(engine) {}

  // The image of `text` in a cell of `width` x `height` logical pixels at
  // `scale`, as PNG bytes; empty with `message` set on failure. `textSize`
  // is the size at scale 1.
  std::vector<uint8_t> make(const std::string& text, int width, int height, int scale, std::string& message,
                            float textSize = kTextSize) {
    const int cellWidth = width * scale, cellHeight = height * scale;
    const int roomWidth = cellWidth - 2 * kMargin * scale, roomHeight = cellHeight - 2 * kMargin * scale;
    float size = textSize * static_cast<float>(scale);
    std::shared_ptr<tex::TeXRender> render;
    Ink ink;
    int pad = 0;
    // Scale down only what does not fit; sizes do not scale exactly, so retry.
    for (int attempt = 0; attempt < 6; ++attempt) {
      if (!typeset(text, size, render, message)) return {};
      pad = static_cast<int>(size * kRoom) + 2;
      ink = measure(render, pad);
      if (ink.empty()) {
        message = "draws nothing";
        return {};
      }
      const float shrink = std::min(static_cast<float>(roomWidth) / static_cast<float>(ink.width()),
                                    static_cast<float>(roomHeight) / static_cast<float>(ink.height()));
      if (shrink >= 1.0f) break;
      size *= 0.98f * shrink;
    }
    if (ink.width() > roomWidth || ink.height() > roomHeight) {
      message = "does not fit its cell";
      return {};
    }
    // Centre the ink in the cell: the render's origin moves by whole pixels.
    const int x = (cellWidth - ink.width()) / 2 - ink.left + pad;
    const int y = (cellHeight - ink.height()) / 2 - ink.top + pad;
    auto surface = gfx::Surface::makeRaster(cellWidth, cellHeight);
    if (!surface || !draw(render, *surface, x, y)) {
      message = "cannot draw";
      return {};
    }
    return surface->encodePng();
  }

private:
  bool typeset(const std::string& text, float size, std::shared_ptr<tex::TeXRender>& render, std::string& message) {
    RenderOutcome outcome = engine_.render({.latex = utf8ToWide(text), .textSize = size, .foreground = kInk});
    render = outcome.render;
    message = outcome.message;
    if (outcome.error || !render) {
      if (message.empty()) message = "unknown error";
      return false;
    }
    return true;
  }

  bool draw(const std::shared_ptr<tex::TeXRender>& render, gfx::Surface& surface, int x, int y) {
    gfx::Canvas canvas(surface);
    canvas.clear(0x00000000u);
    Graphics2D_cairo g(&canvas, 0);
    return engine_.draw(render, g, x, y);
  }

  Ink measure(const std::shared_ptr<tex::TeXRender>& render, int pad) {
    Ink ink;
    auto surface = gfx::Surface::makeRaster(render->getWidth() + 2 * pad, render->getHeight() + 2 * pad);
    if (!surface || !draw(render, *surface, pad, pad)) return ink;
    ink.left = surface->width();
    ink.top = surface->height();
    for (int y = 0; y < surface->height(); ++y) {
      for (int x = 0; x < surface->width(); ++x) {
        // Faint antialiasing alone does not count as ink.
        if ((surface->pixel(x, y) >> 24) < 16) continue;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
    return ink;
  }

  LaTeXEngine& engine_;
};

// "name.png", "name@2x.png", "name@3x.png": the file of an image at a scale.
// Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on the
// same built with operator+.
inline std::string scaledFileName(const std::string& stem, int scale) {
  std::string name = stem;
  if (scale != 1) {
    name += '@';
    name += std::to_string(scale);
    name += 'x';
  }
  name += ".png";
  return name;
}

inline bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace paletteicons

// latex_palette_icons: typesets every item of the LaTeX palette's data file
// with our engine and writes its icon at scales 1, 2 and 3, plus a Qt
// resource file listing them:
//   latex_palette_icons <data file> <engine resource folder> <output folder> <qrc file>
// Each scale is typeset at its own size (vectors, never a scaled bitmap).
// Empty arguments show as grey boxes, so that "{}^{}" or "\frac{}{}" draw
// something; the snippet itself is not changed.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "PaletteDataFile.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/core/utils/Utf.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXRender.h"

namespace {

// The text size that makes a single symbol about 24 px high at scale 1.
constexpr float kTextSize = 33.0f;
constexpr int kCell = 48;
constexpr int kMargin = 2;
// The shell's icon ink.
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

std::string iconText(const std::string& latex) {
  std::string out;
  for (size_t i = 0; i < latex.size(); ++i) {
    if (latex.compare(i, 2, "{}") == 0) {
      out += "{\\color{gray}\\square}";
      ++i;
    } else if (latex.compare(i, 2, "[]") == 0) {
      out += "[{\\color{gray}\\square}]";
      ++i;
    } else {
      out += latex[i];
    }
  }
  return out;
}

std::string tinos(const char* face) { return std::string("/usr/share/fonts/truetype/croscore/Tinos-") + face + ".ttf"; }

class IconMaker {
public:
  explicit IconMaker(LaTeXEngine& engine) : engine_(engine) {}

  // The icon of `text` at `scale` as PNG bytes; empty with `message` set on failure.
  std::vector<uint8_t> make(const std::string& text, int scale, std::string& message) {
    const int cell = kCell * scale;
    const int room = cell - 2 * kMargin * scale;
    float size = kTextSize * static_cast<float>(scale);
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
      const int longest = std::max(ink.width(), ink.height());
      if (longest <= room) break;
      size *= 0.98f * static_cast<float>(room) / static_cast<float>(longest);
    }
    if (std::max(ink.width(), ink.height()) > room) {
      message = "does not fit its cell";
      return {};
    }
    // Centre the ink in the cell: the render's origin moves by whole pixels.
    const int x = (cell - ink.width()) / 2 - ink.left + pad;
    const int y = (cell - ink.height()) / 2 - ink.top + pad;
    auto surface = gfx::Surface::makeRaster(cell, cell);
    if (!surface || !draw(render, *surface, x, y)) {
      message = "cannot draw";
      return {};
    }
    return surface->encodePng();
  }

private:
  bool typeset(const std::string& text, float size, std::shared_ptr<tex::TeXRender>& render, std::string& message) {
    bool error = false;
    message.clear();
    render = engine_.render(utf8ToWide(text), 0, size, 0, kInk, 0, 0, 0, 0, error, message);
    if (error || !render) {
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

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: latex_palette_icons <data file> <engine resource folder> <output folder> <qrc file>\n";
    return 2;
  }
  const std::filesystem::path resources = argv[2];
  if (!std::filesystem::is_directory(resources)) {
    std::cerr << "latex_palette_icons: the engine's resource folder " << resources.string()
              << " is missing; run tools/setup/install.sh (or tools/dev.sh build) first\n";
    return 1;
  }
  std::vector<palettedata::Category> categories;
  std::string message;
  if (!palettedata::read(argv[1], categories, message)) {
    std::cerr << "latex_palette_icons: " << message << "\n";
    return 1;
  }
  auto engine = LaTeXEngine::instance();
  if (!engine->init(resources.string(), tinos("Regular"), tinos("Bold"), tinos("Italic"), tinos("BoldItalic"))) {
    std::cerr << "latex_palette_icons: the engine could not start with the resource folder " << resources.string()
              << "\n";
    return 1;
  }

  const std::filesystem::path root = argv[3];
  const std::string catalogue = "assets/resource/Assets.xcassets/latexTemplate/";
  std::ostringstream qrc;
  qrc << "<RCC>\n  <qresource prefix=\"/\">\n";
  IconMaker maker(*engine);
  for (const auto& category : categories) {
    for (const auto& section : category.sections) {
      for (const auto& item : section.items) {
        const std::string folder = catalogue + item.iconId + ".imageset/";
        std::error_code ec;
        std::filesystem::create_directories(root / folder, ec);
        for (int scale = 1; scale <= 3; ++scale) {
          const auto png = maker.make(iconText(item.latex), scale, message);
          if (png.empty()) {
            std::cerr << "latex_palette_icons: " << item.iconId << " (" << item.latex << "): " << message << "\n";
            return 1;
          }
          const std::string file = folder + item.iconId + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + ".png";
          if (!writeFile(root / file, png)) {
            std::cerr << "latex_palette_icons: cannot write " << (root / file).string() << "\n";
            return 1;
          }
          qrc << "    <file>" << file << "</file>\n";
        }
      }
    }
  }
  qrc << "  </qresource>\n</RCC>\n";
  std::ofstream out(argv[4]);
  out << qrc.str();
  if (!out) {
    std::cerr << "latex_palette_icons: cannot write " << argv[4] << "\n";
    return 1;
  }
  return 0;
}

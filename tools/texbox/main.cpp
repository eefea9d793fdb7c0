// texbox: reads LaTeX formulas one per line (from a file or standard input),
// typesets each through LaTeXEngine and prints one line per formula:
//   ok <width> <height> <depth>   the render's pixel width, total height and
//                                 the part of the height below the baseline
//   error <message>
// With --png DIR each drawing is also written to DIR/NNNN.png.
// --tex-fonts typesets with the engine's own TeX fonts throughout (no Times
// faces), so that a difference from TeX is a layout difference; --exact
// prints the formula box itself in pixels as decimals (no rounding, no insets).

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "gfx/Surface.h"
#include "tex/core/utils/Utf.h"
#include "tex/core/view/View.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"

namespace {

struct Options {
  float size = 20;
  int width = 0;
  float lineSpace = 0;
  // Font styles of letters (and Greek) and of digits: 0 regular, 1 bold,
  // 2 italic, 3 bold italic, as the preview's check boxes give them.
  int letterStyle = 0;
  int numberStyle = 0;
  bool texFonts = false;
  bool exact = false;
  std::string pngFolder;
  std::string resources;
  std::string input;
};

void usage() {
  std::cerr << "usage: texbox [--size PX] [--width PX] [--line-space PX] [--letters 0-3] [--numbers 0-3]\n"
               "              [--tex-fonts] [--exact] [--png DIR] [--resources DIR] [FILE]\n"
               "Typesets one LaTeX formula per line of FILE (or standard input).\n";
}

bool parseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    try {
      if (a == "--size") {
        if (!value(v)) return false;
        o.size = std::stof(v);
      } else if (a == "--width") {
        if (!value(v)) return false;
        o.width = std::stoi(v);
      } else if (a == "--line-space") {
        if (!value(v)) return false;
        o.lineSpace = std::stof(v);
      } else if (a == "--letters" || a == "--numbers") {
        if (!value(v)) return false;
        const int style = std::stoi(v);
        if (style < 0 || style > 3) return false;
        (a == "--letters" ? o.letterStyle : o.numberStyle) = style;
      } else if (a == "--tex-fonts") {
        o.texFonts = true;
      } else if (a == "--exact") {
        o.exact = true;
      } else if (a == "--png") {
        if (!value(o.pngFolder)) return false;
      } else if (a == "--resources") {
        if (!value(o.resources)) return false;
      } else if (a == "-h" || a == "--help") {
        return false;
      } else if (!a.empty() && a[0] == '-' && a != "-") {
        return false;
      } else {
        o.input = a == "-" ? std::string() : a;
      }
    } catch (const std::exception&) {
      return false;
    }
  }
  return o.size > 0;
}

std::string resourceFolder(const Options& o) {
  if (!o.resources.empty()) return o.resources;
  if (const char* env = std::getenv("TARVEQUILLO_LATEX_RESOURCE_DIR"); env && *env) return env;
  return std::string(TQ_SOURCE_DIR) + "/build-resources/latex";
}

std::string tinos(const char* face) { return std::string("/usr/share/fonts/truetype/croscore/Tinos-") + face + ".ttf"; }

bool writePng(LaTeXEngine& engine, const std::shared_ptr<tex::TeXRender>& shown, const std::string& path) {
  // The picture holds all the ink, also where glyphs reach past the box.
  const auto surface = engine.drawnOnWhite(shown);
  return surface && surface->writePng(path);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parseOptions(argc, argv, o)) {
    usage();
    return 2;
  }
  std::ifstream file;
  if (!o.input.empty()) {
    file.open(o.input);
    if (!file) {
      std::cerr << "texbox: cannot read " << o.input << "\n";
      return 1;
    }
  }
  std::istream& in = o.input.empty() ? std::cin : file;
  if (!o.pngFolder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.pngFolder, ec);
    if (ec) {
      std::cerr << "texbox: cannot create " << o.pngFolder << ": " << ec.message() << "\n";
      return 1;
    }
  }

  auto engine = LaTeXEngine::instance();
  const std::string folder = resourceFolder(o);
  const bool started = o.texFonts ? engine->init(folder, {}, {}, {}, {})
                                  : engine->init(folder, tinos("Regular"), tinos("Bold"), tinos("Italic"),
                                                 tinos("BoldItalic"));
  if (!started) {
    std::cerr << "texbox: the engine could not start with the resource folder " << folder << "\n";
    return 1;
  }

  std::string line;
  int index = 0;
  while (std::getline(in, line)) {
    ++index;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bool error = false;
    std::string message;
    std::shared_ptr<tex::TeXRender> render;
    if (o.texFonts) {
      // The context directly: the engine's render would point letters, digits
      // and Greek at the Times faces.
      try {
        render = engine->context()->renderLatex(utf8ToWide(line), o.width, o.size, o.lineSpace, 0xFF000000u, error,
                                                message);
      } catch (const std::exception& e) {
        error = true;
        message = e.what();
      }
    } else {
      RenderOutcome outcome = engine->render({.latex = utf8ToWide(line),
                                              .textWidth = o.width,
                                              .textSize = o.size,
                                              .lineSpace = o.lineSpace,
                                              .numberFontStyle = o.numberStyle,
                                              .letterFontStyle = o.letterStyle,
                                              .greekFontStyle = o.letterStyle});
      render = outcome.render;
      error = outcome.error;
      message = outcome.message;
    }
    if (error || !render) {
      std::cout << "error " << (message.empty() ? std::string("unknown error") : message) << "\n";
      continue;
    }
    if (o.exact && render->box) {
      const auto& box = *render->box;
      std::cout << std::setprecision(6) << "ok " << box.width * render->textSize << " "
                << (box.height + box.depth) * render->textSize << " " << box.depth * render->textSize << "\n";
    } else {
      std::cout << "ok " << render->getWidth() << " " << render->getHeight() << " " << render->getDepth() << "\n";
    }
    if (!o.pngFolder.empty()) {
      std::ostringstream name;
      name << std::setw(4) << std::setfill('0') << index << ".png";
      const auto path = (std::filesystem::path(o.pngFolder) / name.str()).string();
      if (!writePng(*engine, render, path)) std::cerr << "texbox: cannot write " << path << "\n";
    }
  }
  return 0;
}

// latex_palette_icons: typesets every item of the LaTeX palette's data file
// with our engine and writes its icon at scales 1, 2 and 3, plus a Qt
// resource file listing them:
//   latex_palette_icons <data file> <engine resource folder> <output folder> <qrc file>
// Each scale is typeset at its own size (vectors, never a scaled bitmap).
// Empty arguments show as grey boxes, so that "{}^{}" or "\frac{}{}" draw
// something; the snippet itself is not changed.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "PaletteDataFile.h"
#include "PaletteIconMaker.h"

namespace {

constexpr int kCell = 48;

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
  if (!paletteicons::startEngine(*engine, resources.string())) {
    std::cerr << "latex_palette_icons: the engine could not start with the resource folder " << resources.string()
              << "\n";
    return 1;
  }

  const std::filesystem::path root = argv[3];
  const std::string catalogue = "assets/resource/Assets.xcassets/latexTemplate/";
  std::ostringstream qrc;
  qrc << "<RCC>\n  <qresource prefix=\"/\">\n";
  paletteicons::IconMaker maker(*engine);
  for (const auto& category : categories) {
    for (const auto& section : category.sections) {
      for (const auto& item : section.items) {
        const std::string folder = catalogue + item.iconId + ".imageset/";
        std::error_code ec;
        std::filesystem::create_directories(root / folder, ec);
        for (int scale = 1; scale <= 3; ++scale) {
          const auto png = maker.make(iconText(item.latex), kCell, kCell, scale, message);
          if (png.empty()) {
            std::cerr << "latex_palette_icons: " << item.iconId << " (" << item.latex << "): " << message << "\n";
            return 1;
          }
          const std::string file = folder + paletteicons::scaledFileName(item.iconId, scale);
          if (!paletteicons::writeFile(root / file, png)) {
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

// visual_palette_images: typesets every image of the visual palette's data
// file with our engine (group buttons, pop-up items and the quick row) at
// scales 1, 2 and 3, plus a Qt resource file listing them:
//   visual_palette_images <data file> <engine resource folder> <output folder> <qrc file>
// Group and quick images go to the "tablist" folder, an item's image to the
// folder of its group.

#include <filesystem>
#include <iostream>
#include <sstream>

#include "PaletteIconMaker.h"
#include "VisualPaletteDataFile.h"

namespace {

// Logical cell sizes of the three kinds of button.
struct Cell {
  int width, height;
};
constexpr Cell kGroupCell{65, 48};
constexpr Cell kItemCell{48, 48};
constexpr Cell kQuickCell{38, 42};
// Quick buttons are smaller: their symbols are typeset smaller too.
constexpr float kQuickTextSize = 27.0f;

// An empty slot is a grey box, as in the LaTeX palette's images.
std::string imageText(const std::string& image) {
  static const std::string slot = "\\slot";
  std::string out;
  for (size_t i = 0; i < image.size(); ++i) {
    if (image.compare(i, slot.size(), slot) == 0) {
      out += "{\\color{gray}\\square}";
      i += slot.size() - 1;
    } else {
      out += image[i];
    }
  }
  return out;
}

class ImageWriter {
public:
  ImageWriter(LaTeXEngine& engine, std::filesystem::path root) : maker_(engine), root_(std::move(root)) {}

  bool write(const std::string& folder, const std::string& name, const std::string& image, Cell cell,
             float textSize) {
    const std::string dir = "assets/resource/Assets.xcassets/" + folder + "/" + name + ".imageset/";
    std::error_code ec;
    std::filesystem::create_directories(root_ / dir, ec);
    std::string message;
    for (int scale = 1; scale <= 3; ++scale) {
      const auto png = maker_.make(imageText(image), cell.width, cell.height, scale, message, textSize);
      if (png.empty()) {
        std::cerr << "visual_palette_images: " << name << " (" << image << "): " << message << "\n";
        return false;
      }
      const std::string file = dir + paletteicons::scaledFileName(name, scale);
      if (!paletteicons::writeFile(root_ / file, png)) {
        std::cerr << "visual_palette_images: cannot write " << (root_ / file).string() << "\n";
        return false;
      }
      qrc_ << "    <file>" << file << "</file>\n";
    }
    return true;
  }

  std::string qrc() const { return "<RCC>\n  <qresource prefix=\"/\">\n" + qrc_.str() + "  </qresource>\n</RCC>\n"; }

private:
  paletteicons::IconMaker maker_;
  std::filesystem::path root_;
  std::ostringstream qrc_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: visual_palette_images <data file> <engine resource folder> <output folder> <qrc file>\n";
    return 2;
  }
  const std::filesystem::path resources = argv[2];
  if (!std::filesystem::is_directory(resources)) {
    std::cerr << "visual_palette_images: the engine's resource folder " << resources.string()
              << " is missing; run tools/setup/install.sh (or tools/dev.sh build) first\n";
    return 1;
  }
  visualpalettedata::Palette palette;
  std::string message;
  if (!visualpalettedata::read(argv[1], palette, message)) {
    std::cerr << "visual_palette_images: " << message << "\n";
    return 1;
  }
  auto engine = LaTeXEngine::instance();
  if (!paletteicons::startEngine(*engine, resources.string())) {
    std::cerr << "visual_palette_images: the engine could not start with the resource folder " << resources.string()
              << "\n";
    return 1;
  }

  ImageWriter writer(*engine, argv[3]);
  bool ok = true;
  for (const auto& group : palette.groups) {
    ok = writer.write("tablist", group.name, group.image, kGroupCell, paletteicons::kTextSize) && ok;
    for (const auto& item : group.items)
      ok = writer.write(group.name, item.name, item.image, kItemCell, paletteicons::kTextSize) && ok;
  }
  for (const auto& item : palette.quick.items)
    ok = writer.write("tablist", item.name, item.image, kQuickCell, kQuickTextSize) && ok;
  if (!ok) return 1;

  std::ofstream out(argv[4]);
  out << writer.qrc();
  if (!out) {
    std::cerr << "visual_palette_images: cannot write " << argv[4] << "\n";
    return 1;
  }
  return 0;
}

// Types text into a visual-editor scene, as the keyboard would, and draws
// the scene to a PNG at a zoom.
//   scenepng TEXT ZOOM OUT.png [--math-font FILE] [--caret]
#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/edit/Cursor.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/view/Graphics.h"
#include "editor/view/Pile.h"
#include "editor/view/ScenePage.h"
#include "editor/view/Text.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "gfx/Utf8.h"
#include "ui/fonts/MathFontCatalog.h"

namespace {

std::u16string toUtf16(const std::string& utf8) {
  std::u16string out;
  for (char32_t c : gfx::decodeUtf8(utf8)) {
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

int usage() {
  std::fprintf(stderr, "usage: scenepng TEXT ZOOM OUT.png [--math-font FILE] [--caret]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4)
    return usage();
  const std::string text = argv[1];
  const double zoom = std::atof(argv[2]);
  const std::string out = argv[3];
  std::string mathFont;
  bool caret = false;
  for (int i = 4; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--math-font") && i + 1 < argc)
      mathFont = argv[++i];
    else if (!std::strcmp(argv[i], "--caret"))
      caret = true;
    else
      return usage();
  }
  if (!(zoom > 0 && zoom <= 16))
    return usage();
  QCoreApplication app(argc, argv);
  if (mathFont.empty())
    mathFont = defaultMathFontPath();
  if (mathFont.empty())  // a build tree: the fonts that the set-up fetched
    mathFont = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf";
  auto scene = createHostlessTypesetScene(installedEditorFontSet(mathFont));
  if (!scene) {
    std::fprintf(stderr, "scenepng: no usable math font (%s)\n", mathFont.c_str());
    return 1;
  }
  // One key at a time, as typing does; the editor widget types a
  // hyphen-minus as the minus sign.
  std::u16string typed = toUtf16(text);
  for (auto& c : typed)
    if (c == u'-')
      c = u'\u2212';
  for (size_t i = 0; i < typed.size(); ++i) {
    size_t n = (typed[i] >= 0xD800 && typed[i] < 0xDC00 && i + 1 < typed.size()) ? 2 : 1;
    scene->cursor()->insertString(typed.substr(i, n));
    i += n - 1;
  }
  scene->syncSelection();
  if (caret && scene->caretText)
    scene->caretText->caretVisible = true;

  // The page as the editor shows it, margin included.
  const auto& root = *scene->rootPile;
  const auto [pageWidth, pageHeight] = pageSize(*scene);
  const int w = static_cast<int>(std::ceil(pageWidth * zoom));
  const int h = static_cast<int>(std::ceil(pageHeight * zoom));
  auto surface = gfx::Surface::makeRaster(w, h);
  gfx::Canvas canvas(*surface);
  canvas.clear(0xffffffffu);
  canvas.scale(static_cast<float>(zoom), static_cast<float>(zoom));
  auto graphics = makeGraphicsForCairo(&canvas);
  drawPage(*scene, *graphics, true);
  if (!surface->writePng(out)) {
    std::fprintf(stderr, "scenepng: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: %dx%d, width %.2f pt, height %.2f pt\n", out.c_str(), w, h, root.width,
              root.ascent + root.descent);
  return 0;
}

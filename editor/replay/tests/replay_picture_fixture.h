// The replay picture test: a scene's view state written, read, replayed
// and drawn, against the editor's own drawing of the scene.
#pragma once

#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/replay/ViewStateReplay.h"
#include "editor/view/Graphics.h"
#include "editor/view/Pile.h"
#include "editor/view/ViewStateReader.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"

namespace vtree_test {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // BGRA premultiplied
};

// The editor's offscreen drawing: no placeholders, no caret.
inline Picture paint(TypesetScene& scene, double scale) {
  const auto& root = *scene.rootPile;
  Picture p;
  p.width = std::max(1, int(std::ceil(root.width * scale)));
  p.height = std::max(1, int(std::ceil((root.ascent + root.descent) * scale)));
  auto surface = gfx::Surface::makeRaster(p.width, p.height);
  {
    gfx::Canvas canvas(*surface);
    canvas.clear(0xFFFFFFFFu);
    canvas.scale(float(scale), float(scale));
    scene.draw(*makeGraphicsForCairo(&canvas), false);
  }
  if (const char* dump = std::getenv("TQ_DUMP")) {
    static int n = 0;
    surface->writePng(std::string(dump) + "/" + std::to_string(n++) + ".png");
  }
  const uint8_t* data = surface->pixels();
  for (int y = 0; y < p.height; ++y)
    p.pixels.insert(p.pixels.end(), data + y * surface->stride(), data + y * surface->stride() + p.width * 4);
  return p;
}

// Darkness of a pixel, 0 (white) to 255.
inline int inkAt(const Picture& p, int x, int y) {
  const uint8_t* px = &p.pixels[size_t(y * p.width + x) * 4];
  return 255 - (px[0] + px[1] + px[2]) / 3;
}

// The same ink in the same places: hinted glyphs against filled outlines
// differ only along edges, so each picture is compared after a 3x3 blur.
// `share`: the part of the inked pixels allowed to differ after the blur.
inline void expectAlike(const Picture& a, const Picture& b, const std::string& what, double share = 0.05) {
  ASSERT_NEAR(a.width, b.width, 1) << what;
  ASSERT_EQ(a.height, b.height) << what;
  const int w = std::min(a.width, b.width);
  auto blurred = [w](const Picture& p, int x, int y) {
    int sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        sum += inkAt(p, std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, p.height - 1));
    return sum / 9;
  };
  long inkA = 0, inkB = 0;
  size_t inked = 0, off = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < w; ++x) {
      inkA += inkAt(a, x, y);
      inkB += inkAt(b, x, y);
      const int ba = blurred(a, x, y), bb = blurred(b, x, y);
      inked += ba > 64;
      off += std::abs(ba - bb) > 64;
    }
  EXPECT_GT(inked, 0u) << what;
  EXPECT_NEAR(double(inkB) / double(std::max(1L, inkA)), 1.0, 0.1) << what;
  EXPECT_LE(double(off), double(inked) * share + 2) << what << ": " << off << " of " << inked << " inked pixels differ";
}

// Each change made to a copy of a replayable document makes the replay
// refuse it with a reason.
using DocumentFault = std::pair<std::string, std::function<void(ViewStateDocument&)>>;
inline void expectEachFaultRefused(const ViewStateDocument& doc, const std::vector<DocumentFault>& faults) {
  for (const auto& [what, change] : faults) {
    auto copy = std::make_shared<ViewStateDocument>(doc);
    change(*copy);
    std::string error;
    EXPECT_FALSE(replayViewState(copy, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
}

class ReplayPictureTest : public SceneTest {
protected:
  TextAttribute attr() const { return TypesetScene::defaultAttribute(); }
  EquationModel::View text(const std::u16string& s, const TextAttribute& a) const {
    return makeTextModel(*scene, s, a);
  }
  EquationModel::View text(const std::u16string& s) const { return text(s, attr()); }
  TextAttribute redAt20Points() const {
    TextAttribute red = attr();
    red.setColor(TextColor(0, "", 1000, 0, 0));
    SizeInfo big;
    big.usePointSize = true;
    big.pointSize = 20;
    red.setSizeInfo(big);
    return red;
  }
  EquationModel::SubPhrase letters(const std::u16string& s) const { return makePhraseModel({text(s)}); }
  void insert(const EquationModel::View& construct) const {
    ASSERT_TRUE(cursor().insertModel(makePhraseModelView({text(u""), construct, text(u"")})));
  }

  // Runs `check` on a fresh scene in each shipped math font; the number of fonts.
  int inEveryShippedMathFont(const std::function<void(const std::string& fontName)>& check) {
    const std::string folder = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/";
    int fonts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.find("ath") == std::string::npos || entry.path().extension() != ".otf")
        continue;
      scene = createHostlessTypesetScene(installedEditorFontSet(entry.path().string()));
      EXPECT_TRUE(scene) << name;
      if (!scene)
        continue;
      check(name);
      ++fonts;
    }
    return fonts;
  }

  void expectReplayMatches(const std::string& what, double share = 0.05) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scene->exportViewState(bytes)) << what;
    std::string error;
    // TQ_UPDATE_SEEDS=1 keeps each stream as a seed of the view-state fuzz target.
    if (std::getenv("TQ_UPDATE_SEEDS")) {
      std::string name = "replay_" + what;
      for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      std::ofstream(std::string(TQ_SOURCE_DIR) + "/tools/fuzz/corpus/editor_view_state/" + name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    auto doc = ViewStateReader::read(bytes, &error);
    ASSERT_TRUE(doc) << what << ": " << error;
    auto replayed = replayViewState(std::make_shared<ViewStateDocument>(std::move(*doc)), error);
    ASSERT_TRUE(replayed) << what << ": " << error;
    EXPECT_NEAR(replayed->rootPile->width, scene->rootPile->width, 1e-3) << what;
    EXPECT_NEAR(replayed->rootPile->ascent, scene->rootPile->ascent, 1e-3) << what;
    EXPECT_NEAR(replayed->rootPile->descent, scene->rootPile->descent, 1e-3) << what;
    for (double scale : {1.0, 2.0}) {
      const Picture editor = paint(*scene, scale);
      // At one pixel per point the editor's hinted text sets each run on
      // whole pixels, the replay fills outlines where they were recorded;
      // the room around operators starts a run at each operator, so more
      // edges differ by up to half a pixel.
      const double allowed = scale == 1.0 ? std::max(share, 0.25) : share;
      expectAlike(editor, paint(*replayed, scale), what + " at scale " + std::to_string(int(scale)), allowed);
    }
  }
};

}  // namespace vtree_test

// Text drawn as outlines: the "Path" render schema draws a line like the
// glyph schema (up to antialiasing) and switching re-lays out every Text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/view/AttributeString.h"
#include "editor/view/Graphics.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "vtree_scene_fixture.h"

namespace {

using vtree_test::SceneTest;

class PathRendering : public SceneTest {
protected:
  std::unique_ptr<gfx::Surface> draw() {
    // Four times magnified, so that the outlines (drawn without
    // antialiasing) and the antialiased glyphs differ only along edges.
    auto surface = gfx::Surface::makeRaster(960, 160);
    gfx::Canvas canvas(*surface);
    canvas.clear(0xffffffffu);
    canvas.scale(4, 4);
    canvas.translate(10, 10);
    auto g = makeGraphicsForCairo(&canvas);
    scene->draw(*g, false);
    return surface;
  }
};

// The mean grey of a 4 x 4 block.
int grey(gfx::Surface& s, int bx, int by) {
  int sum = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      sum += int(s.pixel(bx * 4 + x, by * 4 + y) & 0xff);
  return sum / 16;
}

TEST_F(PathRendering, OutlinesDrawLikeGlyphs) {
  type(u"f(x)=2x+1, sin y");
  auto glyphs = draw();
  scene->setTextRenderMode(1);
  auto outlines = draw();
  if (const char* dir = std::getenv("TQ_TEST_OUTPUT_DIR")) {
    glyphs->writePng(std::string(dir) + "/vexport_glyphs.png");
    outlines->writePng(std::string(dir) + "/vexport_outlines.png");
  }
  int inked = 0, opposite = 0;
  long inkGlyphs = 0, inkOutlines = 0;
  for (int y = 0; y < glyphs->height() / 4; ++y)
    for (int x = 0; x < glyphs->width() / 4; ++x) {
      const int a = grey(*glyphs, x, y), b = grey(*outlines, x, y);
      inkGlyphs += 255 - a;
      inkOutlines += 255 - b;
      if (a < 128 || b < 128)
        ++inked;
      // Antialiasing shades edges; a pixel dark in one and blank in the other is a real difference.
      if ((a < 64 && b > 192) || (b < 64 && a > 192))
        ++opposite;
    }
  ASSERT_GT(inked, 100);
  EXPECT_LT(opposite, inked / 20);
  EXPECT_NEAR(double(inkOutlines), double(inkGlyphs), 0.15 * double(inkGlyphs));
}

TEST_F(PathRendering, SwitchingTheSchemaRelaysEveryText) {
  type(u"ab");
  scene->rootPile->insertRows(1, {SubPhrase::create(scene, TypesetScene::defaultAttribute(), {makeRun(u"cd")})});
  ASSERT_EQ(scene->rootPile->rowCount, 2);
  scene->setTextRenderMode(1);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(line(i)->firstText()->layoutString().renderMode(), 1) << i;
  scene->setTextRenderMode(0);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(line(i)->firstText()->layoutString().renderMode(), 0) << i;
}

}  // namespace

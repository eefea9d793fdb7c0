// Drawing: the Graphics operations on a raster canvas, the caret bar, the
// selection highlight and the breadth-first walk of the scene.
#include <gtest/gtest.h>

#include "editor/view/Graphics.h"
#include "editor/view/SelectionMask.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "vtree_scene_fixture.h"

namespace {

using vtree_test::SceneTest;

bool dark(gfx::Surface& s, int x, int y) { return (s.pixel(x, y) & 0xff) < 0x80; }

struct Raster {
  explicit Raster(int w = 60, int h = 40) : surface(gfx::Surface::makeRaster(w, h)), canvas(*surface) {
    canvas.clear(0xffffffffu);
    graphics = makeGraphicsForCairo(&canvas);
  }
  std::unique_ptr<gfx::Surface> surface;
  gfx::Canvas canvas;
  std::shared_ptr<Graphics> graphics;
};

TEST(GraphicsForCairo, LinesPolylinesAndPaintState) {
  Raster r;
  Graphics& g = *r.graphics;
  g.setStrokeWidth(2);
  g.setStrokeWidth(-1);  // ignored
  EXPECT_EQ(g.strokeWidth(), 2);
  // Five points: two separate segments, the odd point ignored.
  g.drawLines({{5, 5}, {25, 5}, {5, 15}, {25, 15}, {50, 30}});
  EXPECT_TRUE(dark(*r.surface, 15, 5));
  EXPECT_TRUE(dark(*r.surface, 15, 15));
  EXPECT_FALSE(dark(*r.surface, 5, 10));  // not a chain
  // A stroke style survives setFillStyle(0); the rectangle stays hollow.
  g.setFillStyle(0);
  g.drawRect(Rect(30, 20, 20, 15));
  EXPECT_TRUE(dark(*r.surface, 30, 27));
  EXPECT_FALSE(dark(*r.surface, 40, 27));
  g.setFillStyle(1);
  g.drawRect(Rect(30, 20, 20, 15));
  EXPECT_TRUE(dark(*r.surface, 40, 27));
  // A polyline of three points is not closed.
  Raster p;
  p.graphics->setStrokeWidth(2);
  p.graphics->drawLine({0, 0, 0, 0});
  p.graphics->setFillStyle(0);
  p.graphics->drawPolyline({{5, 5}, {40, 5}, {40, 35}});
  EXPECT_TRUE(dark(*p.surface, 40, 20));
  EXPECT_FALSE(dark(*p.surface, 22, 20));
}

class SceneDrawing : public SceneTest {
protected:
  std::unique_ptr<gfx::Surface> draw() {
    auto surface = gfx::Surface::makeRaster(200, 40);
    gfx::Canvas canvas(*surface);
    canvas.clear(0xffffffffu);
    canvas.translate(10, 10);
    auto g = makeGraphicsForCairo(&canvas);
    scene->draw(*g, true);
    return surface;
  }
};

TEST_F(SceneDrawing, CaretBarAndSelectionHighlight) {
  type(u"xy");
  auto t = firstText();
  auto [ox, oy] = t->origin();
  const int caretX = 10 + static_cast<int>(ox) + t->xAfter(0, 2);
  const int midY = 10 + static_cast<int>(oy + (t->ascent + t->descent) / 2);
  EXPECT_EQ(scene->caretText, t);
  EXPECT_FALSE(dark(*draw(), caretX + 1, midY));  // blink phase off
  t->caretVisible = true;
  EXPECT_TRUE(dark(*draw(), caretX + 1, midY));

  // Select "y": one mask as the first child of the line, drawn under the text.
  cursor().extendLeft();
  scene->syncSelection();
  ASSERT_EQ(scene->selectionTracker().currentMasks().size(), 1u);
  auto mask = scene->selectionTracker().currentMasks().front();
  EXPECT_EQ(line()->childViews().front(), mask);
  EXPECT_DOUBLE_EQ(mask->x, t->x + t->xAfter(0, 1));
  EXPECT_DOUBLE_EQ(mask->width, t->xAfter(0, 2) - t->xAfter(0, 1) + 2);
  EXPECT_DOUBLE_EQ(mask->ascent, line()->ascent + line()->descent + 4);
  auto surface = draw();
  const int inMask = 10 + static_cast<int>(mask->x) + 1;
  EXPECT_EQ(surface->pixel(inMask, 10 + static_cast<int>(oy) - 1) & 0xffffff, 0xB3D7FFu);
  // Hit tests pass through the mask.
  EXPECT_EQ(scene->rootPile->hitTest(ox + mask->x + 1, oy + 1), t);
  // Collapsing removes it.
  cursor().moveRight();
  scene->syncSelection();
  EXPECT_TRUE(scene->selectionTracker().currentMasks().empty());
  EXPECT_EQ(line()->childViews().front(), t);
}

TEST_F(SceneDrawing, HiddenViewsAndTheirSubtreesAreNotDrawn) {
  type(u"xy");
  auto inked = [](gfx::Surface& s) {
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        if (dark(s, x, y))
          return true;
    return false;
  };
  EXPECT_TRUE(inked(*draw()));
  line()->visible = false;  // the Text below stays visible itself
  EXPECT_FALSE(inked(*draw()));
}

TEST_F(SceneDrawing, SelectionOverLinesMasksEachRow) {
  type(u"abc");
  auto second = SubPhrase::create(scene, TypesetScene::defaultAttribute(), {makeRun(u"def")});
  auto third = SubPhrase::create(scene, TypesetScene::defaultAttribute(), {makeRun(u"ghi")});
  scene->rootPile->insertRows(1, {second, third});
  ASSERT_EQ(scene->rootPile->rowCount, 3);
  TextCursor from = makeTextCursor(firstText());
  from.setPosition(1);
  TextCursor to = makeTextCursor(third->firstText());
  to.setPosition(2);
  cursor().setPosition(from);
  cursor().setActive(to);
  scene->syncSelection();
  const auto& masks = scene->selectionTracker().currentMasks();
  ASSERT_EQ(masks.size(), 3u);
  EXPECT_EQ(masks[0]->parent(), line(0));  // tail of the first line
  EXPECT_DOUBLE_EQ(masks[0]->x, firstText()->xAfter(0, 1));
  EXPECT_EQ(masks[1]->parent(), line(2));  // head of the last line
  EXPECT_DOUBLE_EQ(masks[1]->x, 0);
  EXPECT_EQ(masks[2]->parent(), line(1));  // the whole line between
  EXPECT_DOUBLE_EQ(masks[2]->width, second->width + 2);
  // Ending at the start of the last line gives it no mask.
  to.setPosition(0);
  cursor().setActive(to);
  scene->syncSelection();
  EXPECT_EQ(scene->selectionTracker().currentMasks().size(), 2u);
}

}  // namespace

// A formula of characters, symbols, style elements and spaces drawn with the
// engine's glyph files: every glyph box gets ink. The picture goes to the
// temporary folder for inspection.

#include <array>
#include <cstdlib>

#include "element_test_support.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"

using namespace element;

namespace {

// Pixels per layout unit: a box 0.5 wide covers 10 pixels.
constexpr float kTextSize = 20;

class RenderFormula : public elementtest::Layout {
protected:
  // The base SetUp has to run as well, since it fills the mappings and connects the layout
  // context. Skipping here keeps the test body from running when the glyph files are absent.
  void SetUp() override {
    Layout::SetUp();
    if (!std::filesystem::exists(tex::resourceRoot() + "/fonts/base/cmmi10.ttf")) {
      GTEST_SKIP() << "the glyph files are not assembled";
    }
  }
};

// Glyph boxes as (left, top, width, height) in text-size units from the
// reference point of the row.
void glyphBoxes(const view::View& v, float x, float y, std::vector<std::array<float, 4>>& out) {
  // Glyphs no wider than 0.1 are left out, as a box that narrow may cover too few pixels to judge.
  if (dynamic_cast<const view::CharView*>(&v) && v.width > 0.1f) {
    // y grows downwards, so the top edge is the reference line minus the height.
    out.push_back({x, y - v.height, v.width, v.height + v.depth});
  }
  // Recursion enters horizontal views only. Children that are not glyphs, such as spaces, add no
  // box but still move x on by their width.
  if (dynamic_cast<const view::HorizontalView*>(&v)) {
    for (const auto& c : v.children) {
      glyphBoxes(*c, x, y + c->shift, out);
      x += c->width;
    }
  }
}

}  // namespace

TEST_F(RenderFormula, EveryGlyphIsInked) {
  // x + \alpha \leq \sum \mathrm{ffi} \, 2
  auto row = RowElement::create();
  row->add(chr('x'));
  row->add(symbol("plus"));
  row->add(symbol("alpha"));
  row->add(symbol("leq"));
  row->add(symbol("sum"));
  auto roman = RowElement::create();
  for (char c : std::string("ffi")) roman->add(chr(c));
  row->add(std::make_shared<RomanElement>(roman));
  row->add(std::make_shared<SpaceElement>(int8_t{1}));
  row->add(chr('2'));
  auto box = layOut(*row);
  ASSERT_TRUE(box) << message;

  // The extra 20 pixels leave a margin of 10 on each side. A box 3.5 units wide gives 70 + 20 = 90
  // pixels.
  const int w = static_cast<int>(box->width * kTextSize) + 20;
  const int h = static_cast<int>((box->height + box->depth) * kTextSize) + 20;
  auto surface = gfx::Surface::makeRaster(w, h);
  gfx::Canvas canvas(*surface);
  canvas.clear(0xFFFFFFFFu);
  Graphics2D_cairo g(&canvas, 0);
  g.scale(kTextSize, kTextSize);
  // The canvas is already scaled, so the margin is converted back to units: 10 / 20 = 0.5. Adding
  // the box height puts its top edge exactly at the margin.
  const float baseline = 10 / kTextSize + box->height;
  box->draw(nullptr, g, 10 / kTextSize, baseline);

  std::vector<std::array<float, 4>> boxes;
  glyphBoxes(*box, 0, 0, boxes);
  // The count guards the loop below: with glyphs missing from the list, the ink checks would pass
  // without having looked at them.
  ASSERT_EQ(boxes.size(), 7u);  // x + α ≤ ∑ ffi 2
  const auto pixelX = [&](float x) { return static_cast<int>(10 + x * kTextSize); };
  // y is relative to the baseline and negative above it. The top of the row, at -height, therefore
  // lands on pixel 10, matching the drawing offset.
  const auto pixelY = [&](float y) { return static_cast<int>(10 + (box->height + y) * kTextSize); };
  for (const auto& b : boxes) {
    bool ink = false;
    for (int y = pixelY(b[1]); y < pixelY(b[1] + b[3]) && !ink; ++y) {
      for (int x = pixelX(b[0]); x < pixelX(b[0] + b[2]) && !ink; ++x) {
        // Any colour other than the white background counts as ink, and the mask drops the top
        // byte from the comparison. The range test comes first because box edges may fall outside
        // the picture.
        if (x >= 0 && y >= 0 && x < w && y < h) ink = (surface->pixel(x, y) & 0x00FFFFFFu) != 0x00FFFFFFu;
      }
    }
    EXPECT_TRUE(ink) << "glyph box at " << b[0] << ", " << b[1];
  }
  // Falls back to /tmp when TMPDIR is unset. Creating a directory that already exists is no error,
  // so repeated runs overwrite the same picture.
  const char* tmp = std::getenv("TMPDIR");
  const auto dir = std::filesystem::path(tmp ? tmp : "/tmp") / "tarvequillo_element_png";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(surface->writePng((dir / "formula.png").string()));
}

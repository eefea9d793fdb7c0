// The page around a scene: no ink of the scene may leave it, at any zoom.
#include "replay_picture_fixture.h"

#include "editor/construct/Matrix.h"
#include "editor/view/ScenePage.h"

#include <cmath>

namespace vtree_test {
namespace {

constexpr double kFullSize = 12;  // points: the default full size

// Ink drawn on a page of pageSize at a zoom, into a picture with a wide
// white border: every inked pixel must lie on the page.
class PageMargins : public ReplayPictureTest {
protected:
  void expectInkOnPage(const std::string& what) {
    for (double zoom : {0.5, 1.0, 4.0}) {
      const auto [w, h] = pageSize(*scene);
      const int border = 200;
      const int pw = int(std::ceil(w * zoom)), ph = int(std::ceil(h * zoom));
      auto surface = gfx::Surface::makeRaster(pw + 2 * border, ph + 2 * border);
      {
        gfx::Canvas canvas(*surface);
        canvas.clear(0xFFFFFFFFu);
        canvas.translate(float(border), float(border));
        canvas.scale(float(zoom), float(zoom));
        drawPage(*scene, *makeGraphicsForCairo(&canvas), true);
      }
      int outside = 0, inside = 0;
      for (int y = 0; y < ph + 2 * border; ++y)
        for (int x = 0; x < pw + 2 * border; ++x) {
          const uint8_t* px = surface->pixels() + y * surface->stride() + x * 4;
          if (255 - (px[0] + px[1] + px[2]) / 3 < 8)
            continue;
          const bool onPage = x >= border && x < border + pw && y >= border && y < border + ph;
          (onPage ? inside : outside) += 1;
        }
      EXPECT_GT(inside, 0) << what << " at " << zoom;
      EXPECT_EQ(outside, 0) << what << " at " << zoom;
    }
  }
};

TEST_F(PageMargins, NoInkLeavesThePage) {
  EXPECT_GE(pageMargin(*scene), kFullSize);
  const std::pair<std::u16string, std::string> typed[] = {
      {u"\\frac{a}{b} ", "fraction"},
      {u"\\sqrt{x} ", "root"},
      {u"\\sum{i=1}{n} ", "big operator with limits"},
  };
  for (const auto& [keys, what] : typed) {
    SetUp();
    type(keys);
    expectInkOnPage(what);
  }
  SetUp();
  std::vector<EquationModel::SubPhrase> cells;
  for (const char16_t* cell : {u"a", u"b", u"c", u"d", u"e"})
    cells.push_back(letters(cell));
  insert(EquationConstruct::Matrix::makeModel(*scene, cells, 5, 1, 0, attr()));
  expectInkOnPage("tall matrix");
}

}  // namespace
}  // namespace vtree_test

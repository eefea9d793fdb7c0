/*
 * Measures, draws and exports a laid-out box tree. Box sizes are in units of textSize and insets
 * in pixels, so the getters multiply the former and add the latter, while draw scales the graphics
 * and divides its pixel origin by textSize. fitInsetsToInk runs draw on a graphics that collects
 * the ink bounds and widens the insets accordingly.
 */
#include "tex/engine/TeXRender.h"

#include <cmath>

#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/graphics/Graphics2D.h"
#include "tex/core/graphics/InkBoundsGraphics.h"
#include "tex/core/view/View.h"
#include "tex/core/view/ViewState.h"

namespace tex {

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// Only the alpha byte is tested: 0x00FF0000 becomes opaque black, while 0x80FF0000 stays as it is.
uint32_t colourOrBlack(uint32_t argb) { return (argb >> 24) == 0 ? kOpaqueBlack : argb; }

}  // namespace

TeXRender::TeXRender(std::shared_ptr<view::View> b, float size, bool trueValues) : box(std::move(b)) {
  const float magnification = fontManager::DefaultTeXFont::magnification();
  textSize = magnification != 0 ? std::fabs(magnification) * size : size;
  if (!trueValues) {
    // Cut to whole pixels: a size of 20 gives 3.6 and so an inset of 3.
    const auto inset = static_cast<int32_t>(size * 0.18f);
    left = top = right = bottom = inset;
  }
}

int TeXRender::getWidth() const {
  if (!box) return 0;
  return static_cast<int>(box->width * textSize + static_cast<float>(left) + static_cast<float>(right));
}

int TeXRender::getHeight() const {
  if (!box) return 0;
  return static_cast<int>((box->height + box->depth) * textSize + static_cast<float>(top) +
                          static_cast<float>(bottom));
}

int TeXRender::getDepth() const {
  if (!box) return 0;
  return static_cast<int>(box->depth * textSize + static_cast<float>(bottom));
}

void TeXRender::draw(const TeXContext* context, Graphics2D& g, int x, int y) const {
  const int saved = g.getColor();
  g.scale(textSize, textSize);
  g.setColor(static_cast<int>(colourOrBlack(foreground)));
  if (box && textSize != 0) {
    // A text size near zero puts the origin at infinity, and cairo spends
    // seconds and gigabytes stroking there; nothing at that size is visible.
    const float x0 = static_cast<float>(x + left) / textSize;
    // The origin is the baseline in scaled units. With y 10, top 2, text size 20 and height 0.7 it
    // is 12 / 20 + 0.7 = 1.3, which the scale turns into pixel 26.
    const float y0 = static_cast<float>(y + top) / textSize + box->height;
    if (std::isfinite(x0) && std::isfinite(y0)) box->draw(context, g, x0, y0);
  }
  g.reset();
  g.setColor(saved);
}

void TeXRender::fitInsetsToInk(const TeXContext* context) {
  if (!box || textSize == 0) return;
  InkBoundsGraphics ink;
  draw(context, ink, 0, 0);
  if (ink.empty()) return;
  // How far the ink reaches past each edge of the picture, in whole pixels,
  // with half a pixel more for hinting; ink inside leaves the edge alone.
  const auto past = [](double overshoot) {
    return overshoot > 0 && std::isfinite(overshoot) ? static_cast<int32_t>(std::ceil(overshoot + 0.5)) : 0;
  };
  // An overshoot of 0.3 grows the edge by 1 pixel, one of 0.6 by 2. The four amounts are worked
  // out before an inset changes, because getWidth and getHeight include the insets.
  const int32_t growLeft = past(-ink.left());
  const int32_t growTop = past(-ink.top());
  const int32_t growRight = past(ink.right() - getWidth());
  const int32_t growBottom = past(ink.bottom() - getHeight());
  left += growLeft;
  top += growTop;
  right += growRight;
  bottom += growBottom;
}

void TeXRender::exportViewState(std::vector<uint8_t>& out, const TeXContext* context) const {
  GlyphPathTable table;
  writeFloat32(out, textSize);
  VarUIntWriter(out, colourOrBlack(foreground));
  writeInt32(out, left);
  writeInt32(out, right);
  writeInt32(out, top);
  writeInt32(out, bottom);
  if (box) {
    box->viewState(out, context, table);
  } else {
    writeOpcode(out, kViewStateEnd);
  }
  // The table follows the boxes because it is handed to viewState empty. An index without a path
  // still writes an empty text, so that the count holds.
  VarUIntWriter(out, table.order.size());
  for (uint32_t index : table.order) {
    const auto it = table.paths.find(index);
    writeText(out, it == table.paths.end() ? std::string() : it->second);
  }
}

}  // namespace tex

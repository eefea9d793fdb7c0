/*
 * Finds where a drawing really leaves ink by painting it on a trial raster with a margin, scanning
 * for pixels that are not transparent and turning their extent back into points. The layout box is
 * the smallest result, and also the answer when the raster would be too coarse, cannot be made or
 * stays blank.
 */
#include "tools/servicehost/PictureFrame.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"

namespace {

constexpr double kClear = 1;          // points of clear edge around the ink
constexpr double kPixelsPerPoint = 4; // the ink raster's resolution
constexpr double kMaxRasterSide = 8000;

} // namespace

PictureFrame pictureFrame(double boxWidth, double boxHeight,
                          const std::function<void(gfx::Canvas &, double)> &draw)
{
    PictureFrame frame{0, 0, boxWidth, boxHeight};
    // Room around the box for ink that reaches out of it.
    const double pad = std::clamp(0.5 * boxHeight, 4.0, 50.0);
    // A box of 100 by 20 points gets pad 10 and k 4, a raster of 480 by 160 pixels. Larger boxes
    // lower k; past 16000 points with padding it falls under 0.5.
    const double k = std::min({kPixelsPerPoint, kMaxRasterSide / (boxWidth + 2 * pad),
                               kMaxRasterSide / (boxHeight + 2 * pad)});
    if (!(k >= 0.5))
        return frame;  // too large to look at: the box stands
    const int w = int(std::ceil((boxWidth + 2 * pad) * k)), h = int(std::ceil((boxHeight + 2 * pad) * k));
    auto surface = gfx::Surface::makeRaster(w, h);
    if (!surface)
        return frame;
    {
        gfx::Canvas canvas(*surface);
        canvas.translate(float(pad * k), float(pad * k));
        draw(canvas, k);
    }
    const uint8_t *pixels = surface->pixels();
    const int stride = surface->stride();
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(pixels + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            if (row[x] >> 24) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0)
        return frame;  // no ink
    // With pad 10 and k 4, ink starting at pixel 36 lies at 36 / 4 - 10 = -1 point, so left
    // becomes -2; ink starting at pixel 48 leaves it at 0.
    frame.left = std::min(0.0, x0 / k - pad - kClear);
    frame.top = std::min(0.0, y0 / k - pad - kClear);
    // x1 + 1 is the far edge of the last inked pixel.
    frame.right = std::max(boxWidth, (x1 + 1) / k - pad + kClear);
    frame.bottom = std::max(boxHeight, (y1 + 1) / k - pad + kClear);
    return frame;
}

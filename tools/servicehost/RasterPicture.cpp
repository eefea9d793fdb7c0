/*
 * Draws into a new raster and encodes it as PNG, checking the size before allocating and setting
 * the error text on each failure.
 */
#include "tools/servicehost/RasterPicture.h"

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tools/servicehost/PngEncoder.h"
#include "tools/servicehost/ViewStateRenderer.h"

bool drawPngPicture(double width, double height, double scale, const std::function<void(gfx::Canvas &)> &draw,
                    std::vector<uint8_t> &png, std::string &error)
{
    // Each side is limited as well as the area, so a long thin strip can be refused even when its
    // pixel count is small.
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
        error = "the picture would be too large";
        return false;
    }
    auto surface = gfx::Surface::makeRaster(int(width), int(height));
    if (!surface) {
        error = "no picture surface";
        return false;
    }
    {
        gfx::Canvas canvas(*surface);
        // draw is not given the scale, so it must apply that itself.
        draw(canvas);
    }
    // A point is scale pixels wide, so scale 2 is stamped as 144 dpi.
    png = encodePng(surface->pixels(), surface->width(), surface->height(), surface->stride(), 72.0 * scale);
    if (png.empty()) {
        error = "the picture could not be encoded";
        return false;
    }
    return true;
}

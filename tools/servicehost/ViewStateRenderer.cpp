/*
 * Draws a decoded view state as PNG, SVG or EMF bytes and reports the picture's size and baseline.
 * The layout size is worked out first, then a frame with the help of a drawing callback, and each
 * format shifts the drawing so that the frame's top left corner becomes the picture's origin. PNG
 * and SVG draw through cairo, while EMF records the paths and hands them to a writer. SVG stays at
 * one unit per point; the other two scale to pixels.
 */
#include "tools/servicehost/ViewStateRenderer.h"

#include "tools/servicehost/RasterPicture.h"

#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/engine/TeXRender.h"
#include "tools/servicehost/EmfWriter.h"
#include "tools/servicehost/PathRecordingGraphics.h"
#include "tools/servicehost/PictureFrame.h"
#include "tools/servicehost/ScratchFile.h"

namespace {

tex::TeXRender renderOf(const ReadViewState &state)
{
    tex::TeXRender render(state.root, state.textSize, true);
    render.textSize = state.textSize;
    render.foreground = state.foreground;
    render.left = state.left;
    render.right = state.right;
    render.top = state.top;
    render.bottom = state.bottom;
    return render;
}

struct Extent
{
    double width = 0;
    double height = 0;
    double baseline = 0;
    double depth = 0;
};

// Box sizes are multiples of the text size; the insets are added unscaled. With size 20, height
// 0.7, depth 0.2, top 2 and bottom 3 the height is 18 + 5 = 23, the baseline 16 and the depth 7.
// Without a root all stay 0.
Extent extentOf(const ReadViewState &s)
{
    Extent e;
    if (!s.root)
        return e;
    const double size = s.textSize;
    e.width = s.root->width * size + s.left + s.right;
    e.height = (s.root->height + s.root->depth) * size + s.top + s.bottom;
    e.baseline = s.top + s.root->height * size;
    e.depth = s.root->depth * size + s.bottom;
    return e;
}

} // namespace

bool renderViewStatePicture(const ReadViewState &state, const PictureOptions &options, RenderedPicture &out,
                            std::string &error)
{
    const Extent e = extentOf(state);
    if (!std::isfinite(e.width) || !std::isfinite(e.height) || e.width < 0 || e.height < 0) {
        error = "the view state has no finite size";
        return false;
    }
    tex::TeXRender render = renderOf(state);
    // The insets already hold what the ink needed when it was typeset; the
    // frame adds the clear edge every picture keeps.
    const PictureFrame frame = pictureFrame(e.width, e.height, [&](gfx::Canvas &canvas, double k) {
        Graphics2D_cairo g(&canvas, kTextRenderOutlines);
        g.scale(k, k);
        render.draw(nullptr, g, 0, 0);
    });
    out = RenderedPicture{};
    // Distance from the baseline down to the frame's lower edge: with height 23, depth 7 and a
    // frame bottom at 25 it is 9. It is not scaled to pixels, unlike out.baseline for PNG and EMF.
    out.baselineOffset = e.depth + frame.bottom - e.height;
    const double baseline = e.baseline - frame.top;

    switch (options.format) {
    case PictureFormat::Png: {
        const double s = pngPixelsPerPoint(options);
        // Rounded up so that a part of a pixel is not cut off, and at least 1 so that an empty
        // formula still has a size.
        const double w = std::max(1.0, std::ceil(frame.width() * s));
        const double h = std::max(1.0, std::ceil(frame.height() * s));
        const auto draw = [&](gfx::Canvas &canvas) {
            // The shift comes before the scale here, so it is given in pixels.
            canvas.translate(float(-frame.left * s), float(-frame.top * s));
            Graphics2D_cairo g(&canvas, kTextRenderOutlines);
            g.scale(s, s);
            render.draw(nullptr, g, 0, 0);
        };
        if (!drawPngPicture(w, h, s, draw, out.bytes, error))
            return false;
        out.width = uint32_t(w);
        out.height = uint32_t(h);
        out.baseline = baseline * s;
        break;
    }
    case PictureFormat::Svg: {
        const double w = std::max(1.0, std::ceil(frame.width()));
        const double h = std::max(1.0, std::ceil(frame.height()));
        if (w > kMaxPictureSide || h > kMaxPictureSide) {
            error = "the picture would be too large";
            return false;
        }
        ScratchFile file;
        if (file.path().empty()) {
            error = "no scratch file";
            return false;
        }
        {
            // The canvas goes out of scope before finish(), and finish() runs before the file is
            // read back, because cairo completes an SVG file only when its surface is finished.
            auto surface = gfx::Surface::makeSvg(file.path(), w, h);
            {
                gfx::Canvas canvas(*surface);
                canvas.translate(float(-frame.left), float(-frame.top));
                Graphics2D_cairo g(&canvas, kTextRenderOutlines);
                render.draw(nullptr, g, 0, 0);
            }
            surface->finish();
        }
        if (!file.read(out.bytes)) {
            error = "the SVG could not be read back";
            return false;
        }
        out.width = uint32_t(w);
        out.height = uint32_t(h);
        out.baseline = baseline;
        break;
    }
    case PictureFormat::Emf: {
        // At 144 dpi this is 2 pixels per point.
        const double s = options.dpi / 72.0;
        const double w = std::max(1.0, std::ceil(frame.width() * s));
        const double h = std::max(1.0, std::ceil(frame.height() * s));
        if (w > 1e6 || h > 1e6) {
            error = "the picture would be too large";
            return false;
        }
        PathRecordingGraphics g;
        // The scale comes first, so the shift is in points: x ends up at (x - frame.left) * s, the
        // same place as in the PNG.
        g.scale(s, s);
        g.translate(-frame.left, -frame.top);
        render.draw(nullptr, g, 0, 0);
        if (!writeEmf(g.shapes(), int(w), int(h), options.dpi, out.bytes)) {
            error = "the metafile could not be written";
            return false;
        }
        out.width = uint32_t(w);
        out.height = uint32_t(h);
        out.baseline = baseline * s;
        break;
    }
    }
    return true;
}

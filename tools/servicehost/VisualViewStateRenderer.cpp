/*
 * Turns a serialized view state into one picture with its baseline, as PNG, SVG or EMF. The bytes
 * are read into a document, the document is replayed into a typeset scene, and the scene is
 * measured twice: its layout box gives the ascent, its ink gives the frame that is cut out. All
 * three formats then draw the same scene through the same framing helper and differ only in scale
 * and in how the bytes are made. EMF takes the SVG route first and converts the resulting paths.
 */
#include "tools/servicehost/VisualViewStateRenderer.h"

#include <cmath>

#include "editor/replay/ViewStateReplay.h"
#include "editor/view/ViewStateReader.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tools/servicehost/EmfWriter.h"
#include "tools/servicehost/PictureFrame.h"
#include "tools/servicehost/RasterPicture.h"
#include "tools/servicehost/ScratchFile.h"
#include "tools/servicehost/SvgShapes.h"

namespace {

// The scene drawn at `scale` with the frame's top left at the origin.
void drawFramed(TypesetScene &scene, gfx::Canvas &canvas, const PictureFrame &frame, double scale)
{
    // The shift is in scaled units because the canvas itself is not scaled here: a frame starting
    // at -2 with scale 4 moves the drawing 8 units right, so that ink left of the layout box is
    // kept.
    canvas.translate(float(-frame.left * scale), float(-frame.top * scale));
    drawScenePicture(scene, canvas, scale);
}

// Width and height are the page size after scaling, so the caller must have applied `scale` to
// them already. The surface writes to a path, hence the detour through a scratch file.
bool svgOf(TypesetScene &scene, const PictureFrame &frame, double width, double height, double scale,
           std::vector<uint8_t> &bytes, std::string &error)
{
    ScratchFile file;
    if (file.path().empty()) {
        error = "no scratch file";
        return false;
    }
    {
        auto surface = gfx::Surface::makeSvg(file.path(), width, height);
        if (!surface) {
            error = "no picture surface";
            return false;
        }
        {
            // The nested scopes fix the order: the canvas is gone before finish(), and the surface
            // is gone before the file is read back.
            gfx::Canvas canvas(*surface);
            drawFramed(scene, canvas, frame, scale);
        }
        surface->finish();
    }
    if (!file.read(bytes)) {
        error = "the SVG could not be read back";
        return false;
    }
    return true;
}

} // namespace

bool renderVisualViewState(const uint8_t *data, size_t size, const PictureOptions &options, RenderedPicture &out,
                           std::string &error)
{
    auto document = ViewStateReader::read(data, size, &error);
    if (!document)
        return false;
    auto scene = replayViewState(std::make_shared<ViewStateDocument>(std::move(*document)), error);
    if (!scene)
        return false;
    const SceneBox box = sceneBox(*scene);
    const double width = box.width, ascent = box.ascent, descent = box.descent;
    // NaN passes every comparison as false, so finiteness has to be tested on its own before the
    // range checks.
    if (!std::isfinite(width) || !std::isfinite(ascent + descent) || width < 0 || ascent + descent < 0 ||
        width > 1e6 || ascent + descent > 1e6) {
        error = "the view state has no finite size";
        return false;
    }
    // The ink, not the layout box, decides the picture's edges.
    const PictureFrame frame = pictureFrame(
        width, ascent + descent, [&](gfx::Canvas &canvas, double k) { drawScenePicture(*scene, canvas, k); });
    out = RenderedPicture{};
    out.baselineOffset = frame.bottom - ascent;

    switch (options.format) {
    case PictureFormat::Png: {
        // With a scale factor of 1 and a base DPI of 72 this is 300 / 72, about 4.17 pixels per
        // point, so a frame 10 pt wide becomes 42 pixels after rounding up.
        const double s = pngPixelsPerPoint(options);
        const double w = std::max(1.0, std::ceil(frame.width() * s));
        const double h = std::max(1.0, std::ceil(frame.height() * s));
        if (!drawPngPicture(w, h, s, [&](gfx::Canvas &canvas) { drawFramed(*scene, canvas, frame, s); }, out.bytes,
                            error))
            return false;
        out.width = uint32_t(w);
        out.height = uint32_t(h);
        out.baseline = (ascent - frame.top) * s;
        break;
    }
    case PictureFormat::Svg: {
        const double w = std::max(1.0, std::ceil(frame.width()));
        const double h = std::max(1.0, std::ceil(frame.height()));
        if (w > kMaxPictureSide || h > kMaxPictureSide) {
            error = "the picture would be too large";
            return false;
        }
        if (!svgOf(*scene, frame, w, h, 1, out.bytes, error))
            return false;
        out.width = uint32_t(w);
        out.height = uint32_t(h);
        out.baseline = ascent - frame.top;
        break;
    }
    case PictureFormat::Emf: {
        // The drawing goes through Cairo's SVG paths at device scale, then
        // into the metafile as path records.
        const double s = options.dpi / 72.0;
        const double w = std::max(1.0, std::ceil(frame.width() * s));
        const double h = std::max(1.0, std::ceil(frame.height() * s));
        // This cap is looser than the one for SVG because device units are small: at 1200 dpi,
        // 10000 units would be only 600 pt. It also keeps both sides within int for writeEmf.
        if (w > 1e6 || h > 1e6) {
            error = "the picture would be too large";
            return false;
        }
        std::vector<uint8_t> svg;
        if (!svgOf(*scene, frame, w, h, s, svg, error))
            return false;
        std::vector<RecordedShape> shapes;
        if (!shapesOfSvg(svg, shapes)) {
            error = "the drawing could not be turned into paths";
            return false;
        }
        if (!writeEmf(shapes, int(w), int(h), options.dpi, out.bytes)) {
            error = "the metafile could not be written";
            return false;
        }
        out.width = uint32_t(w);
        out.height = uint32_t(h);
        out.baseline = (ascent - frame.top) * s;
        break;
    }
    }
    return true;
}

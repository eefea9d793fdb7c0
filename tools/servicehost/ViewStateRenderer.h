#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/PictureFormat.h"
#include "tools/servicehost/ViewStateReader.h"

struct RenderedPicture
{
    std::vector<uint8_t> bytes;
    double baseline = 0;        // top of the picture to the baseline, picture units
    double baselineOffset = 0;  // the part below the baseline, pt
    uint32_t width = 0;         // picture units (pixels, pt or metafile units)
    uint32_t height = 0;
};

struct PictureOptions
{
    PictureFormat format = PictureFormat::Png;
    double scaleFactor = 1;  // multiplies the PNG's resolution, with baseDPI / 72
    double baseDpi = 72;
    double dpi = 1200;       // metafile device resolution
};

// PNG pictures are drawn at print resolution times the scale factor, and
// stamped with it, so that a document places them at their size in points.
inline constexpr double kPrintDpi = 300;
inline double pngPixelsPerPoint(const PictureOptions &options)
{
    return options.scaleFactor * options.baseDpi / 72.0 * kPrintDpi / 72.0;
}

// The largest picture drawn, a side and in all.
inline constexpr double kMaxPictureSide = 10000;
inline constexpr double kMaxPicturePixels = 40e6;

// Draws the view state; false with a reason when the picture cannot be made
// (too large, nothing to draw onto).
bool renderViewStatePicture(const ReadViewState &state, const PictureOptions &options, RenderedPicture &out,
                            std::string &error);

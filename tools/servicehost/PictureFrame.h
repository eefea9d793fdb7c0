#pragma once
// The frame of a view-state picture: its layout box, grown on each side where
// the ink comes closer than a point to the edge or reaches past it (italic
// overhangs, glyphs deeper than their box), so that every picture holds all
// of its ink with a clear edge.

#include <functional>

namespace gfx { class Canvas; }

// Points, the layout box's top left at the origin: left and top are 0 or
// less, right and bottom at least the box's width and height.
struct PictureFrame
{
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// `draw` paints the drawing at `scale` device units to the point, the box's
// top left at the canvas origin. The ink is found on a raster of its own.
PictureFrame pictureFrame(double boxWidth, double boxHeight,
                          const std::function<void(gfx::Canvas &, double scale)> &draw);

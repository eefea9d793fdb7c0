/*
 * Turns drawing calls into a list of shapes in device space. The line, rectangle and path calls
 * build a path in their own coordinates and hand it to add(), which applies the current transform,
 * colour and stroke and appends the result. The list therefore keeps paint order, and later
 * changes to the transform or colour leave recorded shapes as they are.
 */
#include "tools/servicehost/PathRecordingGraphics.h"

#include <cmath>

void PathRecordingGraphics::add(gfx::Path path, bool stroke)
{
    path.transform(matrix_);
    RecordedShape shape;
    shape.path = std::move(path);
    shape.argb = static_cast<uint32_t>(color_);
    // Scales of 2 across and 8 down record a width-1 stroke as 4 wide, the root of 16. Fills get a
    // width too, so readers must look at this flag first.
    shape.stroke = stroke;
    // A stroke's width grows with the transform's mean scale.
    shape.strokeWidth = stroke_.width * std::sqrt(std::fabs(matrix_.sx * matrix_.sy - matrix_.kx * matrix_.ky));
    shapes_.push_back(std::move(shape));
}

void PathRecordingGraphics::drawLine(double x1, double y1, double x2, double y2)
{
    gfx::Path p;
    p.moveTo(float(x1), float(y1));
    p.lineTo(float(x2), float(y2));
    add(std::move(p), true);
}

void PathRecordingGraphics::drawRect(double x, double y, double w, double h)
{
    gfx::Path p;
    p.addRect(gfx::RectF::fromXYWH(float(x), float(y), float(w), float(h)));
    add(std::move(p), true);
}

void PathRecordingGraphics::fillRect(double x, double y, double w, double h)
{
    gfx::Path p;
    p.addRect(gfx::RectF::fromXYWH(float(x), float(y), float(w), float(h)));
    add(std::move(p), false);
}

void PathRecordingGraphics::drawRoundRect(double x, double y, double w, double h, double rx, double ry)
{
    gfx::Path p;
    p.addRoundRect(gfx::RectF::fromXYWH(float(x), float(y), float(w), float(h)), float(rx), float(ry));
    add(std::move(p), true);
}

void PathRecordingGraphics::fillRoundRect(double x, double y, double w, double h, double rx, double ry)
{
    gfx::Path p;
    p.addRoundRect(gfx::RectF::fromXYWH(float(x), float(y), float(w), float(h)), float(rx), float(ry));
    add(std::move(p), false);
}

void PathRecordingGraphics::fillPath(const gfx::Path &path)
{
    // The path is copied into add()'s value parameter, so the caller's own stays untransformed.
    add(path, false);
}

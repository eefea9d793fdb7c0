#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/Geometry.h"
#include "gfx/Path.h"
#include "tex/core/graphics/TransformingGraphics.h"

// One drawn shape in device coordinates.
struct RecordedShape
{
    gfx::Path path;
    uint32_t argb = 0xFF000000u;
    bool stroke = false;
    double strokeWidth = 0;  // device units
};

// A drawing interface that keeps every shape as a path in device coordinates,
// for writers of vector formats that have no Cairo surface (EMF).
class PathRecordingGraphics : public TransformingGraphics
{
public:
    // The view state carries outlines only: text drawing has nothing to draw.
    void drawChar(wchar_t, double, double) override {}
    void drawText(const std::wstring &, double, double) override {}
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawRect(double x, double y, double w, double h) override;
    void fillRect(double x, double y, double w, double h) override;
    void drawRoundRect(double x, double y, double w, double h, double rx, double ry) override;
    void fillRoundRect(double x, double y, double w, double h, double rx, double ry) override;

    void fillPath(const gfx::Path &path);

    const std::vector<RecordedShape> &shapes() const { return shapes_; }

private:
    void add(gfx::Path path, bool stroke);

    std::vector<RecordedShape> shapes_;
};

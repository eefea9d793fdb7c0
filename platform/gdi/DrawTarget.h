#pragma once

// What the metafile players draw into: shapes and text in the target's own
// coordinates, with the pen, brush and font already resolved.
#include "gfx/Geometry.h"
#include "platform/wintypes/WinTypes.h"

#include <string>
#include <vector>

struct GdiPenSpec {
    bool null = false;
    COLORREF colour = 0;
    double width = 0;  // target units; 0 is one device pixel
    bool operator==(const GdiPenSpec &) const = default;
};

struct GdiBrushSpec {
    bool null = false;
    COLORREF colour = 0xFFFFFF;
    bool operator==(const GdiBrushSpec &) const = default;
};

struct GdiFontSpec {
    std::u16string face;
    double height = 0;  // character height in target units
    int weight = 400;
    bool italic = false;
    bool operator==(const GdiFontSpec &) const = default;
};

using GdiPolygon = std::vector<gfx::Point>;

class DrawTarget
{
public:
    virtual ~DrawTarget() = default;
    // Closed figures, filled (winding or alternate) and outlined.
    virtual void polygons(const std::vector<GdiPolygon> &figures, const GdiPenSpec &pen, const GdiBrushSpec &brush,
                          bool winding) = 0;
    virtual void polyline(const GdiPolygon &points, const GdiPenSpec &pen) = 0;
    // Text whose baseline starts at origin; advances (target units) may be empty.
    virtual void text(gfx::Point origin, const std::u16string &text, const std::vector<double> &advances,
                      const GdiFontSpec &font, COLORREF colour) = 0;
    virtual void comment(const uint8_t *, size_t) {}
};

// The text's glyph outlines as polygons (curves flattened), for targets that
// cannot carry the text itself.
std::vector<GdiPolygon> textOutlines(gfx::Point origin, const std::u16string &text,
                                     const std::vector<double> &advances, const GdiFontSpec &font);
// A cubic Bezier from p0 as line points (p0 excluded).
void flattenCubic(gfx::Point p0, gfx::Point p1, gfx::Point p2, gfx::Point p3, GdiPolygon &out);

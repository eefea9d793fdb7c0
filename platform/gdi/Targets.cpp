/*
 * Carries out drawing calls in two ways: as WMF records with coordinates rounded to 16 bits, or as
 * paths painted on a canvas. The WMF target selects pen, brush and fill mode before it writes a
 * figure, because a record is drawn with whatever is selected at that point. Canvas text, and WMF
 * text that cannot be stored as characters, is turned into outlines and filled through the
 * target's own polygons method with a null pen.
 */
#include "platform/gdi/Targets.h"

#include "platform/gdi/WmfRecorder.h"

#include "gfx/Canvas.h"
#include "gfx/Path.h"

#include <algorithm>
#include <cmath>

namespace {

POINT rounded(gfx::Point p)
{
    // Points beyond the 16-bit range stick to its edge: 40000.2 becomes 32767 instead of wrapping
    // to a negative number.
    return POINT{LONG(std::clamp(std::lround(p.x), -32768L, 32767L)), LONG(std::clamp(std::lround(p.y), -32768L, 32767L))};
}

std::vector<POINT> roundedAll(const GdiPolygon &f)
{
    std::vector<POINT> out;
    for (const gfx::Point &p : f) {
        const POINT q = rounded(p);
        // Only neighbours are compared: x values 1.2 and 1.4 on one line both round to 1 and leave
        // one point, while a last point equal to the first stays.
        if (out.empty() || out.back().x != q.x || out.back().y != q.y)
            out.push_back(q);
    }
    return out;
}

uint32_t argb(COLORREF c)
{
    // A COLORREF has red in its low byte and ARGB has blue there, so the two change places and
    // alpha is set opaque: 0x0000FF becomes 0xFFFF0000.
    return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

} // namespace

void WmfTarget::polygons(const std::vector<GdiPolygon> &figures, const GdiPenSpec &pen, const GdiBrushSpec &brush,
                         bool winding)
{
    std::vector<std::vector<POINT>> out;
    for (const auto &f : figures) {
        auto pts = roundedAll(f);
        // A figure that rounds to a single point is dropped. If none is left, no pen or brush
        // record is written either.
        if (pts.size() >= 2)
            out.push_back(std::move(pts));
    }
    if (out.empty())
        return;
    m_recorder.usePen(pen);
    m_recorder.useBrush(brush);
    m_recorder.setPolyFill(winding);
    // Several figures share one record so that the fill mode applies to them together and inner
    // contours can cut holes.
    if (out.size() == 1)
        m_recorder.polygon(out.front());
    else
        m_recorder.polyPolygon(out);
}

void WmfTarget::polyline(const GdiPolygon &points, const GdiPenSpec &pen)
{
    if (pen.null)
        return;
    auto pts = roundedAll(points);
    // A line that rounds to a single point gets that point twice, so the record still holds a
    // segment.
    if (pts.size() == 1)
        pts.push_back(pts.front());
    if (pts.size() < 2)
        return;
    m_recorder.usePen(pen);
    m_recorder.polyline(pts);
}

void WmfTarget::text(gfx::Point origin, const std::u16string &text, const std::vector<double> &advances,
                     const GdiFontSpec &font, COLORREF colour)
{
    std::string bytes;
    if (toWindows1252(text, bytes) && font.height >= 1 && font.height < 32767) {
        m_recorder.useFont(font);
        m_recorder.setTextColour(colour);
        std::vector<int16_t> dx;
        // Rounded advances keep their running sum, so the last glyph lands right.
        double exact = 0;
        long placed = 0;
        for (double a : advances) {
            // Three advances of 10.4 have running sums 10.4, 20.8 and 31.2, which give steps of
            // 10, 11 and 10. Rounding each alone would end at 30 instead of 31.
            exact += a;
            const long next = std::lround(exact);
            dx.push_back(int16_t(std::clamp(next - placed, -32768L, 32767L)));
            placed = next;
        }
        const POINT at = rounded(origin);
        // Refused for text over 4000 bytes, which then falls through to the outlines below.
        if (m_recorder.extTextOut(at.x, at.y, text, dx))
            return;
    }
    GdiPenSpec noPen;
    noPen.null = true;
    GdiBrushSpec fill;
    fill.colour = colour;
    polygons(textOutlines(origin, text, advances, font), noPen, fill, true);
}

void CanvasTarget::polygons(const std::vector<GdiPolygon> &figures, const GdiPenSpec &pen, const GdiBrushSpec &brush,
                            bool)
{
    gfx::Path path;
    for (const auto &f : figures) {
        if (f.empty())
            continue;
        path.moveTo(f[0].x, f[0].y);
        for (size_t i = 1; i < f.size(); ++i)
            path.lineTo(f[i].x, f[i].y);
        path.close();
    }
    // The fill goes first so that it does not cover the inner half of the stroke.
    if (!brush.null) {
        gfx::Paint paint;
        paint.setColor(argb(brush.colour));
        paint.setAntiAlias(true);
        m_canvas.drawPath(path, paint);
    }
    if (!pen.null) {
        gfx::Paint paint;
        paint.setColor(argb(pen.colour));
        paint.setStyle(gfx::PaintStyle::Stroke);
        // A pen thinner than one pixel, zero included, is drawn one pixel wide.
        paint.setStrokeWidth(float(std::max(pen.width, 1.0)));
        m_canvas.drawPath(path, paint);
    }
}

void CanvasTarget::polyline(const GdiPolygon &points, const GdiPenSpec &pen)
{
    if (pen.null || points.empty())
        return;
    gfx::Path path;
    // The path is left open, unlike a polygon's, so no line joins the last point to the first.
    path.moveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i].x, points[i].y);
    gfx::Paint paint;
    paint.setColor(argb(pen.colour));
    paint.setStyle(gfx::PaintStyle::Stroke);
    paint.setStrokeWidth(float(std::max(pen.width, 1.0)));
    m_canvas.drawPath(path, paint);
}

void CanvasTarget::text(gfx::Point origin, const std::u16string &text, const std::vector<double> &advances,
                        const GdiFontSpec &font, COLORREF colour)
{
    GdiPenSpec noPen;
    noPen.null = true;
    GdiBrushSpec fill;
    fill.colour = colour;
    polygons(textOutlines(origin, text, advances, font), noPen, fill, true);
}

#pragma once

#include "platform/gdi/DrawTarget.h"

namespace gfx {
class Canvas;
}
class WmfRecorder;

// Writes what is drawn as Windows metafile records (coordinates rounded to
// 16 bits); text that Windows-1252 cannot hold becomes outlines.
class WmfTarget final : public DrawTarget
{
public:
    explicit WmfTarget(WmfRecorder &recorder)
        : m_recorder(recorder)
    {
    }
    void polygons(const std::vector<GdiPolygon> &figures, const GdiPenSpec &pen, const GdiBrushSpec &brush,
                  bool winding) override;
    void polyline(const GdiPolygon &points, const GdiPenSpec &pen) override;
    void text(gfx::Point origin, const std::u16string &text, const std::vector<double> &advances,
              const GdiFontSpec &font, COLORREF colour) override;

private:
    WmfRecorder &m_recorder;
};

// Paints on a gfx canvas in its device pixels.
class CanvasTarget final : public DrawTarget
{
public:
    explicit CanvasTarget(gfx::Canvas &canvas)
        : m_canvas(canvas)
    {
    }
    void polygons(const std::vector<GdiPolygon> &figures, const GdiPenSpec &pen, const GdiBrushSpec &brush,
                  bool winding) override;
    void polyline(const GdiPolygon &points, const GdiPenSpec &pen) override;
    void text(gfx::Point origin, const std::u16string &text, const std::vector<double> &advances,
              const GdiFontSpec &font, COLORREF colour) override;

private:
    gfx::Canvas &m_canvas;
};

/*
 * Draws recorded shapes into an enhanced metafile through libEMF's GDI calls and returns the
 * file's bytes. writeEmf opens the metafile on a scratch file, sets up the mapping from device
 * units, then paints each shape in order as a GDI path, stroked or filled. The metafile has to be
 * closed before the scratch file is read back into the output.
 */
#include "tools/servicehost/EmfWriter.h"

#include <cmath>

#include <libEMF/emf.h>

#include "tools/servicehost/ScratchFile.h"

namespace {

POINT devicePoint(const gfx::Point &p)
{
    return POINT{LONG(std::lround(p.x)), LONG(std::lround(p.y))};
}

// The path of a shape as GDI path commands: quadratics become cubics.
void tracePath(HDC dc, const gfx::Path &path)
{
    const auto &points = path.points();
    // Points lie in one flat list shared by all verbs: a move or line takes one, a quadratic two,
    // a cubic three and a close none. A verb that advances by the wrong number shifts every later
    // point.
    size_t i = 0;
    gfx::Point current{0, 0};
    for (gfx::Verb verb : path.verbs()) {
        switch (verb) {
        case gfx::Verb::Move:
            current = points[i++];
            MoveToEx(dc, devicePoint(current).x, devicePoint(current).y, nullptr);
            break;
        case gfx::Verb::Line:
            current = points[i++];
            LineTo(dc, devicePoint(current).x, devicePoint(current).y);
            break;
        case gfx::Verb::Quad: {
            const gfx::Point c = points[i], end = points[i + 1];
            i += 2;
            // Each cubic control point lies two thirds of the way from an end to the quadratic's
            // control point. From (0,0) through (3,6) to (6,0) they are (2,4) and (4,4). The
            // unrounded current point is used, so rounding happens once.
            const gfx::Point c1{current.x + 2.0f / 3 * (c.x - current.x), current.y + 2.0f / 3 * (c.y - current.y)};
            const gfx::Point c2{end.x + 2.0f / 3 * (c.x - end.x), end.y + 2.0f / 3 * (c.y - end.y)};
            const POINT bezier[3] = {devicePoint(c1), devicePoint(c2), devicePoint(end)};
            PolyBezierTo(dc, bezier, 3);
            current = end;
            break;
        }
        case gfx::Verb::Cubic: {
            const POINT bezier[3] = {devicePoint(points[i]), devicePoint(points[i + 1]), devicePoint(points[i + 2])};
            current = points[i + 2];
            i += 3;
            PolyBezierTo(dc, bezier, 3);
            break;
        }
        case gfx::Verb::Close:
            CloseFigure(dc);
            break;
        }
    }
}

// The path as the device context's current path, then filled or stroked.
void paintPath(HDC dc, const gfx::Path &path, BOOL (*paint)(HDC))
{
    BeginPath(dc);
    tracePath(dc, path);
    EndPath(dc);
    paint(dc);
}

COLORREF colourOf(uint32_t argb)
{
    // COLORREF keeps red in the low byte, so 0xFF112233 becomes 0x00332211; alpha is dropped.
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

} // namespace

bool writeEmf(const std::vector<RecordedShape> &shapes, int width, int height, double dpi,
              std::vector<uint8_t> &out)
{
    ScratchFile file;
    if (file.path().empty())
        return false;
    // The frame is in hundredths of a millimetre.
    const RECT frame{0, 0, LONG(std::lround(width / dpi * 2540.0)), LONG(std::lround(height / dpi * 2540.0))};
    // The description is two strings ended by a double null: the written \0 and the literal's own
    // terminator.
    HDC dc = CreateEnhMetaFileA(0, file.path().c_str(), &frame, "Tarvequillo\0Equation\0");
    if (!dc)
        return false;
    // libEMF's reference device has 3.2 pixels per millimetre, not `dpi`: the
    // drawing is mapped onto it so that it fills the frame exactly (players
    // show nothing of a drawing outside the frame).
    const double referencePerDevice = 3.2 * 25.4 / (dpi > 0 ? dpi : 96.0);
    // The extents below take effect only in a scalable mapping mode, so this comes first. At 96
    // dpi a width of 96 maps to 81.28, rounded to 81 reference pixels.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, width, height, nullptr);
    const auto onReference = [referencePerDevice](int units) {
        // Keeps a tiny picture from getting a zero extent: one unit at 600 dpi maps to 0.14, which
        // rounds to 0 and is raised to 1.
        const long mapped = std::lround(units * referencePerDevice);
        return int(mapped < 1 ? 1 : mapped);
    };
    SetViewportExtEx(dc, onReference(width), onReference(height), nullptr);
    SetPolyFillMode(dc, WINDING);
    for (const RecordedShape &shape : shapes) {
        // Only fully transparent shapes are skipped; a partly transparent one is painted opaque.
        if ((shape.argb >> 24) == 0 || shape.path.isEmpty())
            continue;
        const COLORREF colour = colourOf(shape.argb);
        if (shape.stroke) {
            LOGBRUSH brush{BS_SOLID, colour, 0};
            const long rounded = std::lround(shape.strokeWidth);
            // A hairline still needs a visible pen, so a width of 0.4 becomes 1.
            const DWORD penWidth = DWORD(rounded < 1 ? 1 : rounded);
            HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, penWidth, &brush, 0, nullptr);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            paintPath(dc, shape.path, StrokePath);
            // The old objects go back first, since GDI must not delete a pen or brush that is
            // still selected.
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        } else {
            HBRUSH brush = CreateSolidBrush(colour);
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
            paintPath(dc, shape.path, FillPath);
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            DeleteObject(brush);
        }
    }
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    if (!metafile)
        return false;
    // This releases the handle only; the file on disk stays and is read next.
    DeleteEnhMetaFile(metafile);
    return file.read(out) && !out.empty();
}

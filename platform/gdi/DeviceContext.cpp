/*
 * Implements device contexts whose state (pen, brush, font, colours and mapping) is changed by the
 * setters and read by the drawing calls. Drawing branches on the kind of context: a canvas gets
 * shapes already mapped to device pixels, while a Windows metafile recorder gets logical
 * coordinates. Mapping changes are therefore recorded as well as stored, so that playback can
 * repeat them. Selected objects are held as plain pointers, also in the states pushed by SaveDC,
 * and must outlive their use there.
 */
#include "platform/gdi/GdiInternals.h"

#include "platform/gdi/MetafileRecords.h"
#include "platform/gdi/Targets.h"

#include "gfx/Font.h"
#include "gfx/FontManager.h"

#include <cmath>

namespace {

// The table is indexed by stock number, so its order must match the constants in Gdi.h: brushes at
// 0 to 5, pens at 6 to 8. Any other number yields the font. The objects are static and marked as
// stock, which makes DeleteObject refuse them.
HGDIOBJ stock(int which)
{
    static HGDIOBJ__ objects[] = {
        {HGDIOBJ__::Brush, true, {}, {false, 0xFFFFFF}, {}}, {HGDIOBJ__::Brush, true, {}, {false, 0xC0C0C0}, {}},
        {HGDIOBJ__::Brush, true, {}, {false, 0x808080}, {}}, {HGDIOBJ__::Brush, true, {}, {false, 0x404040}, {}},
        {HGDIOBJ__::Brush, true, {}, {false, 0}, {}},        {HGDIOBJ__::Brush, true, {}, {true, 0}, {}},
        {HGDIOBJ__::Pen, true, {false, 0xFFFFFF, 0}, {}, {}}, {HGDIOBJ__::Pen, true, {false, 0, 0}, {}, {}},
        {HGDIOBJ__::Pen, true, {true, 0, 0}, {}, {}},
    };
    static HGDIOBJ__ systemFont{HGDIOBJ__::Font, true, {}, {}, {u"Segoe UI", 16, 400, false}};
    if (which >= 0 && which <= 8)
        return &objects[which];
    return &systemFont;
}

HDC__ *screenDC()
{
    static HDC__ screen;
    return &screen;
}

DcState fresh()
{
    DcState s;
    s.pen = stock(BLACK_PEN);
    s.brush = stock(WHITE_BRUSH);
    // Any number outside the table of brushes and pens reaches the shared font.
    s.font = stock(13);
    return s;
}

const HGDIOBJ__ &obj(HGDIOBJ h)
{
    return *h;
}

// Logical pen width -> device units of the context.
GdiPenSpec devicePen(HDC dc)
{
    GdiPenSpec p = obj(dc->state.pen).pen;
    const gfx::Matrix m = dc->state.page.logicalToDevice();
    // One width has to serve both axes, so it is scaled by the geometric mean: width 2 with scales
    // 4 and 1 becomes 2 * sqrt(4) = 4. abs() allows for a flipped axis. Width 0 stays 0, which
    // targets draw as one device pixel.
    p.width = p.width > 0 ? p.width * std::sqrt(std::abs(m.sx * m.sy)) : 0;
    return p;
}

GdiPolygon rectFigure(HDC dc, double l, double t, double r, double b)
{
    // All four corners are mapped, in order round the figure, so the outline stays closed and
    // correct when the mapping flips an axis.
    const gfx::Matrix m = dc->state.page.logicalToDevice();
    return {m.map({float(l), float(t)}), m.map({float(r), float(t)}), m.map({float(r), float(b)}),
            m.map({float(l), float(b)})};
}

} // namespace

// Builds the matrix from the metafile's device pixels to the given rectangle, going through the
// frame in 0.01 mm. For a header without sizes, a frame from 0 to 2540 and a rectangle from 0 to
// 200, pixel 96 is 2540 units and lands on 200.
gfx::Matrix emfFrameTo(const ENHMETAHEADER &h, double left, double top, double right, double bottom)
{
    // Reference pixels per 0.01 mm; a header without sizes means 96 dpi.
    const double px = h.szlMillimeters.cx > 0 && h.szlDevice.cx > 0
        ? double(h.szlDevice.cx) / (h.szlMillimeters.cx * 100.0) : 96 / 2540.0;
    const double py = h.szlMillimeters.cy > 0 && h.szlDevice.cy > 0
        ? double(h.szlDevice.cy) / (h.szlMillimeters.cy * 100.0) : 96 / 2540.0;
    double fl = h.rclFrame.left, ft = h.rclFrame.top, fr = h.rclFrame.right, fb = h.rclFrame.bottom;
    // An empty or inverted frame is replaced by the bounds. These include their last pixel, hence
    // the + 1: bounds 0 to 95 are 96 pixels, or 2540 units at 96 dpi. Converting to double first
    // keeps the addition from overflowing.
    if (fr <= fl || fb <= ft) {
        fl = h.rclBounds.left / px, ft = h.rclBounds.top / py;
        fr = (double(h.rclBounds.right) + 1) / px, fb = (double(h.rclBounds.bottom) + 1) / py;
    }
    // If the bounds are empty too, a scale of 1 avoids dividing by zero.
    const double sx = fr > fl ? (right - left) / (fr - fl) : 1, sy = fb > ft ? (bottom - top) / (fb - ft) : 1;
    // device -> 0.01 mm -> rectangle
    return gfx::Matrix{sx / px, 0, 0, sy / py, left - fl * sx, top - ft * sy};
}

HDC GetDC(HWND)
{
    HDC dc = screenDC();
    // All callers share one screen context. A null pen marks it as not yet set up; later calls
    // leave its state as the last user left it.
    if (!dc->state.pen)
        dc->state = fresh();
    return dc;
}

int ReleaseDC(HWND, HDC dc)
{
    // Nothing is freed or reset; the result only says whether this was the screen context.
    return dc == screenDC() ? 1 : 0;
}

HDC createCanvasDC(gfx::Canvas &canvas, int width, int height)
{
    auto *dc = new HDC__;
    dc->kind = HDC__::Canvas;
    // Only the address is kept, so the canvas must outlive the context. The caller ends the
    // context with DeleteDC.
    dc->canvas = &canvas;
    dc->width = width;
    dc->height = height;
    dc->state = fresh();
    return dc;
}

BOOL DeleteDC(HDC dc)
{
    // The screen context is a static object and must never reach delete.
    if (!dc || dc == screenDC())
        return FALSE;
    // A recording that was never closed is still finished here, and its bytes are dropped.
    if (dc->emf) {
        std::vector<uint8_t> unused;
        libemf::finish(dc->emf, unused);
    }
    delete dc;
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!dc)
        return 0;
    switch (index) {
    case TECHNOLOGY:
        return dc->kind == HDC__::Metafile ? DT_METAFILE : DT_RASDISPLAY;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case HORZRES:
        return dc->width;
    case VERTRES:
        return dc->height;
    case HORZSIZE:
        // Uses the same 96 dpi as LOGPIXELSX: 960 pixels are 254 mm.
        return int(std::lround(dc->width * 25.4 / 96));
    case VERTSIZE:
        return int(std::lround(dc->height * 25.4 / 96));
    default:
        return 0;
    }
}

int SaveDC(HDC dc)
{
    if (!dc)
        return 0;
    dc->saved.push_back(dc->state);
    if (dc->recorder)
        dc->recorder->saveDC();
    // The new depth doubles as the level to hand to RestoreDC: the first save returns 1, leaving 0
    // free to mean failure.
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int saved)
{
    if (!dc)
        return FALSE;
    const int depth = int(dc->saved.size());
    // A negative level counts back from the latest save: at depth 3, -1 means level 3 and -3 means
    // level 1. Zero falls out in the range check below.
    const int target = saved < 0 ? depth + saved + 1 : saved;
    if (target < 1 || target > depth)
        return FALSE;
    if (dc->recorder)
        dc->recorder->restoreDC(target - depth - 1);
    dc->state = dc->saved[size_t(target - 1)];
    // The restored level is dropped together with those above it, so going to level 2 leaves one
    // saved state. The copy has to be made before this.
    dc->saved.resize(size_t(target - 1));
    return TRUE;
}

int SetMapMode(HDC dc, int mode)
{
    // No mode is 0, so 0 as a result can only mean failure.
    if (!dc || mode < 1 || mode > 8)
        return 0;
    const int old = dc->state.page.mapMode;
    dc->state.page.mapMode = mode;
    if (dc->recorder)
        dc->recorder->record(wmf::SETMAPMODE, {int16_t(mode)});
    return old;
}

namespace {
BOOL setPair(HDC dc, double &x0, double &y0, int x, int y, uint16_t function, double *ox, double *oy)
{
    if (!dc)
        return FALSE;
    // The old pair must be read before it is overwritten. ox and oy are passed together or not at
    // all.
    if (ox)
        *ox = x0, *oy = y0;
    x0 = x, y0 = y;
    if (dc->recorder)
        dc->recorder->record(function, {int16_t(y), int16_t(x)});
    return TRUE;
}
} // namespace

BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE *old)
{
    double ox = 0, oy = 0;
    // The context is tested here as well as in setPair, because forming the arguments already
    // reaches into dc->state. The old values are handed out only on success.
    const BOOL ok = dc ? setPair(dc, dc->state.page.wex, dc->state.page.wey, x, y, wmf::SETWINDOWEXT, &ox, &oy) : FALSE;
    if (ok && old)
        *old = SIZE{LONG(ox), LONG(oy)};
    return ok;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT *old)
{
    double ox = 0, oy = 0;
    const BOOL ok = dc ? setPair(dc, dc->state.page.wox, dc->state.page.woy, x, y, wmf::SETWINDOWORG, &ox, &oy) : FALSE;
    if (ok && old)
        *old = POINT{LONG(ox), LONG(oy)};
    return ok;
}

BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE *old)
{
    double ox = 0, oy = 0;
    const BOOL ok
        = dc ? setPair(dc, dc->state.page.vex, dc->state.page.vey, x, y, wmf::SETVIEWPORTEXT, &ox, &oy) : FALSE;
    if (ok && old)
        *old = SIZE{LONG(ox), LONG(oy)};
    return ok;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT *old)
{
    double ox = 0, oy = 0;
    const BOOL ok
        = dc ? setPair(dc, dc->state.page.vox, dc->state.page.voy, x, y, wmf::SETVIEWPORTORG, &ox, &oy) : FALSE;
    if (ok && old)
        *old = POINT{LONG(ox), LONG(oy)};
    return ok;
}

int SetBkMode(HDC dc, int mode)
{
    if (!dc)
        return 0;
    const int old = dc->state.bkMode;
    dc->state.bkMode = mode;
    if (dc->recorder)
        dc->recorder->record(wmf::SETBKMODE, {int16_t(mode)});
    return old;
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    // This value cannot be a real colour, so it marks failure. No record is written for a new
    // colour; DrawTextW passes it along with the text.
    if (!dc)
        return 0xFFFFFFFF;
    const COLORREF old = dc->state.textColour;
    dc->state.textColour = colour;
    return old;
}

HGDIOBJ GetStockObject(int which)
{
    // 9 is not a stock number, and 10 to 17 all give the same font object.
    return which >= 0 && which <= 17 && which != 9 ? stock(which) : nullptr;
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    // Only PS_NULL is told apart; other styles become a plain line. The caller owns the pen and
    // frees it with DeleteObject.
    auto *o = new HGDIOBJ__{HGDIOBJ__::Pen, false, {style == PS_NULL, colour & 0xFFFFFF, double(width)}, {}, {}};
    return o;
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    return new HGDIOBJ__{HGDIOBJ__::Brush, false, {}, {false, colour & 0xFFFFFF}, {}};
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (!dc || !object)
        return nullptr;
    // The object's kind picks the slot, and whatever is neither pen nor brush goes to the font.
    // The previous object is returned, not freed, so the caller can select it back before deleting
    // its own.
    HGDIOBJ *slot = object->kind == HGDIOBJ__::Pen ? &dc->state.pen
        : object->kind == HGDIOBJ__::Brush       ? &dc->state.brush
                                                 : &dc->state.font;
    HGDIOBJ old = *slot;
    *slot = object;
    return old;
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!object || object->stock)
        return FALSE;
    delete object;
    return TRUE;
}

int FillRect(HDC dc, const RECT *rect, HBRUSH brush)
{
    if (!dc || !rect || !brush)
        return 0;
    GdiPenSpec noPen;
    noPen.null = true;
    switch (dc->kind) {
    case HDC__::Screen:
        // The screen context offers capabilities only, so nothing is painted and the call still
        // counts as done.
        return 1;
    case HDC__::Canvas: {
        CanvasTarget target(*dc->canvas);
        target.polygons({rectFigure(dc, rect->left, rect->top, rect->right, rect->bottom)}, noPen, obj(brush).brush,
                        false);
        return 1;
    }
    case HDC__::Metafile:
        dc->recorder->usePen(noPen);
        dc->recorder->useBrush(obj(brush).brush);
        // With a null pen, GDI's rectangle leaves out its last column and row. Adding 1 makes up
        // for that: a fill from 0 to 10 is recorded as 0 to 11.
        dc->recorder->rectangle(rect->left, rect->top, rect->right + 1, rect->bottom + 1);
        return 1;
    case HDC__::EnhRecording:
        return libemf::fillRect(dc->emf, rect->left, rect->top, rect->right, rect->bottom, obj(brush).brush.colour) ? 1
                                                                                                                   : 0;
    }
    return 0;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    if (!dc)
        return FALSE;
    if (dc->kind == HDC__::Canvas) {
        CanvasTarget target(*dc->canvas);
        // The outline runs inside the rectangle, as GDI draws it.
        target.polygons({rectFigure(dc, left + 0.5, top + 0.5, right - 0.5, bottom - 0.5)}, devicePen(dc),
                        obj(dc->state.brush).brush, false);
    } else if (dc->kind == HDC__::Metafile) {
        // The pen goes in with its logical width, since scaling is left to playback; the canvas
        // branch needs devicePen instead.
        dc->recorder->usePen(obj(dc->state.pen).pen);
        dc->recorder->useBrush(obj(dc->state.brush).brush);
        dc->recorder->rectangle(left, top, right, bottom);
    }
    return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT *rect, UINT format)
{
    if (!dc || !text || !rect)
        return 0;
    // A negative count means the text ends at its null; otherwise exactly count units are taken.
    const std::u16string s = count < 0 ? std::u16string(text) : std::u16string(text, size_t(count));
    GdiFontSpec font = obj(dc->state.font).font;
    const gfx::Matrix m = dc->state.page.logicalToDevice();
    const double scale = std::abs(m.sy) > 0 ? std::abs(m.sy) : 1;
    // Measure in logical units.
    gfx::FontStyle style;
    style.weight = font.weight;
    auto typeface = gfx::FontManager::instance().matchFamilyStyle(u16ToUtf8(font.face), style);
    gfx::Font measure(typeface, float(std::abs(font.height)));
    const double width = measure.measureText(u16ToUtf8(s));
    const gfx::FontMetrics metrics = measure.metrics();
    // The font's ascent is negative, as y grows downwards; it is turned positive to serve as a
    // distance from the top to the baseline.
    const double ascent = -metrics.ascent, descent = metrics.descent;
    double x = rect->left, baseline = rect->top + ascent;
    if (format & DT_CENTER)
        x = (rect->left + rect->right - width) / 2;
    if ((format & DT_VCENTER) && (format & DT_SINGLELINE))
        baseline = (rect->top + rect->bottom - (ascent + descent)) / 2 + ascent;
    const int height = int(std::lround(ascent + descent));
    if (dc->kind == HDC__::Canvas) {
        CanvasTarget target(*dc->canvas);
        GdiFontSpec deviceFont = font;
        // The canvas works in device pixels, so the font height is scaled just as the origin is
        // mapped.
        deviceFont.height = std::abs(font.height) * scale;
        target.text(m.map({float(x), float(baseline)}), s, {}, deviceFont, dc->state.textColour);
    } else if (dc->kind == HDC__::Metafile) {
        dc->recorder->record(wmf::SETTEXTALIGN, {24});
        WmfTarget target(*dc->recorder);
        // Origin and font stay in logical units here, because the recorded mapping is applied on
        // playback.
        target.text({float(x), float(baseline)}, s, {}, font, dc->state.textColour);
    }
    return height;
}

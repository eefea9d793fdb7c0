#pragma once

// GDI over our own metafile readers and gfx: enhanced and Windows metafile
// handles (validated when made), the EMF-to-WMF converter, and device
// contexts for the screen (capabilities only), for gfx canvases and for
// recording Windows metafiles.
#include "platform/wintypes/WinTypes.h"

namespace gfx {
class Canvas;
}

constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_METAFILE = 5;

constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int MFCOMMENT = 15;

constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOPREFIX = 0x800;

constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF(r & 0xFF) | COLORREF(g & 0xFF) << 8 | COLORREF(b & 0xFF) << 16;
}

struct ENHMETAHEADER {
    DWORD iType;
    DWORD nSize;
    RECTL rclBounds;
    RECTL rclFrame;
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZEL szlDevice;
    SIZEL szlMillimeters;
    DWORD cbPixelFormat;
    DWORD offPixelFormat;
    DWORD bOpenGL;
    SIZEL szlMicrometers;
};
static_assert(sizeof(ENHMETAHEADER) == 108);

// Device contexts
HDC GetDC(HWND window);  // null: the screen, 96 dpi, capabilities only
int ReleaseDC(HWND window, HDC dc);
// A raster context painting on a canvas of width x height pixels.
HDC createCanvasDC(gfx::Canvas &canvas, int width, int height);
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);
int SetMapMode(HDC dc, int mode);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE *old);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT *old);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE *old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT *old);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF colour);

HGDIOBJ GetStockObject(int which);
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int FillRect(HDC dc, const RECT *rect, HBRUSH brush);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT *rect, UINT format);

// Enhanced metafiles
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE *data);
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE *data);
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER *header);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT *rect);
// Recording (libEMF): only FillRect is recorded.
HDC CreateEnhMetaFileW(HDC reference, LPCWSTR file, const RECT *frame, LPCWSTR description);
HENHMETAFILE CloseEnhMetaFile(HDC dc);

// Windows metafiles
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE *data);
UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void *data);
BOOL DeleteMetaFile(HMETAFILE metafile);
HDC CreateMetaFileW(LPCWSTR file);
HMETAFILE CloseMetaFile(HDC dc);
int Escape(HDC dc, int escape, int size, const char *in, void *out);
BOOL PlayMetaFile(HDC dc, HMETAFILE metafile);
// The converter: the EMF as a Windows metafile in MM_ANISOTROPIC logical
// units (0.01 mm of the picture frame, scaled down when the frame exceeds
// 16-bit coordinates).
UINT GetWinMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE *data, INT mapMode, HDC reference);

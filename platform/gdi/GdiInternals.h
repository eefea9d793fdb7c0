#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/gdi/LibEmfBridge.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/gdi/WmfRecorder.h"

#include <memory>
#include <vector>

struct HGDIOBJ__ {
    enum Kind { Pen, Brush, Font } kind;
    bool stock = false;
    GdiPenSpec pen;      // width in logical units
    GdiBrushSpec brush;
    GdiFontSpec font;    // height in logical units
};

struct HENHMETAFILE__ {
    std::vector<uint8_t> bytes;
};

struct HMETAFILE__ {
    std::vector<uint8_t> bytes;
};

struct DcState {
    PageState page;
    HGDIOBJ pen = nullptr, brush = nullptr, font = nullptr;
    COLORREF textColour = 0;
    int bkMode = 2;
};

struct HDC__ {
    enum Kind { Screen, Canvas, Metafile, EnhRecording } kind = Screen;
    DcState state;
    std::vector<DcState> saved;
    gfx::Canvas *canvas = nullptr;
    int width = 1920, height = 1080;
    std::unique_ptr<WmfRecorder> recorder;
    libemf::Recording *emf = nullptr;
};

// The EMF device units of a metafile mapped onto a rectangle given in the
// same units as the result (its picture frame filling the rectangle).
gfx::Matrix emfFrameTo(const ENHMETAHEADER &header, double left, double top, double right, double bottom);

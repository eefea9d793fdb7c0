/*
 * Implements the metafile handle functions on byte vectors held in memory. A handle owns a checked
 * copy of the bytes, and a recording DC becomes such a handle when it is closed, through the same
 * check that outside bytes go through. Playing an EMF sends its drawing to a target chosen by the
 * kind of DC, either a canvas or a WMF recorder. Converting an EMF to WMF bytes is that same
 * playback into a temporary recorder.
 */
#include "platform/gdi/GdiInternals.h"

#include "platform/gdi/MetafileRecords.h"
#include "platform/gdi/Targets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE *data)
{
    if (!metafile::validEmf(data, size))
        return nullptr;
    // The handle keeps its own copy, so the caller may free or change the buffer afterwards.
    // DeleteEnhMetaFile releases it.
    return new HENHMETAFILE__{std::vector<uint8_t>(data, data + size)};
}

UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE *data)
{
    if (!emf)
        return 0;
    const UINT needed = UINT(emf->bytes.size());
    // A null buffer asks for the size. A buffer that is too small gets nothing and the result is
    // 0, since part of a metafile would be of no use.
    if (!data)
        return needed;
    if (size < needed)
        return 0;
    std::memcpy(data, emf->bytes.data(), needed);
    return needed;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER *header)
{
    if (!emf)
        return 0;
    ENHMETAHEADER h{};
    if (!metafile::emfHeader(emf->bytes.data(), emf->bytes.size(), h))
        return 0;
    // nSize counts the whole header record, which may run past the struct, so it is capped at what
    // h really holds.
    const UINT available = std::min<UINT>(h.nSize, sizeof(ENHMETAHEADER));
    if (!header)
        return available;
    // Unlike the bits, the header may be copied in part: a caller with a smaller struct gets its
    // leading fields.
    const UINT n = std::min(size, available);
    std::memcpy(header, &h, n);
    return n;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE emf)
{
    if (!emf)
        return FALSE;
    delete emf;
    return TRUE;
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE emf, const RECT *rect)
{
    if (!dc || !emf || !rect)
        return FALSE;
    ENHMETAHEADER h{};
    if (!metafile::emfHeader(emf->bytes.data(), emf->bytes.size(), h))
        return FALSE;
    // The rectangle is in the DC's logical units. A canvas is painted in device pixels, so its
    // case adds the page mapping; a recorder takes the logical coordinates as they are.
    const gfx::Matrix toRect = emfFrameTo(h, rect->left, rect->top, rect->right, rect->bottom);
    switch (dc->kind) {
    case HDC__::Canvas: {
        CanvasTarget target(*dc->canvas);
        return playEmf(emf->bytes.data(), emf->bytes.size(), dc->state.page.logicalToDevice() * toRect, target);
    }
    case HDC__::Metafile: {
        WmfTarget target(*dc->recorder);
        return playEmf(emf->bytes.data(), emf->bytes.size(), toRect, target);
    }
    // Other kinds of DC draw nothing but still report success.
    default:
        return TRUE;
    }
}

HDC CreateEnhMetaFileW(HDC, LPCWSTR file, const RECT *frame, LPCWSTR)
{
    if (file)
        return nullptr;  // memory metafiles only
    int32_t box[4];
    if (frame)
        box[0] = frame->left, box[1] = frame->top, box[2] = frame->right, box[3] = frame->bottom;
    // Begun before the DC is allocated, so a failure here leaves nothing to release.
    libemf::Recording *recording = libemf::begin(frame ? box : nullptr);
    if (!recording)
        return nullptr;
    auto *dc = new HDC__;
    dc->kind = HDC__::EnhRecording;
    dc->emf = recording;
    dc->state.pen = GetStockObject(BLACK_PEN);
    dc->state.brush = GetStockObject(WHITE_BRUSH);
    dc->state.font = GetStockObject(13);
    return dc;
}

HENHMETAFILE CloseEnhMetaFile(HDC dc)
{
    if (!dc || dc->kind != HDC__::EnhRecording)
        return nullptr;
    std::vector<uint8_t> bytes;
    // The DC is deleted whether or not finish succeeds, so the caller must not use the handle
    // again.
    const bool ok = libemf::finish(dc->emf, bytes);
    dc->emf = nullptr;
    delete dc;
    return ok ? SetEnhMetaFileBits(UINT(bytes.size()), bytes.data()) : nullptr;
}

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE *data)
{
    if (!metafile::validWmf(data, size))
        return nullptr;
    return new HMETAFILE__{std::vector<uint8_t>(data, data + size)};
}

UINT GetMetaFileBitsEx(HMETAFILE wmf, UINT size, void *data)
{
    if (!wmf)
        return 0;
    const UINT needed = UINT(wmf->bytes.size());
    if (!data)
        return needed;
    if (size < needed)
        return 0;
    std::memcpy(data, wmf->bytes.data(), needed);
    return needed;
}

BOOL DeleteMetaFile(HMETAFILE wmf)
{
    if (!wmf)
        return FALSE;
    delete wmf;
    return TRUE;
}

HDC CreateMetaFileW(LPCWSTR file)
{
    if (file)
        return nullptr;  // memory metafiles only
    auto *dc = new HDC__;
    dc->kind = HDC__::Metafile;
    dc->recorder = std::make_unique<WmfRecorder>();
    dc->state.pen = GetStockObject(BLACK_PEN);
    dc->state.brush = GetStockObject(WHITE_BRUSH);
    dc->state.font = GetStockObject(13);
    return dc;
}

HMETAFILE CloseMetaFile(HDC dc)
{
    if (!dc || dc->kind != HDC__::Metafile)
        return nullptr;
    // The bytes are taken first because the recorder belongs to the DC and goes with it.
    const std::vector<uint8_t> bytes = dc->recorder->finish();
    delete dc;
    return SetMetaFileBitsEx(UINT(bytes.size()), bytes.data());
}

int Escape(HDC dc, int escape, int size, const char *in, void *)
{
    // Returns -1 for bad arguments, 0 for a DC that does not record a WMF and 1 once recorded. The
    // limit of 32000 keeps the size within the 16-bit count of the record.
    if (!dc || size < 0 || size > 32000 || (size && !in))
        return -1;
    if (dc->kind != HDC__::Metafile)
        return 0;
    dc->recorder->escape(uint16_t(escape), reinterpret_cast<const uint8_t *>(in), uint16_t(size));
    return 1;
}

BOOL PlayMetaFile(HDC dc, HMETAFILE wmf)
{
    if (!dc || !wmf)
        return FALSE;
    switch (dc->kind) {
    case HDC__::Canvas: {
        CanvasTarget target(*dc->canvas);
        return playWmf(wmf->bytes.data(), wmf->bytes.size(), dc->state.page, gfx::Matrix{}, target);
    }
    case HDC__::Metafile:
        // The records are copied into the recording with their object numbers changed, not drawn
        // again through a target.
        dc->recorder->play(wmf->bytes.data(), wmf->bytes.size());
        return TRUE;
    default:
        return TRUE;
    }
}

UINT GetWinMetaFileBits(HENHMETAFILE emf, UINT size, BYTE *data, INT, HDC)
{
    if (!emf)
        return 0;
    ENHMETAHEADER h{};
    if (!metafile::emfHeader(emf->bytes.data(), emf->bytes.size(), h))
        return 0;
    double width = double(h.rclFrame.right) - h.rclFrame.left, height = double(h.rclFrame.bottom) - h.rclFrame.top;
    // Without a usable frame the size comes from the bounds, which are inclusive pixels, hence the
    // + 1. At 96 pixels per inch, bounds 0 to 95 give 96 pixels, or 2540 units of 0.01 mm.
    if (width <= 0 || height <= 0) {
        width = std::max(1.0, (double(h.rclBounds.right) - h.rclBounds.left + 1) * 2540.0 / 96);
        height = std::max(1.0, (double(h.rclBounds.bottom) - h.rclBounds.top + 1) * 2540.0 / 96);
    }
    // 0.01 mm units, scaled down when the frame would not fit 16 bits.
    const double k = std::min(1.0, 32000.0 / std::max(width, height));
    // A frame of 64000 by 32000 gives k = 0.5 and a window of 32000 by 16000. At least 1 is kept
    // so that no extent is zero.
    const int w = std::max(1, int(std::lround(width * k))), hgt = std::max(1, int(std::lround(height * k)));
    WmfRecorder recorder;
    // The window is set before any drawing, since later coordinates are read against it. WMF
    // parameters run backwards, y before x, so the height comes first.
    recorder.record(wmf::SETWINDOWORG, {0, 0});
    recorder.record(wmf::SETWINDOWEXT, {int16_t(hgt), int16_t(w)});
    recorder.record(wmf::SETBKMODE, {1});
    recorder.record(wmf::SETTEXTALIGN, {24});
    WmfTarget target(recorder);
    if (!playEmf(emf->bytes.data(), emf->bytes.size(), emfFrameTo(h, 0, 0, w, hgt), target))
        return 0;
    const std::vector<uint8_t> bytes = recorder.finish();
    // A size query runs the whole conversion too, because the length is known only after finish.
    if (!data)
        return UINT(bytes.size());
    if (size < bytes.size())
        return 0;
    std::memcpy(data, bytes.data(), bytes.size());
    return UINT(bytes.size());
}

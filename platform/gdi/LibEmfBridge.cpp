/*
 * Records filled rectangles into an enhanced metafile through libEMF and hands back its bytes.
 * begin() opens a recording on a scratch file, fillRect() draws into it, and finish() closes it,
 * reads the file into memory, removes the file and frees the Recording. A Recording must therefore
 * not be used after finish().
 */
#include "platform/gdi/LibEmfBridge.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <libEMF/emf.h>

namespace libemf {

struct Recording {
    HDC dc = 0;
    std::string path;
};

Recording *begin(const int32_t *frame)
{
    // libEMF writes to a file; a private scratch file holds the recording.
    char pattern[] = "/tmp/tq-emf-XXXXXX";
    // mkstemp creates the file, which reserves the name; the descriptor is closed because libEMF
    // is given the path instead.
    const int fd = ::mkstemp(pattern);
    if (fd < 0)
        return nullptr;
    ::close(fd);
    auto *r = new Recording;
    r->path = pattern;
    RECT box{};
    if (frame)
        box = RECT{frame[0], frame[1], frame[2], frame[3]};
    r->dc = CreateEnhMetaFileA(0, r->path.c_str(), frame ? &box : nullptr, nullptr);
    if (!r->dc) {
        ::unlink(r->path.c_str());
        delete r;
        return nullptr;
    }
    return r;
}

bool fillRect(Recording *r, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colorref)
{
    if (!r || !r->dc)
        return false;
    // libEMF has no FillRect: a rectangle without outline covers the same
    // pixels once it is one larger on the right and bottom.
    HBRUSH brush = CreateSolidBrush(colorref);
    HGDIOBJ oldBrush = SelectObject(r->dc, brush);
    HGDIOBJ oldPen = SelectObject(r->dc, GetStockObject(NULL_PEN));
    const bool ok = Rectangle(r->dc, left, top, right + 1, bottom + 1) != 0;
    // The old objects go back first, as a brush must not be deleted while it is still selected
    // into a context.
    SelectObject(r->dc, oldPen);
    SelectObject(r->dc, oldBrush);
    DeleteObject(brush);
    return ok;
}

bool finish(Recording *r, std::vector<uint8_t> &out)
{
    if (!r)
        return false;
    HENHMETAFILE metafile = CloseEnhMetaFile(r->dc);
    bool ok = metafile != 0;
    if (metafile)
        DeleteEnhMetaFile(metafile);
    // out is emptied even when closing failed; a file that is empty or cannot be opened also
    // counts as failure.
    out.clear();
    if (ok) {
        if (FILE *f = std::fopen(r->path.c_str(), "rb")) {
            unsigned char buf[65536];
            size_t n = 0;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                out.insert(out.end(), buf, buf + n);
            std::fclose(f);
        }
        ok = !out.empty();
    }
    ::unlink(r->path.c_str());
    delete r;
    return ok;
}

} // namespace libemf

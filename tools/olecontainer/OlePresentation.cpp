/*
 * Builds byte images field by field: two streams for an embedded object's storage and a metafile
 * with a placeable header. The helpers write little-endian whatever the host's byte order, so
 * 0x02000001 becomes 01 00 00 02. The functions share no state and return a new buffer.
 */
#include "OlePresentation.h"

#include "platform/com/ComInterfaces.h"
#include "platform/gdi/MetafileRecords.h"

#include <algorithm>
#include <cmath>

namespace {

void put16(std::vector<uint8_t> &out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

std::vector<uint8_t> embeddedOleStream()
{
    std::vector<uint8_t> out;
    put32(out, 0x02000001);  // version
    put32(out, 0);           // flags: embedded
    put32(out, 0);           // link update option
    put32(out, 0);           // reserved
    put32(out, 0);           // no moniker follows
    return out;
}

std::vector<uint8_t> metafilePresentationStream(const std::vector<uint8_t> &wmf, SIZEL extent)
{
    std::vector<uint8_t> out;
    // Ten 32-bit fields make a 40-byte header; the last one gives the length of the metafile bytes
    // that follow.
    put32(out, 0xFFFFFFFF);  // a standard clipboard format follows
    put32(out, CF_METAFILEPICT);
    put32(out, 4);           // no target device
    put32(out, 1);           // DVASPECT_CONTENT
    put32(out, 0xFFFFFFFF);  // lindex -1
    put32(out, 2);           // ADVF_PRIMEFIRST
    put32(out, 0);
    put32(out, uint32_t(extent.cx));
    put32(out, uint32_t(extent.cy));
    put32(out, uint32_t(wmf.size()));
    out.insert(out.end(), wmf.begin(), wmf.end());
    return out;
}

std::vector<uint8_t> placeableWmf(const std::vector<uint8_t> &wmf, SIZEL extent)
{
    // The width is a divisor below, so a zero extent must stop here.
    if (extent.cx <= 0 || extent.cy <= 0 || !metafile::validWmf(wmf.data(), wmf.size()))
        return {};
    int windowX = 0, windowY = 0, windowW = 0, windowH = 0;
    for (const WmfRecordView &r : metafile::wmfRecords(wmf.data(), wmf.size())) {
        // These records store y before x. The scan stops at the first window extent, so an origin
        // set after it is ignored, and without an origin the box starts at 0,0.
        if (r.function == wmf::SETWINDOWORG && r.paramBytes >= 4 && windowW == 0) {
            windowY = metafile::s16(r.params);
            windowX = metafile::s16(r.params + 2);
        } else if (r.function == wmf::SETWINDOWEXT && r.paramBytes >= 4) {
            windowH = metafile::s16(r.params);
            windowW = metafile::s16(r.params + 2);
            break;
        }
    }
    if (windowW <= 0 || windowH <= 0)
        return {};
    // Logical units per inch: the window spans the extent (2540 HIMETRIC to the inch).
    const double inch = std::round(windowW * 2540.0 / extent.cx);
    // The resolution comes from the width alone: a window 1000 units wide over an extent of 5080
    // gives 1000 * 2540 / 5080 = 500 units per inch. The clamp below keeps a tiny ratio from
    // becoming 0 and a huge one from wrapping in 16 bits.
    std::vector<uint8_t> out;
    put32(out, 0x9AC6CDD7);
    put16(out, 0);  // handle, always 0 in a file
    put16(out, uint16_t(int16_t(windowX)));
    put16(out, uint16_t(int16_t(windowY)));
    put16(out, uint16_t(int16_t(windowX + windowW)));
    put16(out, uint16_t(int16_t(windowY + windowH)));
    put16(out, uint16_t(std::clamp(inch, 1.0, 65535.0)));
    put32(out, 0);
    // XOR of the ten 16-bit words written so far; the first two, 0xCDD7 and 0x9AC6, give 0x5711.
    // The header must be complete before this loop and the metafile appended only after it.
    uint16_t checksum = 0;
    for (size_t i = 0; i < out.size(); i += 2)
        checksum ^= uint16_t(out[i] | out[i + 1] << 8);
    put16(out, checksum);
    out.insert(out.end(), wmf.begin(), wmf.end());
    return out;
}

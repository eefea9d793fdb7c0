#pragma once

// Bounds-checked readers of enhanced (EMF) and Windows (WMF) metafiles. A
// reader accepts a buffer only when its header is sound, every record lies
// inside the buffer and the last record is the end-of-file record.
#include "platform/gdi/Gdi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct EmfRecordView {
    uint32_t type;
    const uint8_t *data;  // the whole record, type and size included
    uint32_t size;
};

struct WmfRecordView {
    uint16_t function;
    const uint8_t *params;  // after the 6-byte record head
    uint32_t paramBytes;
};

namespace metafile {

bool validEmf(const uint8_t *data, size_t size);
// The records of a valid EMF, in order (EOF included).
std::vector<EmfRecordView> emfRecords(const uint8_t *data, size_t size);
bool emfHeader(const uint8_t *data, size_t size, ENHMETAHEADER &out);

// An optional placeable header (0x9AC6CDD7) is allowed before the header.
bool validWmf(const uint8_t *data, size_t size);
std::vector<WmfRecordView> wmfRecords(const uint8_t *data, size_t size);

inline int16_t s16(const uint8_t *p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }
inline uint16_t u16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int32_t s32(const uint8_t *p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }
inline uint32_t u32(const uint8_t *p) { return uint32_t(s32(p)); }
float f32(const uint8_t *p);

} // namespace metafile

// WMF record functions used here.
namespace wmf {
constexpr uint16_t EOF_ = 0x0000;
constexpr uint16_t SAVEDC = 0x001E;
constexpr uint16_t SETBKMODE = 0x0102;
constexpr uint16_t SETMAPMODE = 0x0103;
constexpr uint16_t SETPOLYFILLMODE = 0x0106;
constexpr uint16_t SETTEXTALIGN = 0x012E;
constexpr uint16_t RESTOREDC = 0x0127;
constexpr uint16_t SELECTOBJECT = 0x012D;
constexpr uint16_t DELETEOBJECT = 0x01F0;
constexpr uint16_t SETTEXTCOLOR = 0x0209;
constexpr uint16_t SETWINDOWORG = 0x020B;
constexpr uint16_t SETWINDOWEXT = 0x020C;
constexpr uint16_t SETVIEWPORTORG = 0x020D;
constexpr uint16_t SETVIEWPORTEXT = 0x020E;
constexpr uint16_t LINETO = 0x0213;
constexpr uint16_t MOVETO = 0x0214;
constexpr uint16_t CREATEPENINDIRECT = 0x02FA;
constexpr uint16_t CREATEFONTINDIRECT = 0x02FB;
constexpr uint16_t CREATEBRUSHINDIRECT = 0x02FC;
constexpr uint16_t POLYGON = 0x0324;
constexpr uint16_t POLYLINE = 0x0325;
constexpr uint16_t RECTANGLE = 0x041B;
constexpr uint16_t POLYPOLYGON = 0x0538;
constexpr uint16_t ESCAPE = 0x0626;
constexpr uint16_t EXTTEXTOUT = 0x0A32;
} // namespace wmf

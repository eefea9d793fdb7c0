/*
 * Walks an EMF or WMF buffer from header to end record and hands each record to a visitor. The
 * validators pass an empty visitor and the list builders one that collects views, so a buffer that
 * validates is also one that can be listed. The views point into the caller's buffer, which must
 * outlive them. The EMF header is copied out only after the whole buffer has passed the walk.
 */
#include "platform/gdi/MetafileRecords.h"

#include <cstring>
#include <uemf.h>
#include <uemf_safe.h>

namespace metafile {

float f32(const uint8_t *p)
{
    // Copying the bits avoids alignment and aliasing trouble: bytes 00 00 80 3F give 0x3F800000,
    // which is 1.0.
    const uint32_t bits = u32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

namespace {

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"

// Walks the records; false at the first one out of bounds or malformed.
template <class Visit>
bool walkEmf(const uint8_t *data, size_t size, Visit visit)
{
    if (!data || size < 88 || size > (1u << 30))
        return false;
    size_t at = 0;
    bool first = true;
    while (at + 8 <= size) {
        const uint32_t type = u32(data + at);
        const uint32_t length = u32(data + at + 4);
        // Tested against the bytes left rather than by adding to at, so a huge length cannot wrap
        // around.
        if (length < 8 || length % 4 != 0 || length > size - at)
            return false;
        if (first) {
            if (type != U_EMR_HEADER || length < 88 || u32(data + 40) != kEmfSignature)
                return false;
            first = false;
        } else if (type == U_EMR_HEADER || type < U_EMR_MIN || type > U_EMR_MAX) {
            return false;
        }
        // libUEMF checks each record's own counts and offsets against its size.
        if (!U_emf_record_safe(reinterpret_cast<const char *>(data + at)))
            return false;
        visit(EmfRecordView{type, data + at, length});
        at += length;
        // Bytes after the EOF record are accepted only when the total size in the header, at
        // offset 48, ends no later than that record.
        if (type == U_EMR_EOF)
            return at == size || u32(data + 48) <= at;
    }
    return false;
}

} // namespace

bool validEmf(const uint8_t *data, size_t size)
{
    return walkEmf(data, size, [](const EmfRecordView &) {});
}

std::vector<EmfRecordView> emfRecords(const uint8_t *data, size_t size)
{
    std::vector<EmfRecordView> out;
    // Views collected before a bad record are dropped, so the caller gets a full list or an empty
    // one.
    if (!walkEmf(data, size, [&](const EmfRecordView &r) { out.push_back(r); }))
        out.clear();
    return out;
}

bool emfHeader(const uint8_t *data, size_t size, ENHMETAHEADER &out)
{
    if (!validEmf(data, size))
        return false;
    out = ENHMETAHEADER{};
    const uint32_t length = u32(data + 4);
    // An 88-byte header leaves the later fields zero; one longer than the struct is cut.
    std::memcpy(&out, data, std::min<size_t>(length, sizeof out));
    if (length < sizeof out)
        out.nSize = length;
    return true;
}

namespace {

template <class Visit>
bool walkWmf(const uint8_t *data, size_t size, Visit visit)
{
    if (!data || size < 18 || size > (1u << 30))
        return false;
    size_t at = 0;
    if (u32(data) == 0x9AC6CDD7u) {
        if (size < 22 + 18)
            return false;
        at = 22;
    }
    const uint16_t type = u16(data + at);
    const uint16_t headerWords = u16(data + at + 2);
    const uint16_t version = u16(data + at + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0300 && version != 0x0100))
        return false;
    at += 18;
    while (at + 6 <= size) {
        // Held in 64 bits because doubling could wrap: 0x80000003 words would become 6 bytes and
        // pass the check.
        const uint64_t words = u32(data + at);
        const uint16_t function = u16(data + at + 4);
        if (words < 3 || words * 2 > size - at)
            return false;
        visit(WmfRecordView{function, data + at + 6, uint32_t(words * 2 - 6)});
        at += size_t(words * 2);
        if (function == wmf::EOF_)
            return true;
    }
    return false;
}

} // namespace

bool validWmf(const uint8_t *data, size_t size)
{
    return walkWmf(data, size, [](const WmfRecordView &) {});
}

std::vector<WmfRecordView> wmfRecords(const uint8_t *data, size_t size)
{
    std::vector<WmfRecordView> out;
    if (!walkWmf(data, size, [&](const WmfRecordView &r) { out.push_back(r); }))
        out.clear();
    return out;
}

} // namespace metafile

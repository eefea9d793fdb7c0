/*
 * Encodes and decodes the little-endian frames that carry calls, replies and releases. A
 * FrameWriter starts with blank header space, gathers the payload and fills the header last, in
 * finish. On the way in, takeFrames cuts a receive buffer into frames, parseHeader checks each
 * header, and a FrameReader walks the payload. The payload has no field tags, so both ends must
 * handle the same fields in the same order. Reader errors stick: after one failed read the later
 * numbers come out as zero, and one ok() at the end is enough.
 */
#include "platform/com/ComChannelFrame.h"

#include <cstring>

namespace tq::com::channel {

namespace {
// Indexed by the Iface value, so the order must follow that enum. IClassFactory stands twice: slot
// 0 for the class object, slot 2 for a factory passed as an ordinary interface.
const IID *const kIids[kIfaceCount] = {&IID_IClassFactory, &IID_IUnknown,    &IID_IClassFactory, &IID_IOleObject,
                                       &IID_IDataObject,   &IID_IPersistStorage, &IID_IOleClientSite,
                                       &IID_IAdviseSink,   &IID_IStorage,     &IID_IStream};

void putLe(uint8_t *at, uint64_t v, int n)
{
    for (int i = 0; i < n; ++i)
        at[i] = uint8_t(v >> (8 * i));
}

uint64_t getLe(const uint8_t *at, int n)
{
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= uint64_t(at[i]) << (8 * i);
    return v;
}
} // namespace

bool ifaceOf(REFIID iid, Iface &out)
{
    // Starts at 1 so that IID_IClassFactory gives ClassFactory (2) and never ClassObject (0).
    for (uint8_t i = 1; i < kIfaceCount; ++i)
        if (*kIids[i] == iid) {
            out = Iface(i);
            return true;
        }
    return false;
}

const IID &iidOf(Iface iface)
{
    return *kIids[uint8_t(iface) < kIfaceCount ? uint8_t(iface) : 1];
}

bool parseHeader(const uint8_t *bytes, size_t size, FrameHeader &out)
{
    if (size < kHeaderSize)
        return false;
    out.length = uint32_t(getLe(bytes, 4));
    const uint8_t type = bytes[4];
    const uint8_t iface = bytes[5];
    out.method = uint16_t(getLe(bytes + 6, 2));
    out.callId = uint32_t(getLe(bytes + 8, 4));
    out.object = getLe(bytes + 12, 8);
    // The length leaves out its own four bytes: 16 means a bare header. By now out holds some
    // fields, so callers must not use it after false.
    if (out.length < kHeaderSize - 4 || out.length > kMaxFrame - 4)
        return false;
    if (type < uint8_t(FrameType::Call) || type > uint8_t(FrameType::Release) || iface >= kIfaceCount)
        return false;
    out.type = FrameType(type);
    out.iface = Iface(iface);
    return true;
}

long long takeFrames(const uint8_t *data, size_t size,
                     const std::function<bool(const FrameHeader &, std::vector<uint8_t> payload)> &frame)
{
    size_t at = 0;
    // at never passes size, so the subtraction cannot wrap. An incomplete last frame stays
    // uncounted and has to be offered again with more data: 50 bytes holding a 30-byte frame and
    // half of a 40-byte one give 30.
    while (size - at >= 4) {
        const auto length = uint32_t(getLe(data + at, 4));
        // Refused before the rest of it arrives.
        if (length < kHeaderSize - 4 || length > kMaxFrame - 4)
            return -1;
        if (size - at < 4 + size_t(length))
            break;
        FrameHeader h;
        if (!parseHeader(data + at, size - at, h))
            return -1;
        std::vector<uint8_t> payload(data + at + kHeaderSize, data + at + 4 + length);
        at += 4 + size_t(length);
        if (!frame(h, std::move(payload)))
            return -1;
    }
    return (long long)at;
}

FrameWriter::FrameWriter()
    : m_data(kHeaderSize, 0)
{
}

void FrameWriter::u8(uint8_t v)
{
    m_data.push_back(v);
}

void FrameWriter::u16(uint16_t v)
{
    const size_t at = m_data.size();
    m_data.resize(at + 2);
    putLe(m_data.data() + at, v, 2);
}

void FrameWriter::u32(uint32_t v)
{
    const size_t at = m_data.size();
    m_data.resize(at + 4);
    putLe(m_data.data() + at, v, 4);
}

void FrameWriter::patchU32(size_t at, uint32_t v)
{
    if (at + 4 <= m_data.size())
        putLe(m_data.data() + at, v, 4);
}

void FrameWriter::u64(uint64_t v)
{
    const size_t at = m_data.size();
    m_data.resize(at + 8);
    putLe(m_data.data() + at, v, 8);
}

void FrameWriter::guid(const GUID &g)
{
    u32(g.Data1);
    u16(g.Data2);
    u16(g.Data3);
    m_data.insert(m_data.end(), g.Data4, g.Data4 + 8);
}

void FrameWriter::bytes(const void *data, size_t size)
{
    if (size > kMaxFrame) {
        // Marks the frame as too long without copying.
        m_data.resize(size_t(kMaxFrame) + 1);
        return;
    }
    u32(uint32_t(size));
    const size_t at = m_data.size();
    m_data.resize(at + size);
    if (size)
        std::memcpy(m_data.data() + at, data, size);
}

void FrameWriter::string(LPCOLESTR s)
{
    if (!s) {
        u32(0xFFFFFFFFu);
        return;
    }
    size_t n = 0;
    while (s[n])
        ++n;
    // The count is in 16-bit units without the terminator: "AB" takes 4 + 4 bytes.
    u32(uint32_t(n));
    for (size_t i = 0; i < n; ++i)
        u16(uint16_t(s[i]));
}

// Moves the buffer out, so a writer makes one frame only. The length comes from the final size: a
// 4-byte payload gives 24 - 4 = 20.
std::vector<uint8_t> FrameWriter::finish(FrameType type, Iface iface, uint16_t method, uint32_t callId,
                                         uint64_t object)
{
    if (overflowed())
        return {};
    uint8_t *h = m_data.data();
    putLe(h, m_data.size() - 4, 4);
    h[4] = uint8_t(type);
    h[5] = uint8_t(iface);
    putLe(h + 6, method, 2);
    putLe(h + 8, callId, 4);
    putLe(h + 12, object, 8);
    return std::move(m_data);
}

bool FrameReader::take(size_t n)
{
    // Compares n with what is left instead of adding it to m_at, which could wrap for a huge n.
    if (!m_ok || n > m_size - m_at) {
        m_ok = false;
        return false;
    }
    return true;
}

uint8_t FrameReader::u8()
{
    if (!take(1))
        return 0;
    return m_data[m_at++];
}

uint16_t FrameReader::u16()
{
    if (!take(2))
        return 0;
    const auto v = uint16_t(getLe(m_data + m_at, 2));
    m_at += 2;
    return v;
}

uint32_t FrameReader::u32()
{
    if (!take(4))
        return 0;
    const auto v = uint32_t(getLe(m_data + m_at, 4));
    m_at += 4;
    return v;
}

uint64_t FrameReader::u64()
{
    if (!take(8))
        return 0;
    const uint64_t v = getLe(m_data + m_at, 8);
    m_at += 8;
    return v;
}

GUID FrameReader::guid()
{
    GUID g{};
    g.Data1 = u32();
    g.Data2 = u16();
    g.Data3 = u16();
    for (auto &b : g.Data4)
        b = u8();
    return g;
}

const uint8_t *FrameReader::bytes(size_t &size)
{
    size = u32();
    if (!take(size)) {
        size = 0;
        return nullptr;
    }
    const uint8_t *at = m_data + m_at;
    m_at += size;
    return at;
}

std::vector<uint8_t> FrameReader::byteVector()
{
    size_t n = 0;
    const uint8_t *p = bytes(n);
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>{};
}

bool FrameReader::string(std::u16string &out)
{
    out.clear();
    const uint32_t n = u32();
    // The null marker leaves ok() true, while a count beyond the frame clears it; callers tell the
    // two false results apart that way.
    if (n == 0xFFFFFFFFu)
        return false;
    if (!take(size_t(n) * 2))
        return false;
    out.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        out[i] = char16_t(getLe(m_data + m_at + 2 * i, 2));
    m_at += size_t(n) * 2;
    return true;
}

} // namespace tq::com::channel

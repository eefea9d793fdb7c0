#pragma once

// The frames two processes exchange over a class's socket, and the bounded
// reader and writer of their contents. Every length a peer sends is checked
// before it is used.
#include "platform/com/ComInterfaces.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tq::com::channel {

// A frame is at most this long, header included.
constexpr uint32_t kMaxFrame = 64u * 1024 * 1024;
// u32 length (of what follows it), u8 type, u8 interface, u16 method,
// u32 call id, u64 object id.
constexpr uint32_t kHeaderSize = 20;

enum class FrameType : uint8_t {
    Call = 1,
    OneWay = 2,
    Reply = 3,
    Release = 4,
};

// The interfaces that cross; the rest stay in their process.
enum class Iface : uint8_t {
    ClassObject = 0, // object 0: the class object of the socket's class
    Unknown = 1,
    ClassFactory = 2,
    OleObject = 3,
    DataObject = 4,
    PersistStorage = 5,
    OleClientSite = 6,
    AdviseSink = 7,
    Storage = 8,
    Stream = 9,
};
constexpr uint8_t kIfaceCount = 10;

bool ifaceOf(REFIID iid, Iface &out);
const IID &iidOf(Iface iface);

struct FrameHeader {
    uint32_t length = 0;
    FrameType type = FrameType::Call;
    Iface iface = Iface::Unknown;
    uint16_t method = 0;
    uint32_t callId = 0;
    uint64_t object = 0;
};

// Reads the header at the start of bytes; false when it is not a header this
// side accepts (bad type, interface or length).
bool parseHeader(const uint8_t *bytes, size_t size, FrameHeader &out);

// Takes the complete frames at the front of data in turn (header and
// payload). Returns the bytes taken, or -1 when a frame is refused: a bad
// header, a length beyond the limit, or frame() saying no.
long long takeFrames(const uint8_t *data, size_t size,
                     const std::function<bool(const FrameHeader &, std::vector<uint8_t> payload)> &frame);

class FrameWriter
{
public:
    FrameWriter();
    void u8(uint8_t v);
    void u16(uint16_t v);
    void u32(uint32_t v);
    void u64(uint64_t v);
    void i32(int32_t v) { u32(uint32_t(v)); }
    void i64(int64_t v) { u64(uint64_t(v)); }
    void guid(const GUID &g);
    void bytes(const void *data, size_t size);
    // Null strings and empty ones differ.
    void string(LPCOLESTR s);
    // The frame with its header filled in; empty when it would exceed kMaxFrame.
    std::vector<uint8_t> finish(FrameType type, Iface iface, uint16_t method, uint32_t callId, uint64_t object);
    // Overwrites four bytes written before (the reply's HRESULT).
    void patchU32(size_t at, uint32_t v);
    size_t size() const { return m_data.size(); }
    bool overflowed() const { return m_data.size() > kMaxFrame; }

private:
    std::vector<uint8_t> m_data;
};

class FrameReader
{
public:
    FrameReader(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    int32_t i32() { return int32_t(u32()); }
    int64_t i64() { return int64_t(u64()); }
    GUID guid();
    // Bytes are borrowed from the frame.
    const uint8_t *bytes(size_t &size);
    std::vector<uint8_t> byteVector();
    // False for a null string.
    bool string(std::u16string &out);
    bool ok() const { return m_ok; }
    // Every byte read and nothing wrong.
    bool finished() const { return m_ok && m_at == m_size; }
    void fail() { m_ok = false; }

private:
    bool take(size_t n);
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_ok = true;
};

} // namespace tq::com::channel

// The "\1CompObj" stream: the storage's user type, clipboard format and
// ProgID, in the layout OLE's own readers expect.
#include "platform/storage/StructuredStorage.h"

#include "platform/com/Com.h"

namespace {

// The octal escape stops after three digits; a hex escape would take in the "C" as well.
const char16_t kCompObj[] = u"\001CompObj";
constexpr uint32_t kUnicodeMarker = 0x71B239F4;
constexpr uint32_t kMaxStringBytes = 4096;

// Low byte first on any host: kUnicodeMarker goes out as F4 39 B2 71.
void put32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Works per UTF-16 unit, so a character outside ASCII becomes "?" and a surrogate pair becomes
// two. The exact text survives in the Unicode part.
std::string ansi(const std::u16string &s)
{
    std::string out;
    for (char16_t c : s)
        out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

// The length counts the terminator: "abc" is written as 4 and then four bytes. An empty string is
// a bare zero length with no terminator.
void putAnsi(std::vector<uint8_t> &out, const std::string &s)
{
    if (s.empty()) {
        put32(out, 0);
        return;
    }
    put32(out, uint32_t(s.size() + 1));
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// Here the length counts characters, not bytes: "ab" is written as 3, followed by six bytes.
void putUnicode(std::vector<uint8_t> &out, const std::u16string &s)
{
    if (s.empty()) {
        put32(out, 0);
        return;
    }
    put32(out, uint32_t(s.size() + 1));
    for (char16_t c : s) {
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
}

// Standard and private formats are written as numbers; a registered one
// would be written by name, which this layer has no names for.
void putFormat(std::vector<uint8_t> &out, CLIPFORMAT format)
{
    if (format == 0) {
        put32(out, 0);
        return;
    }
    put32(out, 0xFFFFFFFE);
    put32(out, format);
}

// A bounds-checked cursor over a buffer that must outlive it. A failed read may already have moved
// past a length field, so stop at the first false.
struct Reader {
    const std::vector<uint8_t> &data;
    size_t at = 0;
    bool get32(uint32_t &v)
    {
        if (data.size() - at < 4 || at > data.size())
            return false;
        v = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16
            | uint32_t(data[at + 3]) << 24;
        at += 4;
        return true;
    }
    bool skip(size_t n)
    {
        if (data.size() - at < n)
            return false;
        at += n;
        return true;
    }
    bool ansi(std::u16string &out)
    {
        // The cursor moves by the stored length even when a zero ends the text sooner, so the next
        // field is found either way. Each byte becomes one character of the same value.
        uint32_t n = 0;
        if (!get32(n) || n > kMaxStringBytes || data.size() - at < n)
            return false;
        out.clear();
        for (uint32_t i = 0; i < n && data[at + i]; ++i)
            out.push_back(char16_t(data[at + i]));
        at += n;
        return true;
    }
    bool format(CLIPFORMAT &out, bool unicode)
    {
        uint32_t marker = 0;
        if (!get32(marker))
            return false;
        if (marker == 0) {
            out = 0;
            return true;
        }
        if (marker == 0xFFFFFFFF || marker == 0xFFFFFFFE) {
            uint32_t v = 0;
            if (!get32(v))
                return false;
            out = CLIPFORMAT(v);
            return true;
        }
        // A named format: skipped, reported as none.
        const uint64_t bytes = uint64_t(marker) * (unicode ? 2 : 1);
        if (bytes > kMaxStringBytes || !skip(size_t(bytes)))
            return false;
        out = 0;
        return true;
    }
};

} // namespace

HRESULT WriteFmtUserTypeStg(IStorage *storage, CLIPFORMAT format, LPCOLESTR userType)
{
    if (!storage)
        return E_INVALIDARG;
    CLSID clsid = GUID_NULL;
    ReadClassStg(storage, &clsid);
    std::u16string progId;
    LPOLESTR registered = nullptr;
    // The ProgID is optional: without one the string stays empty and is written as a zero length.
    // The returned string belongs to the caller, hence the CoTaskMemFree().
    if (SUCCEEDED(ProgIDFromCLSID(clsid, &registered))) {
        progId = registered;
        CoTaskMemFree(registered);
    }
    const std::u16string type = userType ? std::u16string(userType) : std::u16string();

    std::vector<uint8_t> out;
    // Three words and the 16-byte class id make 28 bytes, the stretch ReadFmtUserTypeStg() skips.
    // User type, format and ProgID follow twice, in ANSI and, after the marker, in Unicode; the
    // reader depends on this order.
    put32(out, 0xFFFE0001);
    put32(out, 0x00000A03);
    put32(out, 0xFFFFFFFF);
    const auto *id = reinterpret_cast<const uint8_t *>(&clsid);
    out.insert(out.end(), id, id + 16);
    putAnsi(out, ansi(type));
    putFormat(out, format);
    putAnsi(out, ansi(progId));
    put32(out, kUnicodeMarker);
    putUnicode(out, type);
    putFormat(out, format);
    putUnicode(out, progId);
    return stgWriteStream(storage, kCompObj, out);
}

HRESULT ReadFmtUserTypeStg(IStorage *storage, CLIPFORMAT *format, LPOLESTR *userType)
{
    // Cleared first, so a failing call leaves the caller no stale pointer. Both outputs are
    // optional.
    if (userType)
        *userType = nullptr;
    if (!storage)
        return E_INVALIDARG;
    std::vector<uint8_t> data;
    if (!stgReadStream(storage, kCompObj, data, 64 * 1024))
        return STG_E_FILENOTFOUND;
    Reader r{data};
    std::u16string type;
    CLIPFORMAT cf = 0;
    // The ANSI user type and format are required; without them the stream counts as corrupt.
    if (!r.skip(28) || !r.ansi(type) || !r.format(cf, false))
        return STG_E_DOCFILECORRUPT;
    // A Unicode part, when present, holds the exact user type.
    std::u16string progId;
    uint32_t marker = 0;
    // The ProgID is read only to reach the marker behind it. If anything here fails, the ANSI user
    // type stands.
    if (r.ansi(progId) && r.get32(marker) && marker == kUnicodeMarker) {
        uint32_t n = 0;
        // n counts characters, so the limit is halved to 2048. Dividing the bytes left, instead of
        // doubling n, rules out overflow.
        if (r.get32(n) && n <= kMaxStringBytes / 2 && (data.size() - r.at) / 2 >= n) {
            std::u16string wide;
            for (uint32_t i = 0; i < n; ++i) {
                const char16_t c = char16_t(data[r.at + 2 * i] | (data[r.at + 2 * i + 1] << 8));
                if (!c)
                    break;
                wide.push_back(c);
            }
            type = wide;
        }
    }
    if (format)
        *format = cf;
    if (userType) {
        // The extra unit is the terminator. The caller owns the copy and releases it with
        // CoTaskMemFree().
        auto *copy = static_cast<char16_t *>(CoTaskMemAlloc((type.size() + 1) * 2));
        if (!copy)
            return E_OUTOFMEMORY;
        std::copy(type.begin(), type.end(), copy);
        copy[type.size()] = 0;
        *userType = copy;
    }
    return S_OK;
}

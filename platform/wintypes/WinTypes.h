#pragma once

// The Windows base types, error codes and GUIDs that the registry, COM,
// storage and GDI layers share. Wide strings are UTF-16 (char16_t): wchar_t
// is 32-bit here.

#include <cstdint>
#include <cstring>
#include <string>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using BOOL = int32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using HRESULT = int32_t;
using WCHAR = char16_t;
using LPWSTR = char16_t *;
using LPCWSTR = const char16_t *;
using LPOLESTR = char16_t *;
using LPCOLESTR = const char16_t *;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LPVOID = void *;
using REGSAM = DWORD;
using CLIPFORMAT = WORD;
using COLORREF = DWORD;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID &;
using REFCLSID = const CLSID &;
using REFGUID = const GUID &;

inline bool operator==(const GUID &a, const GUID &b)
{
    // The fields fill all 16 bytes (4 + 2 + 2 + 8) without padding, so comparing the raw memory
    // compares exactly the values.
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
// Gives a strict order for sorted containers, not a numeric one: on a little-endian machine a
// Data1 of 0x100 sorts before a Data1 of 1, because its lowest byte comes first in memory.
inline bool operator<(const GUID &a, const GUID &b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) < 0;
}
inline bool IsEqualGUID(const GUID &a, const GUID &b) { return a == b; }

constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

struct SIZE {
    LONG cx;
    LONG cy;
};
using SIZEL = SIZE;
struct POINT {
    LONG x;
    LONG y;
};
using POINTL = POINT;
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using RECTL = RECT;

constexpr HRESULT MAKE_HRESULT_BITS(uint32_t bits) { return HRESULT(bits); }
// Only the sign bit decides, so S_FALSE (1) counts as success; code that needs to tell it from
// S_OK must compare the value itself.
#define SUCCEEDED(hr) (HRESULT(hr) >= 0)
#define FAILED(hr) (HRESULT(hr) < 0)

// Win32 errors
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_CANTWRITE = 1013;
constexpr LONG ERROR_KEY_HAS_CHILDREN = 1020;

// Puts the low 16 bits of the error under the 0x8007 prefix: 5 becomes 0x80070005, which is
// E_ACCESSDENIED, and 87 (0x57) becomes E_INVALIDARG. Zero stays S_OK, and a negative value passes
// through unchanged, so converting an HRESULT that already failed does no harm.
constexpr HRESULT HRESULT_FROM_WIN32(LONG error)
{
    return error <= 0 ? HRESULT(error) : HRESULT((uint32_t(error) & 0xFFFFu) | 0x80070000u);
}

// HRESULTs
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
constexpr HRESULT E_ABORT = HRESULT(0x80004004u);
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = HRESULT(0x80070005u);
constexpr HRESULT E_HANDLE = HRESULT(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT CO_E_NOTINITIALIZED = HRESULT(0x800401F0u);
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = HRESULT(0x80080005u);
constexpr HRESULT CO_E_OBJNOTREG = HRESULT(0x800401FBu);
constexpr HRESULT CO_E_CLASSSTRING = HRESULT(0x800401F3u);
constexpr HRESULT CO_E_SERVER_STOPPING = HRESULT(0x80004018u);
constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
constexpr HRESULT REGDB_E_KEYMISSING = HRESULT(0x80040152u);
constexpr HRESULT REGDB_E_READREGDB = HRESULT(0x80040150u);
constexpr HRESULT RPC_E_CHANGED_MODE = HRESULT(0x80010106u);
constexpr HRESULT RPC_E_DISCONNECTED = HRESULT(0x80010108u);
constexpr HRESULT RPC_E_WRONG_THREAD = HRESULT(0x8001010Eu);
constexpr HRESULT RPC_E_TIMEOUT = HRESULT(0x8001011Fu);
constexpr HRESULT OLE_E_NOCONNECTION = HRESULT(0x80040004u);
constexpr HRESULT OLE_E_NOTRUNNING = HRESULT(0x80040005u);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = HRESULT(0x80040003u);
// These two have the top bit clear: SUCCEEDED is true for them, although the verb was not carried
// out as asked.
constexpr HRESULT OLEOBJ_S_INVALIDVERB = HRESULT(0x00040180);
constexpr HRESULT OLEOBJ_S_CANNOT_DOVERB_NOW = HRESULT(0x00040181);
constexpr HRESULT OLEOBJ_E_NOVERBS = HRESULT(0x80040180u);
constexpr HRESULT DV_E_FORMATETC = HRESULT(0x80040064u);
constexpr HRESULT DV_E_DVASPECT = HRESULT(0x8004006Bu);
constexpr HRESULT STG_E_INVALIDFUNCTION = HRESULT(0x80030001u);
constexpr HRESULT STG_E_FILENOTFOUND = HRESULT(0x80030002u);
constexpr HRESULT STG_E_PATHNOTFOUND = HRESULT(0x80030003u);
constexpr HRESULT STG_E_ACCESSDENIED = HRESULT(0x80030005u);
constexpr HRESULT STG_E_INVALIDHANDLE = HRESULT(0x80030006u);
constexpr HRESULT STG_E_INSUFFICIENTMEMORY = HRESULT(0x80030008u);
constexpr HRESULT STG_E_INVALIDPOINTER = HRESULT(0x80030009u);
constexpr HRESULT STG_E_WRITEFAULT = HRESULT(0x8003001Du);
constexpr HRESULT STG_E_READFAULT = HRESULT(0x8003001Eu);
constexpr HRESULT STG_E_FILEALREADYEXISTS = HRESULT(0x80030050u);
constexpr HRESULT STG_E_INVALIDPARAMETER = HRESULT(0x80030057u);
constexpr HRESULT STG_E_MEDIUMFULL = HRESULT(0x80030070u);
constexpr HRESULT STG_E_INVALIDNAME = HRESULT(0x800300FCu);
constexpr HRESULT STG_E_INVALIDFLAG = HRESULT(0x800300FFu);
constexpr HRESULT STG_E_REVERTED = HRESULT(0x80030102u);
constexpr HRESULT STG_E_CANTSAVE = HRESULT(0x80030103u);
constexpr HRESULT STG_E_INVALIDHEADER = HRESULT(0x800300FBu);
constexpr HRESULT STG_E_DOCFILECORRUPT = HRESULT(0x80030109u);
constexpr HRESULT STG_E_SHAREVIOLATION = HRESULT(0x80030020u);
constexpr HRESULT STG_E_TOOMANYOPENFILES = HRESULT(0x80030004u);

// UTF-16 helpers shared by the layers.
inline std::u16string toU16(const char *utf8Ascii)
{
    // Each byte becomes one UTF-16 unit without decoding, so this suits ASCII only; other text
    // belongs in utf8ToU16. The uint8_t cast keeps a byte such as 0xE9 from being sign-extended to
    // 0xFFE9. A null pointer gives an empty string.
    std::u16string out;
    for (; utf8Ascii && *utf8Ascii; ++utf8Ascii)
        out.push_back(char16_t(uint8_t(*utf8Ascii)));
    return out;
}
inline size_t u16len(LPCWSTR s)
{
    // Counts UTF-16 units, not characters, so a surrogate pair adds 2. A null pointer has length
    // 0.
    size_t n = 0;
    while (s && s[n])
        ++n;
    return n;
}

// UTF-8 <-> UTF-16; invalid sequences become U+FFFD. Overlong forms,
// encoded surrogates and bytes that do not continue a sequence are invalid:
// read leniently, an overlong backslash or newline would pass as the real one.
inline std::u16string utf8ToU16(const std::string &in)
{
    std::u16string out;
    size_t i = 0;
    while (i < in.size()) {
        const uint8_t c = uint8_t(in[i]);
        // n is the number of continuation bytes the lead byte announces, and least the smallest
        // code point that needs a sequence of that length; anything below it is overlong.
        size_t n = 0;
        uint32_t cp = 0, least = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6) {
            n = 1, cp = c & 0x1Fu, least = 0x80;
        } else if ((c >> 4) == 14) {
            n = 2, cp = c & 0x0Fu, least = 0x800;
        } else if ((c >> 3) == 30) {
            n = 3, cp = c & 0x07u, least = 0x10000;
        } else {
            // A stray continuation byte or a lead byte of 0xF8 and up; n stays 0, so just this
            // byte is consumed.
            cp = 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC starts with 2, goes to 0x82 and ends as
        // 0x20AC. The loop stops early at the end of the input or at a byte that does not continue
        // the sequence, which leaves k <= n.
        size_t k = 1;
        for (; k <= n && i + k < in.size() && (uint8_t(in[i + k]) & 0xC0u) == 0x80u; ++k)
            cp = (cp << 6) | (uint8_t(in[i + k]) & 0x3Fu);
        // For example C0 AF decodes to 0x2F, below the least value 0x80 for two bytes, so it is
        // refused; AF is then read alone and gives a second U+FFFD.
        if (k <= n || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
            // One byte is dropped and the rest read again.
            cp = 0xFFFD;
            // Skipping only the lead byte keeps a valid character that follows a broken sequence
            // from being swallowed with it.
            k = 1;
        }
        i += k;
        // Code points above the 16-bit range need a surrogate pair: U+1F600 leaves 0xF600, which
        // splits into D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

inline std::string u16ToUtf8(const std::u16string &in)
{
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        uint32_t cp = in[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] < 0xE000) {
            // Undoes the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // increment skips the low half, which is already used.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            // A surrogate without its partner has no valid UTF-8 form.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Opaque handles.
struct HWND__;
using HWND = HWND__ *;
// The structs are never defined here. Being distinct types, they stop an HDC from being passed as
// an HWND, while HPEN, HBRUSH and HFONT are one and the same type and mix without a compiler
// error.
struct HDC__;
using HDC = HDC__ *;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__ *;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
struct HENHMETAFILE__;
using HENHMETAFILE = HENHMETAFILE__ *;
struct HMETAFILE__;
using HMETAFILE = HMETAFILE__ *;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__ *;
using HMODULE = HINSTANCE;
using HANDLE = void *;
using HGLOBAL = void *;
using HMENU = void *;
#define HWND_MESSAGE (reinterpret_cast<HWND>(intptr_t(-3)))

constexpr int MM_ANISOTROPIC = 8;

/*
 * Serves a handful of Win32 process calls from Linux facilities. A memory handle is a pointer to a
 * heap block that owns a byte vector, so lock, size and free just cast it back. Module lookups go
 * through dladdr and /proc/self/exe, and a handle from GetModuleHandleExW can be passed to
 * GetModuleFileNameW. The last error is kept per thread.
 */
#include "platform/com/Kernel.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <unistd.h>
#include <vector>

namespace {
thread_local DWORD t_lastError = 0;

struct GlobalBlock {
    std::vector<unsigned char> data;
};
} // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes)
{
    (void)flags;  // blocks always start zeroed
    auto *block = new (std::nothrow) GlobalBlock;
    if (!block)
        return nullptr;
    try {
        // At least one byte, so a zero-byte request still gives GlobalLock a real pointer;
        // GlobalSize then reports 1. The vector is not resized later, which keeps locked pointers
        // valid until GlobalFree.
        block->data.resize(bytes ? bytes : 1);
    } catch (...) {
        delete block;
        return nullptr;
    }
    return block;
}

void *GlobalLock(HGLOBAL memory)
{
    return memory ? static_cast<GlobalBlock *>(memory)->data.data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    (void)memory;
    return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    delete static_cast<GlobalBlock *>(memory);
    return nullptr;
}

size_t GlobalSize(HGLOBAL memory)
{
    return memory ? static_cast<GlobalBlock *>(memory)->data.size() : 0;
}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR out, DWORD size)
{
    std::string path;
    Dl_info info{};
    // dladdr accepts any address inside a module. A name equal to the one the program was started
    // with, or one without a slash, counts as the executable.
    const bool executable = !module || !::dladdr(reinterpret_cast<void *>(module), &info) || !info.dli_fname
        || std::strcmp(info.dli_fname, program_invocation_name) == 0 || !std::strchr(info.dli_fname, '/');
    if (executable) {
        char buf[PATH_MAX];
        // readlink adds no terminator, so the path is built from the returned length.
        const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) {
            SetLastError(2);
            return 0;
        }
        path.assign(buf, size_t(n));
    } else {
        char resolved[PATH_MAX];
        path = ::realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    }
    const std::u16string wide = utf8ToU16(path);
    if (!out || size == 0)
        return 0;
    // One unit is kept for the terminator. With size 5 and "/bin/app", n is 4: out gets "/bin" and
    // a null, and the call returns 5.
    const size_t n = std::min<size_t>(wide.size(), size - 1);
    std::copy(wide.begin(), wide.begin() + long(n), out);
    out[n] = 0;
    if (n < wide.size()) {
        SetLastError(122);  // ERROR_INSUFFICIENT_BUFFER
        return size;
    }
    return DWORD(n);
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR addressOrName, HMODULE *out)
{
    if (!out)
        return FALSE;
    *out = nullptr;
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS))
        return FALSE;
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<const void *>(addressOrName), &info))
        return FALSE;
    *out = reinterpret_cast<HMODULE>(info.dli_fbase);
    return TRUE;
}

LPCWSTR GetCommandLineW()
{
    static std::u16string line;
    static std::once_flag once;
    std::call_once(once, [] {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string joined;
        size_t start = 0;
        while (start < raw.size()) {
            size_t end = raw.find('\0', start);
            if (end == std::string::npos)
                end = raw.size();
            std::string arg = raw.substr(start, end - start);
            if (!joined.empty())
                joined.push_back(' ');
            // Quotes keep an argument with spaces whole: the arguments app and my file become app
            // "my file".
            joined += arg.find(' ') != std::string::npos ? "\"" + arg + "\"" : arg;
            start = end + 1;
        }
        line = utf8ToU16(joined);
    });
    return line.c_str();
}

#pragma once

// OLE structured storage: IStorage and IStream over an in-memory tree that
// is read from and written to real compound files (libgsf's MSOle classes).
#include "platform/com/ComInterfaces.h"

#include <cstdint>
#include <string>
#include <vector>

// Largest stream the tree holds and the largest compound file it reads.
constexpr uint64_t kMaxStorageStreamBytes = 256ull << 20;
constexpr uint64_t kMaxCompoundFileBytes = 1ull << 30;

HRESULT StgCreateDocfile(LPCOLESTR path, DWORD mode, DWORD reserved, IStorage **out);
HRESULT StgOpenStorage(LPCOLESTR path, IStorage *priority, DWORD mode, void *exclude, DWORD reserved,
                       IStorage **out);
// A root storage without a file, and one read from compound-file bytes.
HRESULT stgCreateOnMemory(IStorage **out);
HRESULT stgOpenOnMemory(const uint8_t *data, size_t size, IStorage **out);
// The compound-file bytes of a storage (any storage of this layer).
HRESULT stgSaveToBytes(IStorage *storage, std::vector<uint8_t> &out);

HRESULT WriteClassStg(IStorage *storage, REFCLSID clsid);
HRESULT ReadClassStg(IStorage *storage, CLSID *out);
// "\1CompObj": the class's user type, its clipboard format and ProgID.
HRESULT WriteFmtUserTypeStg(IStorage *storage, CLIPFORMAT format, LPCOLESTR userType);
// userType (may be null) is task memory. Formats above 0xBFFF that were
// stored as numbers come back as numbers.
HRESULT ReadFmtUserTypeStg(IStorage *storage, CLIPFORMAT *format, LPOLESTR *userType);

// Reads a whole stream; false when it does not exist or exceeds limit.
bool stgReadStream(IStorage *storage, LPCOLESTR name, std::vector<uint8_t> &out,
                   uint64_t limit = kMaxStorageStreamBytes);
HRESULT stgWriteStream(IStorage *storage, LPCOLESTR name, const std::vector<uint8_t> &data);

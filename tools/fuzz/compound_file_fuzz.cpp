// Compound files (embedded OLE objects): loaded into the storage tree, every
// element opened and read, the user-type stream parsed, and saved again.
#include "platform/com/Com.h"
#include "platform/storage/StructuredStorage.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
void readAll(IStorage* storage, int depth) {
  for (const char16_t* name : {u"E", u"Equation Native", u"\001CompObj", u"\001Ole", u"\002OlePres000"}) {
    std::vector<uint8_t> bytes;
    stgReadStream(storage, name, bytes);
  }
  CLIPFORMAT format = 0;
  LPOLESTR type = nullptr;
  if (SUCCEEDED(ReadFmtUserTypeStg(storage, &format, &type))) CoTaskMemFree(type);
  if (depth > 3) return;
  for (const char16_t* name : {u"ObjectPool", u"Obj", u"_1234567890"}) {
    IStorage* child = nullptr;
    if (SUCCEEDED(storage->OpenStorage(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &child))) {
      readAll(child, depth + 1);
      child->Release();
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (4u << 20)) return 0;
  IStorage* root = nullptr;
  if (FAILED(stgOpenOnMemory(data, size, &root))) return 0;
  readAll(root, 0);
  std::vector<uint8_t> again;
  if (FAILED(stgSaveToBytes(root, again))) std::abort();
  IStorage* reread = nullptr;
  if (FAILED(stgOpenOnMemory(again.data(), again.size(), &reread))) std::abort();  // what we write we must read
  reread->Release();
  root->Release();
  return 0;
}

// An embedded equation's storage from an office document: loaded by the
// equation object ("Equation Native", "E"), saved in place and to a fresh
// storage, and its picture asked for.
#include "office/TarvequilloEquationObject.h"
#include "platform/com/Com.h"
#include "platform/com/Kernel.h"
#include "platform/gdi/Gdi.h"
#include "platform/storage/StructuredStorage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (4u << 20)) return 0;
  // Runs once per process, with both hive variables set before COM starts.
  static const bool com = [] {
    setenv("TARVEQUILLO_USER_HIVE", "/nonexistent/tq-fuzz/user.reg", 1);
    setenv("TARVEQUILLO_MACHINE_HIVE", "/nonexistent/tq-fuzz/machine.reg", 1);
    return SUCCEEDED(CoInitialize(nullptr));
  }();
  (void)com;
  IStorage* root = nullptr;
  if (FAILED(stgOpenOnMemory(data, size, &root))) return 0;
  auto* object = new TarvequilloEquationObject;
  object->AddRef();
  IStorage* target = root;
  IStorage* pool = nullptr;
  // When the root has an ObjectPool storage, the object is loaded from and saved to that instead
  // of the root.
  if (SUCCEEDED(root->OpenStorage(u"ObjectPool", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pool)))
    target = pool;
  // The result is ignored, so saving and drawing are also tried on an object whose load failed.
  object->Load(target);
  object->Save(target, TRUE);
  object->SaveCompleted(nullptr);
  IStorage* fresh = nullptr;
  if (SUCCEEDED(stgCreateOnMemory(&fresh))) {
    // FALSE tells the object that this is not the storage it was loaded from. It must let go of
    // its storages before the fresh one is released.
    object->Save(fresh, FALSE);
    object->HandsOffStorage();
    fresh->Release();
  }
  FORMATETC format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  STGMEDIUM medium{};
  if (object->GetData(&format, &medium) == S_OK) {
    // The global memory holds only a METAFILEPICT that refers to the metafile, so the metafile is
    // deleted first, while its handle can still be read.
    auto* picture = static_cast<METAFILEPICT*>(GlobalLock(medium.hMetaFilePict));
    DeleteMetaFile(picture->hMF);
    GlobalFree(medium.hMetaFilePict);
  }
  object->Release();
  if (pool) pool->Release();
  root->Release();
  return 0;
}

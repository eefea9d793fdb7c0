// Enhanced metafiles from office documents and render services: validated,
// converted to a Windows metafile, and the result must read back.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/MetafileRecords.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  HENHMETAFILE emf = SetEnhMetaFileBits(UINT(size), data);
  if (!emf) return 0;
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(emf, sizeof header, &header);
  const UINT needed = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, GetDC(nullptr));
  if (needed) {
    std::vector<BYTE> wmf(needed);
    if (GetWinMetaFileBits(emf, needed, wmf.data(), MM_ANISOTROPIC, GetDC(nullptr)) != needed) std::abort();
    // What the converter writes, its own reader must accept.
    if (!metafile::validWmf(wmf.data(), wmf.size())) std::abort();
  }
  DeleteEnhMetaFile(emf);
  return 0;
}

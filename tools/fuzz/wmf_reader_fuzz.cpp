// Windows metafiles (container pictures): validated, then played into a
// metafile context and onto a small raster.
#include "platform/gdi/Gdi.h"

#include "gfx/Canvas.h"
#include "gfx/Surface.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  HMETAFILE wmf = SetMetaFileBitsEx(UINT(size), data);
  if (!wmf) return 0;
  HDC recording = CreateMetaFileW(nullptr);
  PlayMetaFile(recording, wmf);
  if (HMETAFILE copy = CloseMetaFile(recording)) DeleteMetaFile(copy);
  auto surface = gfx::Surface::makeRaster(64, 64);
  gfx::Canvas canvas(*surface);
  HDC raster = createCanvasDC(canvas, 64, 64);
  SetMapMode(raster, MM_ANISOTROPIC);
  SetViewportExtEx(raster, 64, 64, nullptr);
  PlayMetaFile(raster, wmf);
  DeleteDC(raster);
  DeleteMetaFile(wmf);
  return 0;
}

#pragma once

// The container's own streams in an embedded object's storage, and the
// picture file a document shows for it.
#include "platform/wintypes/WinTypes.h"

#include <cstdint>
#include <vector>

// "\1Ole" of an embedded (not linked) object: version 0x02000001, no flags,
// no moniker.
std::vector<uint8_t> embeddedOleStream();

// "\2OlePres000": a Windows metafile as the content aspect's presentation,
// sized in HIMETRIC.
std::vector<uint8_t> metafilePresentationStream(const std::vector<uint8_t> &wmf, SIZEL extent);

// The metafile with a placeable header in front, as document picture parts
// carry it: the bounding box is the metafile's window, and its units per
// inch follow from the object's extent in HIMETRIC. Empty when the metafile
// sets no window extent or the extent is not positive.
std::vector<uint8_t> placeableWmf(const std::vector<uint8_t> &wmf, SIZEL extent);

#pragma once

#include <cstdint>
#include <vector>

#include "tools/servicehost/PathRecordingGraphics.h"

// An enhanced metafile of the shapes (device units at `dpi`) on a picture of
// width x height device units. The metafile library's Windows types stay in
// EmfWriter.cpp.
bool writeEmf(const std::vector<RecordedShape> &shapes, int width, int height, double dpi,
              std::vector<uint8_t> &out);

#pragma once

// Recording enhanced metafiles with libEMF. Its Windows types stay in
// LibEmfBridge.cpp; this header uses none of them.
#include <cstdint>
#include <vector>

namespace libemf {

struct Recording;

// frame: left, top, right, bottom in 0.01 mm, or null to size it to the drawing.
Recording *begin(const int32_t *frame);
bool fillRect(Recording *recording, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colorref);
// Ends the recording (and frees it); the metafile's bytes go to out.
bool finish(Recording *recording, std::vector<uint8_t> &out);

} // namespace libemf

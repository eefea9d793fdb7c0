#pragma once

#include <cstdint>
#include <vector>

#include "tools/servicehost/PathRecordingGraphics.h"

// The filled and stroked paths of an SVG that Cairo wrote (absolute M, L, C
// and Z path data, matrix transforms, rgb() paints), in the SVG's own units.
// False for SVG that does not parse.
bool shapesOfSvg(const std::vector<uint8_t> &svg, std::vector<RecordedShape> &out);

#pragma once
// Encodes a raster picture as PNG, tuned for formula pictures: mostly
// transparent rows of antialiased ink, wide at high scales. The picture is
// stamped with its resolution (a pHYs chunk), so that a program placing it
// knows its size in points.

#include <cstdint>
#include <vector>

// Pixels are premultiplied ARGB32 in native order (Cairo's and QImage's
// layout), rows `stride` bytes apart. Empty for a picture with no pixels.
std::vector<uint8_t> encodePng(const uint8_t *pixels, int width, int height, int stride, double dotsPerInch);

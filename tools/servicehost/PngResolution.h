#pragma once
// Stamps a PNG with its resolution (a pHYs chunk after IHDR), so that a
// program placing the picture knows its size in points.

#include <cstdint>
#include <vector>

// False, leaving the bytes alone, when they are not a PNG that starts with IHDR.
bool setPngResolution(std::vector<uint8_t> &png, double dotsPerInch);

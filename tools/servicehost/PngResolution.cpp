/*
 * Inserts a resolution chunk into finished PNG bytes without decoding the picture. The header is
 * checked first, then the chunk is built with its own CRC and placed directly behind IHDR.
 */
#include "tools/servicehost/PngResolution.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

uint32_t crc32(const uint8_t *data, size_t size)
{
    // Each entry holds the eight shift steps for one byte value, worked out once on the first
    // call.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putUint32(std::vector<uint8_t> &out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

} // namespace

bool setPngResolution(std::vector<uint8_t> &png, double dotsPerInch)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Signature, then IHDR's length, type, data and CRC: 33 bytes, which is where the new chunk
    // goes.
    constexpr size_t kIhdrEnd = 8 + 4 + 4 + 13 + 4;
    // Written as !(x > 0), the resolution test refuses NaN as well.
    if (png.size() < kIhdrEnd || std::memcmp(png.data(), signature, 8) != 0
        || std::memcmp(png.data() + 12, "IHDR", 4) != 0 || !(dotsPerInch > 0))
        return false;
    const auto perMetre = uint32_t(std::lround(dotsPerInch / 0.0254));
    std::vector<uint8_t> chunk;
    // The length counts the data alone: two numbers of 4 bytes and the unit byte.
    putUint32(chunk, 9);
    chunk.insert(chunk.end(), {'p', 'H', 'Y', 's'});
    putUint32(chunk, perMetre);
    putUint32(chunk, perMetre);
    chunk.push_back(1);  // the unit is the metre
    // Starts behind the 4 length bytes, since the CRC covers type and data only.
    putUint32(chunk, crc32(chunk.data() + 4, chunk.size() - 4));
    png.insert(png.begin() + kIhdrEnd, chunk.begin(), chunk.end());
    return true;
}

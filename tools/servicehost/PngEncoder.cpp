/*
 * Compresses a premultiplied raster into a PNG held in memory. Each row is converted to straight
 * RGBA, filtered and fed to one zlib stream; after the last row the signature and chunks are put
 * together around the packed data. Nothing is written to the result before the compression has
 * succeeded, so a failure gives an empty vector, just as empty input does.
 */
#include "tools/servicehost/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

void putUint32(std::vector<uint8_t> &out, uint32_t value)
{
    // PNG numbers are big-endian: 300 goes out as 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// Length, type, data and the CRC over type and data.
void putChunk(std::vector<uint8_t> &out, const char (&type)[5], const uint8_t *data, size_t size)
{
    putUint32(out, uint32_t(size));
    // Taken after the length, which the CRC must leave out.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0)
        out.insert(out.end(), data, data + size);
    putUint32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Straight RGBA from premultiplied ARGB, rounded as Cairo's own writer does.
const std::array<std::array<uint8_t, 256>, 256> &unpremultiplyTable()
{
    // Built once, on the first call. Alpha 128 with colour 64 gives (64 * 255 + 64) / 128 = 128. A
    // colour above its alpha is held at 255, and alpha 0 skips the division.
    static const auto table = [] {
        auto t = std::make_unique<std::array<std::array<uint8_t, 256>, 256>>();
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
                (*t)[a][c] = a == 0 ? 0 : uint8_t(std::min(255, (c * 255 + a / 2) / a));
        return t;
    }();
    return *table;
}

} // namespace

std::vector<uint8_t> encodePng(const uint8_t *pixels, int width, int height, int stride, double dotsPerInch)
{
    std::vector<uint8_t> out;
    if (!pixels || width <= 0 || height <= 0)
        return out;
    const auto &straight = unpremultiplyTable();
    const size_t rowBytes = size_t(width) * 4;

    // Every row filtered by its left neighbour ("Sub"): cheap, and runs of
    // transparent or solid pixels become runs of zeros, which the fastest
    // deflate level packs well.
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return out;
    // Room for the worst case, with a filter byte for each row, so the whole stream goes into one
    // buffer that never has to grow.
    std::vector<uint8_t> compressed(deflateBound(&z, uLong((rowBytes + 1) * size_t(height))));
    z.next_out = compressed.data();
    z.avail_out = uInt(compressed.size());
    std::vector<uint8_t> row(rowBytes + 1);
    std::vector<uint8_t> rgba(rowBytes);
    for (int y = 0; y < height; ++y) {
        const auto *argb = reinterpret_cast<const uint32_t *>(pixels + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[x];
            const uint8_t a = uint8_t(p >> 24);
            const auto &byAlpha = straight[a];
            uint8_t *d = rgba.data() + size_t(x) * 4;
            d[0] = byAlpha[(p >> 16) & 0xFF];
            d[1] = byAlpha[(p >> 8) & 0xFF];
            d[2] = byAlpha[p & 0xFF];
            d[3] = a;
        }
        row[0] = 1;  // Sub
        // The first pixel has no left neighbour and is stored as it is. The other differences wrap
        // modulo 256, so 10 after 250 is stored as 16.
        std::memcpy(row.data() + 1, rgba.data(), 4);
        for (size_t i = 4; i < rowBytes; ++i)
            row[1 + i] = uint8_t(rgba[i] - rgba[i - 4]);
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        const bool last = y + 1 == height;
        // Z_FINISH goes with the last row alone, and only Z_STREAM_END then proves that the stream
        // is complete.
        const int status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR || (last && status != Z_STREAM_END)) {
            deflateEnd(&z);
            return out;
        }
    }
    // The buffer has the worst-case size, so only its first packed bytes belong to the stream.
    const size_t packed = compressed.size() - z.avail_out;
    deflateEnd(&z);

    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The spare 128 bytes cover the 78 taken by the signature, IHDR, pHYs, IEND and the frame of
    // IDAT.
    out.reserve(packed + 128);
    out.insert(out.end(), signature, signature + 8);
    std::vector<uint8_t> header;
    putUint32(header, uint32_t(width));
    putUint32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filtered, not interlaced
    putChunk(out, "IHDR", header.data(), header.size());
    if (dotsPerInch > 0 && std::isfinite(dotsPerInch)) {
        // 72 dpi becomes 2835 pixels to the metre. The chunk has to stand before IDAT.
        const auto perMetre = uint32_t(std::lround(dotsPerInch / 0.0254));
        std::vector<uint8_t> phys;
        putUint32(phys, perMetre);
        putUint32(phys, perMetre);
        phys.push_back(1);  // the unit is the metre
        putChunk(out, "pHYs", phys.data(), phys.size());
    }
    putChunk(out, "IDAT", compressed.data(), packed);
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

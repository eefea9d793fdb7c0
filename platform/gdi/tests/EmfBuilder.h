/*
 * Builds enhanced metafiles byte by byte in little-endian order, so a test can state exactly which
 * records a picture holds. The constructor lays down a header with zeroed totals, the record calls
 * append to one buffer and raise one counter, and finish() adds the EOF record and fills in the
 * totals. Records come out in the order of the calls.
 */
#pragma once

// Hand-made enhanced metafiles for the tests: a header, records, EOF.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class EmfBuilder
{
public:
    // Reference device of 96 px per inch; frame in 0.01 mm.
    EmfBuilder(int32_t frameRight, int32_t frameBottom)
    {
        // 25 fields after type and size make the 108-byte header. 1920 px over 508 mm, which is 20
        // inches, gives the 96 px per inch.
        rec(1, {0, 0, 0, 0, 0, 0, frameRight, frameBottom, 0x464D4520, 0x10000, 0, 0, 0, 0, 0, 0, 1920, 1080, 508, 286,
                0, 0, 0, 508000, 286000});
    }
    void rec(uint32_t type, const std::vector<int32_t> &fields)
    {
        const size_t at = bytes.size();
        put(type);
        put(uint32_t(8 + 4 * fields.size()));
        for (int32_t f : fields)
            put(uint32_t(f));
        ++records;
        (void)at;
    }
    void recBytes(uint32_t type, const std::vector<uint8_t> &payload)
    {
        put(type);
        put(uint32_t(8 + payload.size()));
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        ++records;
    }
    void floats(uint32_t type, const std::vector<float> &values, std::vector<int32_t> tail = {})
    {
        std::vector<int32_t> fields;
        for (float v : values) {
            int32_t bits;
            std::memcpy(&bits, &v, 4);
            fields.push_back(bits);
        }
        fields.insert(fields.end(), tail.begin(), tail.end());
        rec(type, fields);
    }
    // ExtTextOutW at (x, y) with the reference point at the top-left.
    void text(int32_t x, int32_t y, const std::u16string &s)
    {
        // 17 fields plus type and size take 76 bytes, so 76 is the string's offset from the start
        // of the record.
        std::vector<int32_t> f{0, 0, 0, 0, 1, 0, 0, x, y, int32_t(s.size()), 76, 0, 0, 0, 0, 0, 0};
        std::vector<uint8_t> payload;
        for (int32_t v : f)
            for (int i = 0; i < 4; ++i)
                payload.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        for (char16_t c : s)
            payload.push_back(uint8_t(c)), payload.push_back(uint8_t(c >> 8));
        // Record sizes must be multiples of four; an odd number of characters leaves two bytes to
        // fill.
        while (payload.size() % 4)
            payload.push_back(0);
        recBytes(84, payload);
    }
    void font(uint32_t index, int32_t height, const std::u16string &face)
    {
        std::vector<uint8_t> payload(4 + 92, 0);
        auto at = [&](size_t o, int32_t v) {
            for (int i = 0; i < 4; ++i)
                payload[o + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
        };
        at(0, int32_t(index));
        at(4, height);
        at(20, 400);
        // Stopping at 31 characters keeps a NUL at the end of the zero-filled 32-character name.
        for (size_t i = 0; i < face.size() && i < 31; ++i)
            payload[32 + 2 * i] = uint8_t(face[i]), payload[33 + 2 * i] = uint8_t(face[i] >> 8);
        recBytes(82, payload);
    }
    std::vector<uint8_t> finish()
    {
        // The EOF record goes into the builder's own bytes, so call finish() once: a second call
        // would append another.
        rec(14, {0, 16, 20});
        std::vector<uint8_t> out = bytes;
        auto at = [&](size_t o, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out[o + size_t(i)] = uint8_t(v >> (8 * i));
        };
        // Offset 48 is the 8-byte record head plus ten 4-byte fields.
        at(48, uint32_t(out.size()));
        at(52, records);
        at(56, 4);  // nHandles
        return out;
    }

private:
    void put(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    std::vector<uint8_t> bytes;
    uint32_t records = 0;
};

/*
 * Builds view-state byte streams by hand and checks that readViewState reads ordinary numbers but
 * refuses NaN, infinite and oversized ones. The builders nest: f32 appends one float, strut and
 * column make tagged boxes from floats, and stream wraps a single root box in the bytes that must
 * come before and after it. The rows of the table then feed these streams to the reader.
 */
#include "tex/core/view/ViewState.h"
#include "tools/servicehost/ViewStateReader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void f32(Bytes &out, float v)
{
    // Shifting the bits puts the low byte first on any host: 1.0f is 0x3F800000 and becomes 00 00
    // 80 3F.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(bits >> (8 * i)));
}

Bytes strut(float width, float shift = 0)
{
    Bytes b{tex::kViewStateStrut};
    for (float v : {width, 0.7f, 0.2f, shift})
        f32(b, v);
    return b;
}

Bytes column(float leftmost, const Bytes &children)
{
    Bytes b{tex::kViewStateColumn};
    for (float v : {1.0f, 0.7f, 0.2f, 0.0f, leftmost})
        f32(b, v);
    // The children are already encoded boxes; with none, the end tag follows leftmost directly.
    b.insert(b.end(), children.begin(), children.end());
    b.push_back(tex::kViewStateEnd);
    return b;
}

// Text size, colour, margins, the root box and an empty outline table.
Bytes stream(float textSize, const Bytes &root)
{
    Bytes b;
    f32(b, textSize);
    b.push_back(0);
    for (int i = 0; i < 16; ++i)
        b.push_back(0);
    b.insert(b.end(), root.begin(), root.end());
    b.push_back(0);
    return b;
}

TEST(ViewStateReader, RefusesNumbersThatAreNotFiniteOrHuge)
{
    const struct
    {
        const char *what;
        Bytes bytes;
        bool reads;
    } cases[] = {
        {"an ordinary box", stream(10, strut(1.5f)), true},
        {"an empty column keeps the largest float", stream(10, column(FLT_MAX, {})), true},
        {"a text size that is not a number", stream(NAN, strut(1)), false},
        {"an infinite width", stream(10, strut(INFINITY)), false},
        {"a shift of 1e30", stream(10, strut(1, 1e30f)), false},
        {"a column with children and the largest float", stream(10, column(FLT_MAX, strut(1))), false},
    };
    for (const auto &c : cases) {
        ReadViewState state;
        std::string error;
        EXPECT_EQ(readViewState(c.bytes.data(), c.bytes.size(), state, error), c.reads) << c.what << ": " << error;
        if (!c.reads) {
            // Comparing the text keeps a stream refused for another reason from passing.
            EXPECT_EQ(error, "number out of range") << c.what;
        }
    }
}

} // namespace

// The compiled-in metrics of the four Times New Roman faces.

#include "tex/fonts/metrics/TimesFaceData.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

using fontManager::metrics::TimesFaceData;

namespace {

// This order is the face index used throughout: regular, bold, italic, bold italic. The names and
// xHeights arrays and the four columns of each published row follow it, so a reordering has to
// touch them all.
const std::array<const TimesFaceData*, 4> kFaces = {
    &fontManager::metrics::kTimesNewRoman, &fontManager::metrics::kTimesNewRomanBold,
    &fontManager::metrics::kTimesNewRomanItalic, &fontManager::metrics::kTimesNewRomanItalicBold};

// Metrics are a flat array of five floats per character: code, width, height, depth, italic. The
// result points just past the code, so index 0 is the width and index 3 the italic. It points into
// the face's own table, and is null when the code has no row. Character codes this small are exact
// in a float, so == is reliable.
const float* find(const TimesFaceData& f, int code) {
    for (std::size_t r = 0; r < f.metrics.size(); r += 5)
        if (f.metrics[r] == static_cast<float>(code)) return &f.metrics[r + 1];
    return nullptr;
}

}  // namespace

TEST(TimesMetricTables, NamesScalarsAndCoverage) {
    const char* names[] = {"TimesNewRoman", "TimesNewRomanBold", "TimesNewRomanItalic", "TimesNewRomanItalicBold"};
    const float xHeights[] = {0.447f, 0.456f, 0.43f, 0.438f};
    std::set<float> firstCodes;
    for (int i = 0; i < 4; ++i) {
        const TimesFaceData& f = *kFaces[i];
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(f.name, names[i]);
        EXPECT_FLOAT_EQ(f.xHeight, xHeights[i]);
        EXPECT_FLOAT_EQ(f.space, 0.25f);
        EXPECT_FLOAT_EQ(f.quad, 1.0f);
        // Fatal on purpose: the loops below read up to r + 4 and use the same offset in face 0, so
        // a table of another length must stop the test first.
        ASSERT_EQ(f.metrics.size(), 478u * 5);
        // Strictly rising codes also rule out duplicates, so the first row that find meets is the
        // only one.
        for (std::size_t r = 5; r < f.metrics.size(); r += 5) EXPECT_LT(f.metrics[r - 5], f.metrics[r]);
        // Same characters in every face; whole thousandths within the published bounds.
        for (std::size_t r = 0; r < f.metrics.size(); r += 5) {
            EXPECT_EQ(f.metrics[r], kFaces[0]->metrics[r]);
            for (int k = 1; k < 5; ++k) {
                const float v = f.metrics[r + k];
                // The value must be the very float nearest to a three-decimal number. 0.333f times
                // 1000 rounds to 333, and 333 / 1000 narrowed to float gives 0.333f again; a value
                // such as 0.3334f would come back changed.
                EXPECT_EQ(v, static_cast<float>(std::round(v * 1000.0) / 1000.0)) << f.metrics[r];
                EXPECT_GE(v, 0.0f);
            }
            EXPECT_GE(f.metrics[r + 1], 0.166f);
            EXPECT_LE(f.metrics[r + 1], 1.052f);
            EXPECT_LE(f.metrics[r + 2], 1.032f);
            EXPECT_LE(f.metrics[r + 3], 0.306f);
            EXPECT_LE(f.metrics[r + 4], 0.195f);
        }
        // The space has no row because its width is the separate space field. The ASCII semicolon
        // is absent too, though its lookalike U+037E is expected below.
        for (int absent : {0x2D, 0x3B, 0xAF, 0xB5, 0xB7, 0x20}) EXPECT_EQ(find(f, absent), nullptr) << absent;
        for (int present : {0x21, 0x7E, 0xA0, 0x0192, 0x03A3, 0x03D1, 0x03F5, 0x2212, 0x037E, 0xFB02}) EXPECT_NE(find(f, present), nullptr);
    }
}

TEST(TimesMetricTables, PublishedRows) {
    // width height depth italic: regular | bold | italic | bold italic
    const struct {
        int code;
        float v[4][4];
    } rows[] = {
        {0x0021, {{0.333f, 0.686f, 0.014f, 0}, {0.333f, 0.669f, 0.013f, 0}, {0.333f, 0.672f, 0.015f, 0}, {0.389f, 0.678f, 0.013f, 0}}},
        {0x0041, {{0.722f, 0.686f, 0, 0}, {0.722f, 0.669f, 0, 0}, {0.61f, 0.672f, 0, 0}, {0.666f, 0.678f, 0, 0}}},
        {0x0061, {{0.443f, 0.469f, 0.01f, 0}, {0.5f, 0.475f, 0.005f, 0}, {0.5f, 0.438f, 0.011f, 0}, {0.5f, 0.445f, 0.013f, 0}}},
        {0x0066, {{0.333f, 0.686f, 0, 0.101f}, {0.333f, 0.669f, 0, 0.074f}, {0.277f, 0.692f, 0.215f, 0.194f}, {0.333f, 0.678f, 0.215f, 0.174f}}},
        {0x0067, {{0.5f, 0.469f, 0.214f, 0}, {0.5f, 0.475f, 0.215f, 0}, {0.5f, 0.438f, 0.215f, 0.02f}, {0.5f, 0.445f, 0.215f, 0.015f}}},
        {0x2212, {{0.563f, 0.352f, 0, 0}, {0.569f, 0.363f, 0, 0}, {0.674f, 0.347f, 0, 0}, {0.605f, 0.353f, 0, 0}}},
        {0x037E, {{0.277f, 0.461f, 0.166f, 0}, {0.333f, 0.469f, 0.175f, 0}, {0.333f, 0.441f, 0.125f, 0}, {0.333f, 0.452f, 0.16f, 0}}},
        {0x03C0, {{0.504f, 0.447f, 0.013f, 0}, {0.547f, 0.456f, 0.013f, 0}, {0.5f, 0.43f, 0.011f, 0.032f}, {0.545f, 0.438f, 0.013f, 0.026f}}},
        {0x222B, {{0.273f, 0.91f, 0.107f, 0}, {0.273f, 0.91f, 0.107f, 0}, {0.273f, 0.91f, 0.107f, 0}, {0.273f, 0.91f, 0.107f, 0}}},
        {0xFB01, {{0.556f, 0.692f, 0, 0}, {0.556f, 0.677f, 0, 0}, {0.5f, 0.702f, 0.214f, 0}, {0.556f, 0.666f, 0.214f, 0}}},
    };
    // The first index of v is the face and the second the metric, in the order find exposes them.
    // For 0x0066 in the italic face, m[3] is compared with v[2][3], 0.194.
    for (const auto& row : rows) {
        for (int i = 0; i < 4; ++i) {
            const float* m = find(*kFaces[i], row.code);
            ASSERT_NE(m, nullptr) << row.code;
            for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(m[k], row.v[i][k]) << "U+" << std::hex << row.code << " face " << i;
        }
    }
}

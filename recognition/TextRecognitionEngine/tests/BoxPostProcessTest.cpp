/*
 * Tests the way from a score map and its bitmap to boxes in the source image. The first cases run
 * the whole extraction; the others check single stages with numbers that can be worked out by
 * hand: growing a box, ordering its corners, and scaling back with clamping and a size filter.
 * Each case builds its own input, so they can run in any order.
 */
#include "recognition/TextRecognitionEngine/src/BoxPostProcess.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

using Ovex::BoxPostProcess;

TEST(BoxPostProcess, EmptyBitmapGivesNoBoxes) {
    const cv::Mat pred(64, 64, CV_32F, cv::Scalar(0));
    const cv::Mat bitmap(64, 64, CV_8UC1, cv::Scalar(0));
    EXPECT_TRUE(BoxPostProcess().extractBoxes(pred, bitmap, 0.6f, 1.5f, "slow").empty());
}

TEST(BoxPostProcess, RegionBecomesAGrownBoxAndScoreThresholdHolds) {
    cv::Mat pred(100, 200, CV_32F, cv::Scalar(0));
    cv::rectangle(pred, cv::Rect(50, 40, 100, 20), cv::Scalar(0.8), cv::FILLED);
    cv::Mat bitmap;
    // The threshold keeps the float type of its input, so the conversion below is needed to get an
    // 8-bit bitmap.
    cv::threshold(pred, bitmap, 0.3, 255, cv::THRESH_BINARY);
    bitmap.convertTo(bitmap, CV_8UC1);
    // The same region must come out within the same tolerance for each of these mode strings.
    for (const std::string mode : {"slow", "fast", "Slow", ""}) {
        const auto boxes = BoxPostProcess().extractBoxes(pred, bitmap, 0.6f, 1.5f, mode);
        ASSERT_EQ(boxes.size(), 1u) << mode;
        const auto& b = boxes[0];
        // About 100 × 20 grown by 12.5 on every side.
        EXPECT_NEAR(b[1][0] - b[0][0], 124, 3) << mode;
        EXPECT_NEAR(b[3][1] - b[0][1], 44, 3) << mode;
        EXPECT_LT(b[0][0], b[1][0]);
        EXPECT_LT(b[0][1], b[3][1]);
    }
    EXPECT_EQ(BoxPostProcess().extractBoxes(pred, bitmap, 0.8f, 1.5f, "slow").size(), 1u); // equal passes
    EXPECT_TRUE(BoxPostProcess().extractBoxes(pred, bitmap, 0.81f, 1.5f, "slow").empty());
}

TEST(BoxPostProcess, UnclipDistanceIsAreaOverPerimeter) {
    const Ovex::FloatBox box = {{0, 0}, {100, 0}, {100, 20}, {0, 20}};
    // Area 2000 × 1.5 / perimeter 240 = 12.5, added on both sides: 100 becomes 125 and 20 becomes
    // 45. The sides are compared by length because a rotated rectangle may report width and height
    // either way round.
    const cv::RotatedRect r = BoxPostProcess::unclipBox(box, 1.5f);
    const float longer = std::max(r.size.width, r.size.height);
    const float shorter = std::min(r.size.width, r.size.height);
    EXPECT_NEAR(longer, 125.0f, 1.0f);
    EXPECT_NEAR(shorter, 45.0f, 1.0f);
}

TEST(BoxPostProcess, MiniBoxOrdersCornersAndReportsTheLongerSide) {
    float side = 0;
    const auto box = BoxPostProcess::miniBox(cv::RotatedRect(cv::Point2f(50, 20), cv::Size2f(10, 2.9f), 0), side);
    EXPECT_FLOAT_EQ(side, 10.0f);
    EXPECT_LT(box[0][0], box[1][0]); // top-left, top-right
    EXPECT_LT(box[0][1], box[3][1]); // top-left above bottom-left
    EXPECT_GT(box[2][1], box[1][1]);
}

TEST(BoxPostProcess, RestoreScalesClampsAndDropsSmallBoxes) {
    const cv::Mat source(300, 400, CV_8UC3);
    const std::vector<Ovex::IntBox> boxes = {
        {{101, 51}, {150, 51}, {150, 80}, {101, 80}},
        {{0, 0}, {3, 0}, {3, 3}, {0, 3}},        // 6 × 6 after scaling: kept
        {{10, 10}, {12, 10}, {12, 60}, {10, 60}}, // 4 wide after scaling: dropped
        {{150, 100}, {200, 100}, {200, 140}, {150, 140}}, // past the edge: clamped
    };
    // Coordinates are divided by the ratios: 101 / 0.5 = 202 and 51 / 0.5 = 102. In the last box
    // 200 / 0.5 = 400 is clamped to 399, the last column of the 400 wide source, while 140 / 0.5 =
    // 280 still fits its 300 rows.
    const auto out = BoxPostProcess().restoreBoxes(boxes, 0.5f, 0.5f, source);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0][0], (std::vector<int>{202, 102}));
    EXPECT_EQ(out[1][2], (std::vector<int>{6, 6}));
    EXPECT_EQ(out[2][1], (std::vector<int>{399, 200}));
    EXPECT_EQ(out[2][2], (std::vector<int>{399, 280}));
}

TEST(BoxPostProcess, OrderCornersGivesTopLeftTopRightBottomRightBottomLeft) {
    const Ovex::IntBox shuffled = {{10, 20}, {0, 0}, {10, 0}, {0, 20}};
    EXPECT_EQ(BoxPostProcess::orderCorners(shuffled),
              (Ovex::IntBox{{0, 0}, {10, 0}, {10, 20}, {0, 20}}));
}

} // namespace

namespace {

TEST(BoxPostProcess, RestoreKeepsFiveAndDropsFourPixelSides) {
    const cv::Mat source(300, 400, CV_8UC3);
    const std::vector<Ovex::IntBox> boxes = {
        {{10, 10}, {15, 10}, {15, 15}, {10, 15}},  // 5 × 5
        {{10, 10}, {14, 10}, {14, 110}, {10, 110}}, // 4 × 100
    };
    // At ratio 1 the sizes stay as given, which pins the limit between 4 and 5. The 4 × 100 box
    // shows that one short side is enough to drop a box, however long the other is.
    const auto out = Ovex::BoxPostProcess().restoreBoxes(boxes, 1.0f, 1.0f, source);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][2], (std::vector<int>{15, 15}));
}

} // namespace

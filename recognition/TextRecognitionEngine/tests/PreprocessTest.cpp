/*
 * Tests the steps that turn an 8-bit image into network input: resizing for the different
 * networks, mapping bytes through mean and scale, and laying the channels out as separate planes.
 * Most expectations are small numbers worked out by hand. The last case instead takes Normalize
 * followed by Permute as the reference for NormalizeTable, which does both in one pass and also
 * fills the row ends.
 */
#include "recognition/TextRecognitionEngine/src/Preprocess.h"

#include <gtest/gtest.h>

namespace {

TEST(ResizeImgType0, SnapsToMultiplesOf32) {
    struct Case {
        int w, h;
        std::string mode;
        int outW, outH;
    };
    // With the limit 960, 1920 × 1080 is halved to 960 × 540, and 540 / 32 = 16.9 rounds to 17.
    // For 500 × 300 the sides give 15.6 and 9.4, so 16 × 32 = 512 and 9 × 32 = 288. With "min" the
    // factor is 960 / 300 = 3.2.
    const Case cases[] = {
        {1920, 1080, "max", 960, 544}, // 540 rounds to 17 × 32
        {500, 300, "max", 512, 288},   // within the limit: only snapped
        {10, 10, "max", 32, 32},       // never below 32
        {48, 16, "max", 64, 32},       // 1.5 and 0.5 round away from zero
        {500, 300, "min", 1600, 960},  // "min" enlarges the shorter side to 960
        {500, 300, "", 512, 288},      // anything but "min" behaves as "max"
    };
    PaddleOCR::ResizeImgType0 op;
    for (const Case& c : cases) {
        cv::Mat out;
        float rh = 0, rw = 0;
        op.Run(cv::Mat(c.h, c.w, CV_8UC3, cv::Scalar::all(1)), out, c.mode, 960, rh, rw);
        EXPECT_EQ(out.cols, c.outW) << c.w << "x" << c.h << " " << c.mode;
        EXPECT_EQ(out.rows, c.outH) << c.w << "x" << c.h << " " << c.mode;
        // The ratios come from the snapped size, so the axes can differ: 544 / 1080 in height
        // against 960 / 1920 in width.
        EXPECT_FLOAT_EQ(rh, float(c.outH) / float(c.h));
        EXPECT_FLOAT_EQ(rw, float(c.outW) / float(c.w));
    }
}

TEST(ClsAndCrnnResize, WidthsFollowTheAspectRatio) {
    PaddleOCR::ClsResizeImg cls;
    cv::Mat out;
    // At height 48 this image would be 240 wide and is held to 192; the next one needs only 96 and
    // keeps that width.
    cls.Run(cv::Mat(20, 100, CV_8UC3), out, {3, 48, 192});
    EXPECT_EQ(out.size(), cv::Size(192, 48));
    cls.Run(cv::Mat(20, 40, CV_8UC3), out, {3, 48, 192});
    EXPECT_EQ(out.size(), cv::Size(96, 48));

    PaddleOCR::CrnnResizeImg crnn;
    cv::Mat src(50, 100, CV_8UC3, cv::Scalar::all(200));
    crnn.Run(src, out, 320.0f / 48.0f, {3, 48, 320});
    EXPECT_EQ(out.size(), cv::Size(96, 48)); // its own width: the batch pads
    EXPECT_EQ(out.at<cv::Vec3b>(10, 95), cv::Vec3b(200, 200, 200));
    // The ratio sets the limit, not the 320 in the shape: 48 × 10 allows the full 480, and 48 × 5
    // below cuts it to 240.
    crnn.Run(cv::Mat(48, 480, CV_8UC3), out, 10.0f, {3, 48, 320});
    EXPECT_EQ(out.size(), cv::Size(480, 48));
    crnn.Run(cv::Mat(48, 480, CV_8UC3), out, 5.0f, {3, 48, 320});
    EXPECT_EQ(out.size(), cv::Size(240, 48)); // never wider than the ratio allows
}

TEST(Normalize, MapsBytesThroughMeanAndScale) {
    cv::Mat img(1, 3, CV_8UC3);
    img.at<cv::Vec3b>(0, 0) = {0, 255, 128};
    // Each byte becomes (value / 255 − 0.5) × 2, so 0 gives −1 and 255 gives 1. Only the first
    // pixel was set, and only it is checked.
    PaddleOCR::Normalize().Run(&img, {0.5f, 0.5f, 0.5f}, {2.0f, 2.0f, 2.0f}, true);
    ASSERT_EQ(img.type(), CV_32FC3);
    const cv::Vec3f v = img.at<cv::Vec3f>(0, 0);
    EXPECT_NEAR(v[0], -1.0f, 1e-6);
    EXPECT_NEAR(v[1], 1.0f, 1e-6);
    EXPECT_NEAR(v[2], 128.0f / 255.0f * 2.0f - 1.0f, 1e-6);
}

TEST(Permute, PlanarLayoutForOneImageAndForABatch) {
    cv::Mat a(48, 192, CV_32FC3, cv::Scalar(1, 2, 3));
    cv::Mat b(48, 192, CV_32FC3, cv::Scalar(4, 5, 6));
    std::vector<float> buf(size_t(2 * 3 * 48 * 192), 0.0f);
    PaddleOCR::PermuteBatch().Run({a, b}, buf.data());
    // A plane holds 48 × 192 = 9216 values, and the planes of a come before those of b. Checking
    // the first and last value of each plane catches a shifted border.
    const size_t offsets[] = {0, 9216, 18432, 27648, 36864, 46080};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(buf[offsets[k]], float(k + 1));
        EXPECT_EQ(buf[offsets[k] + 9215], float(k + 1));
    }
    std::vector<float> one(size_t(3 * 48 * 192), 0.0f);
    PaddleOCR::Permute().Run(&b, one.data());
    EXPECT_EQ(one[0], 4.0f);
    EXPECT_EQ(one[9216], 5.0f);
    EXPECT_EQ(one[18432], 6.0f);
}

TEST(NormalizeTable, GivesWhatNormalizeAndPermuteGiveAndFillsTheRowEnds) {
    // The detector's means and scales differ per channel: a mixed-up channel shows.
    const std::vector<float> mean = {0.485f, 0.456f, 0.406f};
    const std::vector<float> scale = {1.0f / 0.229f, 1.0f / 0.224f, 1.0f / 0.225f};
    cv::Mat image(7, 300, CV_8UC3);
    // The upper bound is exclusive, so this draws bytes from 0 to 255; the next line makes sure
    // both extremes occur.
    cv::randu(image, cv::Scalar::all(0), cv::Scalar::all(256));
    image.at<cv::Vec3b>(0, 0) = {0, 128, 255};

    cv::Mat normalized = image.clone();
    PaddleOCR::Normalize().Run(&normalized, mean, scale, true);
    std::vector<float> expected(size_t(3 * 7 * 300));
    PaddleOCR::Permute().Run(&normalized, expected.data());

    const PaddleOCR::NormalizeTable table(mean, scale, true);
    // Four values more than the image is wide, so each row has an end to fill.
    const int stride = 304;
    // Prefilled with 42, which is neither the fill value nor within reach of the normalised bytes,
    // so a place left unwritten fails the test.
    std::vector<float> planes(size_t(3 * 7 * stride), 42.0f);
    table.toPlanes(image, planes.data(), stride, -1.0f);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 7; ++y) {
            // Rows in the table's output are 304 apart, those of the reference 300, hence the two
            // different offsets for the same row.
            const float* got = planes.data() + (c * 7 + y) * stride;
            const float* want = expected.data() + (c * 7 + y) * 300;
            for (int x = 0; x < 300; ++x)
                ASSERT_NEAR(got[x], want[x], 1e-6f) << c << " " << y << " " << x;
            for (int x = 300; x < stride; ++x)
                ASSERT_EQ(got[x], -1.0f) << c << " " << y << " " << x;
        }
}

} // namespace

#include "TqTestPaths.h"
#include "recognition/LatexMathSymbolRecognitionEngine/src/LatexMathSymbolRecognition.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

std::string model(const std::string& name) { return std::string(SYMBOL_TEST_MODELS) + "/" + name; }

cv::Mat board(int w = 200, int h = 200) { return cv::Mat(h, w, CV_8UC3, cv::Scalar(255, 255, 255)); }

int best(const std::vector<float>& scores) {
    return int(std::max_element(scores.begin(), scores.end()) - scores.begin());
}

class Symbol : public ::testing::Test {
protected:
    void SetUp() override {
        handle = createMathSymbolRecognitionModel(model("decoder2.data"));
        ASSERT_TRUE(initMathSymbolRecognitionModel(handle));
    }
    std::vector<float> recognize(cv::Mat image, Ovex::CancelCallback cancel = {}) {
        status = -1;
        return symbolRecognize(handle, image, cancel, &status);
    }
    MathSymbolRecognitionHandle handle;
    int status = -1;
};

TEST_F(Symbol, ScoresFollowTheShapeOfTheDrawing) {
    cv::Mat wide = board();
    cv::rectangle(wide, cv::Rect(20, 90, 160, 20), cv::Scalar(0, 0, 0), cv::FILLED);
    std::vector<float> scores = recognize(wide);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(scores.size(), 5u);
    EXPECT_EQ(best(scores), 3); // padded below: the ink is in the top half

    cv::Mat tall = board();
    cv::rectangle(tall, cv::Rect(90, 20, 20, 160), cv::Scalar(0, 0, 0), cv::FILLED);
    scores = recognize(tall);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(best(scores), 1); // padded on the right: the ink is in the left half
}

TEST_F(Symbol, PaddingIsRedNotPaper) {
    // A wide bar is padded below; the padding reaches the network as blue 0,
    // green 0, red 1, which the test network counts as two thirds ink. White
    // paper there would score near 0.
    cv::Mat wide = board();
    cv::rectangle(wide, cv::Rect(20, 90, 160, 20), cv::Scalar(0, 0, 0), cv::FILLED);
    const std::vector<float> scores = recognize(wide);
    ASSERT_EQ(scores.size(), 5u);
    EXPECT_NEAR(scores[3], 1.0f, 1e-5f);  // the top half is all ink
    EXPECT_GT(scores[4], 0.6f);           // the bottom half is mostly padding
}

TEST_F(Symbol, NoInkGivesNoCandidatesWithoutFailure) {
    const std::vector<float> scores = recognize(board());
    EXPECT_TRUE(scores.empty());
    EXPECT_EQ(status, 0);
    // Light grey (128) is not ink either.
    EXPECT_TRUE(recognize(cv::Mat(50, 50, CV_8UC3, cv::Scalar::all(128))).empty());
    EXPECT_EQ(status, 0);
}

TEST_F(Symbol, SingleRowOfInkIsEnough) {
    cv::Mat line = board();
    cv::line(line, cv::Point(10, 100), cv::Point(150, 100), cv::Scalar(0, 0, 0), 1);
    EXPECT_EQ(recognize(line).size(), 5u);
    EXPECT_EQ(status, 0);
}

TEST_F(Symbol, CancelGivesStatusOne) {
    cv::Mat img = board();
    cv::circle(img, cv::Point(100, 100), 40, cv::Scalar(0, 0, 0), 3);
    EXPECT_TRUE(recognize(img, [] { return true; }).empty());
    EXPECT_EQ(status, 1);
    // The tenth check is the one right after the network ran: still cancelled.
    int calls = 0;
    EXPECT_TRUE(recognize(img, [&calls] { return ++calls > 9; }).empty());
    EXPECT_EQ(status, 1);
    EXPECT_EQ(calls, 10);
}

TEST_F(Symbol, StagingBufferIsAllocatedOnceAndReused) {
    cv::Mat img = board();
    cv::circle(img, cv::Point(100, 100), 40, cv::Scalar(0, 0, 0), 3);
    recognize(img);
    EXPECT_EQ(handle->model.stagingSize(), 3u * 32u * 32u);
    recognize(img);
    EXPECT_EQ(handle->model.stagingSize(), 3u * 32u * 32u);
}

TEST(SymbolPreparation, CropEndsBeforeLastInkPixelAndPadsRed) {
    cv::Mat img(100, 100, CV_8UC3, cv::Scalar(255, 255, 255));
    // Ink 40 across and 20 down, the last column in grey 127 (still ink).
    cv::rectangle(img, cv::Rect(10, 30, 39, 20), cv::Scalar(0, 0, 0), cv::FILLED);
    cv::line(img, cv::Point(49, 30), cv::Point(49, 49), cv::Scalar::all(127));
    int status = 0;
    ASSERT_TRUE(Ovex::LatexMathSymbolRecognitionImpl::cropToInk(img, {}, &status));
    EXPECT_EQ(img.cols, 39);
    EXPECT_EQ(img.rows, 19);
    Ovex::LatexMathSymbolRecognitionImpl::padded(img, 32, {}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(img.cols, 64);
    EXPECT_EQ(img.rows, 32);
    EXPECT_EQ(img.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(img.at<cv::Vec3b>(31, 63), cv::Vec3b(255, 0, 0)); // first channel (red) 255
    EXPECT_EQ(img.at<cv::Vec3b>(19, 0), cv::Vec3b(255, 0, 0));
    cv::Mat tall(64, 32, CV_8UC3, cv::Scalar::all(0));
    Ovex::LatexMathSymbolRecognitionImpl::padded(tall, 32, {}, &status);
    EXPECT_EQ(tall.size(), cv::Size(32, 64)); // already multiples: unchanged
}

TEST(SymbolEngineFailures, MissingModelImageOrOutput) {
    int status = 0;
    cv::Mat img(40, 40, CV_8UC3, cv::Scalar::all(0));
    EXPECT_TRUE(symbolRecognize(nullptr, img, {}, &status).empty());
    EXPECT_EQ(status, 2);

    MathSymbolRecognitionHandle missing = createMathSymbolRecognitionModel("/nonexistent/decoder2.data");
    EXPECT_FALSE(initMathSymbolRecognitionModel(missing));
    status = 0;
    img = cv::Mat(40, 40, CV_8UC3, cv::Scalar::all(0));
    EXPECT_TRUE(symbolRecognize(missing, img, {}, &status).empty());
    EXPECT_EQ(status, 2);

    const std::filesystem::path bad = std::filesystem::path(TQ_BINARY_DIR) / "symbol_bad.data";
    std::ofstream(bad) << "not a network";
    MathSymbolRecognitionHandle corrupt = createMathSymbolRecognitionModel(bad.string());
    EXPECT_FALSE(initMathSymbolRecognitionModel(corrupt));

    MathSymbolRecognitionHandle other = createMathSymbolRecognitionModel(model("other-output.data"));
    ASSERT_TRUE(initMathSymbolRecognitionModel(other));
    status = 0;
    img = cv::Mat(40, 40, CV_8UC3, cv::Scalar::all(0));
    EXPECT_TRUE(symbolRecognize(other, img, {}, &status).empty());
    EXPECT_EQ(status, 2);

    MathSymbolRecognitionHandle good = createMathSymbolRecognitionModel(model("decoder2.data"));
    ASSERT_TRUE(initMathSymbolRecognitionModel(good));
    cv::Mat empty;
    status = 0;
    EXPECT_TRUE(symbolRecognize(good, empty, {}, &status).empty());
    EXPECT_EQ(status, 2);
}

} // namespace

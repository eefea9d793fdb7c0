/*
 * Tests runInferenceStep on a small network whose expected outputs are sums over input channels. A
 * finished step leaves the status at 0, a cancelled one sets 1 and a failed one 2, and both of the
 * latter return false. The number passed after the status is the rank the output must have.
 */
#include "recognition/TextRecognitionEngine/src/InferenceStep.h"

#include <gtest/gtest.h>

namespace {

const std::string kSums = std::string(TEXT_TEST_MODELS) + "/sums.data";

TEST(InferenceStep, BatchRunsAsOne) {
    Ovex::Model model(kSums, 1);
    std::vector<float> buf(size_t(2 * 3 * 64), 0.0f);
    for (size_t i = 0; i < 64; ++i) {
        buf[i] = 1.0f;              // image 0, channel 0
        // An image takes 3 × 64 = 192 values, so this is the second image's start plus two
        // channels. Its 64 values of 2 give the 128 expected below.
        buf[192 + 128 + i] = 2.0f;  // image 1, channel 2
    }
    int status = 0;
    Ovex::InferenceOutput out;
    ASSERT_TRUE(Ovex::runInferenceStep(model, {2, 3, 8, 8}, buf.data(), {}, &status, 2, out));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.shape, (std::vector<int>{2, 2}));
    EXPECT_FLOAT_EQ(out.values()[0], 64.0f);
    EXPECT_FLOAT_EQ(out.values()[1], 0.0f);
    EXPECT_FLOAT_EQ(out.values()[2], 0.0f);
    EXPECT_FLOAT_EQ(out.values()[3], 128.0f);
    EXPECT_LE(out.inferenceStart, out.inferenceEnd);
}

TEST(InferenceStep, FailedRunIsReportedAsEngineFailure) {
    Ovex::Model model(kSums, 1);
    std::vector<float> buf(size_t(3 * 16 * 16), 0.0f);
    int status = 0;
    Ovex::InferenceOutput out;
    // The network takes 8 × 8 only: the runtime refuses, and the step says so.
    EXPECT_FALSE(Ovex::runInferenceStep(model, {1, 3, 16, 16}, buf.data(), {}, &status, 2, out));
    EXPECT_EQ(status, 2);
    // An output of another rank than the model's contract is a failure too.
    status = 0;
    std::vector<float> ok(size_t(3 * 64), 0.0f);
    // The input size fits this time; only the rank asked for, 3 instead of 2, makes the step fail.
    EXPECT_FALSE(Ovex::runInferenceStep(model, {1, 3, 8, 8}, ok.data(), {}, &status, 3, out));
    EXPECT_EQ(status, 2);
}

TEST(InferenceStep, MissingModelAndCancellation) {
    std::vector<float> buf(size_t(3 * 64), 0.0f);
    Ovex::InferenceOutput out;
    Ovex::Model missing("/nonexistent/model.data", 1);
    int status = 0;
    // A model file that does not exist shows up here, as a failed step, and not when the model is
    // constructed.
    EXPECT_FALSE(Ovex::runInferenceStep(missing, {1, 3, 8, 8}, buf.data(), {}, &status, 2, out));
    EXPECT_EQ(status, 2);

    Ovex::Model model(kSums, 1);
    status = 0;
    EXPECT_FALSE(Ovex::runInferenceStep(model, {1, 3, 8, 8}, buf.data(), [] { return true; }, &status, 2, out));
    EXPECT_EQ(status, 1);
    // Stopped after the network ran: still cancelled, no output handed out.
    int calls = 0;
    status = 0;
    // The callback lets four calls pass and cancels from the fifth on. Where that lands depends on
    // how often the step asks, so a change in the number of checks calls for another count here.
    EXPECT_FALSE(
        Ovex::runInferenceStep(model, {1, 3, 8, 8}, buf.data(), [&calls] { return ++calls > 4; }, &status, 2, out));
    EXPECT_EQ(status, 1);
}

TEST(InferenceStep, SameSessionIsReused) {
    Ovex::Model model(kSums, 1);
    Ort::Session* first = model.getSession();
    // Checked first, because two null pointers would also compare equal below.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(model.getSession(), first);
}

} // namespace

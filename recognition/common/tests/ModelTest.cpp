/*
 * Tests Model with a small network of two inputs and with files that give no session. As the
 * expected values show, the network's first output is x doubled, and its output ids_float is ids
 * as floats. The cases cover repeated opening, the choice of inputs and outputs, failures,
 * cancellation on either side of the run, output held without a copy, and overlapping runs.
 */
#include "TqTestPaths.h"
#include "recognition/common/Model.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

const std::string kTwoInputs = std::string(MODEL_TEST_MODELS) + "/two_inputs.data";

// Fills a matrix of n rows in reading order. The number of values must be a multiple of n, as all
// of them are copied: 8 values in 2 rows make 2 × 4.
cv::Mat rows(std::initializer_list<float> values, int n) {
    cv::Mat m(n, int(values.size()) / n, CV_32F);
    std::copy(values.begin(), values.end(), m.ptr<float>());
    return m;
}

TEST(Model, MissingOrCorruptFileGivesNoSessionAndTriesAgain) {
    Ovex::Model missing("/nonexistent/model.data");
    EXPECT_FALSE(missing.init());
    // The second call checks that a failed opening is not taken for an open session later.
    EXPECT_FALSE(missing.init());
    cv::Mat out;
    EXPECT_EQ(missing.run({}, "", out, {}), Ovex::Model::RunResult::Failed);

    const auto path = std::filesystem::path(TQ_BINARY_DIR) / "model_test_corrupt.data";
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the model opens it.
    std::ofstream(path) << "\x08\x07garbage";
    Ovex::Model corrupt(path.string());
    EXPECT_FALSE(corrupt.init());
}

TEST(Model, CancelBeforeRunNeedsNoNetwork) {
    Ovex::Model never("/nonexistent/model.data");
    cv::Mat out;
    // The file does not exist, so Cancelled instead of Failed shows that the cancel check comes
    // before the opening of the session.
    EXPECT_EQ(never.run({}, "", out, [] { return true; }), Ovex::Model::RunResult::Cancelled);
}

TEST(Model, UnopenedModelIsDestroyedQuietly) {
    auto m = std::make_unique<Ovex::Model>("/nonexistent/model.data", 1);
    EXPECT_EQ(m->threadCount(), 1);
    // Nothing has opened a session by now, so this destroys a model that holds none.
    m.reset();
}

TEST(Model, RunsNamedInputsAndOutputs) {
    Ovex::Model model(kTwoInputs, 1);
    ASSERT_TRUE(model.init());
    // Equal pointers show that the session is kept and not opened again.
    EXPECT_EQ(model.getSession(), model.getSession());
    const cv::Mat x = rows({1, 2, 3, 4, 5, 6, 7, 8}, 2);
    const int idShape[] = {1, 3};
    cv::Mat ids(2, idShape, CV_32S);
    // 300000 does not fit in 16 bits and -2 needs its sign kept, so a wrong widening would show.
    // Both are exact as floats.
    ids.at<int>(0, 0) = 7, ids.at<int>(0, 1) = 300000, ids.at<int>(0, 2) = -2;
    cv::Mat out;
    // Unnamed output: the first one; the 32-bit ids widen to the model's 64 bits.
    ASSERT_EQ(model.run({{"x", x}, {"ids", ids}}, "", out, {}), Ovex::Model::RunResult::Done);
    EXPECT_EQ(Ovex::shapeOf(out), (std::vector<int>{2, 4}));
    // Index 7 is the last element of the 2 × 4 output: 8 doubled.
    EXPECT_FLOAT_EQ(out.ptr<float>()[7], 16.0f);
    ASSERT_EQ(model.run({{"x", x}, {"ids", ids}}, "ids_float", out, {}), Ovex::Model::RunResult::Done);
    EXPECT_EQ(Ovex::shapeOf(out), (std::vector<int>{1, 3}));
    EXPECT_FLOAT_EQ(out.ptr<float>()[1], 300000.0f);
    EXPECT_FLOAT_EQ(out.ptr<float>()[2], -2.0f);
}

TEST(Model, RuntimeErrorsAreFailuresNotExceptions) {
    // There is no init here; the first run opens the session itself.
    Ovex::Model model(kTwoInputs, 1);
    const cv::Mat x = rows({1, 2, 3, 4}, 1);
    const int idShape[] = {1, 1};
    const cv::Mat ids(2, idShape, CV_32S, cv::Scalar(1));
    cv::Mat out;
    const struct {
        const char* what;
        std::vector<Ovex::NamedInput> inputs;
        std::string output;
    } cases[] = {
        {"an input missing", {{"x", x}}, ""},
        {"an unknown input", {{"x", x}, {"ids", ids}, {"y", x}}, ""},
        {"an unknown output", {{"x", x}, {"ids", ids}}, "scores"},
        {"integers for a float input", {{"x", cv::Mat(1, 4, CV_32S, cv::Scalar(1))}, {"ids", ids}}, ""},
        {"a shape the model refuses", {{"x", rows({1, 2, 3}, 1)}, {"ids", ids}}, ""},
    };
    // One model serves all cases, so each also runs on a session that has been through the
    // failures before it.
    for (const auto& c : cases)
        EXPECT_EQ(model.run(c.inputs, c.output, out, {}), Ovex::Model::RunResult::Failed) << c.what;
    // The session is still good afterwards.
    EXPECT_EQ(model.run({{"x", x}, {"ids", ids}}, "", out, {}), Ovex::Model::RunResult::Done);
}

TEST(Model, CancelAfterTheRunIsReported) {
    Ovex::Model model(kTwoInputs, 1);
    const int idShape[] = {1, 1};
    const cv::Mat ids(2, idShape, CV_32S, cv::Scalar(1));
    int calls = 0;
    cv::Mat out;
    // The first check returns false because calls is 1, so the network runs; the second sees 2 and
    // cancels, and the finished result is reported as Cancelled.
    EXPECT_EQ(model.run({{"x", rows({1, 2, 3, 4}, 1)}, {"ids", ids}}, "", out, [&calls] { return ++calls > 1; }),
              Ovex::Model::RunResult::Cancelled);
    EXPECT_EQ(calls, 2);
}

TEST(Model, OutputReadInPlaceStaysItsOwnWhileHeld) {
    // Held by pointer so that the model can be destroyed while its outputs are still in use.
    auto model = std::make_unique<Ovex::Model>(kTwoInputs, 1);
    const int idShape[] = {1, 1};
    const cv::Mat ids(2, idShape, CV_32S, cv::Scalar(1));
    Ovex::Model::Output first, second;
    ASSERT_EQ(model->run({{"x", rows({1, 1, 1, 1}, 1)}, {"ids", ids}}, "", first, {}), Ovex::Model::RunResult::Done);
    ASSERT_EQ(model->run({{"x", rows({5, 5, 5, 5}, 1)}, {"ids", ids}}, "", second, {}), Ovex::Model::RunResult::Done);
    // The later run did not reuse the held buffer, and the buffer outlives the model.
    model.reset();
    EXPECT_EQ(Ovex::shapeOf(first.mat), (std::vector<int>{1, 4}));
    // The inputs 1 and 5 are doubled to 2 and 10; a shared buffer would show the same value twice.
    EXPECT_FLOAT_EQ(first.mat.ptr<float>()[3], 2.0f);
    EXPECT_FLOAT_EQ(second.mat.ptr<float>()[3], 10.0f);
}

TEST(Model, RunsOverlapOnSeveralThreads) {
    Ovex::Model model(kTwoInputs, 1);
    // Opened before the threads start, since runs may overlap only once the session is open.
    ASSERT_TRUE(model.init());
    // The threads only count mismatches; the one expectation follows after the joins.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&model, &wrong, t] {
            const int idShape[] = {1, 1};
            const cv::Mat ids(2, idShape, CV_32S, cv::Scalar(t));
            for (int i = 0; i < 50; ++i) {
                // Differs for every thread and round, so a result mixed up between runs is
                // noticed: thread 2 in round 7 sends 207 and expects 414. These small whole
                // numbers are exact as floats, so comparing with != is sound.
                const float v = float(t * 100 + i);
                cv::Mat out;
                if (model.run({{"x", rows({v, v, v, v}, 1)}, {"ids", ids}}, "", out, {}) != Ovex::Model::RunResult::Done ||
                    out.ptr<float>()[3] != 2.0f * v)
                    ++wrong;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace

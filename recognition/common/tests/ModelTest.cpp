#include "recognition/common/Model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(Model, MissingOrCorruptFileGivesNoSessionAndTriesAgain) {
    Ovex::Model missing("/nonexistent/model.data");
    EXPECT_FALSE(missing.init());
    EXPECT_FALSE(missing.init());
    cv::Mat out;
    EXPECT_EQ(missing.run({}, "", out, {}), Ovex::Model::RunResult::Failed);

    const auto path = std::filesystem::path(TQ_BINARY_DIR) / "model_test_corrupt.data";
    std::ofstream(path) << "\x08\x07garbage";
    Ovex::Model corrupt(path.string());
    EXPECT_FALSE(corrupt.init());
}

TEST(Model, CancelBeforeRunNeedsNoNetwork) {
    Ovex::Model never("/nonexistent/model.data");
    cv::Mat out;
    EXPECT_EQ(never.run({}, "", out, [] { return true; }), Ovex::Model::RunResult::Cancelled);
}

TEST(Model, UnopenedModelIsDestroyedQuietly) {
    auto m = std::make_unique<Ovex::Model>("/nonexistent/model.data", 1);
    EXPECT_EQ(m->threadCount(), 1);
    m.reset();
}

} // namespace

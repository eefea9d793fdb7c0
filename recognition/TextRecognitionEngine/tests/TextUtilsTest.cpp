#include "TqTestPaths.h"
#include "recognition/TextRecognitionEngine/src/TextUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

std::string labelFile(const std::string& name, const std::string& content) {
    const auto dir = std::filesystem::path(TQ_BINARY_DIR) / "text_utils_tests";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << content;
    return (dir / name).string();
}

TEST(ReadLabelFile, OneEntryPerLineEmptyLinesIncluded) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\nb\n", {"a", "", "b"}}, // a final line feed adds no entry
        {"a\r\nb\r\n", {"a", "b"}},
        {"", {}},
    };
    int i = 0;
    for (const auto& [content, expected] : cases) {
        std::vector<std::string> labels;
        ASSERT_TRUE(readLabelFile(labelFile("labels" + std::to_string(i++) + ".txt", content), labels));
        EXPECT_EQ(labels, expected);
    }
}

TEST(ReadLabelFile, MissingFileIsReportedNotFatal) {
    std::vector<std::string> labels{"kept"};
    EXPECT_FALSE(readLabelFile("/nonexistent/keys.txt", labels));
}

TEST(Argsort, AscendingIndices) {
    EXPECT_EQ(argsort({0.5f, 0.2f, 0.9f}), (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(argsort({}).empty());
}

TEST(Argmax, LowestIndexOfTheLargestValueAsMaxElement) {
    EXPECT_EQ(argmax(nullptr, 0), 0);
    // Sizes around the vector lanes and the recogniser's 6625 classes; the
    // largest value once, twice (the lower index wins) and in the tail.
    std::mt19937 random(29);
    std::uniform_real_distribution<float> small(0.0f, 0.001f);
    for (int n : {1, 2, 15, 31, 32, 33, 47, 100, 6625}) {
        std::vector<std::vector<int>> peaks = {{0}, {n - 1}, {n / 2}, {n / 3, n - 1}, {n - 1, n / 3}};
        for (const std::vector<int>& at : peaks) {
            std::vector<float> v(static_cast<size_t>(n));
            for (float& x : v)
                x = small(random);
            for (int k : at)
                v[size_t(k)] = 0.9f;
            EXPECT_EQ(argmax(v.data(), n), int(std::max_element(v.begin(), v.end()) - v.begin())) << n;
        }
    }
    const std::vector<float> equal(40, 0.25f);
    EXPECT_EQ(argmax(equal.data(), 40), 0);
}

TextOcrResult at(int x, int y) {
    TextOcrResult r;
    r.box = {{{x, y}, {x + 10, y}, {x + 10, y + 5}, {x, y + 5}}};
    return r;
}

std::vector<std::pair<int, int>> firstCorners(const std::vector<TextOcrResult>& rs) {
    std::vector<std::pair<int, int>> out;
    for (const auto& r : rs)
        out.emplace_back(r.box[0][0], r.box[0][1]);
    return out;
}

TEST(SortTextBoxes, RowsTopToBottomLeftToRightWithinARow) {
    std::vector<TextOcrResult> rs = {at(100, 50), at(10, 55), at(5, 200)};
    sortTextBoxes(rs);
    EXPECT_EQ(firstCorners(rs), (std::vector<std::pair<int, int>>{{10, 55}, {100, 50}, {5, 200}}));
    // Tops exactly 10 pixels apart are separate rows.
    rs = {at(100, 50), at(10, 60)};
    sortTextBoxes(rs);
    EXPECT_EQ(firstCorners(rs), (std::vector<std::pair<int, int>>{{100, 50}, {10, 60}}));
}

TEST(CropRotatedBox, SizesFromTheEdgesAndTallCropsTurned) {
    const cv::Mat img(200, 300, CV_8UC3, cv::Scalar(10, 20, 30));
    struct Case {
        int w, h, outW, outH;
    };
    for (const Case& c : {Case{100, 20, 100, 20}, Case{20, 29, 20, 29}, Case{20, 30, 30, 20}}) {
        const TextBox box = {{{50, 40}, {50 + c.w, 40}, {50 + c.w, 40 + c.h}, {50, 40 + c.h}}};
        const cv::Mat crop = cropRotatedBox(img, box);
        EXPECT_EQ(crop.cols, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(crop.rows, c.outH) << c.w << "x" << c.h;
        EXPECT_EQ(crop.type(), img.type());
    }
}

TEST(CropRotatedBox, TiltedBoxIsStraightened) {
    cv::Mat img(100, 100, CV_8UC3, cv::Scalar::all(255));
    // A dark band along the diagonal box.
    const TextBox box = {{{20, 30}, {70, 20}, {74, 40}, {24, 50}}};
    const cv::Mat crop = cropRotatedBox(img, box);
    EXPECT_EQ(crop.cols, int(std::sqrt(50.0 * 50.0 + 10.0 * 10.0)));
    EXPECT_EQ(crop.rows, int(std::sqrt(4.0 * 4.0 + 20.0 * 20.0)));
    // A degenerate box still gives a picture instead of failing.
    EXPECT_FALSE(cropRotatedBox(img, TextBox{{{5, 5}, {5, 5}, {5, 5}, {5, 5}}}).empty());
}

} // namespace

#include "recognition/TextRecognitionEngine/src/TextRecognition.h"

namespace {

// One row of scores whose best class per step is given (value 0.5 + step/100).
std::vector<float> rowWithBest(const std::vector<int>& best, int classes) {
    std::vector<float> row(best.size() * size_t(classes), 0.0f);
    for (size_t t = 0; t < best.size(); ++t)
        row[t * size_t(classes) + size_t(best[t])] = 0.5f + float(t) / 100.0f;
    return row;
}

TEST(CtcDecode, BlanksSeparateRepeatsAndRepeatsCountOnce) {
    const std::vector<std::string> labels = {"#", "a", "b", "c", "d", "e", "f", "g", " "};
    const std::vector<float> row = rowWithBest({5, 5, 0, 5, 7, 7}, 9);
    std::string text;
    float score = 0;
    ASSERT_TRUE(Ovex::TextRecognition::decodeRow(row.data(), 6, 9, labels, text, score));
    EXPECT_EQ(text, "eeg");
    EXPECT_FLOAT_EQ(score, (0.50f + 0.53f + 0.54f) / 3.0f);
    const std::vector<float> space = rowWithBest({8, 1}, 9);
    ASSERT_TRUE(Ovex::TextRecognition::decodeRow(space.data(), 2, 9, labels, text, score));
    EXPECT_EQ(text, " a");
}

TEST(CtcDecode, ABlankRunWhereTheSpaceScoredAHundredthReadsAsASpace) {
    const std::vector<std::string> labels = {"#", "a", "b", ".", "(", "中", "，", " "};
    // Steps: (best class, the space's score on that step).
    const struct {
        std::vector<std::pair<int, float>> steps;
        const char* text;
    } cases[] = {
        {{{1, 0}, {0, 0.02f}, {0, 0}, {2, 0}}, "a b"},
        {{{1, 0}, {0, 0.009f}, {2, 0}}, "ab"},
        {{{0, 0.5f}, {1, 0}, {0, 0.5f}}, "a"},             // never first nor last
        {{{1, 0}, {7, 0}, {0, 0.3f}, {2, 0}}, "a b"},      // no second space
        {{{1, 0}, {0, 0.3f}, {7, 0}, {2, 0}}, "a b"},
        // Closing punctuation, an opening bracket and CJK take none.
        {{{1, 0}, {0, 0.3f}, {3, 0}, {0, 0.3f}, {4, 0}, {0, 0.3f}, {2, 0}}, "a. (b"},
        {{{5, 0}, {0, 0.3f}, {5, 0}, {0, 0.3f}, {6, 0}, {0, 0.3f}, {1, 0}, {0, 0.3f}, {5, 0}}, "中中，a 中"},
        {{{1, 0}, {0, 0.02f}, {1, 0}}, "a a"},             // a repeat after the gap
        {{{1, 0}, {0, 0.05f}, {1, 0}, {1, 0}, {2, 0}}, "a ab"}, // the gap ends at the next character
    };
    for (const auto& c : cases) {
        const int classes = int(labels.size());
        std::vector<float> row(c.steps.size() * size_t(classes), 0.0f);
        for (size_t t = 0; t < c.steps.size(); ++t) {
            row[t * size_t(classes) + size_t(c.steps[t].first)] = 0.9f;
            if (c.steps[t].first != classes - 1)
                row[t * size_t(classes) + size_t(classes - 1)] = c.steps[t].second;
        }
        std::string text;
        float score = 0;
        ASSERT_TRUE(
            Ovex::TextRecognition::decodeRow(row.data(), int(c.steps.size()), classes, labels, text, score));
        EXPECT_EQ(text, c.text);
        // Only the steps that wrote a character count towards the score.
        EXPECT_FLOAT_EQ(score, 0.9f);
    }
}

TEST(CtcDecode, AllBlankOrClassesBeyondTheLabelsReadNothing) {
    const std::vector<std::string> labels = {"#", "a", " "};
    std::string text = "kept";
    float score = 0;
    const std::vector<float> blank = rowWithBest({0, 0, 0}, 3);
    EXPECT_FALSE(Ovex::TextRecognition::decodeRow(blank.data(), 3, 3, labels, text, score));
    // A model with more classes than labels: the unknown class adds nothing.
    const std::vector<float> beyond = rowWithBest({1, 7, 1}, 9);
    ASSERT_TRUE(Ovex::TextRecognition::decodeRow(beyond.data(), 3, 9, labels, text, score));
    EXPECT_EQ(text, "aa");
}

TEST(TextRecognitionLabels, BlankFirstAndSpaceLast) {
    const auto dir = std::filesystem::path(TQ_BINARY_DIR) / "text_utils_tests";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "ab.txt") << "a\nb\n";
    Ovex::TextRecognition rec("/nonexistent/model.data", (dir / "ab.txt").string(), 6, 48, 320, 1);
    EXPECT_TRUE(rec.labelsLoaded());
    EXPECT_EQ(rec.labels(), (std::vector<std::string>{"#", "a", "b", " "}));
    Ovex::TextRecognition missing("/nonexistent/model.data", "/nonexistent/keys.txt", 6, 48, 320, 1);
    EXPECT_FALSE(missing.labelsLoaded());
}

TEST(TextRecognitionBatches, CropsUpToTheBaseWidthShareRunsWiderOnesRunAlone) {
    // Ratios as width / height; the base input is 320 × 48 (ratio 6.67).
    Ovex::TextRecognition rec("/nonexistent/model.data", "/nonexistent/keys.txt", 6, 48, 320, 1);
    using Runs = std::vector<std::pair<size_t, size_t>>;
    const std::vector<std::pair<std::vector<float>, Runs>> cases = {
        {{}, {}},
        {{1, 2, 3, 4, 5, 6, 6.5f}, {{0, 6}, {6, 7}}},        // seven narrow crops: six, then one
        {{2, 320.0f / 48.0f, 7, 30}, {{0, 2}, {2, 3}, {3, 4}}}, // the base ratio itself still shares
        {{12, 1, 40, 3}, {{0, 2}, {2, 3}, {3, 4}}},          // sorted first: 1, 3 | 12 | 40
    };
    for (const auto& [ratios, runs] : cases)
        EXPECT_EQ(rec.batchesOf(ratios, argsort(ratios)), runs) << ratios.size() << " crops";
}

} // namespace

#include "TqTestPaths.h"
#include "CharacterAccuracy.h"
#include "RenderText.h"

#include "recognition/TextRecognitionEngine/src/TextOcrEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string modelDir() { return std::string(TQ_SOURCE_DIR) + "/build-resources/ocr"; }

bool modelsPresent() {
    for (const char* f : {"decoder3.data", "decoder4.data", "decoder1.data", "keys.txt"})
        if (!std::filesystem::exists(modelDir() + "/" + f))
            return false;
    return true;
}

TextOcrEngineHandle makeEngine(const std::string& labels = modelDir() + "/keys.txt") {
    const std::string d = modelDir();
    return createTextOcrEngine(d + "/decoder3.data", d + "/decoder4.data", d + "/decoder1.data", labels);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

class TextEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!modelsPresent())
            return;
        engine = makeEngine().release();
        ready = engine->init();
    }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
    }
    void SetUp() override {
        if (!modelsPresent())
            GTEST_SKIP() << "text models not prepared in " << modelDir() << " (tools/setup/hooks/30-ocr-models.sh)";
        ASSERT_TRUE(ready);
    }
    static std::string run(const cv::Mat& image, int* status, Ovex::CancelCallback cancel = {}) {
        TextOcrEngineHandle handle(engine);
        std::string text = TextOcrEngine::run(handle, image, std::move(cancel), status);
        handle.release();
        return text;
    }
    static inline TextOcrEngine* engine = nullptr;
    static inline bool ready = false;
};

TEST_F(TextEngine, ReadsPrintedLinesInReadingOrder) {
    const std::vector<TextLine> lines = {
        {"The quick brown fox jumps over", "DejaVu Sans", 32, 30, 60},
        {"Recognition engines run on OpenCV 4.6", "DejaVu Sans", 20, 30, 110},
        {"文字识别引擎测试", "Noto Sans CJK SC", 30, 30, 170},
        {"Hello World 2026", "DejaVu Serif", 44, 30, 250},
        {"Small print stays readable", "DejaVu Sans", 15, 500, 110},
        {"Upside down line", "DejaVu Sans", 30, 600, 330, true},
    };
    const cv::Mat image = renderLines(900, 400, lines);
    int status = 0;
    const std::string text = run(image, &status);
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> got = splitLines(text);
    // Reading order: the top line first, the one upside down (lowest) last.
    const std::vector<std::string> expected = {lines[0].text, lines[1].text, lines[4].text,
                                               lines[2].text, lines[3].text, lines[5].text};
    ASSERT_EQ(got.size(), expected.size()) << text;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_GE(accuracy(expected[i], got[i]), 0.85) << "expected '" << expected[i] << "', got '" << got[i] << "'";
}

TEST_F(TextEngine, ReadsChineseParagraph) {
    const std::vector<TextLine> lines = {
        {"今天天气很好", "Noto Sans CJK SC", 36, 20, 60},
        {"我们一起去公园散步", "Noto Sans CJK SC", 24, 20, 120},
    };
    int status = 0;
    const std::vector<std::string> got = splitLines(run(renderLines(480, 160, lines), &status));
    EXPECT_EQ(status, 0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_GE(accuracy(lines[0].text, got[0]), 0.8) << got[0];
    EXPECT_GE(accuracy(lines[1].text, got[1]), 0.8) << got[1];
}

TEST_F(TextEngine, ShortWordsAreReadWithoutStrayCharacters) {
    // A word or two is far narrower than the recogniser's base width: padding
    // it out there with black once added a dense character after the word.
    const struct {
        const char* text;
        const char* family;
        double size;
    } cases[] = {
        {"OK", "DejaVu Sans", 14},
        {"北京", "Noto Sans CJK SC", 36},
        {"中", "AR PL SungtiL GB", 24},
    };
    for (const auto& c : cases) {
        int status = 0;
        const std::string text = run(renderTightLine(c.text, c.family, c.size), &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(text, std::string(c.text) + "\n");
    }
}

TEST_F(TextEngine, LinesCutCloseAroundTheirTextAreReadWhole) {
    // As a user captures a line: the detector sees almost no background.
    const struct {
        const char* text;
        const char* family;
        double size;
    } cases[] = {
        {"Meeting moved to Thursday at 10:30 in room B-214.", "DejaVu Serif", 21},
        {"Recognition runs on the processor, one line at a time or in groups.", "DejaVu Sans", 17},
        {"The quick brown fox jumps over the lazy dog.", "DejaVu Sans", 20},
        {"Total: $1,284.50 due on 15 March", "DejaVu Sans Mono", 18},
    };
    for (const auto& c : cases) {
        int status = 0;
        const std::vector<std::string> got = splitLines(run(renderTightLine(c.text, c.family, c.size), &status));
        EXPECT_EQ(status, 0);
        ASSERT_EQ(got.size(), 1u) << c.text;
        EXPECT_GE(accuracy(c.text, got[0]), 0.95) << "expected '" << c.text << "', got '" << got[0] << "'";
    }
}

TEST_F(TextEngine, WordsKeepTheSpacesBetweenThem) {
    // Lines whose spaces the network gave mostly to the blank: read greedily
    // they ran together ("overthelazydog1234."). Chinese gains none.
    const struct {
        const char* text;
        const char* family;
        double size;
    } cases[] = {
        {"over the lazy dog 1234.", "DejaVu Sans", 22},
        {"over the lazy dog 1234.", "DejaVu Sans", 18},
        {"fill the little office with fifty lilies", "DejaVu Sans Mono", 16},
        {"this data has been used for more time", "DejaVu Serif", 18},
        {"我们一起去公园散步", "Noto Sans CJK SC", 24},
    };
    const auto spaces = [](const std::string& s) { return std::count(s.begin(), s.end(), ' '); };
    for (const auto& c : cases) {
        int status = 0;
        const std::string text = run(renderTightLine(c.text, c.family, c.size), &status);
        EXPECT_EQ(status, 0);
        // The spaces are what is checked; a letter read otherwise is not.
        EXPECT_EQ(spaces(text), spaces(c.text)) << c.family << " " << c.size << ": " << text;
        EXPECT_GE(accuracy(std::string(c.text) + "\n", text), 0.9) << text;
    }
}

TEST_F(TextEngine, UpsideDownLineIsTurnedBeforeReading) {
    const cv::Mat image = renderLines(500, 100, {{"Turned around 180", "DejaVu Sans", 32, 420, 30, true}});
    int status = 0;
    const std::vector<TextOcrResult> results = engine->recognizeImage(image, {}, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].clsLabel, 1);
    EXPECT_GT(results[0].clsScore, 0.9f);
    EXPECT_GE(accuracy("Turned around 180", results[0].text), 0.85) << results[0].text;
    EXPECT_GT(results[0].score, 0.5f);
    // Upright text keeps label 0.
    const std::vector<TextOcrResult> upright =
        engine->recognizeImage(renderLines(500, 100, {{"Standing upright", "DejaVu Sans", 32, 20, 60}}), {}, &status);
    ASSERT_EQ(upright.size(), 1u);
    EXPECT_EQ(upright[0].clsLabel, 0);
}

TEST_F(TextEngine, ImagesOfChangingSizesAreAllRead) {
    // The networks are re-planned for every new input size; each size must
    // read as well as on a fresh engine.
    const struct {
        int w, h;
    } sizes[] = {{1200, 700}, {500, 90}, {1200, 700}, {320, 60}};
    for (const auto& s : sizes) {
        int status = 0;
        const std::string text = run(renderLines(s.w, s.h, {{"Sizes change often", "DejaVu Sans", 28, 10, 45}}), &status);
        EXPECT_EQ(status, 0);
        EXPECT_GE(accuracy("Sizes change often\n", text), 0.85) << s.w << "x" << s.h << ": " << text;
    }
}

TEST_F(TextEngine, LongLinesAreTurnedOnlyWhenUpsideDown) {
    // Long lines are classified in a few windows along the line: squeezed
    // into the classifier's 4:1 input whole, upright lines were taken for
    // turned ones.
    std::vector<TextLine> lines;
    const char* text[] = {"Each line is detected, turned upright when needed, and read by a sequence model.",
                          "The engine returns the lines in reading order, one per line feed."};
    for (int i = 0; i < 6; ++i)
        lines.push_back({text[i % 2], "DejaVu Sans", 18, 40, 40.0 + 60.0 * i});
    // Turned by 180 degrees about their start: the text runs leftwards and hangs below.
    for (int i = 0; i < 2; ++i)
        lines.push_back({text[i], "DejaVu Sans", 18, 860, 380.0 + 60.0 * i, true});
    int status = 0;
    const std::vector<TextOcrResult> results = engine->recognizeImage(renderLines(900, 500, lines), {}, &status);
    ASSERT_EQ(results.size(), lines.size());
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].clsLabel, lines[i].upsideDown ? 1 : 0) << i;
        EXPECT_GE(accuracy(lines[i].text, results[i].text), 0.9) << results[i].text;
    }
}

TEST_F(TextEngine, ManyLinesAreReadInParallelBatchesIntoTheirOwnPlaces) {
    // Fourteen lines of different lengths, sorted by width: the short ones
    // share runs, the long ones run alone, lines from all over the page.
    const char* words[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf"};
    std::vector<TextLine> lines;
    for (int i = 0; i < 14; ++i) {
        std::string text = std::to_string(i + 1);
        for (int w = 0; w <= (i * 5) % 7; ++w)
            text += std::string(" ") + words[(i + w) % 7];
        lines.push_back({text, "DejaVu Sans", 20, 30, 35.0 + 34.0 * i});
    }
    const std::string d = modelDir();
    const TextOcrEngineHandle fourThreads = createTextOcrEngine(
        d + "/decoder3.data", d + "/decoder4.data", d + "/decoder1.data", d + "/keys.txt", {.threadCount = 4});
    ASSERT_TRUE(fourThreads->init());
    int status = 0;
    const cv::Mat image = renderLines(1000, 500, lines);
    const std::vector<std::string> got = splitLines(TextOcrEngine::run(fourThreads, image, {}, &status));
    EXPECT_EQ(status, 0);
    ASSERT_EQ(got.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_GE(accuracy(lines[i].text, got[i]), 0.9) << "expected '" << lines[i].text << "', got '" << got[i] << "'";

    // Cancelled while the batches run: status 1, nothing thrown.
    std::atomic<int> calls{0};
    status = 0;
    TextOcrEngine::run(fourThreads, image, [&calls] { return ++calls > 12; }, &status);
    EXPECT_EQ(status, 1);
}

TEST_F(TextEngine, SeveralThreadsReadSmallAndLargeCapturesAsOneThreadDoes) {
    // A several-thread engine runs its angle classifier on one thread and its
    // other networks on the pool: small and large captures in turn, in one
    // engine, must find and read what a one-thread engine does.
    const std::string d = modelDir();
    const TextOcrEngineHandle fourThreads = createTextOcrEngine(
        d + "/decoder3.data", d + "/decoder4.data", d + "/decoder1.data", d + "/keys.txt", {.threadCount = 4});
    ASSERT_TRUE(fourThreads->init());
    const cv::Mat captures[] = {
        renderTightLine("Save", "DejaVu Sans", 16),
        renderLines(1200, 700, {{"A page of text", "DejaVu Sans", 28, 40, 60}, {"in two lines", "DejaVu Sans", 28, 40, 400}}),
        renderLines(500, 90, {{"One line", "DejaVu Sans", 28, 10, 55}}),
        renderLines(1200, 700, {{"Large again", "DejaVu Sans", 28, 600, 600}}),
    };
    for (const cv::Mat& capture : captures) {
        int oneStatus = 0, fourStatus = 0;
        const std::string expected = run(capture, &oneStatus);
        EXPECT_EQ(TextOcrEngine::run(fourThreads, capture, {}, &fourStatus), expected) << capture.cols << "x" << capture.rows;
        EXPECT_EQ(fourStatus, 0);
        EXPECT_FALSE(expected.empty());
    }
}

TEST_F(TextEngine, BlankImageGivesNoTextAndSuccess) {
    int status = 0;
    EXPECT_EQ(run(cv::Mat(200, 300, CV_8UC3, cv::Scalar(255, 255, 255)), &status), "");
    EXPECT_EQ(status, 0);
}

TEST_F(TextEngine, CancelBeforeDetectionGivesStatusOneAndNoText) {
    int status = 0;
    const cv::Mat image = renderLines(400, 80, {{"Cancelled", "DejaVu Sans", 30, 20, 50}});
    EXPECT_EQ(run(image, &status, [] { return true; }), "");
    EXPECT_EQ(status, 1);
}

TEST_F(TextEngine, CancelDuringRecognitionStops) {
    int calls = 0;
    int status = 0;
    const cv::Mat image = renderLines(400, 80, {{"Stopped later", "DejaVu Sans", 30, 20, 50}});
    // Detection passes its checks, then the callback turns true.
    run(image, &status, [&calls] { return ++calls > 4; });
    EXPECT_EQ(status, 1);
}

TEST(TextEngineStart, MissingLabelFileFailsInitInsteadOfExiting) {
    if (!modelsPresent())
        GTEST_SKIP() << "text models not prepared";
    TextOcrEngineHandle engine = makeEngine("/nonexistent/keys.txt");
    EXPECT_FALSE(engine->init());
}

TEST(TextEngineStart, MissingOrCorruptModelFailsInit) {
    const std::filesystem::path dir = std::filesystem::path(TQ_BINARY_DIR) / "text_engine_corrupt";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "bad.data") << "not a model";
    std::ofstream(dir / "keys.txt") << "a\nb\n";
    const std::string bad = (dir / "bad.data").string();
    TextOcrEngineHandle engine = createTextOcrEngine(bad, bad, bad, (dir / "keys.txt").string());
    EXPECT_FALSE(engine->init());
    EXPECT_FALSE(engine->init()); // tries again, still fails, does not throw
    TextOcrEngineHandle missing =
        createTextOcrEngine("/nonexistent/a", "/nonexistent/b", "/nonexistent/c", (dir / "keys.txt").string());
    EXPECT_FALSE(missing->init());
    int status = 0;
    EXPECT_EQ(TextOcrEngine::run(missing, cv::Mat(64, 64, CV_8UC3, cv::Scalar::all(255)), {}, &status), "");
    EXPECT_EQ(status, 2);
}

TEST(TextEngineStart, NoEngineOrNoImageIsAFailure) {
    int status = 0;
    EXPECT_EQ(TextOcrEngine::run(nullptr, cv::Mat(8, 8, CV_8UC3), {}, &status), "");
    EXPECT_EQ(status, 2);
}

} // namespace

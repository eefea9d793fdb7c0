/*
 * Drives the formula recogniser end to end with small test models, and checks two inner steps by
 * themselves. Most tests build an engine from an encoder, a decoder and a tokenizer path, call
 * init() and compare the text that recognize() returns; swapping the decoder file selects normal
 * stopping, endless output or a failing step. Failures show up as an empty string, so tests assert
 * init() first to tell a failed start from an empty result. The token and preprocessing tests go
 * through LatexOCRImpl, whose tokenTostr and pre_process can be called directly.
 */
#include "TqTestPaths.h"
#include "recognition/LatexOCREngine/src/LatexOCR.h"
#include "recognition/LatexOCREngine/src/LatexOCRImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace {

std::string model(const std::string& name) { return std::string(FORMULA_TEST_MODELS) + "/" + name; }

// The temporary stream is destroyed at the end of its statement, so the content is flushed and the
// file closed before the path is handed to an engine. A file of the same name is overwritten, so
// names must differ between cases that need their files at the same time.
std::string writeFile(const std::string& name, const std::string& content) {
    const std::filesystem::path dir = std::filesystem::path(TQ_BINARY_DIR) / "latex_ocr_tests";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << content;
    return (dir / name).string();
}

cv::Mat picture() { return cv::Mat(100, 300, CV_8UC3, cv::Scalar(255, 255, 255)); }

TEST(LatexOCR, GreedyDecodingStopsAtTheEndId) {
    LatexOCR ocr(model("encoder-sim.data"), model("decoder.data"), model("tokenizer.json"));
    ASSERT_TRUE(ocr.init());
    EXPECT_TRUE(ocr.init()); // a second call is a no-op
    // Ids 2, 10, 11, 12, 2: "</s>" x "Ġ+" "Ġy" "</s>".
    EXPECT_EQ(ocr.recognize(picture(), {}), "x + y");
    // Any size is stretched to 384 × 384 first.
    EXPECT_EQ(ocr.recognize(cv::Mat(16, 1000, CV_8UC3, cv::Scalar(0, 0, 0)), {}), "x + y");
}

// Here the decoder yields the end id as its first result, so only special tokens are left and they
// add no text. The empty string is therefore a proper result, not a failure.
TEST(LatexOCR, EndIdAtOnceGivesOnlySpecialTokens) {
    LatexOCR ocr(model("encoder-sim.data"), model("decoder-at-once.data"), model("tokenizer.json"));
    ASSERT_TRUE(ocr.init());
    EXPECT_EQ(ocr.recognize(picture(), {}), "");
}

TEST(LatexOCR, StopsAt513Ids) {
    Ovex::LatexOCRImpl impl(model("encoder-sim.data"), model("decoder-endless.data"), model("tokenizer.json"));
    ASSERT_TRUE(impl.init());
    // 2, 3, 4, ..., 514: the start id and 512 decoded ids; "</s>" and "<unk>" vanish.
    std::string expected;
    // Ids 2 and 3 are special and print nothing, so the visible text starts at id 4 and has 511
    // pieces. Ids 11 and 12 bring their own leading space, which gives "...t9x + yt13..." around
    // them.
    for (int id = 4; id <= 514; ++id)
        expected += id == 10 ? "x" : id == 11 ? " +" : id == 12 ? " y" : "t" + std::to_string(id);
    EXPECT_EQ(impl.recognize(picture(), {}), expected);
}

TEST(LatexOCR, CancellationGivesEmptyResult) {
    LatexOCR ocr(model("encoder-sim.data"), model("decoder-endless.data"), model("tokenizer.json"));
    ASSERT_TRUE(ocr.init());
    // The callback asks to stop from its very first call, so no decoding result may come through.
    EXPECT_EQ(ocr.recognize(picture(), [] { return true; }), "");
    // Turning true during decoding (after a few steps) empties the result too.
    std::atomic<int> calls{0};
    // Calls 1 to 20 return false and call 21 returns true. The counter must pass 20 to prove that
    // the callback was polled that often, and the upper bound allows a few more polls after the
    // stop.
    EXPECT_EQ(ocr.recognize(picture(), [&calls] { return ++calls > 20; }), "");
    EXPECT_GT(calls.load(), 20);
    EXPECT_LT(calls.load(), 40); // stopped between steps, not after all 512
}

// The faulty decoder still passes init(), so the failure appears only while decoding. The result
// has to be empty, not the text gathered up to that point.
TEST(LatexOCR, DecoderFailureStopsInsteadOfDecodingOn) {
    LatexOCR ocr(model("encoder-sim.data"), model("decoder-wrong-size.data"), model("tokenizer.json"));
    ASSERT_TRUE(ocr.init());
    EXPECT_EQ(ocr.recognize(picture(), {}), "");
}

TEST(LatexOCR, NoImageOrWrongTypeGivesEmpty) {
    LatexOCR ocr(model("encoder-sim.data"), model("decoder.data"), model("tokenizer.json"));
    ASSERT_TRUE(ocr.init());
    EXPECT_EQ(ocr.recognize(cv::Mat(), {}), "");
    // A one-channel image has pixels but the wrong type; it must be turned down like the empty
    // one.
    EXPECT_EQ(ocr.recognize(cv::Mat(10, 10, CV_8UC1, cv::Scalar(0)), {}), "");
}

TEST(LatexOCR, InitFailsOnMissingModelsOrBadTokenizer) {
    const std::string enc = model("encoder-sim.data"), dec = model("decoder.data");
    struct Case {
        std::string encoder, decoder, tokenizer, why;
    };
    // Each case spoils exactly one of the three inputs and keeps the other two valid, so a refusal
    // can only come from the input named in the last field.
    const std::vector<Case> cases = {
        {"/nonexistent/encoder-sim.data", dec, model("tokenizer.json"), "missing encoder"},
        {enc, "/nonexistent/decoder.data", model("tokenizer.json"), "missing decoder"},
        {writeFile("corrupt.data", "garbage"), dec, model("tokenizer.json"), "corrupt encoder"},
        {enc, dec, "/nonexistent/tokenizer.json", "missing tokenizer"},
        {enc, dec, writeFile("no-vocab.json", R"({"model": {"type": "BPE"}})"), "no model.vocab"},
        {enc, dec, writeFile("no-model.json", R"({"version": "1.0"})"), "no model"},
        {enc, dec, writeFile("bad-json.json", R"({"model": {"vocab": )"), "unparsable"},
        {enc, dec, writeFile("vocab-array.json", R"({"model": {"vocab": [1, 2]}})"), "vocab not an object"},
        {enc, dec, writeFile("id-text.json", R"({"model": {"vocab": {"a": "one"}}})"), "id not a number"},
    };
    for (const Case& c : cases) {
        LatexOCR ocr(c.encoder, c.decoder, c.tokenizer);
        EXPECT_FALSE(ocr.init()) << c.why;
        // Calling recognize() after a failed init() must be harmless and give an empty string.
        EXPECT_EQ(ocr.recognize(picture(), {}), "") << c.why;
    }
}

class TokenText : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string tokenizer = writeFile("tokens.json", R"({"model": {"vocab": {
            "<s>": 0, "<pad>": 1, "</s>": 2, "<unk>": 3, "a": 4, "\u0120+": 5, "\u0120b": 6,
            "\u0120x": 7, "\u0120.": 8, "\u0120'": 9, "\u0120m": 10, "\u0120'm": 11, "\u0120'd": 12,
            "<mask>": 13, "dup": 4, "\\partial": 14, "t": 15, "\u0120\\to": 16, "\\{": 17 }}})");
        // init() needs all three files, so real models are passed although these tests only turn
        // ids into text.
        impl = std::make_unique<Ovex::LatexOCRImpl>(model("encoder-sim.data"), model("decoder.data"), tokenizer);
        ASSERT_TRUE(impl->init());
    }
    std::unique_ptr<Ovex::LatexOCRImpl> impl;
};

TEST_F(TokenText, JoinsTokensAndTidiesSpacing) {
    // Ids 14, 6, 14, 4 show the spacing rule: " b" brings its own space, the next backslash needs
    // none, and "a" gets one inserted because it would otherwise extend the control word to
    // "\partiala". After "\{" no space is needed, since a control symbol ends by itself.
    const std::vector<std::pair<std::vector<int>, std::string>> cases = {
        {{2, 4, 5, 6, 2}, "a + b"},
        {{2, 7, 8, 2}, " x."},               // " ." -> "." keeps the leading space
        {{2, 9, 9, 2}, "''"},                 // " ' " -> "'"
        {{2, 11, 2}, "'m"},
        {{2, 12, 2}, " 'd"},                  // other endings stay
        {{0, 1, 3, 13, 2}, ""},               // special tokens vanish
        {{2, 4, 999, 4, 2}, "aa"},            // an id without text adds nothing
        {{2, 14, 15, 2}, "\\partial t"},       // a control word never swallows a letter
        {{2, 16, 15, 2}, " \\to t"},
        {{2, 14, 6, 14, 4, 2}, "\\partial b\\partial a"},
        {{2, 17, 15, 4, 2}, "\\{ta"},            // control symbols and letters join
    };
    for (const auto& [ids, text] : cases)
        EXPECT_EQ(impl->tokenTostr(ids), text);
}

// Both "a" and "dup" carry id 4 in the fixture's vocabulary; the later entry must not replace the
// text of the earlier one.
TEST_F(TokenText, FirstEntryOfAnIdStays) { EXPECT_EQ(impl->tokenTostr({4}), "a"); }

TEST(LatexOCRPreProcess, MapsBytesToMinusOneToOnePlanar) {
    Ovex::LatexOCRImpl impl(model("encoder-sim.data"), model("decoder.data"), model("tokenizer.json"));
    // The image already has the target size, so no resampling blurs the single odd pixel and its
    // exact values can be checked.
    cv::Mat img(384, 384, CV_8UC3, cv::Scalar(0, 255, 0));
    img.at<cv::Vec3b>(1, 2) = cv::Vec3b(255, 0, 128);
    const std::vector<float> data = impl.pre_process(img);
    ASSERT_EQ(data.size(), size_t(3 * 384 * 384));
    const size_t plane = 384 * 384;
    // Planar output holds all of channel 0, then channel 1, then channel 2, so the first pixel (0,
    // 255, 0) is found at offsets 0, plane and 2 * plane as -1, 1, -1.
    EXPECT_FLOAT_EQ(data[0], -1.0f);
    EXPECT_FLOAT_EQ(data[plane], 1.0f);
    EXPECT_FLOAT_EQ(data[2 * plane], -1.0f);
    // Row 1, column 2 lies at offset 386 within each plane.
    const size_t at = 1 * 384 + 2;
    EXPECT_FLOAT_EQ(data[at], 1.0f);
    EXPECT_FLOAT_EQ(data[plane + at], -1.0f);
    // Byte 128 maps to about 0.0039, not to exactly zero; the tolerance allows for float rounding.
    EXPECT_NEAR(data[2 * plane + at], 128.0f / 255.0f * 2.0f - 1.0f, 1e-6);
    // Other sizes are resampled to 384 × 384.
    EXPECT_EQ(impl.pre_process(cv::Mat(16, 1000, CV_8UC3, cv::Scalar::all(7))).size(), size_t(3 * 384 * 384));
}

} // namespace

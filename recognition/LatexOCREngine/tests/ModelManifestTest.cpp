// model.json beside the formula model files: a damaged file or a model made
// for other constants is refused at start, before any recognition.
#include "TqTestPaths.h"
#include "recognition/LatexOCREngine/src/LatexOCR.h"
#include "recognition/LatexOCREngine/src/Sha256.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Removing the directory first matters: a model.json left by an earlier run would otherwise be
// picked up by a test that expects to start without one.
fs::path scratch(const std::string& name) {
    const fs::path dir = fs::path(TQ_BINARY_DIR) / "latex_ocr_manifest" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The stream is closed when the statement ends, so the file is complete before it is hashed or
// loaded. Writing to an existing path replaces its content.
std::string write(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

TEST(Sha256, KnownDigests) {
    const fs::path dir = scratch("sha");
    // Empty, one block, and a million bytes (many blocks, buffer edges, a two-block tail).
    EXPECT_EQ(Ovex::sha256OfFile(write(dir / "empty", "")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Ovex::sha256OfFile(write(dir / "abc", "abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Ovex::sha256OfFile(write(dir / "million", std::string(1000000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(Ovex::sha256OfFile((dir / "none").string()), "");
}

// Gives each test its own copy of the test models, in a directory named after the test, so a test
// can damage a file or add a manifest without affecting the shared models or another test.
class Manifest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* name : {"encoder-sim.data", "decoder.data", "tokenizer.json"})
            fs::copy_file(fs::path(FORMULA_TEST_MODELS) / name, dir / name);
    }
    // The digests are taken from the files as they are at the time of the call, so a test that
    // damages a file has to build its manifest beforehand.
    std::string manifest(const std::string& constants) const {
        auto digest = [&](const char* name) { return Ovex::sha256OfFile((dir / name).string()); };
        return "{" + constants + R"(, "files": {"encoder-sim.data": ")" + digest("encoder-sim.data") +
               R"(", "decoder.data": ")" + digest("decoder.data") + R"(", "tokenizer.json": ")" +
               digest("tokenizer.json") + "\"}}";
    }
    // Builds a new engine on every call, because a started engine treats a second init() as a
    // no-op and would not look at a changed manifest.
    bool starts() const {
        LatexOCR ocr((dir / "encoder-sim.data").string(), (dir / "decoder.data").string(),
                     (dir / "tokenizer.json").string());
        return ocr.init();
    }
    fs::path dir;
    const std::string good = R"("input_side": 384, "hidden": 384, "vocabulary": 1200, "start_id": 2,)"
                             R"( "end_id": 2, "max_ids": 513)";
};

TEST_F(Manifest, MatchingFilesStartAndNoManifestStartsToo) {
    EXPECT_TRUE(starts());
    write(dir / "model.json", manifest(good));
    EXPECT_TRUE(starts());
}

// Writing the manifest first records the digest of the intact decoder; the change made afterwards
// then no longer matches it.
TEST_F(Manifest, AFlippedByteIsRefused) {
    write(dir / "model.json", manifest(good));
    std::fstream f(dir / "decoder.data", std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(1000);
    const char c = char(f.get());
    // Reading moved the position to 1001, and a file stream needs a seek between reading and
    // writing in any case.
    f.seekp(1000);
    // XOR with 0x10 flips one bit, so the byte is sure to differ while the file keeps its length.
    f.put(char(c ^ 0x10));
    // Closing flushes the changed byte to disk; starts() would otherwise read the old content.
    f.close();
    EXPECT_FALSE(starts());
}

TEST_F(Manifest, OtherConstantsOrABadManifestAreRefused) {
    // The first three cases carry correct digests, so only the constants can cause the refusal:
    // another input side, another vocabulary size, and a missing input_side. The fourth is cut-off
    // JSON, and the last has good constants but a wrong digest and lacks two of the files.
    const std::string cases[] = {
        manifest(R"("input_side": 448, "hidden": 384, "vocabulary": 1200, "start_id": 2, "end_id": 2, "max_ids": 513)"),
        manifest(R"("input_side": 384, "hidden": 384, "vocabulary": 1600, "start_id": 2, "end_id": 2, "max_ids": 513)"),
        manifest(R"("hidden": 384, "vocabulary": 1200, "start_id": 2, "end_id": 2, "max_ids": 513)"),
        R"({"input_side": 384, "files": )",
        "{" + good + R"(, "files": {"encoder-sim.data": "00"}})",
    };
    for (const std::string& c : cases) {
        write(dir / "model.json", c);
        EXPECT_FALSE(starts()) << c;
    }
}

} // namespace

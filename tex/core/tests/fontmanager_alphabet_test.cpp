/*
 * Tests how characters are sorted into Unicode blocks and how the alphabet serving a block is
 * loaded on demand from XML. Most tests write a small alphabet package into a temporary resource
 * root, load it through registerAlphabetOnDemand, and then look at the global font, symbol and
 * text style tables and at a recording target. Those tables are shared by the whole process, so
 * the fixture rebuilds them before each of its tests and each test uses package and font names of
 * its own. The last loading test reads the real Cyrillic and Greek alphabets and is skipped when
 * they have not been assembled.
 */
#include "TqTestPaths.h"
#include "tex/core/fontManager/AlphabetLoader.h"
#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/fontManager/FontDescriptionReader.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/fontManager/TextStyleMapping.h"
#include "tex/core/fontManager/UnicodeBlock.h"
#include "tex/fonts/StartupTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace fontManager;
namespace fs = std::filesystem;

namespace {

bool sameBlock(UnicodeBlock a, UnicodeBlock b) { return unicodeBlockEquals(a, b); }

// Stands in for the parser's side of a load: it starts empty and records each symbol and character
// mapping, so what a test finds here came from the alphabet it loaded.
class TestTarget : public AlphabetTarget {
public:
    void addSymbol(const std::string& name, int atomType) override { symbols[name] = atomType; }
    std::map<int32_t, std::string>& characterToSymbol() override { return toSymbol; }
    std::map<int32_t, std::string>& characterToText() override { return toText; }
    std::map<int32_t, std::string>& characterToFormula() override { return toFormula; }

    std::map<std::string, int> symbols;
    std::map<int32_t, std::string> toSymbol;
    std::map<int32_t, std::string> toText;
    std::map<int32_t, std::string> toFormula;
};

class TestAlphabet : public AlphabetRegistration {
public:
    TestAlphabet(std::string pkg, std::vector<UnicodeBlock> served) {
        // Package and file are relative to the resource root, and match the place where
        // writeAlphabet puts language.xml.
        blocks = std::move(served);
        package = pkg;
        file = pkg + "/language.xml";
    }
};

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Template for a metrics file, with ID standing for the font's name. It refers to itself as bold
// version and next-larger font, and leaves out some attributes, such as the height of 0x42, so
// that the defaults can be checked.
const char* const metricsFile = R"(<Font name="glyphs.ttf" id="ID" space="0.33" xHeight="0.43" quad="1" skewChar="0x7F"
      boldVersion="ID">
  <Char code="0x41" width="0.75" height="0.68" italic="0.02">
    <Kern code="0x56" val="-0.08"/>
    <Lig code="0x41" ligCode="0x5A"/>
    <NextLarger code="0x42" fontId="ID"/>
  </Char>
  <Char code="0x42" width="0.9">
    <Extension rep="66"/>
  </Char>
  <Char code="0x5A" width="1.2"/>
</Font>)";

std::string fontMetrics(const std::string& id) {
    std::string text = metricsFile;
    // Searches from the start after each replacement, so an id that itself contains "ID" would
    // never let the loop end. The lower-case id attribute does not match.
    for (std::size_t at; (at = text.find("ID")) != std::string::npos;) text.replace(at, 2, id);
    return text;
}

// Writes a complete alphabet package whose font is named `fontName`; `body`
// replaces the description's sections when given.
void writeAlphabet(const fs::path& root, const std::string& pkg, const std::string& fontName,
                   const std::string& body = {}) {
    const fs::path dir = root / pkg;
    writeFile(dir / "fonts" / "rm.xml", fontMetrics(fontName));
    writeFile(dir / "fonts" / "map.xml",
              "<SymbolMappings><SymbolMapping name=\"" + pkg + "A\" ch=\"0x41\" fontId=\"" + fontName +
                  "\"/></SymbolMappings>");
    writeFile(dir / "symbols.xml", "<S><Symbol name=\"" + pkg + "A\" type=\"ord\"/><Symbol name=\"" + pkg +
                                       "B\" type=\"rel\"/></S>");
    // The escaped bytes are the UTF-8 forms of U+0416 and U+0478, the keys the tests look up in
    // the target's maps.
    writeFile(dir / "settings.xml",
              "<F><CharacterToSymbolMappings><Map char=\"\xD0\x96\" symbol=\"" + pkg +
                  "A\" text=\"" + pkg + "A\"/></CharacterToSymbolMappings>"
                  "<CharacterToFormulaMappings><Map char=\"\xD1\xB8\" formula=\"AB\"/></CharacterToFormulaMappings></F>");
    // A given body changes only language.xml. The files it may include are written either way, so
    // a test can drop or redirect a section without making the others fail.
    const std::string sections =
        body.empty() ? "<FontDescriptions><Metrics include=\"fonts/rm.xml\"/></FontDescriptions>"
                       "<TeXSymbols include=\"symbols.xml\"/><FormulaSettings include=\"settings.xml\"/>"
                       "<TextStyleMappings><TextStyleMapping name=\"math" + pkg + "\">"
                       "<MapRange fontId=\"" + fontName + "\" start=\"0x41\" code=\"capitals\"/>"
                       "</TextStyleMapping></TextStyleMappings>"
                       "<SymbolMappings><Mapping include=\"fonts/map.xml\"/></SymbolMappings>"
                     : body;
    writeFile(dir / "language.xml", "<Alphabet>" + sections + "</Alphabet>");
}

class AlphabetTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot = tex::resourceRoot();
        // Process id and test name keep test processes running side by side out of each other's
        // folders; leftovers under the same name are removed first.
        root = fs::temp_directory_path() /
               ("tq-alphabet-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        // The root has to point at the temporary folder before anything is loaded, because
        // alphabet paths are resolved against it.
        tex::resourceRoot() = root.string();
        buildFontTables();
        registerDefaultAlphabets();
    }
    void TearDown() override {
        tex::resourceRoot() = savedRoot;
        fs::remove_all(root);
    }

    std::string savedRoot;
    fs::path root;
    TestTarget target;
    bool loading = false;
    bool err = false;
    std::string msg;
};

}  // namespace

TEST(FontManagerUnicodeBlocks, CharactersFallIntoTheirBlocks) {
    struct Case {
        uint16_t c;
        UnicodeBlock block;
    };
    // Characters outside the defined ranges go to the catch-all block: a control character (0x09),
    // a letter just past Latin-1 (0x100) and a mathematical operator (0x2200).
    for (const Case& t : {Case{'a', {0x20, 0x7F}}, Case{0x09, otherCharactersBlock}, Case{0x2200, otherCharactersBlock},
                          Case{0xE9, {0x80, 0xFF}}, Case{0x3B1, {0x370, 0x3FF}}, Case{0x416, {0x400, 0x4FF}},
                          Case{0x1F00, {0x1F00, 0x1FFF}}, Case{0x100, otherCharactersBlock}}) {
        const UnicodeBlock b = unicodeBlockOf(t.c);
        EXPECT_TRUE(sameBlock(b, t.block)) << std::hex << t.c;
    }
    EXPECT_FALSE(unicodeBlockContains(otherCharactersBlock, 'a'));
    EXPECT_TRUE(unicodeBlockContains(otherCharactersBlock, 0x2200));
    EXPECT_TRUE(unicodeBlockLess({0x370, 0x3FF}, {0x400, 0x4FF}));
    // Overlapping blocks with the same end are not less than each other in either direction, so an
    // ordered container using this comparison would take them for one key.
    EXPECT_FALSE(unicodeBlockLess({0x300, 0x3FF}, {0x370, 0x3FF}));
    EXPECT_FALSE(unicodeBlockLess({0x370, 0x3FF}, {0x300, 0x3FF}));
    // The table is not in ascending order: Cyrillic, at index 2, comes before the Greek block at
    // index 3.
    const auto& blocks = definedUnicodeBlocks();
    EXPECT_EQ(blocks[2].start, 0x400);
    EXPECT_EQ(blocks[3].end, 0x3FF);
}

TEST(FontManagerUnicodeBlocks, DefaultAlphabetsServeThreeBlocks) {
    const std::string saved = tex::resourceRoot();
    tex::resourceRoot() = "res";
    alphabetRegistrations().clear();
    registerDefaultAlphabets();
    const auto& map = alphabetRegistrations();
    // Three keys but two alphabets: the Greek one is registered under both the basic and the
    // extended Greek block, and the comparison below checks that it is the same registration.
    ASSERT_EQ(map.size(), 3u);
    const auto greek = map.at({0x370, 0x3FF});
    EXPECT_EQ(greek, map.at({0x1F00, 0x1FFF}));
    const auto cyrillic = map.at({0x400, 0x4FF});
    EXPECT_EQ(cyrillic->xmlFile(), "res/cyrillic/language_cyrillic.xml");
    EXPECT_EQ(cyrillic->packageFolder(), "res/cyrillic");
    EXPECT_EQ(greek->xmlFile(), "res/greek/language_greek.xml");
    tex::resourceRoot() = saved;
}

TEST_F(AlphabetTest, LoadsOnceAndRegistersEverything) {
    writeAlphabet(root, "ok", "ok_rm");
    auto alphabet = std::make_shared<TestAlphabet>("ok", std::vector<UnicodeBlock>{{0x400, 0x4FF}});
    registerAlphabetOnDemand(loading, target, alphabet, err, msg);
    ASSERT_FALSE(err) << msg;
    EXPECT_FALSE(loading);
    EXPECT_TRUE(isUnicodeBlockLoaded({0x400, 0x4FF}));

    const int id = fontIdByName("ok_rm");
    // Ids from 35 up are taken to be those of fonts that came from alphabets, here and in the test
    // of the shipped ones.
    ASSERT_GE(id, 35);
    const auto info = fontInfoById(id);
    ASSERT_TRUE(info);
    // The glyph file's name is resolved against the folder of the metrics file, not the package
    // folder. No such file is ever written, so loading an alphabet does not need the glyphs
    // themselves.
    EXPECT_EQ(info->path, (root / "ok" / "fonts" / "glyphs.ttf").string());
    EXPECT_EQ(info->skewChar, 0x7F);
    EXPECT_FLOAT_EQ(info->space, 0.33f);
    EXPECT_EQ(info->boldVersion, id);
    ASSERT_EQ(info->metricCount, 3u);
    // In a metrics row index 3 is the italic correction and index 1 the height.
    EXPECT_FLOAT_EQ(info->findMetrics(0x41)[3], 0.02f);
    EXPECT_EQ(info->findMetrics(0x42)[1], 0.0f) << "absent height is 0";
    EXPECT_FLOAT_EQ(info->getKern(0x41, 0x56, 1), -0.08f);
    EXPECT_EQ(info->getLigature(0x41, 0x41)->c, 0x5A);
    EXPECT_EQ(*info->getNextLarger(0x41), CharFont(0x42, id, id));
    // The only attribute given is rep, which lands at index 2; parts not given read as -1. The 66
    // is decimal where other codes are hexadecimal, so both notations are covered.
    const int32_t* ext = info->findExtension(0x42);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext[0], -1);
    EXPECT_EQ(ext[1], -1);
    EXPECT_EQ(ext[2], 66);
    EXPECT_EQ(ext[3], -1);

    EXPECT_EQ(symbolFontMap().at("okA"), CharFont(0x41, id, id));
    // Type names become numbers on the way in: "ord" is 0 and "rel" is 3.
    EXPECT_EQ(target.symbols.at("okA"), 0);
    EXPECT_EQ(target.symbols.at("okB"), 3);
    EXPECT_EQ(target.toSymbol.at(0x416), "okA");
    EXPECT_EQ(target.toText.at(0x416), "okA");
    EXPECT_EQ(target.toFormula.at(0x478), "AB");
    ASSERT_EQ(textStyleTable().count("mathok"), 1u);
    // A "capitals" range fills the entry at index 1, with its start code as the first character.
    EXPECT_EQ(*textStyleTable().at("mathok").entries[1], CharFont(0x41, id, id));

    DefaultTeXFont font(nullptr, 10);
    Char ch;
    font.getChar(ch, "okA", 4, err);
    EXPECT_FALSE(err);
    ASSERT_TRUE(ch.metrics);
    // Style 4 shrinks the metrics by 0.7, so the width is 0.75 * 0.7 = 0.525; the size of 10 given
    // to the font does not enter into it.
    EXPECT_FLOAT_EQ(ch.metrics->width, 0.75f * 0.7f);

    // If the package were read again, its font name would be added twice or refused, so an
    // unchanged count without an error shows that the second call did nothing.
    const std::size_t names = fontNameList().size();
    registerAlphabetOnDemand(loading, target, alphabet, err, msg);
    EXPECT_FALSE(err);
    EXPECT_EQ(fontNameList().size(), names) << "a loaded alphabet is not read again";
}

TEST_F(AlphabetTest, FailedLoadLeavesNoTraceAndIsNotRetried) {
    // All sections but the required symbol mappings.
    writeAlphabet(root, "bad", "bad_rm",
                  "<FontDescriptions><Metrics include=\"fonts/rm.xml\"/></FontDescriptions>"
                  "<TeXSymbols include=\"symbols.xml\"/><FormulaSettings include=\"settings.xml\"/>");
    auto alphabet = std::make_shared<TestAlphabet>("bad", std::vector<UnicodeBlock>{{0x400, 0x4FF}});
    // Sizes are taken before the load, since the tables already hold the built-in fonts and only a
    // comparison shows whether something was left behind.
    const std::size_t names = fontNameList().size();
    const std::size_t fonts = fontTable().size();
    const std::size_t symbolFonts = symbolFontMap().size();

    // The font and symbol sections are valid here, so the checks below cover the taking back of
    // good parts as well as the error itself.
    registerAlphabetOnDemand(loading, target, alphabet, err, msg);
    EXPECT_TRUE(err);
    EXPECT_FALSE(loading) << "the parser's flag is cleared after a failure too";
    EXPECT_EQ(fontNameList().size(), names);
    EXPECT_EQ(fontIdByName("bad_rm"), -1);
    EXPECT_EQ(fontTable().size(), fonts);
    EXPECT_EQ(symbolFontMap().size(), symbolFonts);
    EXPECT_TRUE(target.symbols.empty());
    EXPECT_TRUE(target.toSymbol.empty());
    EXPECT_FALSE(isUnicodeBlockLoaded({0x400, 0x4FF}));

    // Repaired on disk: still remembered as failed until the next context build.
    writeAlphabet(root, "bad", "bad_rm");
    // Cleared by hand, so that the error seen next must come from this call and not from the one
    // before.
    err = false;
    registerAlphabetOnDemand(loading, target, alphabet, err, msg);
    EXPECT_TRUE(err);
    EXPECT_EQ(fontNameList().size(), names) << "a failed alphabet is not re-read for every character";

    // Rebuilding the tables also forgets the failure, and the repaired package then loads under
    // the same registration object.
    buildFontTables();
    err = false;
    registerAlphabetOnDemand(loading, target, alphabet, err, msg);
    EXPECT_FALSE(err) << msg;
    EXPECT_GE(fontIdByName("bad_rm"), 35);
    EXPECT_TRUE(isUnicodeBlockLoaded({0x400, 0x4FF}));
}

TEST_F(AlphabetTest, MissingFileFailsWithoutMessage) {
    // No package of this name is written, so language.xml itself cannot be opened. That sets the
    // error flag but leaves the caller's message alone, unlike a missing symbol mapping file,
    // which is named.
    auto alphabet = std::make_shared<TestAlphabet>("absent", std::vector<UnicodeBlock>{{0x370, 0x3FF}});
    msg = "before";
    registerAlphabetOnDemand(loading, target, alphabet, err, msg);
    EXPECT_TRUE(err);
    EXPECT_EQ(msg, "before");
    EXPECT_FALSE(isUnicodeBlockLoaded({0x370, 0x3FF}));
}

TEST_F(AlphabetTest, UnopenableSymbolMappingNamesTheFile) {
    writeAlphabet(root, "nomap", "nomap_rm",
                  "<FontDescriptions><Metrics include=\"fonts/rm.xml\"/></FontDescriptions>"
                  "<SymbolMappings><Mapping include=\"fonts/absent.xml\"/></SymbolMappings>");
    auto alphabet = std::make_shared<TestAlphabet>("nomap", std::vector<UnicodeBlock>{{0x400, 0x4FF}});
    registerAlphabetOnDemand(loading, target, alphabet, err, msg);
    EXPECT_TRUE(err);
    // The message carries the full path, made of the package folder and the include attribute. The
    // font read from the valid metrics section must be gone again as well.
    EXPECT_EQ(msg, "Cannot open the file '" + (root / "nomap" / "fonts" / "absent.xml").string() + "'!");
    EXPECT_EQ(fontIdByName("nomap_rm"), -1);
}

TEST_F(AlphabetTest, ContextRebuildReloadsTheAlphabetWithItsFontIds) {
    writeAlphabet(root, "re", "re_rm");
    auto alphabet = std::make_shared<TestAlphabet>("re", std::vector<UnicodeBlock>{{0x370, 0x3FF}, {0x1F00, 0x1FFF}});
    registerAlphabetOnDemand(loading, target, alphabet, err, msg);
    ASSERT_FALSE(err) << msg;
    const int id = fontIdByName("re_rm");
    // Loading an alphabet marks each block it serves, not just the first one.
    EXPECT_TRUE(isUnicodeBlockLoaded({0x1F00, 0x1FFF}));

    buildFontTables();
    EXPECT_FALSE(isUnicodeBlockLoaded({0x370, 0x3FF})) << "the new context has none of the alphabet's mappings";
    EXPECT_EQ(textStyleTable().count("mathre"), 0u);
    // A new target is needed because the old one still holds the entries of the first load and
    // would hide a reload that registered nothing.
    TestTarget fresh;
    registerAlphabetOnDemand(loading, fresh, alphabet, err, msg);
    ASSERT_FALSE(err) << msg;
    // Font ids outlast the rebuild although the mappings do not, so an id taken before it still
    // names the same font afterwards.
    EXPECT_EQ(fontIdByName("re_rm"), id);
    EXPECT_EQ(textStyleTable().count("mathre"), 1u);
    EXPECT_EQ(symbolFontMap().at("reA"), CharFont(0x41, id, id));
    EXPECT_EQ(fresh.toSymbol.at(0x416), "reA");
}

TEST_F(AlphabetTest, AnotherAlphabetCannotRedefineAFont) {
    // The two packages differ in symbols, style names and blocks; only the font name clashes, so
    // the second load can fail for no other reason.
    writeAlphabet(root, "one", "shared_rm");
    writeAlphabet(root, "two", "shared_rm");
    registerAlphabetOnDemand(loading, target, std::make_shared<TestAlphabet>("one", std::vector<UnicodeBlock>{{0x400, 0x4FF}}),
                             err, msg);
    ASSERT_FALSE(err);
    registerAlphabetOnDemand(loading, target, std::make_shared<TestAlphabet>("two", std::vector<UnicodeBlock>{{0x370, 0x3FF}}),
                             err, msg);
    EXPECT_TRUE(err);
}

// The grammar of description files, read with the reader directly.
TEST_F(AlphabetTest, DescriptionGrammarErrors) {
    struct Case {
        const char* what;
        std::string charBody;  // inside <Font>
        std::string styles;    // TextStyleMappings section
        bool fails;
    };
    const std::string okStyle =
        "<TextStyleMappings><TextStyleMapping name=\"s\"><MapRange fontId=\"cmr10\" start=\"48\" code=\"unicode\"/>"
        "</TextStyleMapping></TextStyleMappings>";
    // Each failing row has a single mistake, either in the metrics file or in the text styles,
    // while the other part stays valid. The last row shows that the shared parts are accepted when
    // nothing is wrong.
    const Case cases[] = {
        {"width not a number", "<Char code=\"65\" width=\"wide\"/>", okStyle, true},
        {"misspelt child", "<Char code=\"65\"><Kren code=\"66\" val=\"1\"/></Char>", okStyle, true},
        {"kern without val", "<Char code=\"65\"><Kern code=\"66\"/></Char>", okStyle, true},
        {"char without code", "<Char width=\"1\"/>", okStyle, true},
        {"unknown next-larger font", "<Char code=\"65\"><NextLarger code=\"66\" fontId=\"nope\"/></Char>", okStyle,
         true},
        {"unknown range kind", "<Char code=\"65\"/>",
         "<TextStyleMappings><TextStyleMapping name=\"s\"><MapRange fontId=\"cmr10\" start=\"48\" code=\"letters\"/>"
         "</TextStyleMapping></TextStyleMappings>",
         true},
        {"valid", "<Char code=\"65\"/>", okStyle, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh font name for each case, since a name used twice could fail as a redefinition
        // and hide the error being tested.
        const std::string name = "grammar" + std::to_string(n++);
        writeFile(root / "g" / (name + ".xml"), "<Font name=\"g.ttf\" id=\"" + name +
                                                    "\" space=\"0\" xHeight=\"0\" quad=\"1\">" + c.charBody + "</Font>");
        writeFile(root / "g" / (name + "-lang.xml"),
                  "<A><FontDescriptions><Metrics include=\"" + name + ".xml\"/></FontDescriptions>" + c.styles + "</A>");
        bool failed = false;
        std::string text;
        FontDescriptionReader reader((root / "g").string(), (root / "g" / (name + "-lang.xml")).string(), failed);
        // The constructor reports no error even for the bad rows, because each file is well-formed
        // XML; the mistakes only show when the contents are read.
        ASSERT_FALSE(failed) << c.what;
        // This call also has to report the unknown range kind, which stands in the text style
        // section and not in the font descriptions.
        reader.readFontDescriptions(failed, text);
        EXPECT_EQ(failed, c.fails) << c.what;
        if (!c.fails) {
            const auto styles = reader.textStyleMappings(failed, text);
            ASSERT_EQ(styles.count("s"), 1u);
            // The id 18 is that of the built-in font cmr10, named by the range's fontId, and 48 is
            // its start code.
            EXPECT_EQ(*styles.at("s").entries[3], CharFont(48, 18, 18)) << "the unicode range fills the fourth entry";
            EXPECT_EQ(*styles.at("s").entries[4], CharFont(48, 18, 18)) << "and the other characters";
            EXPECT_FALSE(styles.at("s").entries[0]);
        }
    }
}

// With a base folder, an include is resolved against that folder. With an empty one, "top.xml" is
// looked for in the fonts folder under the resource root, which is why the two files are written
// to different places.
TEST_F(AlphabetTest, EmptyBaseFolderResolvesMetricsUnderTheFontsFolder) {
    writeFile(root / "fonts" / "top.xml", fontMetrics("top_rm"));
    writeFile(root / "top-lang.xml",
              "<A><FontDescriptions><Metrics include=\"top.xml\"/></FontDescriptions></A>");
    bool failed = false;
    std::string text;
    FontDescriptionReader reader("", (root / "top-lang.xml").string(), failed);
    reader.readFontDescriptions(failed, text);
    ASSERT_FALSE(failed);
    EXPECT_EQ(fontInfoById(fontIdByName("top_rm"))->path, (root / "fonts" / "glyphs.ttf").string());
    // The description holds nothing but font descriptions, so reading them succeeds and only this
    // later step fails.
    reader.readSymbolMappings(symbolFontMap(), failed, text);
    EXPECT_TRUE(failed) << "a description without symbol mappings fails";
}

TEST(FontManagerShippedAlphabets, CyrillicAndGreekLoadFromTheAssembledFolder) {
    const fs::path folder = fs::path(TQ_SOURCE_DIR) / "build-resources" / "latex";
    // The assembled folder is made by a setup step, so without it the test is skipped rather than
    // failed.
    if (!fs::exists(folder / "cyrillic" / "language_cyrillic.xml")) {
        GTEST_SKIP() << "no assembled resource folder at " << folder << " (run tools/setup/install.sh)";
    }
    const std::string saved = tex::resourceRoot();
    tex::resourceRoot() = folder.string();
    buildFontTables();
    registerDefaultAlphabets();
    TestTarget target;
    bool loading = false;
    bool err = false;
    std::string msg;

    const auto load = [&](uint16_t c) {
        loadAlphabetForCharacter(c, loading, target, err, msg);
        // An ASSERT in a lambda leaves only the lambda, so after a failed load the test itself
        // goes on.
        ASSERT_FALSE(err) << msg;
        EXPECT_FALSE(loading);
    };
    // U+2200 falls into the catch-all block, for which nothing is registered, so the call must
    // leave the target untouched.
    loadAlphabetForCharacter(0x2200, loading, target, err, msg);
    EXPECT_TRUE(target.symbols.empty()) << "no alphabet serves the other characters";
    load(0x0416);  // Ж
    EXPECT_TRUE(isUnicodeBlockLoaded({0x400, 0x4FF}));
    const int cyr = fontIdByName("cyrillic_rm");
    ASSERT_GE(cyr, 35);
    EXPECT_EQ(symbolFontMap().at("\xD0\x96"), CharFont(0x416, cyr, cyr));
    EXPECT_EQ(target.toSymbol.at(0x416), "\xD0\x96");
    EXPECT_EQ(target.toFormula.at(0x478), "\xD0\x9E\xD1\x83");
    EXPECT_TRUE(fs::exists(fontInfoById(cyr)->path)) << fontInfoById(cyr)->path;
    // The Cyrillic accents: accent symbols drawn from their own glyph file.
    const int accents = fontIdByName("cyrillic_accents");
    ASSERT_GE(accents, 35);
    EXPECT_TRUE(fs::exists(fontInfoById(accents)->path)) << fontInfoById(accents)->path;
    for (const auto& [name, code] : {std::pair<const char*, uint16_t>{"cyrbreve", 0x306}, {"cyrddot", 0x308}}) {
        EXPECT_EQ(target.symbols.at(name), 10) << name;
        EXPECT_EQ(symbolFontMap().at(name), CharFont(code, accents, accents)) << name;
    }

    DefaultTeXFont font(nullptr, 10);
    Char zhe;
    font.getChar(zhe, "\xD0\x96", 0, err);
    ASSERT_TRUE(zhe.metrics);
    EXPECT_GT(zhe.metrics->width, 0.5f);
    EXPECT_GT(zhe.metrics->height, 0.5f);
    font.setBold(true);
    font.setIt(true);
    // With both flags set the same symbol must come from the bold italic font, and its positive
    // italic correction shows that this font has metrics for it.
    font.getChar(zhe, "\xD0\x96", 0, err);
    EXPECT_EQ(zhe.fontId, fontIdByName("cyrillic_bi"));
    ASSERT_TRUE(zhe.metrics);
    EXPECT_GT(zhe.metrics->italic, 0.0f);

    const std::size_t names = fontNameList().size();
    // U+0430 is in the same block as the character loaded first, so no further font names may
    // appear.
    load(0x0430);
    EXPECT_EQ(fontNameList().size(), names) << "Cyrillic loads once";
    // Asking for an extended Greek character loads the whole alphabet, so the basic Greek block
    // counts as loaded too.
    load(0x1F00);
    EXPECT_TRUE(isUnicodeBlockLoaded({0x370, 0x3FF}));
    EXPECT_TRUE(isUnicodeBlockLoaded({0x1F00, 0x1FFF}));
    EXPECT_EQ(target.symbols.count("\xCE\xB1"), 1u) << "text-mode alpha gets its symbol";
    // The target began empty, so a count of zero means the alphabet brought no mapping for this
    // character.
    EXPECT_EQ(target.toSymbol.count(0x3B1), 0u) << "built-in Greek mappings stay";
    EXPECT_EQ(target.toSymbol.count(0x3D1), 0u);
    EXPECT_EQ(target.toSymbol.at(0x3AC), "\xCE\xAC");
    EXPECT_EQ(target.toFormula.at(0x3F4), "\\varTheta");
    EXPECT_EQ(symbolFontMap().at("\xE1\xBC\x80").fontId, fontIdByName("greek_rm"));

    // Whatever style flags a formula sets, an alphabet symbol keeps its metrics.
    std::size_t checked = 0;
    // Follows each alphabet symbol through the five style versions of its font and then to the
    // bold version of each, because bold can be combined with another style. A missing glyph in
    // one of them would leave the symbol without metrics.
    for (const auto& [name, cf] : symbolFontMap()) {
        if (cf.fontId < 35) continue;
        const auto info = fontInfoById(cf.fontId);
        ASSERT_TRUE(info) << name;
        for (int version : {info->boldVersion, info->romanVersion, info->ssVersion, info->ttVersion, info->itVersion}) {
            const auto styled = fontInfoById(version);
            ASSERT_TRUE(styled) << name;
            EXPECT_NE(styled->findMetrics(cf.c), nullptr) << name << " in " << styled->path;
            const auto bold = fontInfoById(styled->boldVersion);
            EXPECT_NE(bold->findMetrics(cf.c), nullptr) << name << " in " << bold->path;
        }
        ++checked;
    }
    // The sum is 565 symbols. It holds only because the rebuild at the start of the test dropped
    // the symbols of alphabets loaded by earlier tests.
    EXPECT_EQ(checked, 243u + 2u + 320u);  // Cyrillic letters, its two accents, Greek
    tex::resourceRoot() = saved;
    // Clears the shipped alphabets' mappings from the shared tables, so that later tests do not
    // find them.
    buildFontTables();
}

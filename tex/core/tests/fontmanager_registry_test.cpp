/*
 * Exercises the process-wide font registry: a name list that hands out ids, a table of font
 * records indexed by those ids, and a map from symbol names to characters. A name is registered
 * first, then a record is stored at its id, and the lookups read the record's flat tables. State
 * survives from one test to the next, so tests that need the built-in fonts call
 * buildFontTables(), which replaces the records but keeps the ids. The built-ins get ids 0 to 34
 * only when their names are registered before others.
 */
#include "TqTestPaths.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/graphics/Font.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/fontManager/FontSet.h"
#include "tex/core/fontManager/TextStyleMapping.h"

#include <gtest/gtest.h>

using namespace fontManager;

namespace {

// A font at a fresh id with small hand-made tables.
std::shared_ptr<FontInfo> makeTestFont(const std::string& name) {
    // Without this the id lookup below would give -1 and the record would have no slot.
    registerFontName(name);
    auto info = std::make_shared<FontInfo>(fontIdByName(name), "test.ttf");
    // Rows of five: a code, then four measures. The codes must ascend (33, 65, 97) because the
    // lookup is a binary search; kerns and ligatures likewise ascend by first and then second
    // character.
    info->setMetrics({33, 0.5f, 0.7f, 0.1f, 0, 65, 0.75f, 0.68f, 0, 0.02f, 97, 0.5f, 0.43f, 0, 0});
    info->setKerns({65, 86, -0.08f, 65, 87, -0.1f, 97, 98, 0.01f});
    info->setLigatures({102, 102, 11, 102, 105, 12});
    info->setNextLarger({40, 161, 1, 41, 162, 1});
    // Code 60 has only a repeated piece (66), with -1 for the absent ones; code 61 has all four.
    info->setExtensions({60, -1, -1, 66, -1, 61, 1, 2, 3, 4});
    FontInfo::registerFont(info);
    return info;
}

}  // namespace

TEST(FontManagerRegistry, BuiltinFontsTakeTheirListPositionsAcrossRebuilds) {
    buildFontTables();
    const std::size_t namesAfterFirst = fontNameList().size();
    EXPECT_EQ(fontIdByName("msbm10"), 0);
    EXPECT_EQ(fontIdByName("stmary10"), 7);
    EXPECT_EQ(fontIdByName("cmr10"), 18);
    EXPECT_EQ(fontIdByName("tt10"), 34);
    const auto cmr10 = fontInfoById(18);
    ASSERT_TRUE(cmr10);
    EXPECT_EQ(cmr10->fontId, 18);
    EXPECT_NE(cmr10->path.find("/fonts/latin/cmr10.ttf"), std::string::npos);

    buildFontTables();
    // The list gets longer on a rebuild, yet the names below keep their ids, so a lookup has to
    // answer with the first position of a name.
    EXPECT_GT(fontNameList().size(), namesAfterFirst);
    EXPECT_EQ(fontIdByName("cmr10"), 18);
    EXPECT_EQ(fontIdByName("tt10"), 34);
    ASSERT_TRUE(fontInfoById(18));
    EXPECT_NE(fontInfoById(18), cmr10) << "a rebuild replaces each record";
    EXPECT_EQ(fontIdByName("no such font"), -1);
}

TEST(FontManagerRegistry, RegisterFontGrowsTableWithEmptySlots) {
    buildFontTables();
    // With a table of 60, for example, the id is 64: slots 60 to 63 stay empty and the size
    // becomes 65.
    const int id = static_cast<int>(fontTable().size()) + 4;
    FontInfo::registerFont(std::make_shared<FontInfo>(id, "x.ttf"));
    EXPECT_EQ(fontTable().size(), static_cast<std::size_t>(id) + 1);
    for (int empty = id - 4; empty < id; ++empty) EXPECT_FALSE(fontInfoById(empty)) << empty;
    EXPECT_FALSE(fontInfoById(-1));
    EXPECT_FALSE(fontInfoById(id + 1));
    // An empty slot has no record to load from, so asking for its drawing font gives null as well.
    EXPECT_FALSE(fontById(id - 1, nullptr));
    auto replacement = std::make_shared<FontInfo>(id, "y.ttf");
    FontInfo::registerFont(replacement);
    EXPECT_EQ(fontInfoById(id), replacement);
}

TEST(FontManagerRegistry, NewFontInfoStartsEmptyWithItsOwnVersions) {
    FontInfo info(12, "a.ttf");
    EXPECT_EQ(info.skewChar, 0xFFFF);
    // Counts cannot be negative, so a zero sum means that each of them is zero.
    EXPECT_EQ(info.metricCount + info.kernCount + info.ligatureCount + info.nextLargerCount + info.extensionCount, 0u);
    for (int v : {info.boldVersion, info.romanVersion, info.ssVersion, info.ttVersion, info.itVersion}) EXPECT_EQ(v, 12);
    EXPECT_EQ(info.findMetrics(65), nullptr);
    EXPECT_EQ(info.getKern(65, 86, 2.0f), 0.0f);
}

TEST(FontManagerRegistry, LookupsFindRecordsByBinarySearch) {
    const auto font = makeTestFont("lookup-test-font");
    const float* a = font->findMetrics(65);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a[0], 0.75f);
    EXPECT_FLOAT_EQ(a[3], 0.02f);
    // 33 and 97 are the first and last records, the ends where a binary search goes wrong most
    // easily; 98 and 0 lie just outside them.
    EXPECT_NE(font->findMetrics(33), nullptr);
    EXPECT_NE(font->findMetrics(97), nullptr);
    EXPECT_EQ(font->findMetrics(98), nullptr) << "above every code";
    EXPECT_EQ(font->findMetrics(0), nullptr);

    // The kern is the table value times the scale: -0.1 * 2 = -0.2.
    EXPECT_FLOAT_EQ(font->getKern(65, 87, 2.0f), -0.2f);
    EXPECT_FLOAT_EQ(font->getKern(97, 98, 1.0f), 0.01f);
    EXPECT_EQ(font->getKern(65, 88, 5.0f), 0.0f);

    const auto fi = font->getLigature(102, 105);
    ASSERT_TRUE(fi);
    // A ligature record holds only the new code, so the result takes the id of the font that was
    // asked.
    EXPECT_EQ(*fi, CharFont(12, font->fontId, font->fontId));
    EXPECT_FALSE(font->getLigature(105, 102));

    const auto larger = font->getNextLarger(41);
    ASSERT_TRUE(larger);
    // Here the font id comes from the record (1), not from the font that was asked.
    EXPECT_EQ(*larger, CharFont(162, 1, 1));
    EXPECT_FALSE(font->getNextLarger(42));

    const int32_t* onlyRep = font->findExtension(60);
    ASSERT_NE(onlyRep, nullptr);
    EXPECT_EQ(onlyRep[0], -1);
    EXPECT_EQ(onlyRep[2], 66);
    const int32_t* full = font->findExtension(61);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full[3], 4);
}

TEST(FontManagerRegistry, VersionsFallBackToTheFontItself) {
    buildFontTables();
    FontInfo info(3, "b.ttf");
    // The order is bold, roman, sans serif, typewriter, italic. An unknown name and an empty one
    // both leave the font's own id, 3.
    info.setVariants("cmbx10", "unknown font", "", "cmtt10", "cmti10");
    EXPECT_EQ(info.boldVersion, fontIdByName("cmbx10"));
    EXPECT_EQ(info.romanVersion, 3);
    EXPECT_EQ(info.ssVersion, 3);
    EXPECT_EQ(info.ttVersion, 21);
    EXPECT_EQ(info.itVersion, 15);
    // The setters read -1 as no such version, so this undoes the link to cmbx10 made above.
    info.setBoldVersion(-1);
    info.setItVersion(8);
    info.setRomanVersion(-1);
    EXPECT_EQ(info.boldVersion, 3);
    EXPECT_EQ(info.itVersion, 8);
    EXPECT_EQ(info.romanVersion, 3);
}

namespace {
// Starts at -2 because -1 is what a lookup gives for an unknown name; a loader that never ran can
// thus be told from one that ran too early.
int seenBySetLoader = -2;
struct TwoFontSet : FontSet {
    std::vector<std::pair<std::string, FontLoader>> loaders() const override {
        // The second entry has no loader: its name still gets an id, and registerAll() must skip
        // the call.
        return {{"set-first", [] { seenBySetLoader = fontIdByName("set-second"); }}, {"set-second", nullptr}};
    }
};
}  // namespace

TEST(FontManagerRegistry, FontSetRegistersAllNamesBeforeTheFirstLoader) {
    TwoFontSet().registerAll();
    EXPECT_GE(seenBySetLoader, 0);
    EXPECT_EQ(seenBySetLoader, fontIdByName("set-first") + 1);
}

TEST(FontManagerSymbolMap, EverySymbolOfTheCodeTablesResolves) {
    buildFontTables();
    // The map has one name fewer than the 622 table entries, since boxdot is listed twice and the
    // later entry wins.
    EXPECT_EQ(symbolFontMap().size(), 621u);
    const CharFont boxdot = symbolFontMap().at("boxdot");
    EXPECT_EQ(boxdot, CharFont(58, 7, 7)) << "the stmary10 entry comes last";
    struct Case {
        const char* name;
        int font;
        int code;
    };
    // A font of -1 marks a name that must not be in the map.
    for (const Case& c : {Case{"lgroup", 1, 58}, Case{"varGamma", 2, 161}, Case{"alpha", 5, 174}, Case{"|", 8, 107},
                          Case{"tt10-free", -1, 0}, Case{"textmu", 24, 109}, Case{"varparalleleq", 8, 199},
                          Case{"dbend", 26, 127}, Case{"leadsto", 9, 195}}) {
        const auto it = symbolFontMap().find(c.name);
        if (c.font < 0) {
            EXPECT_EQ(it, symbolFontMap().end()) << c.name;
            continue;
        }
        ASSERT_NE(it, symbolFontMap().end()) << c.name;
        EXPECT_EQ(it->second, CharFont(static_cast<uint16_t>(c.code), c.font, c.font)) << c.name;
    }
    for (const char* missing : {"ne", "neq", "underscore", "cyrbreve"}) {
        EXPECT_EQ(symbolFontMap().count(missing), 0u) << missing;
    }
    // The arguments are font, then code, the reverse of CharFont, which takes the code first.
    setSymbolMapping("neq", 8, 54);
    EXPECT_EQ(symbolFontMap().at("neq"), CharFont(54, 8, 8));
    releaseFontTables();
    EXPECT_TRUE(symbolFontMap().empty());
}

TEST(FontManagerRegistry, DrawingFontIsMadeOnceAndAFailureIsRetried) {
    // This record is never registered, so its id does not touch the shared table.
    FontInfo missing(40, "/nonexistent/glyphs.ttf");
    EXPECT_FALSE(missing.getFont(nullptr));
    // The failure leaves the field null, so nothing is remembered that would stop a later call
    // from trying again.
    EXPECT_FALSE(missing.font);

    const std::string cmu = std::string(TQ_SOURCE_DIR) + "/build-resources/latex/cyrillic/fonts/cmunrm.ttf";
    FontInfo info(41, cmu);
    const auto font = info.getFont(nullptr);
    if (!font) GTEST_SKIP() << "no assembled glyph file " << cmu;
    EXPECT_EQ(info.getFont(nullptr), font);
    EXPECT_DOUBLE_EQ(font->getSize(), 1.0);
    // Glyph 0 is the font's missing-glyph shape, so any other id means the Cyrillic letter is
    // really there.
    EXPECT_NE(font->glyphId(0x416), 0);
}

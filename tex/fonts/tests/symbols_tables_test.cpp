/*
 * Pins the contents of the static tables for symbols and startup data: sizes, sample entries and
 * exact values. The list of symbol names acts as the reference, and the entries of the five symbol
 * code tables are checked against it, so a name used there must also be in that list. The startup
 * tests cover font parameters, script maps and small vocabularies. The tests share no state and
 * can run in any order.
 */
#include "tex/fonts/StartupTables.h"
#include "tex/fonts/SymbolCodeTables.h"
#include "tex/fonts/SymbolNames.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>

TEST(SymbolNames, SixHundredTwentyFiveUniqueNames) {
    const auto& names = tex::symbols::allSymbolNames();
    EXPECT_EQ(names.size(), 625u);
    // A set drops repeats, so an equal count of 625 proves that no name occurs twice.
    const std::set<std::string_view> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), 625u);
    EXPECT_EQ(names.front(), "AE");
    EXPECT_EQ(names.back(), "zeta");
    EXPECT_EQ(tex::symbols::verticalBar, "|");
    EXPECT_EQ(tex::symbols::int_, "int");
    EXPECT_EQ(tex::symbols::minus_for_arrow, "minus_for_arrow");
}

TEST(SymbolCodeTables, EntriesNameKnownSymbolsInTheirFonts) {
    struct Table {
        const std::vector<tex::SymbolCodeEntry>* entries;
        std::size_t size;
        std::set<int> fonts;
    };
    // Each row gives a table, its exact entry count and the font ids its entries may use. The
    // counts add up to the total checked below: 283 + 212 + 14 + 103 + 10 = 622.
    const Table tables[] = {
        {&tex::baseSymbolCodes(), 283, {1, 2, 4, 5, 8, 15, 16, 18, 25, 26, 29}},
        {&tex::msSymbolCodes(), 212, {0, 9}},
        {&tex::supplementSymbolCodes(), 14, {0, 5, 9}},
        {&tex::stmarySymbolCodes(), 103, {7}},
        {&tex::extraSymbolCodes(), 10, {8, 24}},
    };
    const auto& names = tex::symbols::allSymbolNames();
    const std::set<std::string_view> known(names.begin(), names.end());
    std::set<std::string> covered;
    std::size_t total = 0;
    for (const Table& t : tables) {
        EXPECT_EQ(t.entries->size(), t.size);
        for (const auto& e : *t.entries) {
            EXPECT_TRUE(t.fonts.count(e.fontId)) << e.name << " in font " << e.fontId;
            EXPECT_GE(e.code, 32) << e.name;
            EXPECT_LE(e.code, 199) << e.name;
            EXPECT_TRUE(known.count(e.name)) << e.name;
            covered.insert(e.name);
            ++total;
        }
    }
    EXPECT_EQ(total, 622u);
    // One fewer than the 622 entries, so exactly one name is entered twice across the tables.
    // Adding or removing an entry means updating its table's size, the total and perhaps this
    // count.
    EXPECT_EQ(covered.size(), 621u);
    for (const char* absent : {"ne", "neq", "underscore", "cyrbreve"}) EXPECT_FALSE(covered.count(absent)) << absent;
}

TEST(StartupTables, FontParametersHaveTheirExactBits) {
    struct Case {
        const char* name;
        uint32_t bits;
    };
    const auto& table = tex::fontParameterTable();
    EXPECT_EQ(table.size(), 21u);
    for (const Case& c : {Case{"num1", 0x3F2D2FA1}, Case{"denom2", 0x3EB08F00}, Case{"sup3", 0x3E93E942},
                          Case{"sub1", 0x3E19999A}, Case{"defaultrulethickness", 0x3D23D5FE},
                          Case{"bigopspacing2", 0x3E2AAAC1}, Case{"axisheight", 0x3E800000}}) {
        ASSERT_TRUE(table.count(c.name)) << c.name;
        // Comparing bits leaves no tolerance: a neighbouring float, which EXPECT_FLOAT_EQ would
        // accept, fails here. As an example, 0x3E800000 is exactly 0.25.
        EXPECT_EQ(std::bit_cast<uint32_t>(table.at(c.name)), c.bits) << c.name;
    }
    EXPECT_FALSE(table.count("sup4"));
}

TEST(StartupTables, ScriptMapsBlocksAndVocabularies) {
    const auto& sub = tex::unicodeSubscriptMap();
    const auto& sup = tex::unicodeSuperscriptMap();
    EXPECT_EQ(sub.size(), 15u);
    EXPECT_EQ(sup.size(), 16u);
    EXPECT_EQ(sub.at(0x2083), '3');
    EXPECT_EQ(sub.at(0x208E), ')');
    // Unicode keeps superscript one, two and three in Latin-1, away from the run at U+2070. That
    // is why the slots checked below, where an offset from U+2070 would put them, must be missing
    // from the maps.
    EXPECT_EQ(sup.at(0x00B9), '1');
    EXPECT_EQ(sup.at(0x207F), 'n');
    for (uint16_t c : {0x2071, 0x2072, 0x2073}) {
        EXPECT_FALSE(sup.count(c));
        EXPECT_FALSE(sub.count(c));
    }
    EXPECT_EQ(tex::firstPassSingleArgCommands().size(), 6u);
    EXPECT_TRUE(tex::firstPassSingleArgCommands().count(L"externalFont"));
    EXPECT_EQ(tex::textStyleRangeKinds().at("unicode"), 3);
    EXPECT_EQ(tex::fontCharChildReaders().size(), 4u);
    EXPECT_DOUBLE_EQ(tex::pi, 3.14159265358979323846);
}

/*
 * Checks the two XML loaders: loadSymbolsXml, which hands name and type code pairs to a callback,
 * and loadFormulaSettings, which fills three maps keyed by character code. The fixture gives a
 * test its own temporary directory, writes small XML documents there, and passes their paths to
 * the loader under test. Failure is reported through an err out-parameter, so the tests set it to
 * false before a load and inspect it afterwards. Entries read before a failure are expected to
 * remain in the output.
 */
#include "tex/core/fontManager/XmlResourceFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SymbolXmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time from sharing,
        // and then deleting, one directory.
        dir = fs::temp_directory_path() / ("tq-symbols-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& text) {
        const fs::path path = dir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a loader opens the path. Writing the same name again replaces the earlier text.
        std::ofstream(path) << text;
        return path.string();
    }

    // Loads a symbol definition file into a name -> type map.
    std::map<std::string, int> loadSymbols(const std::string& body, bool& err) {
        // "alpha" starts with code 0, the same code "ord" yields, so a later 3 can only come from
        // the file's "rel" definition.
        std::map<std::string, int> table{{"alpha", 0}};
        tex::loadSymbolsXml([&table](const std::string& n, int t) { table[n] = t; },
                            write("symbols.xml", "<TeXSymbols>" + body + "</TeXSymbols>"), err);
        return table;
    }

    fs::path dir;
    tex::CharacterMap toSymbol, toText, toFormula;
};

}  // namespace

TEST_F(SymbolXmlTest, SymbolDefinitionsAddReplaceAndStopAtTheFirstError) {
    bool err = false;
    // An unknown element such as Other and an unknown attribute such as extra are passed over
    // without an error.
    auto table = loadSymbols(
        "<Symbol name=\"x1\" type=\"ord\"/><Other/><Symbol name=\"alpha\" type=\"rel\"/>"
        "<Symbol name=\"x2\" type=\"op\" extra=\"ignored\"/><Symbol name=\"x2\" type=\"acc\"/>",
        err);
    EXPECT_FALSE(err);
    EXPECT_EQ(table.at("x1"), 0);
    EXPECT_EQ(table.at("alpha"), 3) << "a built-in symbol is replaced";
    EXPECT_EQ(table.at("x2"), 10) << "the later definition wins";

    // Four ways to get the type wrong: wrong letter case, an unknown name, an empty value and no
    // attribute. "before" must be present and "after" absent, because symbols are delivered as
    // they are read and reading ends at the bad one.
    for (const char* bad : {"type=\"Ord\"", "type=\"inner\"", "type=\"\"", ""}) {
        err = false;
        table = loadSymbols(std::string("<Symbol name=\"before\" type=\"bin\"/><Symbol name=\"b\" ") + bad +
                                "/><Symbol name=\"after\" type=\"ord\"/>",
                            err);
        EXPECT_TRUE(err) << bad;
        EXPECT_TRUE(table.count("before")) << bad;
        EXPECT_FALSE(table.count("after")) << bad;
    }
    err = false;
    loadSymbols("<Symbol type=\"ord\"/>", err);
    EXPECT_TRUE(err) << "a symbol needs a name";

    // Text that is not well-formed and a file of zero length both count as errors, as does the
    // missing file below.
    for (const char* text : {"<unclosed>", ""}) {
        err = false;
        tex::loadSymbolsXml([](const std::string&, int) {}, write("broken.xml", text), err);
        EXPECT_TRUE(err) << text;
    }
    err = false;
    tex::loadSymbolsXml([](const std::string&, int) {}, (dir / "absent.xml").string(), err);
    EXPECT_TRUE(err);
}

TEST_F(SymbolXmlTest, FormulaSettingsFillTheThreeMaps) {
    // Seeding the entry for 'A' shows that a mapping from the file overwrites an existing one.
    toSymbol[0x41] = "builtin";
    bool err = false;
    // The char attribute is UTF-8 and the map key is the decoded code point: D0 96 gives 0x10 << 6
    // | 0x16 = 0x416, and E2 84 9D gives 0x211D.
    tex::loadFormulaSettings(toSymbol, toText, toFormula,
                             write("settings.xml",
                                   "<F><CharacterToSymbolMappings>"
                                   "<Map char=\"A\" symbol=\"mine\" text=\"mineText\"/><Skip/>"
                                   "<Map char=\"\xD0\x96\" symbol=\"\"/>"
                                   "</CharacterToSymbolMappings>"
                                   "<CharacterToFormulaMappings>"
                                   "<Map char=\"\xE2\x84\x9D\" formula=\"\\mathbb{R}\" text=\"R\"/>"
                                   "</CharacterToFormulaMappings></F>"),
                             err);
    EXPECT_FALSE(err);
    EXPECT_EQ(toSymbol.at(0x41), "mine");
    EXPECT_EQ(toText.at(0x41), "mineText");
    EXPECT_EQ(toSymbol.at(0x416), "") << "an empty value is stored";
    // A missing text attribute creates no entry, unlike the empty symbol attribute above, which
    // stores an empty string.
    EXPECT_FALSE(toText.count(0x416));
    EXPECT_EQ(toFormula.at(0x211D), "\\mathbb{R}");
    // Both sections write their text attribute into the same toText map.
    EXPECT_EQ(toText.at(0x211D), "R");
}

TEST_F(SymbolXmlTest, MappingErrors) {
    struct Case {
        const char* what;
        std::string body;
        bool fails;
    };
    // A valid formula section is appended to the symbol cases because its absence is an error by
    // itself. With it in place, a failure comes from the symbol section being tested.
    const std::string formulas = "<CharacterToFormulaMappings><Map char=\"x\" formula=\"y\"/></CharacterToFormulaMappings>";
    const Case cases[] = {
        {"only symbol mappings", "<CharacterToSymbolMappings><Map char=\"a\" symbol=\"s\"/></CharacterToSymbolMappings>",
         true},
        {"formula section without maps", "<CharacterToFormulaMappings/>", true},
        {"no symbol section", formulas, false},
        {"symbol section without maps", "<CharacterToSymbolMappings/>" + formulas, false},
        {"two characters",
         "<CharacterToSymbolMappings><Map char=\"ab\" symbol=\"s\"/></CharacterToSymbolMappings>" + formulas, true},
        {"outside the BMP",
         "<CharacterToSymbolMappings><Map char=\"\xF0\x9D\x90\x80\" symbol=\"s\"/></CharacterToSymbolMappings>" +
             formulas,
         true},
        {"invalid UTF-8", "<CharacterToSymbolMappings><Map char=\"\xC3\" symbol=\"s\"/></CharacterToSymbolMappings>" +
                              formulas,
         true},
        {"empty char", "<CharacterToSymbolMappings><Map char=\"\" symbol=\"s\"/></CharacterToSymbolMappings>" + formulas,
         true},
        {"map without symbol", "<CharacterToSymbolMappings><Map char=\"a\"/></CharacterToSymbolMappings>" + formulas,
         true},
        {"map without formula", "<CharacterToFormulaMappings><Map char=\"a\"/></CharacterToFormulaMappings>", true},
    };
    for (const Case& c : cases) {
        bool err = false;
        // Fresh maps for each case, so no entry can carry over from an earlier one.
        tex::CharacterMap s, t, f;
        tex::loadFormulaSettings(s, t, f, write("m.xml", "<F>" + c.body + "</F>"), err);
        EXPECT_EQ(err, c.fails) << c.what;
        // The match is on the case's label, so renaming that label would silently disable this
        // check.
        if (std::string(c.what) == "only symbol mappings") {
            EXPECT_EQ(s.at('a'), "s") << "mappings read before the failure stay";
        }
    }
}

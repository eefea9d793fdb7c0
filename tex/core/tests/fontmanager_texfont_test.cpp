/*
 * Exercises DefaultTeXFont, which turns a symbol name, a character with a text style, or a
 * character and font pair into a measured Char. It finds fonts by id in the shared registry at the
 * time of each call, so the tests edit registry records directly and check what comes back. Styles
 * 0 to 3 are display and text, 4 and 5 script, 6 the smallest; a script style may first switch to
 * a font's 7pt or 5pt design and then scales its measures by 0.7 or 0.5.
 */
#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/fontManager/TextStyleMapping.h"

#include <gtest/gtest.h>

using namespace fontManager;

namespace {

// Fresh tables for each test: the registry is process-wide.
class TeXFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces records, settings and text styles that an earlier test edited. The
        // magnification is static state of its own and is switched off separately.
        buildFontTables();
        DefaultTeXFont::setMagnification(0);
    }

    static std::array<float, 4> tableMetrics(int id, uint16_t code) {
        const float* m = fontInfoById(id)->findMetrics(code);
        // A code without a record gives four zeros, so a test that needs real values checks for
        // the record first.
        return m ? std::array<float, 4>{m[0], m[1], m[2], m[3]} : std::array<float, 4>{};
    }

    // Built before SetUp() fills the tables, which works because they are read when a method is
    // called. Each test gets a new object, so flags such as bold do not carry over.
    DefaultTeXFont font{nullptr, 20.0f};
};

}  // namespace

TEST_F(TeXFontTest, GeneralSettingsAndTextStylesHaveTheirDefaults) {
    auto& s = generalSettings();
    EXPECT_EQ(s.size(), 5u);
    // The settings are all floats, even those that hold font ids: 8 is cmsy10, the font used for
    // mu units.
    EXPECT_EQ(s.at("mufontid"), 8.0f);
    EXPECT_EQ(s.at("spacefontid"), 18.0f);
    EXPECT_EQ(s.at("scriptfactor"), 0.7f);
    EXPECT_EQ(font.getMuFontId(), fontIdByName("cmsy10"));

    EXPECT_EQ(textStyleTable().size(), 7u);
    const auto& normal = textStyleTable().at("mathnormal").entries;
    // Each slot holds the first character of a class and its font: slot 0 digits, slot 1 capitals.
    // Slot 4 starts at code 0, so a character found through it keeps its own code.
    EXPECT_EQ(*normal[0], CharFont('0', 18, 18));
    EXPECT_EQ(*normal[1], CharFont('A', 2, 2));
    EXPECT_EQ(*normal[4], CharFont(0, 2, 2));
    const auto& cal = textStyleTable().at("mathcal").entries;
    // An empty slot means that the style has no characters of that class, and the lookup falls
    // back to a default style.
    EXPECT_FALSE(cal[0]);
    EXPECT_EQ(*cal[1], CharFont('A', 8, 8));
    EXPECT_FALSE(cal[2]);
    for (const auto& name : defaultTextStyles()) EXPECT_EQ(name, "mathnormal");

    // A mapping without a single entry is refused and the table stays at seven styles.
    EXPECT_FALSE(setTextStyleMapping("mathit", TextStyleMapping{}));
    EXPECT_EQ(textStyleTable().size(), 7u);
    TextStyleMapping upright;
    upright.entries[1] = std::make_shared<CharFont>('A', 18, 18);
    EXPECT_TRUE(setTextStyleMapping("mathnormal", upright));
    // Setting a mapping replaces the whole style and does not merge, so the digits of mathnormal
    // are gone.
    EXPECT_FALSE(textStyleTable().at("mathnormal").entries[0]);
}

TEST_F(TeXFontTest, ParametersScaleWithTheStyleFactor) {
    EXPECT_FLOAT_EQ(font.getNum1(0, nullptr), 0.676508f);
    // Script styles read the parameters of the 7pt and 5pt symbol fonts and
    // the rule thickness of the 7pt extension font.
    EXPECT_FLOAT_EQ(font.getNum1(4, nullptr), 0.7f * 0.732313f);
    EXPECT_FLOAT_EQ(font.getSup1(5, nullptr), 0.7f * 0.502543f);
    EXPECT_FLOAT_EQ(font.getDefaultRuleThickness(0, nullptr), 0.039999f);
    EXPECT_FLOAT_EQ(font.getDefaultRuleThickness(4, nullptr), 0.7f * 0.048571f);
    EXPECT_FLOAT_EQ(font.getSupDrop(6, nullptr), 0.5f * 0.494446f);
    EXPECT_FLOAT_EQ(font.getBigOpSpacing5(2, nullptr), 0.1f);
    EXPECT_FLOAT_EQ(font.getEm(6, nullptr), 0.5f);
    // A style below the valid range counts as unscaled.
    EXPECT_FLOAT_EQ(DefaultTeXFont::styleFactor(-3), 1.0f);

    // Sizes become factors by dividing by the base size given first: 5 / 10 makes the text factor
    // 0.5. The axis height of 0.25 then stays as it is in style 1 and becomes 0.125 in style 3.
    DefaultTeXFont::setSizeFactors(10, 5, 7, 5);
    EXPECT_FLOAT_EQ(font.getAxisHeight(1, nullptr), 0.25f) << "display styles ignore the text factor";
    EXPECT_FLOAT_EQ(font.getAxisHeight(3, nullptr), 0.125f);

    // A negative base size must not turn the factor or the default size negative.
    DefaultTeXFont::setSizeFactors(-10, 5, 7, 5);
    EXPECT_FLOAT_EQ(generalSettings().at("textfactor"), 0.5f);
    EXPECT_FLOAT_EQ(DefaultTeXFont::defaultSize(), 10.0f);

    // Dividing by this base would give infinite factors, so the call has to leave the earlier
    // values alone.
    DefaultTeXFont::setSizeFactors(0, 5, 7, 5);
    EXPECT_FLOAT_EQ(generalSettings().at("textfactor"), 0.5f) << "a zero base size is ignored";
    EXPECT_FLOAT_EQ(DefaultTeXFont::defaultSize(), 10.0f);

    buildFontTables();
    EXPECT_FLOAT_EQ(generalSettings().at("scriptfactor"), 0.7f) << "a context rebuild resets the factors";
}

TEST_F(TeXFontTest, MagnificationIsPerMilleAndZeroSwitchesItOff) {
    // 1500 / 1000 = 1.5. Zero is the value for off, not a request to shrink everything to nothing.
    EXPECT_FLOAT_EQ(DefaultTeXFont::setMagnification(1500), 1.5f);
    EXPECT_FLOAT_EQ(DefaultTeXFont::magnification(), 1.5f);
    EXPECT_EQ(DefaultTeXFont::setMagnification(0), 0.0f);
}

TEST_F(TeXFontTest, FontWideLengthsComeFromTheNamedFont) {
    auto cmr = fontInfoById(18);
    // The record is shared, so writing known values here changes what the font under test returns.
    cmr->quad = 1.000003f;
    cmr->xHeight = 0.430555f;
    cmr->space = 0.333334f;
    // In script styles the quad is the 7pt design's (wider in em than the 10pt's).
    const auto cmr7 = fontInfoById(cmr->scriptVersion);
    ASSERT_TRUE(cmr7);
    // The design is switched first and scaled second: the quad comes from cmr7 and is then
    // multiplied by 0.7.
    EXPECT_FLOAT_EQ(font.getQuad(4, 18, nullptr), 0.7f * cmr7->quad);
    EXPECT_GT(cmr7->quad, cmr->quad);
    EXPECT_FLOAT_EQ(font.getXHeight(0, 18, nullptr), 0.430555f);
    // So is the interword space: a 5pt design's space is wider in em than the 10pt's.
    EXPECT_FLOAT_EQ(font.getSpace(0), 0.333334f);
    const auto cmr5 = fontInfoById(cmr->scriptScriptVersion);
    ASSERT_TRUE(cmr5);
    // getSpace() takes no font id; it uses the spacefontid setting, 18, and in style 6 that font's
    // smallest design.
    EXPECT_FLOAT_EQ(font.getSpace(6), 0.5f * cmr5->space);
    EXPECT_GT(cmr5->space, cmr->space);
    EXPECT_TRUE(font.hasSpace(18));
    // A font counts as having a space only when its recorded width is not zero.
    fontInfoById(9)->space = 0;
    EXPECT_FALSE(font.hasSpace(9));
    // Ids outside the table give 0 or false and must not be used as an index.
    EXPECT_EQ(font.getQuad(0, -1, nullptr), 0.0f);
    EXPECT_FALSE(font.hasSpace(100000));
}

TEST_F(TeXFontTest, CopyIsIndependent) {
    font.setBold(true);
    // copy() returns the base type, so the cast is needed to reach the flags. The flags and the
    // size travel with the copy; later changes on either side stay there.
    auto copy = std::dynamic_pointer_cast<DefaultTeXFont>(font.copy());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->getBold());
    EXPECT_EQ(copy->getSize(), 20.0f);
    copy->setBold(false);
    copy->setTt(true);
    EXPECT_TRUE(font.getBold());
    EXPECT_FALSE(font.getTt());
}

TEST_F(TeXFontTest, SymbolLookupScalesTableMetrics) {
    ASSERT_NE(fontInfoById(5)->findMetrics(174), nullptr) << "alpha has compiled-in metrics";
    const auto m = tableMetrics(5, 174);
    Char alpha;
    bool err = false;
    font.getChar(alpha, "alpha", 0, err);
    EXPECT_FALSE(err);
    EXPECT_EQ(alpha.c, 174);
    EXPECT_EQ(alpha.fontId, 5);
    ASSERT_TRUE(alpha.charFont);
    EXPECT_EQ(*alpha.charFont, CharFont(174, 5, 5));
    ASSERT_TRUE(alpha.metrics);
    // Style 0 has factor 1, so the table values come through unchanged.
    EXPECT_FLOAT_EQ(alpha.metrics->width, m[0]);
    EXPECT_FLOAT_EQ(alpha.metrics->depth, m[2]);
    EXPECT_FLOAT_EQ(alpha.metrics->size, 1.0f);

    // In a script the Greek subset takes cmmi10's 7pt design, scaled by 0.7.
    const int script = fontInfoById(5)->scriptVersion;
    // Without a 7pt design the id would be negative, and the table lookup below would have no
    // record to read.
    ASSERT_GE(script, 0);
    EXPECT_EQ(script, fontInfoById(2)->scriptVersion);
    const auto m7 = tableMetrics(script, 174);
    font.getChar(alpha, "alpha", 4, err);
    EXPECT_FALSE(err);
    // Only the font changes in a script; the code stays 174, so the 7pt design must keep the
    // character at the same code.
    EXPECT_EQ(alpha.c, 174);
    EXPECT_EQ(alpha.fontId, script);
    ASSERT_TRUE(alpha.metrics);
    EXPECT_FLOAT_EQ(alpha.metrics->width, m7[0] * 0.7f);
    EXPECT_FLOAT_EQ(alpha.metrics->size, 0.7f);

    Char none;
    // An unknown name raises the error flag and leaves a character with code 0 and no metrics.
    font.getChar(none, "underscore", 0, err);
    EXPECT_TRUE(err);
    EXPECT_EQ(none.c, 0);
    EXPECT_FALSE(none.metrics);
}

// Measured characters are remembered per character, font and scale: a
// change of the font's metrics, or another scale, must not be answered from
// what was measured before.
TEST_F(TeXFontTest, RememberedMeasuresFollowMetricChangesAndScale) {
    // Returns -1 for a character without metrics, a value that no width in this test can have.
    const auto measure = [&](DefaultTeXFont& f, int8_t style) {
        Char ch;
        f.getChar(ch, CharFont(16, 1), style);
        return ch.metrics ? ch.metrics->width : -1.0f;
    };
    auto cmex = fontInfoById(1);
    cmex->setMetrics({16, 0.5f, 0.1f, 0.2f, 0});
    EXPECT_FLOAT_EQ(measure(font, 0), 0.5f);
    // The repeated call is the one that can be answered from memory, and it must agree with the
    // first.
    EXPECT_FLOAT_EQ(measure(font, 0), 0.5f);
    cmex->setMetrics({16, 0.8f, 0.1f, 0.2f, 0});
    EXPECT_FLOAT_EQ(measure(font, 0), 0.8f);
    // Code 16 no longer has a record, so even a remembered width must not be returned.
    cmex->setMetrics({17, 0.8f, 0.1f, 0.2f, 0});
    EXPECT_FLOAT_EQ(measure(font, 0), -1.0f);

    cmex->setMetrics({16, 0.5f, 0.1f, 0.2f, 0});
    // Same character and font, different scale: 0.5 * 2 = 1.0 for the copy and 0.5 * 0.5 = 0.25 in
    // style 6. The last check returns to the first scale to show that neither measure replaced it.
    DefaultTeXFont scaled = font;
    scaled.scaleFactor = 2;
    EXPECT_FLOAT_EQ(measure(font, 0), 0.5f);
    EXPECT_FLOAT_EQ(measure(scaled, 0), 1.0f);
    EXPECT_FLOAT_EQ(measure(font, 6), 0.25f);
    EXPECT_FLOAT_EQ(measure(font, 0), 0.5f);
}

TEST_F(TeXFontTest, StyleFlagsFollowVersionIdsInOrder) {
    // cmmi10 (2): bold cmmib10 (3), its italic version cmbxti10 (17).
    auto cmmi = fontInfoById(2);
    auto cmmib = fontInfoById(3);
    // The links are set by hand so that the expected ids do not depend on the built-in tables.
    cmmi->boldVersion = 3;
    cmmi->itVersion = 15;
    cmmib->itVersion = 17;
    Char ch;
    DefaultTeXFont f(nullptr, 10);
    f.getChar(ch, CharFont('x', 2, 2), 0);
    EXPECT_EQ(ch.fontId, 2);
    f.setBold(true);
    f.getChar(ch, CharFont('x', 2, 2), 0);
    EXPECT_EQ(ch.fontId, 3) << "equal ids: the bold version";
    // The third value is the font to use for bold. When it differs from the second it is used as
    // it stands, without looking at the bold version of font 2.
    f.getChar(ch, CharFont('x', 2, 10), 0);
    EXPECT_EQ(ch.fontId, 10) << "a separate bold font is taken directly";
    // Bold is applied before italic: 2 leads to 3, and the italic version of 3 is 17. The other
    // order would start from 15, the italic version of 2.
    f.setIt(true);
    f.getChar(ch, CharFont('x', 2, 2), 0);
    EXPECT_EQ(ch.fontId, 17) << "italic of bold";
    EXPECT_EQ(ch.c, 'x');
    f.setBold(false);
    f.setIt(false);
    f.setTt(true);
    f.getChar(ch, CharFont('x', 9, 9), 0);
    EXPECT_EQ(ch.fontId, 9) << "no version defined keeps the font";
}

TEST_F(TeXFontTest, TextStylesPickTheirClassEntryOrFallBack) {
    struct Case {
        uint16_t c;
        const char* style;
        uint16_t code;
        int font;
    };
    const int eufm = fontIdByName("eufm10");
    // The code is the distance from the start of the class added to the entry's code: 'x' is 23
    // past 'a'. mathcal has no small letters, so its 'x' comes from mathnormal in font 2, while
    // 'C' is found in font 8.
    for (const Case& t : {Case{'x', "mathfrak", 'a' + 23, eufm}, Case{'x', "mathcal", 'x', 2},
                          Case{'C', "mathcal", 'C', 8}, Case{'7', "mathnormal", '7', 18},
                          Case{'7', "oldstylenums", '7', 2}, Case{0x2200, "mathnormal", 0x2200, 2},
                          Case{'Q', "mathbb", 'Q', 0}}) {
        Char ch;
        bool err = false;
        std::string msg = "kept";
        font.getChar(ch, t.c, t.style, 0, err, msg);
        EXPECT_FALSE(err) << t.style << " " << t.c;
        EXPECT_EQ(ch.c, t.code) << t.style << " " << t.c;
        EXPECT_EQ(ch.fontId, t.font) << t.style << " " << t.c;
        // The message is written only on failure, so the caller's text survives a successful
        // lookup.
        EXPECT_EQ(msg, "kept");
    }
    Char ch;
    bool err = false;
    std::string msg;
    // '+' is neither a digit nor a letter, and the default styles have no character to offer for
    // it.
    font.getDefaultChar(ch, '+', 0, err, msg);
    EXPECT_TRUE(err);
    EXPECT_EQ(ch.c, 0);
    // Cleared by hand so that the next check cannot pass on the flag left by the previous call.
    err = false;
    font.getChar(ch, 'a', "no such style", 0, err, msg);
    EXPECT_TRUE(err);

    // A default style that lost a class fails instead of looping.
    TextStyleMapping capitalsOnly;
    // 'q' is missing in mathcal, and now also in mathnormal, whose own fallback would be
    // mathnormal again.
    capitalsOnly.entries[1] = std::make_shared<CharFont>('A', 2, 2);
    setTextStyleMapping("mathnormal", capitalsOnly);
    err = false;
    font.getChar(ch, 'q', "mathcal", 0, err, msg);
    EXPECT_TRUE(err);
}

TEST_F(TeXFontTest, KernsLigaturesAndSkewStayWithinOneFont) {
    auto cmmi = fontInfoById(2);
    cmmi->skewChar = 127;
    // The pair (65, 127) is not a real kern: 127 is the skew character set above, and its kern
    // with a letter is that letter's skew, 0.13.
    cmmi->setKerns({65, 127, 0.13f, 86, 65, -0.05f});
    cmmi->setLigatures({102, 105, 12});
    EXPECT_FLOAT_EQ(font.getKern(CharFont(86, 2), CharFont(65, 2), 4), -0.05f * 0.7f);
    // The codes are the pair that kerns in font 2, but the second character is from font 18, and a
    // kern table knows only its own font.
    EXPECT_EQ(font.getKern(CharFont(86, 2), CharFont(65, 18), 0), 0.0f);
    EXPECT_FLOAT_EQ(font.getSkew(CharFont(65, 2), 0), 0.13f);
    EXPECT_EQ(font.getSkew(CharFont(65, 18), 0), 0.0f) << "no skew character";
    const auto fi = font.getLigature(CharFont(102, 2), CharFont(105, 2));
    ASSERT_TRUE(fi);
    EXPECT_EQ(*fi, CharFont(12, 2, 2));
    EXPECT_FALSE(font.getLigature(CharFont(102, 2), CharFont(105, 18)));
}

TEST_F(TeXFontTest, NextLargerAndExtensionsBuildCharsOfTheirFonts) {
    auto cmex = fontInfoById(1);
    // Three records in ascending order, with codes 0, 16 and 61: a character, its larger version
    // and the repeated piece of the recipe.
    cmex->setMetrics({0, 0.45f, 0.04f, 1.16f, 0, 16, 0.58f, 0.04f, 1.76f, 0, 61, 0.9f, 0, 0.6f, 0});
    cmex->setNextLarger({0, 16, 1});
    cmex->setExtensions({60, -1, -1, 61, -1});
    EXPECT_TRUE(font.hasNextLarger(CharFont(0, 1)));
    EXPECT_FALSE(font.hasNextLarger(CharFont(16, 1)));
    EXPECT_TRUE(font.isExtensionChar(CharFont(60, 1)));
    EXPECT_FALSE(font.isExtensionChar(CharFont(0, 1)));

    // Only the code and the font id are needed to find the larger character, so the drawing font
    // and the metrics can be null.
    Char small(0, nullptr, 1, nullptr);
    Char larger;
    font.getNextLarger(larger, small, 4);
    EXPECT_EQ(larger.c, 16);
    EXPECT_EQ(larger.fontId, 1);
    ASSERT_TRUE(larger.metrics);
    // The larger character is measured for the requested style, not copied from the small one:
    // 1.76 * 0.7 = 1.232.
    EXPECT_FLOAT_EQ(larger.metrics->depth, 1.76f * 0.7f);

    Extension ext;
    font.getExtension(ext, Char(60, nullptr, 1, nullptr), 0);
    // A piece given as -1 becomes a null pointer, so code that builds the tall character must test
    // each piece before using it.
    EXPECT_FALSE(ext.top);
    EXPECT_FALSE(ext.mid);
    EXPECT_FALSE(ext.bot);
    ASSERT_TRUE(ext.rep);
    EXPECT_EQ(ext.rep->c, 61);
    ASSERT_TRUE(ext.rep->metrics);
    EXPECT_FLOAT_EQ(ext.rep->metrics->width, 0.9f);
}

TEST_F(TeXFontTest, BuiltinChainsAndRecipesMatchTheTables) {
    std::size_t chains = 0;
    std::size_t recipes = 0;
    for (int id = 0; id < 35; ++id) {
        const auto info = fontInfoById(id);
        ASSERT_TRUE(info) << id;
        for (std::size_t r = 0; r < info->nextLargerCount; ++r) {
            // Record r starts at element 3 * r: the code, the larger code and the larger code's
            // font.
            const int32_t* rec = &info->nextLarger[3 * r];
            const CharFont cf(static_cast<uint16_t>(rec[0]), id);
            ASSERT_TRUE(font.hasNextLarger(cf));
            Char larger;
            font.getNextLarger(larger, Char(cf.c, nullptr, id, nullptr), 2);
            EXPECT_EQ(larger.c, rec[1]);
            EXPECT_EQ(larger.fontId, rec[2]);
            const float* m = fontInfoById(rec[2])->findMetrics(larger.c);
            // A link to a glyph without metrics would leave the larger character unmeasured, so
            // each target is checked in the font it names.
            ASSERT_NE(m, nullptr) << "font " << id << " code " << rec[0] << " leads to a glyph without metrics";
            ASSERT_TRUE(larger.metrics);
            EXPECT_FLOAT_EQ(larger.metrics->height, m[1]);
            ++chains;
        }
        for (std::size_t r = 0; r < info->extensionCount; ++r) {
            const int32_t* rec = &info->extensions[5 * r];
            const CharFont cf(static_cast<uint16_t>(rec[0]), id);
            ASSERT_TRUE(font.isExtensionChar(cf));
            Extension ext;
            font.getExtension(ext, Char(cf.c, nullptr, id, nullptr), 0);
            // Listed in the order of the record, top, middle, repeat, bottom, so that piece p
            // matches element 1 + p.
            const std::shared_ptr<Char>* pieces[] = {&ext.top, &ext.mid, &ext.rep, &ext.bot};
            for (int p = 0; p < 4; ++p) {
                const int32_t code = rec[1 + p];
                if (code == -1) {
                    EXPECT_FALSE(*pieces[p]);
                    continue;
                }
                ASSERT_TRUE(*pieces[p]);
                EXPECT_EQ((*pieces[p])->c, code);
                EXPECT_EQ((*pieces[p])->fontId, id);
            }
            ASSERT_TRUE(ext.rep) << "every recipe repeats a piece";
            ++recipes;
        }
    }
    // Empty tables would pass the loops above without one check, so both counters must have moved.
    EXPECT_GT(chains, 0u);
    EXPECT_GT(recipes, 0u);
}

TEST_F(TeXFontTest, LigaturesAndKernsOfTheTextFontsComeThrough) {
    // cmr10: f followed by i is the fi ligature; A followed by V kerns.
    const auto fi = font.getLigature(CharFont('f', 18), CharFont('i', 18));
    ASSERT_TRUE(fi);
    EXPECT_EQ(fi->fontId, 18);
    const float kern = font.getKern(CharFont('A', 18), CharFont('V', 18), 0);
    EXPECT_LT(kern, 0.0f);
    // Style 0 has factor 1, so the kern equals the registry's own value at scale 1.
    EXPECT_FLOAT_EQ(kern, fontInfoById(18)->getKern('A', 'V', 1.0f));
    // cmmi10's skew character gives accents their shift.
    EXPECT_NE(fontInfoById(2)->skewChar, 0xFFFF);
    // A skew is nonzero only if the font has a skew character and a kern between the letter and
    // it, so this checks both tables together.
    EXPECT_NE(font.getSkew(CharFont('A', 2), 0), 0.0f);
}

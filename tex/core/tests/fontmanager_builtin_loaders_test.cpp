// Registration of the built-in fonts and the Times New Roman faces into the
// font registry.

#include "tex/core/fontManager/BuiltinFontLoaders.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontSetBuiltin.h"
#include "tex/core/fontManager/FontSetScriptSizes.h"
#include "tex/fonts/StartupTables.h"
#include "tex/fonts/metrics/BuiltinFontData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fontManager;

namespace {

// Built-in names must be the first ever registered; every test in this
// executable that registers fonts goes through this.
void registerBuiltins(const std::string& root = "res") {
    // A record's path is joined from the root while its loader runs, so the root has to be in
    // place before registerAll().
    tex::resourceRoot() = root;
    tex::FontSetBuiltin().registerAll();
}

}  // namespace

// The test trusts neither ids nor counts on their own: it compares each stored record with the
// source table it was loaded from, then follows a few links and lookups by hand.
TEST(BuiltinFontLoaders, RegisterAtTheirListPositionsWithTheirTables) {
    registerBuiltins("/opt/tq/latex");
    // An id is the position of the name in the registration list. Probing the start (0), the
    // middle (18) and the end (34) shows a name inserted or dropped in between, which would shift
    // the ones after it.
    EXPECT_EQ(fontIdByName("msbm10"), 0);
    EXPECT_EQ(fontIdByName("cmr10"), 18);
    EXPECT_EQ(fontIdByName("tt10"), 34);
    for (const metrics::FontData* data : metrics::builtinFonts()) {
        SCOPED_TRACE(data->name);
        auto info = fontInfoById(data->id);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->fontId, data->id);
        EXPECT_EQ(info->path, std::string("/opt/tq/latex/") + data->file);
        // Counts are in records, not array elements. A metric record is a code and four measures,
        // an extension record a code and four pieces, and the other three tables use three values
        // per record. The 129 metric records of cmr10 therefore take 645 floats.
        EXPECT_EQ(info->metricCount, data->metrics.size() / 5);
        EXPECT_EQ(info->nextLargerCount, data->nextLarger.size() / 3);
        EXPECT_EQ(info->extensionCount, data->extensions.size() / 5);
        EXPECT_EQ(info->kernCount, data->kerns.size() / 3);
        EXPECT_EQ(info->ligatureCount, data->ligatures.size() / 3);
        // Exact float comparison is right here because the values are copied, not computed. The
        // order must survive too, since the lookups below search the records by code.
        EXPECT_EQ(info->metrics, std::vector<float>(data->metrics.begin(), data->metrics.end()));
        EXPECT_EQ(info->skewChar, data->skewChar);
        EXPECT_FLOAT_EQ(info->xHeight, data->xHeight);
        EXPECT_FLOAT_EQ(info->space, data->space);
        EXPECT_FLOAT_EQ(info->quad, data->quad);
    }

    // Variant links resolve to ids; fonts without them point at themselves.
    auto cmex = fontInfoById(1);
    EXPECT_EQ((std::vector<int>{cmex->boldVersion, cmex->romanVersion, cmex->ssVersion, cmex->ttVersion, cmex->itVersion}),
              (std::vector<int>{1, 1, 1, 1, 1}));
    // cmmi10 sits at 2 but links to names further down the list, such as 18. That resolves because
    // a font set registers its names before it runs the first loader.
    auto cmmi = fontInfoById(2);
    EXPECT_EQ((std::vector<int>{cmmi->boldVersion, cmmi->romanVersion, cmmi->ssVersion, cmmi->ttVersion, cmmi->itVersion}),
              (std::vector<int>{3, 18, 19, 21, 15}));
    // This font has a bold version of its own but no roman one, so the fallback applies to each
    // link separately.
    auto unchanged = fontInfoById(5);
    EXPECT_EQ(unchanged->boldVersion, 6);
    EXPECT_EQ(unchanged->romanVersion, 5);
    EXPECT_EQ(fontInfoById(4)->path, cmex->path);  // moustache shares the cmex10 file

    // Lookups through the registry's binary search.
    const float* bang = fontInfoById(18)->findMetrics(33);
    ASSERT_NE(bang, nullptr);
    EXPECT_FLOAT_EQ(bang[0], 0.277779f);
    // A code without a record, such as 32 just below the exclamation mark at 33, gives nullptr and
    // not the nearest record.
    EXPECT_EQ(fontInfoById(18)->findMetrics(173), nullptr);
    EXPECT_EQ(fontInfoById(18)->findMetrics(32), nullptr);
    // The third argument multiplies the kern, so 1.0 returns the table value itself. A pair
    // without a record, as in font 21, gives 0.
    EXPECT_FLOAT_EQ(fontInfoById(2)->getKern(65, 196, 1.0f), 0.138893f);
    EXPECT_FLOAT_EQ(fontInfoById(3)->getKern(65, 196, 1.0f), 0.159721f);
    EXPECT_EQ(fontInfoById(21)->getKern(65, 86, 1.0f), 0.0f);
    auto lig = fontInfoById(18)->getLigature(102, 105);
    ASSERT_TRUE(lig);
    EXPECT_EQ(lig->c, 175);
    // A next-larger record names its own target font because a chain may cross fonts: code 52 of
    // font 8 grows into code 129 of font 7.
    auto larger = fontInfoById(8)->getNextLarger(52);
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->c, 129);
    EXPECT_EQ(larger->fontId, 7);
    EXPECT_EQ(fontInfoById(10)->getNextLarger(52), nullptr);
    // The returned pointer is just past the code, at the four pieces in the order top, middle,
    // repeat, bottom. A piece of -1 is absent, so this radical has a top, a repeated part and a
    // bottom but no middle.
    const int32_t* radical = fontInfoById(1)->findExtension(116);
    ASSERT_NE(radical, nullptr);
    EXPECT_EQ((std::vector<int32_t>(radical, radical + 4)), (std::vector<int32_t>{118, -1, 117, 116}));
    EXPECT_EQ(fontInfoById(9)->findExtension(33), nullptr);
}

TEST(BuiltinFontLoaders, SecondRegistrationKeepsIdsAndReplacesRecords) {
    registerBuiltins();
    // Holding this pointer keeps the old record alive, so the new one cannot be allocated at the
    // same address and the comparison below is meaningful.
    auto before = fontInfoById(18);
    registerBuiltins("res/");
    EXPECT_EQ(fontIdByName("cmr10"), 18);
    auto after = fontInfoById(18);
    EXPECT_NE(before.get(), after.get());
    // The separator is added without looking at the root, so a root that already ends in a slash
    // yields two.
    EXPECT_EQ(after->path, "res//fonts/latin/cmr10.ttf");
    EXPECT_EQ(fontInfoById(11)->path, "res//fonts/maths/optional/dsrom10.ttf");
    // Registering again replaces the tables and does not append to them, so the count is still 129
    // and not 258.
    EXPECT_EQ(fontInfoById(18)->metricCount, 129u);
}

TEST(BuiltinFontLoaders, UnregisteredVariantFallsBackToTheFontItself) {
    registerBuiltins();
    // The loader finds its slot by name, so the name must be registered first. The id of -1 inside
    // the probe plays no part in where the record goes.
    registerFontName("metrics_test_font");
    const metrics::FontData probe{-1, "metrics_test_font", "fonts/x.ttf", 0.5f, 0.25f, 1.0f, 0xFFFF,
                                  {"no_such_bold", "cmr10", nullptr, nullptr, nullptr}, {}, {}, {}, {}, {}};
    metrics::loadBuiltinFont(probe);
    auto info = fontInfoById(fontIdByName("metrics_test_font"));
    ASSERT_TRUE(info);
    // The unknown bold name resolves to the font's own id, while the known cmr10 beside it still
    // resolves to 18.
    EXPECT_EQ(info->boldVersion, info->fontId);
    EXPECT_EQ(info->romanVersion, 18);
    EXPECT_EQ(info->metricCount, 0u);

    // A loader whose name was never registered stores nothing (never id -1).
    const auto size = fontTable().size();
    const metrics::FontData stray{-1, "metrics_never_registered", "fonts/y.ttf", 0, 0, 1.0f, 0xFFFF, {}, {}, {}, {}, {}, {}};
    metrics::loadBuiltinFont(stray);
    EXPECT_EQ(fontTable().size(), size);
}

TEST(ScriptSizeFonts, RegisterAfterTheBuiltinsAndLinkTheir10ptFonts) {
    registerBuiltins();
    // The built-ins go first so that they keep ids 0 to 34; the smaller designs are then numbered
    // from 35.
    tex::FontSetScriptSizes().registerAll();
    struct Case {
        const char* base;
        const char* script;
        const char* scriptScript;
    };
    // Italic, sans-serif and typewriter have one smaller design for both sizes.
    for (const Case c :
         {Case{"cmr10", "cmr7", "cmr5"}, Case{"cmmi10", "cmmi7", "cmmi5"}, Case{"cmsy10", "cmsy7", "cmsy5"},
          Case{"cmbx10", "cmbx7", "cmbx5"}, Case{"cmmib10", "cmmib7", "cmmib5"}, Case{"cmbsy10", "cmbsy7", "cmbsy5"},
          Case{"cmti10", "cmti7", "cmti7"}, Case{"cmss10", "cmss8", "cmss8"}, Case{"cmtt10", "cmtt8", "cmtt8"}}) {
      SCOPED_TRACE(c.base);
      const auto base = fontInfoById(fontIdByName(c.base));
      ASSERT_TRUE(base);
      // An unregistered name gives -1, and two missing ids would compare equal below, so the id
      // range is checked as well.
      EXPECT_GE(fontIdByName(c.script), 35);
      EXPECT_EQ(base->scriptVersion, fontIdByName(c.script));
      EXPECT_EQ(base->scriptScriptVersion, fontIdByName(c.scriptScript));
      const auto small = fontInfoById(base->scriptVersion);
      const auto smaller = fontInfoById(base->scriptScriptVersion);
      ASSERT_TRUE(small && smaller);
      // The smaller designs are wider in em: the point of having them.
      const float* a10 = base->findMetrics('a');
      const float* a7 = small->findMetrics('a');
      const float* a5 = smaller->findMetrics('a');
      ASSERT_TRUE(a10 && a7 && a5);
      EXPECT_GT(a7[0], a10[0]);
      // Where both sizes share one design the two widths are the same number, and a strict
      // comparison would fail.
      if (std::string(c.script) != c.scriptScript) {
        EXPECT_GT(a5[0], a7[0]);
      }
      EXPECT_GT(small->quad, base->quad);
      // Variants lead back to the 10pt fonts; delimiters still grow into cmex10.
      EXPECT_EQ(small->boldVersion, base->boldVersion);
      // The smaller design has as many next-larger records as its base font, so no growing
      // character loses its chain in a script.
      EXPECT_EQ(small->nextLargerCount, base->nextLargerCount);
    }
    // A subset of a 10pt font (its Greek, its dollar) takes the same designs.
    for (const Case c : {Case{"cmmi10_unchanged", "cmmi7", "cmmi5"}, Case{"cmmib10_unchanged", "cmmib7", "cmmib5"},
                         Case{"cmti10_unchanged", "cmti7", "cmti7"}}) {
      const auto subset = fontInfoById(fontIdByName(c.base));
      ASSERT_TRUE(subset) << c.base;
      EXPECT_EQ(subset->scriptVersion, fontIdByName(c.script)) << c.base;
      EXPECT_EQ(subset->scriptScriptVersion, fontIdByName(c.scriptScript)) << c.base;
    }
}

TEST(TimesFaceLoaders, RegisterAfterTheBuiltinsWith478Records) {
    registerBuiltins();
    // These loaders take a complete path and store it as given, without joining it to the resource
    // root.
    FontInfo::loadTimesNewRoman("/fonts/Tinos-Regular.ttf");
    FontInfo::loadTimesNewRomanBold("/fonts/Tinos-Bold.ttf");
    FontInfo::loadTimesNewRomanItalic("/fonts/Tinos-Italic.ttf");
    FontInfo::loadTimesNewRomanItalicBold("/fonts/Tinos-BoldItalic.ttf");
    const char* names[] = {"TimesNewRoman", "TimesNewRomanBold", "TimesNewRomanItalic", "TimesNewRomanItalicBold"};
    for (const char* name : names) {
        const int id = fontIdByName(name);
        ASSERT_GE(id, 35) << name;
        auto info = fontInfoById(id);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->metricCount, 478u);
        // The hyphen (0x2D) and the semicolon (0x3B) have no record in these faces, so a lookup
        // must cope with gaps inside the range of codes.
        EXPECT_EQ(info->findMetrics(0x2D), nullptr);
        EXPECT_EQ(info->findMetrics(0x3B), nullptr);
        // The four faces are not linked to each other: even the regular one names itself as its
        // bold version, although TimesNewRomanBold is loaded.
        EXPECT_EQ(info->boldVersion, id);
        EXPECT_EQ(info->kernCount, 0u);
    }
    auto regular = fontInfoById(fontIdByName("TimesNewRoman"));
    EXPECT_EQ(regular->path, "/fonts/Tinos-Regular.ttf");
    EXPECT_FLOAT_EQ(regular->xHeight, 0.447f);
    EXPECT_FLOAT_EQ(regular->space, 0.25f);
    const float* bang = regular->findMetrics(0x21);
    ASSERT_NE(bang, nullptr);
    // The pointer skips the code, so these are the four measures only, starting with width, height
    // and depth.
    EXPECT_EQ((std::vector<float>(bang, bang + 4)), (std::vector<float>{0.333f, 0.686f, 0.014f, 0}));

    // A second load reuses the first id and replaces the record.
    const int id = fontIdByName("TimesNewRoman");
    // The name is already in the list, so its id stays valid for anything that stored it, while
    // the record behind the id now carries the new path.
    FontInfo::loadTimesNewRoman("/other/times.ttf");
    EXPECT_EQ(fontIdByName("TimesNewRoman"), id);
    EXPECT_EQ(fontInfoById(id)->path, "/other/times.ttf");
}

// Shape and content of the compiled-in metric tables of the 35 built-in fonts.

#include "tex/fonts/metrics/BuiltinFontData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using fontManager::metrics::builtinFontByName;
using fontManager::metrics::builtinFonts;
using fontManager::metrics::FontData;

namespace {

// Throws for an unknown name, so a typo in a test row shows up as a failure of that test and the
// callers can use the reference without a null check.
const FontData& font(const char* name) {
    const FontData* f = builtinFontByName(name);
    if (!f) throw std::runtime_error(std::string("no built-in font ") + name);
    return *f;
}

// A metrics record without its code. The order width, height, depth, italic matters, because the
// expected rows below fill it by position.
struct Box {
    float w, h, d, i;
};

// Scans the five-float records for a code and returns nullopt when the font has no box for it.
// Codes are stored as floats, but integers this small are exact in a float, so == is reliable. The
// bound r + 4 keeps the reads inside the table, also when it is empty.
std::optional<Box> box(const FontData& f, int code) {
    for (std::size_t r = 0; r + 4 < f.metrics.size(); r += 5) {
        if (f.metrics[r] == static_cast<float>(code)) return Box{f.metrics[r + 1], f.metrics[r + 2], f.metrics[r + 3], f.metrics[r + 4]};
    }
    return std::nullopt;
}

// Collects every value stored for a pair, in table order, because a few pairs occur twice. No kern
// gives an empty vector, so comparing the whole result checks both the values and how many there
// are.
std::vector<float> kernsOf(const FontData& f, int left, int right) {
    std::vector<float> out;
    for (std::size_t r = 0; r + 2 < f.kerns.size(); r += 3) {
        if (f.kerns[r] == left && f.kerns[r + 1] == right) out.push_back(f.kerns[r + 2]);
    }
    return out;
}

// Returns the larger glyph as (code, font id), since the larger glyph may belong to another font.
// Comparing an empty result with a pair is simply unequal, so the tests need no separate presence
// check.
std::optional<std::pair<int, int>> nextLarger(const FontData& f, int code) {
    for (std::size_t r = 0; r + 2 < f.nextLarger.size(); r += 3) {
        if (f.nextLarger[r] == code) return std::make_pair(f.nextLarger[r + 1], f.nextLarger[r + 2]);
    }
    return std::nullopt;
}

// The set is ordered, so its first element is the font's smallest code, which TextFontRows relies
// on. Duplicates would collapse here; SortedWithUniqueKeys is what rules them out.
std::set<int> codes(const FontData& f) {
    std::set<int> s;
    for (std::size_t r = 0; r < f.metrics.size(); r += 5) s.insert(static_cast<int>(f.metrics[r]));
    return s;
}

// Both ends of a span are included: {33, 33} is the single code 33, and {96, 97} gives two codes.
std::set<int> range(std::initializer_list<std::pair<int, int>> spans) {
    std::set<int> s;
    for (auto [a, b] : spans)
        for (int c = a; c <= b; ++c) s.insert(c);
    return s;
}

// The ASSERT leaves just this helper, not the calling test, so a missing box is reported and the
// caller goes on with its next row. The trace adds the font and code to each message, as the float
// comparisons alone would not say which row failed. EXPECT_FLOAT_EQ allows a few units of rounding
// in the last place.
void expectBox(const FontData& f, int code, Box want) {
    SCOPED_TRACE(std::string(f.name) + " code " + std::to_string(code));
    auto got = box(f, code);
    ASSERT_TRUE(got.has_value());
    EXPECT_FLOAT_EQ(got->w, want.w);
    EXPECT_FLOAT_EQ(got->h, want.h);
    EXPECT_FLOAT_EQ(got->d, want.d);
    EXPECT_FLOAT_EQ(got->i, want.i);
}

}  // namespace

// A row's index is the id the font must have, so inserting or swapping fonts in the list fails
// here. The ids matter beyond this table: next-larger records refer to fonts by them.
TEST(BuiltinMetricTables, ListOrderNamesFilesAndScalars) {
    struct Row {
        const char* name;
        const char* file;
        float x, space, quad;
        // Held as int: the 16-bit skewChar is promoted for the comparison, so 0xFFFF compares as
        // 65535 and not as -1.
        int skew;
    };
    // Different names may share a glyph file, as cmex10 and moustache do, so the file is not a
    // key; the name is.
    const Row rows[] = {
        {"msbm10", "fonts/maths/msbm10.ttf", 0.462964f, 0.300003f, 1.0f, 0xFFFF},
        {"cmex10", "fonts/base/cmex10.ttf", 0.430555f, 0, 1.000003f, 0xFFFF},
        {"cmmi10", "fonts/base/cmmi10.ttf", 0.430555f, 0, 1.000003f, 196},
        {"cmmib10", "fonts/base/cmmib10.ttf", 0.444445f, 0, 1.149994f, 0xFFFF},
        {"moustache", "fonts/base/cmex10.ttf", 0.430555f, 0, 1.000003f, 0xFFFF},
        {"cmmi10_unchanged", "fonts/base/cmmi10.ttf", 0.430555f, 0, 1.000003f, 196},
        {"cmmib10_unchanged", "fonts/base/cmmib10.ttf", 0.444445f, 0, 1.149994f, 0xFFFF},
        {"stmary10", "fonts/maths/stmary10.ttf", 0.430555f, 0, 1.000003f, 0xFFFF},
        {"cmsy10", "fonts/maths/cmsy10.ttf", 0.430555f, 0, 1.000003f, 48},
        {"msam10", "fonts/maths/msam10.ttf", 0.430555f, 0, 1.000003f, 0xFFFF},
        {"cmbsy10", "fonts/maths/cmbsy10.ttf", 0.444445f, 0, 1.149994f, 0xFFFF},
        {"dsrom10", "fonts/maths/optional/dsrom10.ttf", 0.462964f, 0.300003f, 1.0f, 0xFFFF},
        {"rsfs10", "fonts/maths/rsfs10.ttf", 0.233333f, 0, 1.000003f, 0xFFFF},
        {"eufm10", "fonts/euler/eufm10.ttf", 0.475342f, 0.333333f, 1.0f, 0xFFFF},
        {"eufb10", "fonts/euler/eufb10.ttf", 0.475342f, 0.333333f, 1.0f, 0xFFFF},
        {"cmti10", "fonts/latin/optional/cmti10.ttf", 0.430555f, 0.357776f, 1.022217f, 0xFFFF},
        {"cmti10_unchanged", "fonts/latin/optional/cmti10.ttf", 0.430555f, 0.357776f, 1.022217f, 0xFFFF},
        {"cmbxti10", "fonts/latin/optional/cmbxti10.ttf", 0.444445f, 0.414441f, 1.182211f, 0xFFFF},
        {"cmr10", "fonts/latin/cmr10.ttf", 0.430555f, 0.333334f, 1.000003f, 0xFFFF},
        {"cmss10", "fonts/latin/optional/cmss10.ttf", 0.444445f, 0.333334f, 1.000003f, 0xFFFF},
        {"cmssi10", "fonts/latin/optional/cmssi10.ttf", 0.444445f, 0.333334f, 1.000003f, 0xFFFF},
        {"cmtt10", "fonts/latin/optional/cmtt10.ttf", 0.430555f, 0.524996f, 1.049991f, 0xFFFF},
        {"cmbx10", "fonts/latin/optional/cmbx10.ttf", 0.444445f, 0.383331f, 1.149994f, 0xFFFF},
        {"cmssbx10", "fonts/latin/optional/cmssbx10.ttf", 0.458333f, 0.366669f, 1.100006f, 0xFFFF},
        {"special", "fonts/maths/special.ttf", 0.233333f, 0, 1.000003f, 0xFFFF},
        {"r10", "fonts/latin/r10.ttf", 0.430555f, 0.333334f, 1.000003f, 0xFFFF},
        {"r10_unchanged", "fonts/latin/r10.ttf", 0.430555f, 0.333334f, 1.000003f, 0xFFFF},
        {"ss10", "fonts/latin/ss10.ttf", 0, 0.333334f, 1.000003f, 0xFFFF},
        {"si10", "fonts/latin/si10.ttf", 0, 0.333334f, 1.000003f, 0xFFFF},
        {"i10", "fonts/latin/i10.ttf", 0, 0.333334f, 1.000003f, 0xFFFF},
        {"bx10", "fonts/latin/bx10.ttf", 0, 0.333334f, 1.000003f, 0xFFFF},
        {"bi10", "fonts/latin/bi10.ttf", 0, 0.333334f, 1.000003f, 0xFFFF},
        {"sbi10", "fonts/latin/sbi10.ttf", 0, 0.333334f, 1.000003f, 0xFFFF},
        {"sb10", "fonts/latin/sb10.ttf", 0, 0.333334f, 1.000003f, 0xFFFF},
        {"tt10", "fonts/latin/tt10.ttf", 0, 0.333334f, 1.000003f, 0xFFFF},
    };
    // Must stop the test on a mismatch, because the loop below indexes the font list by row
    // number.
    ASSERT_EQ(std::size(rows), builtinFonts().size());
    for (std::size_t id = 0; id < std::size(rows); ++id) {
        const FontData& f = *builtinFonts()[id];
        SCOPED_TRACE(rows[id].name);
        EXPECT_EQ(f.id, static_cast<int>(id));
        EXPECT_STREQ(f.name, rows[id].name);
        EXPECT_STREQ(f.file, rows[id].file);
        EXPECT_FLOAT_EQ(f.xHeight, rows[id].x);
        EXPECT_FLOAT_EQ(f.space, rows[id].space);
        EXPECT_FLOAT_EQ(f.quad, rows[id].quad);
        EXPECT_EQ(f.skewChar, rows[id].skew);
    }
    // The null result for an unknown name is what font() above turns into an exception.
    EXPECT_EQ(builtinFontByName("nosuchfont"), nullptr);
}

TEST(BuiltinMetricTables, TableSizesAndVariants) {
    // metrics, next larger, extensions, kerns, ligatures; variants bold/roman/ss/tt/it
    struct Row {
        const char* name;
        // Counts of records, not of array elements. The checks below multiply by the record width:
        // cmr10's 183 kerns are 183 * 3 = 549 floats.
        std::size_t m, n, e, k, l;
        std::array<const char*, 5> variants;
    };
    // A short name for null keeps the variant columns readable; it means the font has no such
    // variant.
    const char* _ = nullptr;
    const Row rows[] = {
        {"msbm10", 123, 2, 0, 0, 0, {_, _, _, _, _}},
        {"cmex10", 128, 76, 28, 0, 0, {_, _, _, _, _}},
        {"cmmi10", 128, 3, 0, 166, 0, {"cmmib10", "cmr10", "cmss10", "cmtt10", "cmti10"}},
        {"cmmib10", 128, 3, 0, 166, 0, {_, "cmbx10", "cmssbx10", "cmtt10", "cmbxti10"}},
        {"moustache", 7, 0, 3, 0, 0, {_, _, _, _, _}},
        {"cmmi10_unchanged", 57, 3, 0, 37, 0, {"cmmib10_unchanged", _, _, _, _}},
        {"cmmib10_unchanged", 67, 3, 0, 37, 0, {_, _, _, _, _}},
        {"stmary10", 128, 19, 2, 0, 0, {_, _, _, _, _}},
        {"cmsy10", 131, 20, 0, 26, 0, {"cmbsy10", _, _, _, _}},
        {"msam10", 128, 0, 0, 0, 0, {_, _, _, _, _}},
        {"cmbsy10", 128, 18, 0, 26, 0, {_, _, _, _, _}},
        {"dsrom10", 30, 0, 0, 0, 0, {_, _, _, _, _}},
        {"rsfs10", 27, 0, 0, 26, 0, {_, _, _, _, _}},
        {"eufm10", 92, 0, 0, 0, 0, {"eufb10", _, _, _, _}},
        {"eufb10", 92, 0, 0, 0, 0, {_, _, _, _, _}},
        {"cmti10", 129, 5, 0, 180, 11, {"cmbxti10", "cmr10", "cmssi10", "cmtt10", _}},
        {"cmti10_unchanged", 1, 0, 0, 0, 0, {"cmbxti10", _, _, _, _}},
        {"cmbxti10", 129, 5, 0, 180, 11, {_, "cmbx10", "cmssbx10", "cmtt10", _}},
        {"cmr10", 129, 5, 0, 183, 11, {"cmbx10", _, "cmss10", "cmtt10", "cmti10"}},
        {"cmss10", 129, 5, 0, 143, 11, {"cmssbx10", "cmr10", _, "cmtt10", "cmssi10"}},
        {"cmssi10", 129, 5, 0, 143, 11, {"cmssbx10", "cmti10", _, "cmtt10", _}},
        {"cmtt10", 129, 5, 0, 0, 2, {_, _, _, _, _}},
        {"cmbx10", 129, 5, 0, 183, 11, {_, _, "cmssbx10", "cmtt10", "cmbxti10"}},
        {"cmssbx10", 129, 5, 0, 143, 11, {_, "cmbx10", _, "cmtt10", "cmbxti10"}},
        {"special", 8, 0, 0, 0, 0, {_, _, _, _, _}},
        {"r10", 6, 0, 0, 0, 0, {"bx10", _, "ss10", "tt10", "i10"}},
        {"r10_unchanged", 2, 0, 0, 0, 0, {_, _, _, _, _}},
        {"ss10", 6, 0, 0, 0, 0, {"sb10", "r10", _, "tt10", "si10"}},
        {"si10", 6, 0, 0, 0, 0, {"sbi10", "ss10", _, "tt10", _}},
        {"i10", 6, 0, 0, 0, 0, {"bi10", "r10", "si10", "tt10", _}},
        {"bx10", 6, 0, 0, 0, 0, {_, "r10", "sb10", "tt10", "bi10"}},
        {"bi10", 6, 0, 0, 0, 0, {_, "r10", "sbi10", "tt10", _}},
        {"sbi10", 6, 0, 0, 0, 0, {_, "ss10", _, "tt10", _}},
        {"sb10", 6, 0, 0, 0, 0, {_, "bx10", _, "tt10", "sbi10"}},
        {"tt10", 6, 0, 0, 0, 0, {_, _, _, _, _}},
    };
    for (const Row& r : rows) {
        const FontData& f = font(r.name);
        SCOPED_TRACE(r.name);
        EXPECT_EQ(f.metrics.size(), r.m * 5);
        EXPECT_EQ(f.nextLarger.size(), r.n * 3);
        EXPECT_EQ(f.extensions.size(), r.e * 5);
        EXPECT_EQ(f.kerns.size(), r.k * 3);
        EXPECT_EQ(f.ligatures.size(), r.l * 3);
        // Null in the row is an expectation too: the font must then have no variant there, so an
        // unexpected extra one fails as well. A missing variant ends the test, while a wrong name
        // is recorded and the loop goes on.
        for (int v = 0; v < 5; ++v) {
            if (r.variants[v]) {
                ASSERT_NE(f.variants[v], nullptr) << "variant " << v;
                EXPECT_STREQ(f.variants[v], r.variants[v]);
            } else {
                EXPECT_EQ(f.variants[v], nullptr) << "variant " << v;
            }
        }
    }
}

// The registry finds records by binary search: every table must be sorted,
// and keys unique but for the doubled kern pairs that the fonts carry.
TEST(BuiltinMetricTables, SortedWithUniqueKeys) {
    // The pairs allowed to occur twice, as font, left code and right code. The key holds a
    // std::string so that lookups compare the font name's text and not its address.
    const std::set<std::tuple<std::string, int, int>> doubled = {
        {"cmmi10", 78, 61}, {"cmmi10", 88, 61}, {"cmmib10", 78, 61}, {"cmmib10", 88, 61},
        {"cmr10", 107, 97}, {"cmr10", 118, 97}, {"cmbx10", 107, 97}, {"cmbx10", 118, 97}};
    for (const FontData* f : builtinFonts()) {
        SCOPED_TRACE(f->name);
        // Compares the first column of each record with that of the record before: for width 5,
        // elements 0 and 5, then 5 and 10. The strict < rejects duplicates as well as disorder. A
        // table with no record or just one passes. The parameter is generic because the tables
        // hold floats or integers.
        auto strictly = [](auto table, std::size_t width) {
            for (std::size_t r = width; r < table.size(); r += width) {
                if (!(table[r - width] < table[r])) return false;
            }
            return true;
        };
        EXPECT_TRUE(strictly(f->metrics, 5));
        EXPECT_TRUE(strictly(f->nextLarger, 3));
        EXPECT_TRUE(strictly(f->extensions, 5));
        // Starts at the second record so that r - 3 is valid; fonts without kerns skip the loop.
        for (std::size_t r = 3; r < f->kerns.size(); r += 3) {
            auto prev = std::make_pair(f->kerns[r - 3], f->kerns[r - 2]);
            auto cur = std::make_pair(f->kerns[r], f->kerns[r + 1]);
            // Pairs order by left code first and then by right code. Equality has to pass here
            // because of the doubled pairs, and the next check limits it to the listed ones. That
            // list permits a double without demanding it; the kern tests further down pin both
            // values for pairs such as 107, 97 in cmr10.
            EXPECT_LE(prev, cur);
            if (prev == cur) {
                EXPECT_TRUE(doubled.count({f->name, static_cast<int>(cur.first), static_cast<int>(cur.second)}))
                    << cur.first << "," << cur.second;
            }
        }
        // Ligature pairs get the strict comparison: one pair must lead to one result.
        for (std::size_t r = 3; r < f->ligatures.size(); r += 3) {
            EXPECT_LT(std::make_pair(f->ligatures[r - 3], f->ligatures[r - 2]),
                      std::make_pair(f->ligatures[r], f->ligatures[r + 1]));
        }
        // Kern and ligature pairs stay inside the font.
        const auto own = codes(*f);
        // The third column of a kern record is a distance, so just the first two are looked up as
        // codes.
        for (std::size_t r = 0; r < f->kerns.size(); r += 3) {
            EXPECT_TRUE(own.count(static_cast<int>(f->kerns[r])) && own.count(static_cast<int>(f->kerns[r + 1])));
        }
        // Here the third column is the code of the resulting glyph, so it needs a box in the same
        // font too.
        for (std::size_t r = 0; r < f->ligatures.size(); r += 3) {
            EXPECT_TRUE(own.count(f->ligatures[r]) && own.count(f->ligatures[r + 1]) && own.count(f->ligatures[r + 2]));
        }
    }
}

// Compares whole sets, so a code too many fails just like a missing one.
TEST(BuiltinMetricTables, MathFontCodeSets) {
    // Two layouts of 128 codes that differ in one place: A has 171 and not 173, B has 173 and not
    // 171. The count for A is 94 + 11 + 23, for B 94 + 10 + 24.
    const auto A = range({{33, 126}, {161, 171}, {174, 196}});
    const auto B = range({{33, 126}, {161, 170}, {173, 196}});
    EXPECT_EQ(codes(font("msbm10")), range({{33, 94}, {96, 97}, {102, 126}, {161, 171}, {174, 196}}));
    EXPECT_EQ(codes(font("cmmi10")), A);
    EXPECT_EQ(codes(font("msam10")), A);
    // Layout A plus the codes 197, 198 and 199, which gives the 131 records that
    // TableSizesAndVariants expects.
    EXPECT_EQ(codes(font("cmsy10")), range({{33, 126}, {161, 171}, {174, 199}}));
    EXPECT_EQ(codes(font("cmmib10")), B);
    EXPECT_EQ(codes(font("cmbsy10")), B);
    EXPECT_EQ(codes(font("cmex10")), B);
    // 15 + 7 + 6 + 1 + 1 + 4 + 23 = 57 codes. The bold subset below also keeps 48 to 57, which
    // makes its 67.
    EXPECT_EQ(codes(font("cmmi10_unchanged")),
              range({{33, 47}, {58, 64}, {91, 96}, {101, 101}, {111, 111}, {123, 126}, {174, 196}}));
    EXPECT_EQ(codes(font("cmmib10_unchanged")),
              range({{33, 64}, {91, 96}, {101, 101}, {111, 111}, {123, 126}, {174, 196}}));
    EXPECT_EQ(codes(font("stmary10")), range({{32, 159}}));
    EXPECT_EQ(codes(font("dsrom10")), range({{49, 49}, {65, 90}, {97, 97}, {104, 104}, {107, 107}}));
    EXPECT_EQ(codes(font("rsfs10")), range({{65, 90}, {196, 196}}));
    EXPECT_EQ(codes(font("eufm10")), range({{33, 33}, {38, 59}, {61, 61}, {63, 63}, {65, 91}, {93, 94}, {97, 122},
                                            {125, 125}, {161, 168}, {181, 182}, {196, 196}}));
    // Both Euler fonts have 92 codes but not the same ones: 161 and 168 occur just in eufm10, 169
    // and 170 just in eufb10.
    EXPECT_EQ(codes(font("eufb10")), range({{33, 33}, {38, 59}, {61, 61}, {63, 63}, {65, 91}, {93, 94}, {97, 122},
                                            {125, 125}, {162, 167}, {169, 170}, {181, 182}, {196, 196}}));
}

TEST(BuiltinMetricTables, MathFontRows) {
    // Samples with the unusual shapes among them. A negative depth means the box ends above the
    // baseline: stmary10's code 32 reaches from 0.133125 up to 0.366875. A width of 0, as for code
    // 54 of cmsy10, is a valid box and not a missing one.
    const struct {
        const char* font;
        int code;
        Box box;
    } rows[] = {
        {"msbm10", 33, {0.777781f, 0.635971f, 0.135971f, 0}},
        {"msbm10", 91, {1.888895f, 0.825005f, 0, 0}},
        {"msbm10", 92, {2.333341f, 0.825005f, 0, 0}},
        {"msbm10", 93, {1.888895f, 0.825005f, 0, 0}},
        {"msbm10", 94, {2.333341f, 0.899999f, 0, 0}},
        {"msbm10", 196, {0.429169f, 0.430555f, 0, 0}},
        {"cmmi10", 65, {0.750002f, 0.683332f, 0, 0}},
        {"cmmi10", 102, {0.489586f, 0.694445f, 0.194445f, 0.107640f}},
        {"cmmi10", 161, {0.615278f, 0.683332f, 0, 0.138890f}},
        {"cmmi10", 171, {0.772398f, 0.683332f, 0, 0.050173f}},
        {"cmmi10", 196, {0.277779f, 0.694445f, 0, 0.399462f}},
        {"cmmib10", 65, {0.869440f, 0.686111f, 0, 0}},
        {"stmary10", 32, {0.777781f, 0.366875f, -0.133125f, 0}},
        {"stmary10", 106, {0.402779f, 0.750000f, 0.250000f, 0}},
        {"stmary10", 120, {0, 0.366875f, -0.133125f, 0}},
        {"stmary10", 128, {0.833336f, 0, 1.000013f, 0}},
        {"stmary10", 136, {1.111115f, 0.100001f, 1.500012f, 0}},
        {"stmary10", 149, {0.777781f, 0.039999f, 1.760019f, 0}},
        {"stmary10", 151, {0.777781f, 0, 0.600006f, 0}},
        {"cmsy10", 33, {1.000003f, 0.366875f, -0.133125f, 0}},
        {"cmsy10", 48, {0.275000f, 0.555557f, 0, 0}},
        {"cmsy10", 54, {0, 0.694445f, 0.194443f, 0}},
        {"cmsy10", 112, {0.833336f, 0.039999f, 0.960001f, 0}},
        {"cmsy10", 197, {0.700002f, 0.750000f, 0.050000f, 0}},
        {"cmsy10", 198, {0.700002f, 0.750000f, 0.050000f, 0}},
        {"cmsy10", 199, {0.800000f, 0.750000f, 0.050000f, 0}},
        {"msam10", 33, {1.388893f, 0.377882f, -0.133125f, 0}},
        {"cmbsy10", 33, {1.149994f, 0.391111f, -0.108889f, 0}},
        {"eufm10", 65, {0.717604f, 0.691406f, 0, 0}},
        {"eufb10", 65, {0.847341f, 0.691406f, 0, 0}},
        // dsrom10 and rsfs10 in part
        {"dsrom10", 49, {0.611113f, 0.644444f, 0, 0}},
        {"dsrom10", 81, {0.777781f, 0.683332f, 0.194445f, 0}},
        {"dsrom10", 87, {1.083336f, 0.683332f, 0, 0.013888f}},
        {"dsrom10", 107, {0.627780f, 0.694445f, 0, 0}},
        {"rsfs10", 65, {0.802526f, 0.7f, 0, 0.229254f}},
        {"rsfs10", 74, {1.051590f, 0.7f, 0.277777f, 0.191895f}},
        {"rsfs10", 90, {0.821203f, 0.7f, 0, 0.240366f}},
        {"rsfs10", 196, {0.277779f, 0.555555f, 0, 0.525940f}},
    };
    for (const auto& r : rows) expectBox(font(r.font), r.code, r.box);

    // The subsets hold the full fonts' records unchanged.
    for (auto [sub, full] : {std::pair{"cmmi10_unchanged", "cmmi10"}, std::pair{"cmmib10_unchanged", "cmmib10"}}) {
        // Walks the subset's codes, so the full font may hold more but must have each of these.
        for (int c : codes(font(sub))) {
            auto a = box(font(sub), c), b = box(font(full), c);
            ASSERT_TRUE(a && b);
            // Tying the four fields compares them exactly, without the rounding allowance of
            // expectBox, because both records should carry the same numbers.
            EXPECT_EQ(std::tie(a->w, a->h, a->d, a->i), std::tie(b->w, b->h, b->d, b->i)) << sub << " " << c;
        }
    }
}

TEST(BuiltinMetricTables, MathFontLinksAndKerns) {
    // The second number is the id of the font that holds the larger glyph. Id 0 is msbm10 itself,
    // so this link stays inside the font; below, 1 is cmex10 and 7 is stmary10.
    EXPECT_EQ(nextLarger(font("msbm10"), 91), std::make_pair(92, 0));
    EXPECT_EQ(nextLarger(font("msbm10"), 93), std::make_pair(94, 0));
    for (const char* n : {"cmmi10", "cmmib10", "cmmi10_unchanged", "cmmib10_unchanged"}) {
        EXPECT_EQ(nextLarger(font(n), 60), std::make_pair(173, 1)) << n;
        EXPECT_EQ(nextLarger(font(n), 61), std::make_pair(177, 1)) << n;
        EXPECT_EQ(nextLarger(font(n), 62), std::make_pair(174, 1)) << n;
    }
    // These 18 links are shared by cmsy10 and cmbsy10, and they are all that cmbsy10 has.
    const std::pair<int, int> toCmex[] = {{34, 120}, {35, 121}, {42, 126}, {43, 196}, {98, 165},  {99, 166},
                                          {100, 167}, {101, 168}, {102, 169}, {103, 170}, {104, 173}, {105, 174},
                                          {106, 175}, {107, 176}, {108, 63},  {109, 119}, {110, 178}, {112, 112}};
    for (auto [c, n] : toCmex) {
        EXPECT_EQ(nextLarger(font("cmsy10"), c), std::make_pair(n, 1)) << c;
        EXPECT_EQ(nextLarger(font("cmbsy10"), c), std::make_pair(n, 1)) << c;
    }
    // With the 18 links above, these two make up cmsy10's 20. Mind that they cross over: 52 leads
    // to 129 and 53 to 128.
    EXPECT_EQ(nextLarger(font("cmsy10"), 52), std::make_pair(129, 7));
    EXPECT_EQ(nextLarger(font("cmsy10"), 53), std::make_pair(128, 7));
    // Guards the difference between the two fonts: the links into stmary10 must not turn up in
    // cmbsy10.
    EXPECT_FALSE(nextLarger(font("cmbsy10"), 52));
    const std::pair<int, int> stmary[] = {{106, 145}, {107, 153}, {128, 136}, {129, 137}, {130, 138}, {131, 139},
                                          {132, 140}, {133, 141}, {134, 142}, {135, 143}, {144, 152}, {145, 146},
                                          {146, 147}, {147, 148}, {148, 149}, {153, 154}, {154, 155}, {155, 156},
                                          {156, 157}};
    for (auto [c, n] : stmary) EXPECT_EQ(nextLarger(font("stmary10"), c), std::make_pair(n, 7)) << c;
    // Two records of code, top, middle, repeat and bottom. Code 149 is built from 149 on top, 151
    // repeated and 150 at the bottom, with -1 for the middle it lacks; 157 works the same way with
    // 159 and 158.
    const std::vector<std::int32_t> stmaryExt{149, 149, -1, 151, 150, 157, 157, -1, 159, 158};
    // A span has no == of its own, so the table is copied into a vector, which gtest can compare
    // and print.
    EXPECT_EQ(std::vector<std::int32_t>(font("stmary10").extensions.begin(), font("stmary10").extensions.end()),
              stmaryExt);

    // The vector comparison is exact, so the literals must round to the same floats as the
    // table's. It also proves that the pair has a single kern.
    EXPECT_EQ(kernsOf(font("cmmi10"), 65, 196), std::vector<float>{0.138893f});
    EXPECT_EQ(kernsOf(font("cmmi10"), 70, 58), std::vector<float>{-0.111112f});
    EXPECT_EQ(kernsOf(font("cmmi10"), 161, 196), std::vector<float>{0.083336f});
    // A doubled pair yields both values in table order, so swapping the two records would fail.
    EXPECT_EQ(kernsOf(font("cmmi10"), 78, 61), (std::vector<float>{-0.083334f, -0.027779f}));
    EXPECT_EQ(kernsOf(font("cmmi10"), 88, 61), (std::vector<float>{-0.083334f, -0.027779f}));
    EXPECT_EQ(kernsOf(font("cmmib10"), 78, 61), (std::vector<float>{-0.095833f, -0.031944f}));
    EXPECT_EQ(kernsOf(font("cmsy10"), 65, 48), std::vector<float>{0.194450f});
    EXPECT_EQ(kernsOf(font("cmbsy10"), 65, 48), std::vector<float>{0.223610f});
    EXPECT_EQ(kernsOf(font("rsfs10"), 77, 196), std::vector<float>{0.444458f});

    // cmmi10's kern values come from a short list; cmmib10 has one counterpart for each.
    const std::vector<std::pair<float, float>> counterpart = {
        {-0.166667f, -0.191666f}, {-0.111112f, -0.127777f}, {-0.083334f, -0.095833f}, {-0.055555f, -0.063889f},
        {-0.027779f, -0.031944f}, {0.027779f, 0.031944f},   {0.055555f, 0.063889f},   {0.055557f, 0.063889f},
        {0.083336f, 0.095833f},   {0.111115f, 0.127777f},   {0.138893f, 0.159721f},   {0.166672f, 0.191666f}};
    const FontData& mi = font("cmmi10");
    const FontData& mib = font("cmmib10");
    // The same index is used in both tables, so the fonts must have equally many kerns in the same
    // order; TableSizesAndVariants pins both at 166 records.
    for (std::size_t r = 0; r < mi.kerns.size(); r += 3) {
        // The search has to be exact: 0.055555 and 0.055557 are separate entries that both lead to
        // 0.063889. For the same reason the list works from cmmi10 to cmmib10 and not backwards.
        auto it = std::find_if(counterpart.begin(), counterpart.end(), [&](auto p) { return p.first == mi.kerns[r + 2]; });
        // Stops before the end iterator would be dereferenced, and prints the kern that has no
        // counterpart.
        ASSERT_NE(it, counterpart.end()) << mi.kerns[r + 2];
        EXPECT_EQ(mib.kerns[r + 2], it->second);
    }
}

// The extension font is given in full: every box, chain and recipe.
TEST(BuiltinMetricTables, ExtensionFontInFull) {
    // Codes that share height and depth form a group, and inside it each list of codes shares one
    // width. This keeps 128 boxes short enough to read.
    struct Group {
        float h, d;
        std::vector<std::pair<std::vector<int>, float>> widths;
    };
    const std::vector<Group> groups = {
        {0.119998f, 0, {{{122, 123, 124, 125}, 0.450005f}}},
        {0.722223f, 0, {{{98, 101}, 0.555557f}}},
        {0.750000f, 0, {{{99, 102}, 1.000003f}, {{100, 103}, 1.444448f}}},
        {0, 0.300003f, {{{62}, 0.888891f}}},
        {0.039999f, 0.550007f, {{{118}, 1.055559f}}},
        {0, 0.585006f, {{{117}, 1.055559f}}},
        {0, 0.600006f,
         {{{54, 55, 63, 120, 121}, 0.666669f}, {{66, 67}, 0.875003f}, {{119, 126, 196}, 0.777781f},
          {{175}, 0.333334f}, {{176}, 0.555557f}}},
        {0, 0.900009f, {{{56, 57, 58, 59}, 0.888891f}}},
        {0, 1.000013f,
         {{{70, 83, 84, 85, 86, 87}, 0.833336f}, {{74, 76, 78}, 1.111115f}, {{80}, 1.055559f}, {{81, 96}, 0.944448f}}},
        {0, 1.111122f, {{{72, 82}, 0.472223f}}},
        {0.039999f, 1.160013f,
         {{{112}, 1.000003f}, {{161, 162}, 0.458336f}, {{163, 164}, 0.416669f},
          {{165, 166, 167, 168, 173, 174}, 0.472224f}, {{169, 170}, 0.583336f}, {{177, 178}, 0.577779f}}},
        {0.100001f, 1.500012f,
         {{{71, 91, 92, 93, 94, 95}, 1.111115f}, {{75, 77, 79}, 1.511116f}, {{88}, 1.444448f}, {{89, 97}, 1.277781f}}},
        {0.039999f, 1.760019f,
         {{{46, 47}, 0.811114f}, {{48, 49, 64, 65}, 0.875003f}, {{50, 51, 52, 53, 110, 111}, 0.666669f},
          {{68, 69}, 0.611113f}, {{104, 105}, 0.472224f}, {{106, 107, 108, 109}, 0.527781f}, {{113}, 1.000003f},
          {{179, 180}, 0.597224f}}},
        {0, 1.800018f, {{{60, 61}, 0.888891f}, {{116}, 1.055559f}}},
        {0, 2.222246f, {{{73, 90}, 0.555557f}}},
        {0.039999f, 2.360025f,
         {{{114}, 1.000003f}, {{181, 182}, 0.736115f}, {{183, 184}, 0.527781f}, {{185, 186, 187, 188}, 0.583336f},
          {{189, 190, 191, 192}, 0.750002f}, {{193, 194}, 1.044447f}}},
        {0.039999f, 2.960032f,
         {{{33, 195}, 0.791670f}, {{34, 35}, 0.583336f}, {{36, 37, 38, 39}, 0.638891f},
          {{40, 41, 42, 43}, 0.805560f}, {{44, 45}, 1.277781f}, {{115}, 1.000003f}}},
    };
    const FontData& ex = font("cmex10");
    std::set<int> seen;
    for (const Group& g : groups) {
        for (const auto& [list, w] : g.widths) {
            for (int c : list) {
                // Four codes have an italic correction, so it is set here and not in the groups.
                // They are two links of the chains below: 72 to 73 and 82 to 90, each going from
                // 0.194446 to 0.444446.
                float italic = (c == 72 || c == 82) ? 0.194446f : (c == 73 || c == 90) ? 0.444446f : 0.0f;
                expectBox(ex, c, {w, g.h, g.d, italic});
                seen.insert(c);
            }
        }
    }
    // The groups name 128 different codes, and the table has 128 records with unique codes, so
    // together with the box checks no box is left out. A code listed twice by mistake would make
    // this count fall short.
    EXPECT_EQ(seen.size(), 128u);

    std::vector<std::tuple<int, int, int>> chains;
    // Turns a chain into one record per neighbouring pair, with cmex10's id 1 as the target: {98,
    // 99, 100} gives 98 to 99 and 99 to 100. The list must not be empty, since std::next steps
    // past its first element.
    auto chain = [&](std::initializer_list<int> cs) {
        for (auto a = cs.begin(), b = std::next(a); b != cs.end(); ++a, ++b) chains.emplace_back(*a, *b, 1);
    };
    // Glyphs with a single larger form, so each pair is a complete chain.
    for (auto [a, b] : std::initializer_list<std::pair<int, int>>{
             {70, 71}, {72, 73}, {74, 75}, {76, 77}, {78, 79}, {80, 88}, {81, 89}, {82, 90}, {83, 91}, {84, 92},
             {85, 93}, {86, 94}, {87, 95}, {96, 97}})
        chains.emplace_back(a, b, 1);
    chain({98, 99, 100});
    // The chain leaves the font here: font 0 is msbm10, whose code 91 leads on to 92. The helper
    // writes id 1, so this link is added by hand.
    chains.emplace_back(100, 91, 0);
    chain({101, 102, 103});
    // Likewise continues in msbm10, from 93 to 94.
    chains.emplace_back(103, 93, 0);
    chain({112, 113, 114, 115, 116});
    // This chain and the nine after it end in a code from 48 to 57. Each of those has a recipe
    // below, so beyond the largest fixed size the glyph can be assembled from pieces.
    chain({161, 179, 181, 195, 48});
    chain({162, 180, 182, 33, 49});
    chain({163, 104, 183, 34, 50});
    chain({164, 105, 184, 35, 51});
    chain({165, 106, 185, 36, 52});
    chain({166, 107, 186, 37, 53});
    chain({167, 108, 187, 38, 54});
    chain({168, 109, 188, 39, 55});
    chain({169, 110, 189, 40, 56});
    chain({170, 111, 190, 41, 57});
    // These last four chains stop at a fixed glyph: 42 to 45 have neither a larger form nor a
    // recipe.
    chain({173, 68, 191, 42});
    chain({174, 69, 192, 43});
    chain({177, 46, 193, 44});
    chain({178, 47, 194, 45});
    // The chains are written in reading order while the table is sorted by code, so without the
    // sort the comparison would fail on order alone.
    std::sort(chains.begin(), chains.end());
    std::vector<std::tuple<int, int, int>> got;
    for (std::size_t r = 0; r < ex.nextLarger.size(); r += 3)
        got.emplace_back(ex.nextLarger[r], ex.nextLarger[r + 1], ex.nextLarger[r + 2]);
    // Compares the full lists, so an extra link fails too. The links add up to the 76 records
    // expected in TableSizesAndVariants.
    EXPECT_EQ(got, chains);

    // Each group of five is code, top, middle, repeat, bottom. Code 56 uses all four parts: 56,
    // 60, 62 and 58. Just 56 and 57 have a middle piece. Code 52 has no top, so it consists of the
    // repeated 54 and the bottom 52.
    const std::vector<std::int32_t> recipes = {
        48, 48, -1, 66, 64,    49, 49, -1, 67, 65,    50, 50, -1, 54, 52,    51, 51, -1, 55, 53,
        52, -1, -1, 54, 52,    53, -1, -1, 55, 53,    54, 50, -1, 54, -1,    55, 51, -1, 55, -1,
        56, 56, 60, 62, 58,    57, 57, 61, 62, 59,    58, 56, -1, 62, 58,    59, 57, -1, 62, 59,
        60, -1, -1, 63, -1,    61, -1, -1, 119, -1,   62, -1, -1, 62, -1,    63, 120, -1, 63, 121,
        64, 56, -1, 62, 59,    65, 57, -1, 62, 58,    66, -1, -1, 66, -1,    67, -1, -1, 67, -1,
        116, 118, -1, 117, 116, 119, 126, -1, 119, 196, 120, 120, -1, 63, -1, 121, -1, -1, 63, 121,
        126, 126, -1, 119, -1, 175, -1, -1, 175, -1,  176, -1, -1, 176, -1,  196, -1, -1, 119, 196};
    EXPECT_EQ(std::vector<std::int32_t>(ex.extensions.begin(), ex.extensions.end()), recipes);

    // moustache draws from cmex10's glyph file but has its own boxes. Code 64 shows the
    // difference: it is 0.458336 wide without height or depth here, and 0.875003 wide with a depth
    // of 1.760019 in cmex10.
    const FontData& mo = font("moustache");
    expectBox(mo, 56, {0.888891f, 0, 0.900009f, 0});
    expectBox(mo, 62, {0.888891f, 0, 0.300003f, 0});
    expectBox(mo, 64, {0.458336f, 0, 0, 0});
    expectBox(mo, 65, {0.875003f, 0, 0, 0});
    // The three recipes are the same as cmex10's for 62, 64 and 65, so the pieces they name must
    // keep their codes in both fonts.
    const std::vector<std::int32_t> moRecipes = {62, -1, -1, 62, -1, 64, 56, -1, 62, 59, 65, 57, -1, 62, 58};
    EXPECT_EQ(std::vector<std::int32_t>(mo.extensions.begin(), mo.extensions.end()), moRecipes);
}

TEST(BuiltinMetricTables, TextFontRows) {
    // code 65, 102, 161, 196, 197 of each Computer Modern text font
    const struct {
        const char* font;
        // The order follows the codes listed above; the loop below ties each field to its code.
        Box a, f, gamma, dieresis, extra;
    } rows[] = {
        {"cmr10", {0.750002f, 0.683332f, 0, 0}, {0.305557f, 0.694445f, 0, 0.077779f}, {0.625002f, 0.683332f, 0, 0},
         {0.500002f, 0.667859f, 0, 0}, {0.27771f, 0.018f, 0.197f, 0}},
        {"cmti10", {0.743329f, 0.683332f, 0, 0}, {0.306665f, 0.694445f, 0.194445f, 0.211945f},
         {0.627218f, 0.683332f, 0, 0.133055f}, {0.511108f, 0.667859f, 0, 0.104744f}, {0.306592f, 0.022f, 0.178f, 0.178f}},
        {"cmbx10", {0.86944f, 0.686111f, 0, 0}, {0.351387f, 0.694445f, 0, 0.109027f}, {0.691663f, 0.686111f, 0, 0},
         {0.574997f, 0.694445f, 0, 0}, {0.319366f, 0.029f, 0.215f, 0}},
        {"cmbxti10", {0.865547f, 0.686111f, 0, 0}, {0.400002f, 0.694445f, 0.194445f, 0.217778f},
         {0.697771f, 0.686111f, 0, 0.12903f}, {0.591105f, 0.694445f, 0, 0.114725f}, {0.355469f, 0.037f, 0.193f, 0}},
        {"cmss10", {0.66667f, 0.694445f, 0, 0}, {0.305557f, 0.694445f, 0, 0.069445f}, {0.541669f, 0.694445f, 0, 0},
         {0.500002f, 0.679365f, 0, 0}, {0.27771f, 0.048f, 0.212f, 0}},
        {"cmssi10", {0.66667f, 0.694445f, 0, 0}, {0.305557f, 0.694445f, 0, 0.2170515f},
         {0.541669f, 0.694445f, 0, 0.1337185f}, {0.500002f, 0.679365f, 0, 0.063848f}, {0.27771f, 0.048f, 0.212f, 0}},
        {"cmssbx10", {0.733337f, 0.694445f, 0, 0}, {0.336113f, 0.694445f, 0, 0.07639f}, {0.580559f, 0.694445f, 0, 0},
         {0.550003f, 0.694445f, 0, 0}, {0.305481f, 0.073f, 0.194f, 0}},
        {"cmtt10", {0.524996f, 0.611112f, 0, 0}, {0.524996f, 0.611112f, 0, 0}, {0.524996f, 0.611112f, 0, 0},
         {0.524996f, 0.611112f, 0, 0}, {0.524872f, 0.057f, 0.191f, 0}},
    };
    for (const auto& r : rows) {
        const FontData& f = font(r.font);
        expectBox(f, 65, r.a);
        expectBox(f, 102, r.f);
        expectBox(f, 161, r.gamma);
        expectBox(f, 196, r.dieresis);
        expectBox(f, 197, r.extra);
        // Omega: 171 in cmr10 and cmbx10, 173 in the others; no box for 32 or below.
        const bool a = std::string(r.font) == "cmr10" || std::string(r.font) == "cmbx10";
        // The two checks together demand exactly one of 171 and 173, which is the same split as
        // between the layouts A and B in MathFontCodeSets.
        EXPECT_EQ(box(f, 171).has_value(), a) << r.font;
        EXPECT_EQ(box(f, 173).has_value(), !a) << r.font;
        // The first element is the smallest code, so being below 34 and at least 33 pins it to 33.
        EXPECT_LT(*codes(f).begin(), 34) << r.font;
        EXPECT_GE(*codes(f).begin(), 33) << r.font;
        // These five links into cmex10 (id 1) are all the next-larger records the text fonts have.
        // They let a delimiter grow: cmr10's code 40 is 0.75 + 0.25 = 1.0 tall, and cmex10's 161
        // is 0.039999 + 1.160013 = 1.200012.
        EXPECT_EQ(nextLarger(f, 40), std::make_pair(161, 1));
        EXPECT_EQ(nextLarger(f, 41), std::make_pair(162, 1));
        EXPECT_EQ(nextLarger(f, 47), std::make_pair(177, 1));
        EXPECT_EQ(nextLarger(f, 91), std::make_pair(163, 1));
        EXPECT_EQ(nextLarger(f, 93), std::make_pair(164, 1));
    }
    expectBox(font("cmr10"), 40, {0.38889f, 0.75f, 0.25f, 0});
    expectBox(font("cmr10"), 171, {0.722224f, 0.683332f, 0, 0});
    expectBox(font("cmti10"), 36, {0.7690935f, 0.694445f, 0, 0});
    expectBox(font("cmti10"), 173, {0.715551f, 0.683332f, 0, 0.10257f});
    // The single record of this subset; it must equal the cmti10 box checked above.
    expectBox(font("cmti10_unchanged"), 36, {0.7690935f, 0.694445f, 0, 0});
    // cmtt10 is a fixed-width font, so one width holds for the whole table. Code 197 is skipped
    // because its 0.524872 differs by more than the float comparison allows. The codes come from
    // the same table, so box() finds each of them.
    for (int c : codes(font("cmtt10"))) {
        if (c == 197) continue;
        EXPECT_FLOAT_EQ(box(font("cmtt10"), c)->w, 0.524996f) << c;
    }

    expectBox(font("special"), 65, {0.705f, 0.7f, 0.015f, 0});
    expectBox(font("special"), 70, {0.881f, 0.7f, 0, 0});
    expectBox(font("special"), 101, {0.5f, 0.68f, 0.013f, 0});
    expectBox(font("special"), 109, {0.5f, 0.45f, 0.2f, 0});
    expectBox(font("r10"), 38, {1.501f, 0.751f, 0, 0});
    // The italic correction may be negative, here and in bi10, so code that uses it must not
    // assume a value of zero or more.
    expectBox(font("si10"), 35, {0.441f, 0.448f, 0, -0.002f});
    expectBox(font("bi10"), 36, {0.634f, 0.472f, 0, -0.026f});
    expectBox(font("sbi10"), 38, {1.826f, 0.751f, 0, 0.046f});
    expectBox(font("tt10"), 37, {0.516f, 0.695f, 0, 0});
    // This and the next line cover both records of r10_unchanged.
    expectBox(font("r10_unchanged"), 126, {1.389f, 1.9f, 0, 0});
    expectBox(font("r10_unchanged"), 127, {1.389f, 0.8f, 0, 0});
}

TEST(BuiltinMetricTables, TextFontLigaturesAndKerns) {
    // Triples of left, right and result. A result can be the left side of a further ligature: 102,
    // 102 gives 174, and 174, 105 then gives 177. In the same way 45, 45 gives 123, and 123, 45
    // gives 124.
    const std::vector<std::uint16_t> ligs = {33, 96, 60,   39, 39, 34,   45, 45, 123,  63, 96, 62,
                                             96, 96, 92,   102, 102, 174, 102, 105, 175, 102, 108, 176,
                                             123, 45, 124, 174, 105, 177, 174, 108, 178};
    for (const char* n : {"cmr10", "cmti10", "cmbx10", "cmbxti10", "cmss10", "cmssi10", "cmssbx10"}) {
        const FontData& f = font(n);
        EXPECT_EQ(std::vector<std::uint16_t>(f.ligatures.begin(), f.ligatures.end()), ligs) << n;
    }
    // cmtt10 keeps just two ligatures, and they lead to other codes than in the fonts above: 33,
    // 96 gives 177 here and 60 there. A result code therefore has meaning just together with its
    // font.
    const std::vector<std::uint16_t> tt = {33, 96, 177, 63, 96, 178};
    EXPECT_EQ(std::vector<std::uint16_t>(font("cmtt10").ligatures.begin(), font("cmtt10").ligatures.end()), tt);

    // ' then !, A then V, F then o, ff then ], 195 then L, 195 then l
    const struct {
        const char* font;
        // One value per entry of pairs below, matched by position; reordering one without the
        // other breaks the test.
        float v[6];
    } rows[] = {
        {"cmr10", {0.111112f, -0.111112f, -0.083334f, 0.077779f, -0.319446f, -0.277779f}},
        {"cmti10", {0.1022215f, -0.1022215f, -0.076666f, 0.104306f, -0.320554f, -0.255554f}},
        {"cmbx10", {0.127777f, -0.127777f, -0.095833f, 0.109027f, -0.377777f, -0.319443f}},
        {"cmbxti10", {0.117777f, -0.117777f, -0.088333f, 0.106667f, -0.384165f, -0.296664f}},
        {"cmss10", {0.111112f, -0.111112f, -0.027779f, 0.069445f, -0.258336f, -0.23889f}},
        {"cmssi10", {0.111112f, -0.111112f, -0.027779f, 0.069445f, -0.258336f, -0.23889f}},
        {"cmssbx10", {0.122223f, -0.122223f, -0.030556f, 0.07639f, -0.293057f, -0.255557f}},
    };
    const std::pair<int, int> pairs[] = {{39, 33}, {65, 86}, {70, 111}, {174, 93}, {195, 76}, {195, 108}};
    for (const auto& r : rows) {
        for (int p = 0; p < 6; ++p) {
            auto k = kernsOf(font(r.font), pairs[p].first, pairs[p].second);
            // Has to stop the test, because k[0] on an empty result would read outside the vector.
            // It also shows that these pairs are not doubled.
            ASSERT_EQ(k.size(), 1u) << r.font << " pair " << p;
            EXPECT_FLOAT_EQ(k[0], r.v[p]) << r.font << " pair " << p;
        }
    }
    // Doubled pairs again, with both values in table order. cmss10 below has the same pair once,
    // with the smaller kern.
    EXPECT_EQ(kernsOf(font("cmr10"), 107, 97), (std::vector<float>{-0.055555f, -0.027779f}));
    EXPECT_EQ(kernsOf(font("cmr10"), 118, 97), (std::vector<float>{-0.055555f, -0.027779f}));
    EXPECT_EQ(kernsOf(font("cmbx10"), 107, 97), (std::vector<float>{-0.063889f, -0.031944f}));
    EXPECT_EQ(kernsOf(font("cmss10"), 107, 97), std::vector<float>{-0.027779f});
}

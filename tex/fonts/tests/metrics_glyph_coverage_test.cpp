// Every (font, code) pair that the metric tables name must have its glyph at
// that code in the assembled glyph files: the engine maps no code at run time.

#include "TqTestPaths.h"
#include "tex/fonts/metrics/BuiltinFontData.h"
#include "tex/fonts/metrics/TimesFaceData.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

using fontManager::metrics::builtinFonts;
using fontManager::metrics::FontData;

namespace {

std::filesystem::path resourceFolder() {
    const char* src = std::getenv("TQ_SOURCE_DIR");
    return std::filesystem::path(src ? src : TQ_SOURCE_DIR) / "build-resources" / "latex";
}

// Codes a font's tables ask its own glyph file for.
std::set<int> codesNamed(const FontData& f) {
    std::set<int> s;
    for (std::size_t r = 0; r < f.metrics.size(); r += 5) s.insert(static_cast<int>(f.metrics[r]));
    for (std::size_t r = 0; r < f.nextLarger.size(); r += 3) {
        if (f.nextLarger[r + 2] == f.id) s.insert(f.nextLarger[r + 1]);
    }
    for (std::size_t r = 0; r < f.extensions.size(); r += 5) {
        for (int k = 1; k < 5; ++k) {
            if (f.extensions[r + k] >= 0) s.insert(f.extensions[r + k]);
        }
    }
    for (std::size_t r = 0; r < f.ligatures.size(); r += 3) s.insert(f.ligatures[r + 2]);
    return s;
}

}  // namespace

TEST(AssembledGlyphFiles, HoldEveryCodeTheTablesName) {
    const auto root = resourceFolder();
    if (!std::filesystem::is_directory(root / "fonts"))
        GTEST_SKIP() << root << " is not assembled; run tools/setup/install.sh";

    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    std::string gaps;
    std::size_t checked = 0;
    std::vector<const FontData*> fonts(builtinFonts().begin(), builtinFonts().end());
    for (const auto& small : fontManager::metrics::scriptSizeFonts()) fonts.push_back(small.data);
    for (const FontData* f : fonts) {
        const auto file = root / f->file;
        FT_Face face = nullptr;
        if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
            ADD_FAILURE() << f->name << ": cannot open " << file;
            continue;
        }
        EXPECT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0) << f->name;
        for (int code : codesNamed(*f)) {
            ++checked;
            if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0)
                gaps += std::string(" ") + f->name + ":" + std::to_string(code);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    EXPECT_GT(checked, 2000u);
    EXPECT_TRUE(gaps.empty()) << "codes without a glyph:" << gaps;
}

// Glyphs that carry outlines are real glyphs, not placeholders: spot-check
// that a few well-known ones have contours at their codes.
TEST(AssembledGlyphFiles, MovedPositionsCarryTheirOutlines) {
    const auto root = resourceFolder();
    if (!std::filesystem::is_directory(root / "fonts"))
        GTEST_SKIP() << root << " is not assembled; run tools/setup/install.sh";
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    const struct {
        const char* file;
        int code;
    } samples[] = {
        {"fonts/latin/cmr10.ttf", 171},           // Omega, TeX position 10 in numbering A
        {"fonts/latin/optional/cmti10.ttf", 173},  // Omega, numbering B
        {"fonts/base/cmex10.ttf", 161},            // the smallest left parenthesis
        {"fonts/base/cmmi10.ttf", 196},            // the tie accent, TeX position 127
        {"fonts/maths/stmary10.ttf", 32},          // shortleftarrow, TeX position 0
        {"fonts/maths/rsfs10.ttf", 65},
        {"fonts/maths/cmsy10.ttf", 197},
        {"fonts/maths/special.ttf", 69},
        {"fonts/latin/optional/cmtt10.ttf", 197},
    };
    for (const auto& s : samples) {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(lib, (root / s.file).c_str(), 0, &face), 0) << s.file;
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(s.code));
        ASSERT_NE(index, 0u) << s.file << " " << s.code;
        ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE), 0);
        EXPECT_GT(face->glyph->outline.n_contours, 0) << s.file << " " << s.code;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}

// The Times New Roman tables are drawn with Tinos where Times New Roman is
// not installed: every character they list must be in it.
TEST(AssembledGlyphFiles, TinosHoldsEveryTimesCharacter) {
    const std::filesystem::path croscore = "/usr/share/fonts/truetype/croscore";
    if (!std::filesystem::exists(croscore / "Tinos-Regular.ttf")) GTEST_SKIP() << "fonts-croscore is not installed";
    namespace m = fontManager::metrics;
    const std::pair<const m::TimesFaceData*, const char*> faces[] = {
        {&m::kTimesNewRoman, "Tinos-Regular.ttf"},
        {&m::kTimesNewRomanBold, "Tinos-Bold.ttf"},
        {&m::kTimesNewRomanItalic, "Tinos-Italic.ttf"},
        {&m::kTimesNewRomanItalicBold, "Tinos-BoldItalic.ttf"}};
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    for (auto [data, file] : faces) {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(lib, (croscore / file).c_str(), 0, &face), 0) << file;
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        std::string gaps;
        for (std::size_t r = 0; r < data->metrics.size(); r += 5) {
            const auto code = static_cast<FT_ULong>(data->metrics[r]);
            if (FT_Get_Char_Index(face, code) == 0) {
                // Not " " + std::to_string(code): GCC 12 at -O3 warns falsely (-Wrestrict) on it.
                gaps += ' ';
                gaps += std::to_string(code);
            }
        }
        EXPECT_TRUE(gaps.empty()) << file << " lacks" << gaps;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}

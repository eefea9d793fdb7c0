/*
 * Points the resource root at the assembled fonts, rebuilds the registry, and asks the font of
 * each symbol entry for a glyph at the entry's code.
 */
#include "TqTestPaths.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/graphics/Font.h"
#include "tex/fonts/StartupTables.h"
#include "tex/fonts/SymbolCodeTables.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// Every symbol of the code tables must have its glyph at its code in the
// assembled font files, looked up the way drawing looks it up.
TEST(SymbolGlyphs, EverySymbolHasItsGlyphInTheAssembledFonts) {
    const fs::path folder = fs::path(TQ_SOURCE_DIR) / "build-resources" / "latex";
    if (!fs::exists(folder / "fonts" / "base" / "cmex10.ttf")) {
        GTEST_SKIP() << "no assembled fonts under " << folder << " (run tools/setup/install.sh)";
    }
    const std::string saved = tex::resourceRoot();
    // Changing the root alone has no effect on existing records, whose paths were joined when they
    // were loaded; the rebuild applies it.
    tex::resourceRoot() = folder.string();
    fontManager::buildFontTables();

    std::size_t checked = 0;
    for (const auto* table : {&tex::baseSymbolCodes(), &tex::msSymbolCodes(), &tex::supplementSymbolCodes(),
                              &tex::stmarySymbolCodes(), &tex::extraSymbolCodes()}) {
        for (const auto& entry : *table) {
            const auto font = fontManager::fontById(entry.fontId, nullptr);
            ASSERT_TRUE(font) << "font " << entry.fontId << " of " << entry.name << " does not load from "
                              << fontManager::fontInfoById(entry.fontId)->path;
            EXPECT_NE(font->glyphId(entry.code), 0)
                << entry.name << ": no glyph at " << entry.code << " in " << fontManager::fontInfoById(entry.fontId)->path;
            ++checked;
        }
    }
    // The total guards against a table that became empty, which the loops would pass without a
    // single check.
    EXPECT_EQ(checked, 622u);
    // Root and registry are shared by the whole process, so both are put back for the tests that
    // follow.
    tex::resourceRoot() = saved;
    fontManager::buildFontTables();
}

#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"

#include <gtest/gtest.h>

using namespace fontManager;

TEST(FontManagerSymbolMap, BoxdotEndsAtItsStmaryEntry) {
    buildSymbolFontMap();
    EXPECT_EQ(symbolFontMap().size(), 621u);
    const CharFont boxdot = symbolFontMap().at("boxdot");
    EXPECT_EQ(boxdot.fontId, 7);
    EXPECT_EQ(boxdot.c, 58);
    for (const char* missing : {"ne", "neq", "underscore", "cyrbreve"}) {
        EXPECT_EQ(symbolFontMap().count(missing), 0u) << missing;
    }
}

/*
 * Turns a fixed table of font names and glyph files into a list of named callbacks. Building the
 * list registers nothing: each font is registered with FontInfo when its callback is run. The id
 * and the resource root are looked up at that moment too, so the root has to be set before the
 * callbacks run, not before the list is made.
 */
#include "tex/fonts/FontSetBuiltin.h"

#include "tex/core/fontManager/FontInfo.h"
#include "tex/fonts/StartupTables.h"

#include <memory>

namespace tex {

namespace {

// The file is relative to the resource root. Both pointers refer to string literals, so copies of
// the struct stay valid for the whole run.
struct BuiltinFont {
    const char* name;
    const char* file;
};

// Names are distinct but files are not: moustache shares the file of cmex10, and the _unchanged
// entries share those of their base names. Each still registers under its own name's id.
constexpr BuiltinFont builtinFonts[] = {
    {"msbm10", "fonts/maths/msbm10.ttf"},
    {"cmex10", "fonts/base/cmex10.ttf"},
    {"cmmi10", "fonts/base/cmmi10.ttf"},
    {"cmmib10", "fonts/base/cmmib10.ttf"},
    {"moustache", "fonts/base/cmex10.ttf"},
    {"cmmi10_unchanged", "fonts/base/cmmi10.ttf"},
    {"cmmib10_unchanged", "fonts/base/cmmib10.ttf"},
    {"stmary10", "fonts/maths/stmary10.ttf"},
    {"cmsy10", "fonts/maths/cmsy10.ttf"},
    {"msam10", "fonts/maths/msam10.ttf"},
    {"cmbsy10", "fonts/maths/cmbsy10.ttf"},
    {"dsrom10", "fonts/maths/optional/dsrom10.ttf"},
    {"rsfs10", "fonts/maths/rsfs10.ttf"},
    {"eufm10", "fonts/euler/eufm10.ttf"},
    {"eufb10", "fonts/euler/eufb10.ttf"},
    {"cmti10", "fonts/latin/optional/cmti10.ttf"},
    {"cmti10_unchanged", "fonts/latin/optional/cmti10.ttf"},
    {"cmbxti10", "fonts/latin/optional/cmbxti10.ttf"},
    {"cmr10", "fonts/latin/cmr10.ttf"},
    {"cmss10", "fonts/latin/optional/cmss10.ttf"},
    {"cmssi10", "fonts/latin/optional/cmssi10.ttf"},
    {"cmtt10", "fonts/latin/optional/cmtt10.ttf"},
    {"cmbx10", "fonts/latin/optional/cmbx10.ttf"},
    {"cmssbx10", "fonts/latin/optional/cmssbx10.ttf"},
    {"special", "fonts/maths/special.ttf"},
    {"r10", "fonts/latin/r10.ttf"},
    {"r10_unchanged", "fonts/latin/r10.ttf"},
    {"ss10", "fonts/latin/ss10.ttf"},
    {"si10", "fonts/latin/si10.ttf"},
    {"i10", "fonts/latin/i10.ttf"},
    {"bx10", "fonts/latin/bx10.ttf"},
    {"bi10", "fonts/latin/bi10.ttf"},
    {"sbi10", "fonts/latin/sbi10.ttf"},
    {"sb10", "fonts/latin/sb10.ttf"},
    {"tt10", "fonts/latin/tt10.ttf"},
};

// Registers the font with its glyph file only, until its metric tables are in.
fontManager::FontLoader glyphOnlyLoader(const BuiltinFont& font) {
    // Captures a copy of the entry, so the callback does not depend on the reference passed in.
    return [font] {
        const int id = fontManager::fontIdByName(font.name);
        fontManager::FontInfo::registerFont(
            std::make_shared<fontManager::FontInfo>(id, resourceRoot() + "/" + font.file));
    };
}

}  // namespace

// The list keeps the table's order, and a row added to the table is picked up without further
// changes here.
std::vector<std::pair<std::string, fontManager::FontLoader>> FontSetBuiltin::loaders() const {
    std::vector<std::pair<std::string, fontManager::FontLoader>> list;
    list.reserve(std::size(builtinFonts));
    for (const auto& font : builtinFonts) list.emplace_back(font.name, glyphOnlyLoader(font));
    return list;
}

}  // namespace tex

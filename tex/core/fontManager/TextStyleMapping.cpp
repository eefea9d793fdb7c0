/*
 * Holds the shared tables that map math text styles, symbol names and general settings to fonts
 * and numbers. The style table, the default style names and the settings are function-local
 * statics handed out by reference, so every caller reads and changes the same copy. The two init
 * functions refill their tables from scratch and turn font names into ids as they run. The later
 * setters announce the change through fontTablesChanged before they write. Layout factors and font
 * ids share one float store, in which reading a missing value creates it.
 */
#include "tex/core/fontManager/TextStyleMapping.h"

#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/fonts/StartupTables.h"

#include <algorithm>
#include <stdexcept>

namespace fontManager {

std::unordered_map<std::string, TextStyleMapping>& textStyleTable() {
    static std::unordered_map<std::string, TextStyleMapping> table;
    return table;
}

std::array<std::string, 4>& defaultTextStyles() {
    static std::array<std::string, 4> names;
    return names;
}

// KnownKeys serves both as the number of slots and as the answer for a name without one, so
// callers must test for it before indexing.
GeneralSettings::Key GeneralSettings::keyOf(std::string_view name) {
    if (name == tex::muFontIdKey) return MuFontId;
    if (name == tex::spaceFontIdKey) return SpaceFontId;
    if (name == "textfactor") return TextFactor;
    if (name == "scriptfactor") return ScriptFactor;
    if (name == "scriptscriptfactor") return ScriptScriptFactor;
    return KnownKeys;
}

float& GeneralSettings::operator[](Key key) {
    const auto k = static_cast<std::size_t>(key);
    // The flag tells a setting that was set to 0 from one never touched; size() and at() depend on
    // it.
    if (!present_[k]) {
        present_[k] = true;
        values_[k] = 0.0f;
    }
    return values_[k];
}

float& GeneralSettings::operator[](std::string_view name) {
    const Key key = keyOf(name);
    if (key != KnownKeys) return (*this)[key];
    // The map's transparent comparator lets this search take a string_view; a std::string is built
    // only when the name has to be inserted.
    const auto it = others_.find(name);
    if (it != others_.end()) return it->second;
    return others_.emplace(std::string(name), 0.0f).first->second;
}

// A known name whose slot is not present skips both branches and reaches the throw. Unlike
// operator[], nothing is inserted.
const float& GeneralSettings::at(std::string_view name) const {
    const Key key = keyOf(name);
    if (key != KnownKeys && present_[static_cast<std::size_t>(key)]) return values_[static_cast<std::size_t>(key)];
    if (key == KnownKeys) {
        if (const auto it = others_.find(name); it != others_.end()) return it->second;
    }
    throw std::out_of_range("no general setting " + std::string(name));
}

std::size_t GeneralSettings::size() const {
    std::size_t n = others_.size();
    for (const bool p : present_) n += p ? 1 : 0;
    return n;
}

void GeneralSettings::clear() {
    values_ = {};
    present_ = {};
    others_.clear();
}

GeneralSettings& generalSettings() {
    static GeneralSettings settings;
    return settings;
}

// Goes through operator[], so a read can add an entry, which then counts in size() and in
// comparisons.
float generalSetting(std::string_view name) { return generalSettings()[name]; }

float generalSetting(GeneralSettings::Key key) { return generalSettings()[key]; }

void initGeneralSettings() {
    const int mu = fontIdByName("cmsy10");
    const int space = fontIdByName("cmr10");
    auto& settings = generalSettings();
    settings.clear();
    // Ids are stored as floats, which hold integers exactly up to 2^24.
    settings[tex::muFontIdKey] = static_cast<float>(mu);
    settings[tex::spaceFontIdKey] = static_cast<float>(space);
    settings["textfactor"] = 1.0f;
    settings["scriptfactor"] = 0.7f;
    settings["scriptscriptfactor"] = 0.5f;
}

namespace {

// The one id fills both font arguments of CharFont.
std::shared_ptr<CharFont> entry(uint16_t first, const char* fontName) {
    const int id = fontIdByName(fontName);
    return std::make_shared<CharFont>(first, id, id);
}

}  // namespace

void initTextStyleMappings() {
    using E = TextStyleMapping::Entry;
    auto& table = textStyleTable();
    table.clear();

    // All five entries are set here, because the styles below leave some null and those fall back
    // to the default style, which is this one.
    TextStyleMapping normal;
    normal.entries[E::Digits] = entry('0', "cmr10");
    normal.entries[E::Capitals] = entry('A', "cmmi10");
    normal.entries[E::Small] = entry('a', "cmmi10");
    normal.entries[E::Fourth] = entry(0, "cmmi10");
    normal.entries[E::Other] = entry(0, "cmmi10");
    table["mathnormal"] = normal;

    TextStyleMapping frak;
    frak.entries[E::Digits] = entry('0', "eufm10");
    frak.entries[E::Capitals] = entry('A', "eufm10");
    frak.entries[E::Small] = entry('a', "eufm10");
    table["mathfrak"] = frak;

    // Only capitals get a font: a digit in such a style finds a null entry and takes the default
    // style instead.
    const auto capitalsOnly = [](const char* fontName) {
        TextStyleMapping m;
        m.entries[E::Capitals] = entry('A', fontName);
        return m;
    };
    table["mathcal"] = capitalsOnly("cmsy10");
    table["mathbb"] = capitalsOnly("msbm10");
    table["mathscr"] = capitalsOnly("rsfs10");
    table["mathds"] = capitalsOnly("dsrom10");

    TextStyleMapping oldstyle;
    oldstyle.entries[E::Digits] = entry('0', "cmmi10");
    table["oldstylenums"] = oldstyle;

    defaultTextStyles().fill("mathnormal");
}

bool setTextStyleMapping(const std::string& name, const TextStyleMapping& mapping) {
    auto it = textStyleTable().find(name);
    if (it == textStyleTable().end()) return false;
    // Called only once the style is known to exist, so a refused name does not signal a change.
    fontTablesChanged();
    // Copies the pointers, so the table shares its CharFont objects with the caller's mapping.
    it->second = mapping;
    return true;
}

void setSymbolMapping(const std::string& name, int fontId, uint16_t code) {
    fontTablesChanged();
    symbolFontMap()[name] = CharFont(code, fontId, fontId);
}

// Compares case-sensitively: "Gamma" matches, "gamma" does not.
bool isGreekCapitalName(std::string_view name) {
    return std::find(kGreekCapitalNames.begin(), kGreekCapitalNames.end(), name) != kGreekCapitalNames.end();
}

}  // namespace fontManager

#include "tex/core/fontManager/TextStyleMapping.h"

#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/fonts/StartupTables.h"

namespace fontManager {

std::map<std::string, TextStyleMapping>& textStyleTable() {
    static std::map<std::string, TextStyleMapping> table;
    return table;
}

std::array<std::string, 4>& defaultTextStyles() {
    static std::array<std::string, 4> names;
    return names;
}

std::map<std::string, float, std::less<>>& generalSettings() {
    static std::map<std::string, float, std::less<>> settings;
    return settings;
}

float generalSetting(std::string_view name) {
    auto& settings = generalSettings();
    const auto it = settings.find(name);
    if (it != settings.end()) return it->second;
    settings.emplace(std::string(name), 0.0f);
    return 0.0f;
}

void initGeneralSettings() {
    const int mu = fontIdByName("cmsy10");
    const int space = fontIdByName("cmr10");
    auto& settings = generalSettings();
    settings.clear();
    settings[tex::muFontIdKey] = static_cast<float>(mu);
    settings[tex::spaceFontIdKey] = static_cast<float>(space);
    settings["textfactor"] = 1.0f;
    settings["scriptfactor"] = 0.7f;
    settings["scriptscriptfactor"] = 0.5f;
}

namespace {

std::shared_ptr<CharFont> entry(uint16_t first, const char* fontName) {
    const int id = fontIdByName(fontName);
    return std::make_shared<CharFont>(first, id, id);
}

}  // namespace

void initTextStyleMappings() {
    using E = TextStyleMapping::Entry;
    auto& table = textStyleTable();
    table.clear();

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
    fontTablesChanged();
    it->second = mapping;
    return true;
}

void setSymbolMapping(const std::string& name, int fontId, uint16_t code) {
    fontTablesChanged();
    symbolFontMap()[name] = CharFont(code, fontId, fontId);
}

}  // namespace fontManager

#pragma once

#include "tex/core/fontManager/Char.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fontManager {

// Fonts of a named math alphabet: digits, capitals, small letters, a fourth entry
// that lookups do not read, other characters. Each entry names the first code of
// its class; an empty entry falls back to the default text style.
struct TextStyleMapping {
    enum Entry { Digits = 0, Capitals = 1, Small = 2, Fourth = 3, Other = 4 };
    std::array<std::shared_ptr<CharFont>, 5> entries;
};

// By name; hashed, as layout looks a style up for every typed character.
std::unordered_map<std::string, TextStyleMapping>& textStyleTable();
// Text styles for digits, capitals, small letters and a fourth, unread one.
std::array<std::string, 4>& defaultTextStyles();
// Size factors and the mu and space font ids (stored as floats), by name. The
// five the engine defines have slots of their own, as layout reads them for
// every character; any other name is kept aside.
class GeneralSettings {
public:
    enum Key { MuFontId, SpaceFontId, TextFactor, ScriptFactor, ScriptScriptFactor, KnownKeys };

    // The value of the setting, inserted as 0 when missing.
    float& operator[](std::string_view name);
    float& operator[](Key key);
    // The value of the setting; throws std::out_of_range when it is missing.
    const float& at(std::string_view name) const;
    std::size_t size() const;
    void clear();
    bool operator==(const GeneralSettings&) const = default;

private:
    // The slot of a name, or KnownKeys for any other.
    static Key keyOf(std::string_view name);

    std::array<float, KnownKeys> values_{};
    std::array<bool, KnownKeys> present_{};
    std::map<std::string, float, std::less<>> others_;
};

GeneralSettings& generalSettings();
// Value of a general setting; a missing name is inserted with 0.
float generalSetting(std::string_view name);
float generalSetting(GeneralSettings::Key key);

void initGeneralSettings();
void initTextStyleMappings();
// Replaces the entries of an existing style; false (and nothing added) otherwise.
bool setTextStyleMapping(const std::string& name, const TextStyleMapping& mapping);
// Points a symbol name at (code, fontId), adding or replacing the entry.
void setSymbolMapping(const std::string& name, int fontId, uint16_t code);

// The capital Greek letters' symbol names, in alphabetical (code) order.
// Math alphabets such as \mathbf change them with the Latin letters.
inline constexpr std::array<std::string_view, 24> kGreekCapitalNames{
    "Alpha", "Beta", "Gamma",   "Delta", "Epsilon", "Zeta",  "Eta", "Theta",   "Iota", "Kappa", "Lambda", "Mu",
    "Nu",    "Xi",   "Omicron", "Pi",    "Rho",     "Sigma", "Tau", "Upsilon", "Phi",  "Chi",   "Psi",    "Omega"};
bool isGreekCapitalName(std::string_view name);

}  // namespace fontManager

#pragma once

#include "tex/core/fontManager/Char.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace fontManager {

// Fonts of a named math alphabet: digits, capitals, small letters, a fourth entry
// that lookups do not read, other characters. Each entry names the first code of
// its class; an empty entry falls back to the default text style.
struct TextStyleMapping {
    enum Entry { Digits = 0, Capitals = 1, Small = 2, Fourth = 3, Other = 4 };
    std::array<std::shared_ptr<CharFont>, 5> entries;
};

std::map<std::string, TextStyleMapping>& textStyleTable();
// Text styles for digits, capitals, small letters and a fourth, unread one.
std::array<std::string, 4>& defaultTextStyles();
// Size factors and the mu and space font ids (stored as floats).
std::map<std::string, float, std::less<>>& generalSettings();
// Value of a general setting; a missing name is inserted with 0.
float generalSetting(std::string_view name);

void initGeneralSettings();
void initTextStyleMappings();
// Replaces the entries of an existing style; false (and nothing added) otherwise.
bool setTextStyleMapping(const std::string& name, const TextStyleMapping& mapping);
// Points a symbol name at (code, fontId), adding or replacing the entry.
void setSymbolMapping(const std::string& name, int fontId, uint16_t code);

}  // namespace fontManager

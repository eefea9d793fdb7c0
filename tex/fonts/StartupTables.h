#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tex {

// TeX font parameters in em (21 entries, read-only).
const std::map<std::string, float, std::less<>>& fontParameterTable();

// The symbol-font parameters of the 7pt (level 1, script styles) and 5pt
// (level 2, scriptscript styles) designs, in em of their own size. Names not
// listed keep the value of fontParameterTable(); other levels give an empty table.
const std::map<std::string, float, std::less<>>& scriptFontParameterTable(int level);

// Unicode sub- and superscript characters -> the ASCII character they stand for.
const std::unordered_map<uint16_t, char>& unicodeSubscriptMap();
const std::unordered_map<uint16_t, char>& unicodeSuperscriptMap();

// Commands whose first pass reads exactly one mandatory argument.
const std::unordered_set<std::wstring>& firstPassSingleArgCommands();

// Children of a "Char" element of a font metrics file.
enum class FontCharChild { Kern, Lig, NextLarger, Extension };
const std::map<std::string, FontCharChild>& fontCharChildReaders();
// "numbers" 0, "capitals" 1, "small" 2, "unicode" 3.
const std::map<std::string, int>& textStyleRangeKinds();

inline constexpr const char* muFontIdKey = "mufontid";
inline constexpr const char* spaceFontIdKey = "spacefontid";
inline constexpr const char* fontsFolder = "fonts";
inline constexpr const char* texSymbolsWord = "TeXSymbols";
inline constexpr const char* typeWord = "type";

// The engine's resource folder; "res" until an engine context sets it.
std::string& resourceRoot();

// Wide column-type name -> definition ("newcolumntype").
std::map<std::wstring, std::wstring>& columnTypes();

extern const double pi;

}  // namespace tex

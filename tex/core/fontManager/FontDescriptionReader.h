#pragma once

#include "tex/core/fontManager/Char.h"
#include "tex/core/fontManager/TextStyleMapping.h"

#include <tinyxml2.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace fontManager {

class AlphabetTarget;
class FontInfo;

// Reads one XML font description (an alphabet's file): the fonts it defines,
// its symbols and character mappings, its text styles and symbol fonts.
// Number attributes read as tinyxml2 reads them ("0x" hexadecimal allowed).
class FontDescriptionReader {
public:
    // Opens `xmlFile`; includes resolve against `baseFolder` (or the resource
    // root's fonts folder when it is empty, for metrics and symbol mappings).
    FontDescriptionReader(std::string baseFolder, const std::string& xmlFile, bool& err);

    void readFontDescriptions(bool& err, std::string& msg);
    void readSymbolsAndSettings(AlphabetTarget& target, bool& err, std::string& msg);
    std::map<std::string, TextStyleMapping> textStyleMappings(bool& err, std::string& msg);
    void readSymbolMappings(std::unordered_map<std::string, CharFont>& symbolFonts, bool& err, std::string& msg);

    // Fonts this reader defined, name -> metrics file, in order.
    const std::vector<std::pair<std::string, std::string>>& definedFonts() const { return defined; }

    tinyxml2::XMLDocument document{true, tinyxml2::COLLAPSE_WHITESPACE};
    tinyxml2::XMLElement* root = nullptr;
    std::string baseFolder;
    std::map<int32_t, std::array<std::string, 5>> versionNames;
    std::map<std::string, TextStyleMapping> textStyleMappingsRead;

    // Font names that an earlier successful load defined from a metrics file;
    // loading the same file again (after a context rebuild) reuses the id.
    static std::unordered_map<std::string, std::string>& alphabetFontFiles();

private:
    struct CharLists {
        std::vector<std::array<float, 5>> metrics;
        std::vector<std::array<int32_t, 5>> extensions;
        std::vector<std::array<int32_t, 3>> nextLarger;
        std::vector<std::array<float, 3>> kerns;
        std::vector<std::array<uint16_t, 3>> ligatures;
    };

    std::string includeByFontsRule(const std::string& include) const;
    std::string includeByBaseRule(const std::string& include) const;
    void readFontMetricsFile(const std::string& path, bool& err, std::string& msg);
    void readCharMetrics(const tinyxml2::XMLElement* ch, CharLists& lists, bool& err, std::string& msg);
    void readKern(const tinyxml2::XMLElement* e, uint16_t code, CharLists& lists, bool& err);
    void readLig(const tinyxml2::XMLElement* e, uint16_t code, CharLists& lists, bool& err);
    void readNextLarger(const tinyxml2::XMLElement* e, uint16_t code, CharLists& lists, bool& err, std::string& msg);
    void readExtension(const tinyxml2::XMLElement* e, uint16_t code, CharLists& lists, bool& err);
    void readTextStyleMappings(std::map<std::string, TextStyleMapping>& target, bool& err, std::string& msg);
    static void storeCharTables(CharLists& lists, FontInfo& info);

    std::vector<std::pair<std::string, std::string>> defined;
};

}  // namespace fontManager

#pragma once

#include <tinyxml2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace tex {

// One parsed resource file, kept for the duration of one load.
struct XmlResourceFile {
    tinyxml2::XMLDocument document{true, tinyxml2::COLLAPSE_WHITESPACE};
    tinyxml2::XMLElement* root = nullptr;
};

using CharacterMap = std::map<int32_t, std::string>;
// Receives a symbol definition: its name and atom type code.
using SymbolSink = std::function<void(const std::string& name, int atomType)>;

// Atom type code of a symbol definition's type word, -1 when it is not one.
int symbolTypeCode(const std::string& word);

// Parses the file; a missing, malformed or element-less file sets `err`.
void loadXmlDocument(XmlResourceFile& file, const std::string& path, bool& err);

// Hands every "Symbol" of a symbol definition file to the sink, in order.
void loadSymbols(const XmlResourceFile& file, const SymbolSink& symbols, bool& err);
void loadSymbolsXml(const SymbolSink& symbols, std::string path, bool& err);

void loadCharacterToSymbolMappings(const XmlResourceFile& file, CharacterMap& symbols, CharacterMap& textSymbols,
                                   bool& err);
void readCharacterToSymbolMaps(const tinyxml2::XMLElement* firstMap, CharacterMap& symbols,
                               CharacterMap& textSymbols, bool& err);
void loadCharacterToFormulaMappings(const XmlResourceFile& file, CharacterMap& formulas, CharacterMap& textSymbols,
                                    bool& err);
// The single UTF-16 unit that the attribute spells, or -1 with `err` set.
int32_t readMappingCharacter(const tinyxml2::XMLElement* element, const char* attribute, bool& err);

// A formula settings file: character-to-symbol, then character-to-formula mappings.
void loadFormulaSettings(CharacterMap& symbols, CharacterMap& textSymbols, CharacterMap& formulas,
                         const std::string& path, bool& err);

}  // namespace tex

/*
 * Reads symbol definitions and character mappings from XML into a sink or maps that the caller
 * supplies. A load parses the document, then walks sibling elements below its root and stops at
 * the first bad one. Failure shows only in `err`, which is set but never cleared here, so it must
 * be false on entry. Entries delivered before a failure stay delivered.
 */
#include "tex/core/fontManager/XmlResourceFile.h"

#include "tex/core/utils/Utf.h"

namespace tex {

namespace {

// Treats an empty attribute like a missing one, so callers need a single null test.
const char* nonEmptyAttribute(const tinyxml2::XMLElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value && *value ? value : nullptr;
}

}  // namespace

int symbolTypeCode(const std::string& word) {
    static const std::map<std::string, int> codes{{"ord", 0},  {"op", 1},    {"bin", 2},   {"rel", 3},
                                                  {"open", 4}, {"close", 5}, {"punct", 6}, {"acc", 10}};
    const auto it = codes.find(word);
    return it == codes.end() ? -1 : it->second;
}

void loadXmlDocument(XmlResourceFile& file, const std::string& path, bool& err) {
    // Cleared first, because loading discards the old tree and a root from an earlier load would
    // dangle.
    file.root = nullptr;
    if (file.document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        err = true;
        return;
    }
    file.root = file.document.FirstChildElement();
    if (!file.root) err = true;
}

void loadSymbols(const XmlResourceFile& file, const SymbolSink& symbols, bool& err) {
    if (!file.root) {
        err = true;
        return;
    }
    for (auto* e = file.root->FirstChildElement("Symbol"); e; e = e->NextSiblingElement("Symbol")) {
        const char* name = nonEmptyAttribute(e, "name");
        const char* type = name ? nonEmptyAttribute(e, "type") : nullptr;
        // A missing name, a missing type and an unknown type word all end up as -1, so one test
        // below covers the three cases.
        const int code = type ? symbolTypeCode(type) : -1;
        if (code < 0) {
            err = true;
            return;
        }
        symbols(name, code);
    }
}

void loadSymbolsXml(const SymbolSink& symbols, std::string path, bool& err) {
    XmlResourceFile file;
    loadXmlDocument(file, path, err);
    if (!err) loadSymbols(file, symbols, err);
}

int32_t readMappingCharacter(const tinyxml2::XMLElement* element, const char* attribute, bool& err) {
    const char* value = nonEmptyAttribute(element, attribute);
    if (value) {
        // For example, a lone Greek alpha gives one unit, 0x03B1, and passes; "ab" gives two and
        // fails.
        const std::wstring wide = utf8ToWide(value);
        // Exactly one BMP character, spelt as valid UTF-8 (no replacement characters).
        if (wide.size() == 1 && static_cast<uint32_t>(wide[0]) <= 0xFFFF && wideToUtf8(wide) == value) {
            return static_cast<int32_t>(wide[0]);
        }
    }
    err = true;
    return -1;
}

void readCharacterToSymbolMaps(const tinyxml2::XMLElement* firstMap, CharacterMap& symbols,
                               CharacterMap& textSymbols, bool& err) {
    for (auto* e = firstMap; e; e = e->NextSiblingElement("Map")) {
        const int32_t c = readMappingCharacter(e, "char", err);
        if (err) return;
        const char* symbol = e->Attribute("symbol");
        const char* text = e->Attribute("text");
        // Only an absent attribute is an error; an empty symbol string is accepted, unlike an
        // empty "char".
        if (!symbol) {
            err = true;
            return;
        }
        // A repeated character overwrites its earlier mapping.
        symbols[c] = symbol;
        if (text) textSymbols[c] = text;
    }
}

void loadCharacterToSymbolMappings(const XmlResourceFile& file, CharacterMap& symbols, CharacterMap& textSymbols,
                                   bool& err) {
    if (!file.root) {
        err = true;
        return;
    }
    const auto* section = file.root->FirstChildElement("CharacterToSymbolMappings");
    // A file without this section, or with an empty one, is accepted and leaves the maps as they
    // were. The formula section is stricter.
    const auto* first = section ? section->FirstChildElement("Map") : nullptr;
    if (first) readCharacterToSymbolMaps(first, symbols, textSymbols, err);
}

void loadCharacterToFormulaMappings(const XmlResourceFile& file, CharacterMap& formulas, CharacterMap& textSymbols,
                                    bool& err) {
    const auto* section = file.root ? file.root->FirstChildElement("CharacterToFormulaMappings") : nullptr;
    const auto* first = section ? section->FirstChildElement("Map") : nullptr;
    // Here a missing root, section or first entry is an error in each case.
    if (!first) {
        err = true;
        return;
    }
    for (auto* e = first; e; e = e->NextSiblingElement("Map")) {
        const int32_t c = readMappingCharacter(e, "char", err);
        if (err) return;
        const char* formula = e->Attribute("formula");
        const char* text = e->Attribute("text");
        if (!formula) {
            err = true;
            return;
        }
        formulas[c] = formula;
        if (text) textSymbols[c] = text;
    }
}

// Both steps write to the same textSymbols map, and the formula mappings run second, so their text
// wins when a character appears in both sections. A failure in the first step skips the second.
void loadFormulaSettings(CharacterMap& symbols, CharacterMap& textSymbols, CharacterMap& formulas,
                         const std::string& path, bool& err) {
    XmlResourceFile file;
    loadXmlDocument(file, path, err);
    if (!err) loadCharacterToSymbolMappings(file, symbols, textSymbols, err);
    if (!err) loadCharacterToFormulaMappings(file, formulas, textSymbols, err);
}

}  // namespace tex

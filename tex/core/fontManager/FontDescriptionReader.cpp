/*
 * Turns XML font descriptions into registered fonts, symbol tables and text style mappings,
 * parsing with tinyxml2. The constructor loads the main description; its elements name further
 * files, which the other methods open and read. Each metrics file registers one font, collects its
 * characters as rows in temporary lists, then sorts and flattens them into the font's FontInfo.
 * Mappings look fonts up by name, so the metrics that define those fonts have to be read first.
 * Failures travel through the err flag, which is set and not cleared here, and reading stops at
 * the first one; msg is filled just for unknown fonts and unreadable symbol mapping files.
 */
#include "tex/core/fontManager/FontDescriptionReader.h"

#include "tex/core/fontManager/AlphabetLoader.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/fontManager/XmlResourceFile.h"
#include "tex/fonts/StartupTables.h"

#include <algorithm>

namespace fontManager {

namespace {

using tinyxml2::XMLElement;

// An absent attribute gives the fallback, but one that is present and does not parse sets err and
// gives 0, so a typo is not mistaken for a default.
float floatAttribute(const XMLElement* e, const char* name, float fallback, bool& err) {
    if (!e->Attribute(name)) return fallback;
    float value = 0;
    if (e->QueryFloatAttribute(name, &value) != tinyxml2::XML_SUCCESS) {
        err = true;
        return 0;
    }
    return value;
}

int intAttribute(const XMLElement* e, const char* name, int fallback, bool& err) {
    if (!e->Attribute(name)) return fallback;
    int value = 0;
    if (e->QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS) {
        err = true;
        return 0;
    }
    return value;
}

// If err is already set on entry the attribute is not read and the result is 0, so an earlier
// failure carries through a chain of reads.
float requiredFloat(const XMLElement* e, const char* name, bool& err) {
    if (!e->Attribute(name)) err = true;
    return err ? 0 : floatAttribute(e, name, 0, err);
}

int requiredInt(const XMLElement* e, const char* name, bool& err) {
    if (!e->Attribute(name)) err = true;
    return err ? 0 : intAttribute(e, name, 0, err);
}

// A character code: a required integer that fits in 16 bits.
uint16_t requiredCode(const XMLElement* e, const char* name, bool& err) {
    // Both ends are accepted, 0 and 65535; -1 or 65536 sets err instead of being wrapped by the
    // cast below.
    const int value = requiredInt(e, name, err);
    if (err) return 0;
    if (value < 0 || value > 0xFFFF) {
        err = true;
        return 0;
    }
    return static_cast<uint16_t>(value);
}

// An attribute that is present but empty counts as missing.
std::string requiredName(const XMLElement* e, const char* name, bool& err) {
    const char* value = e->Attribute(name);
    if (!value || !*value) {
        err = true;
        return {};
    }
    return value;
}

// Absent and empty attributes look the same to the caller, which tests the result with empty().
std::string optionalName(const XMLElement* e, const char* name) {
    const char* value = e->Attribute(name);
    return value ? value : std::string();
}

// Id of a font the description refers to; an unregistered name is an error.
int32_t registeredFontId(const std::string& name, bool& err, std::string& msg) {
    // A negative id marks an unregistered name. It is still returned, so callers have to check err
    // before they store it.
    const int id = fontIdByName(name);
    if (id < 0) {
        err = true;
        msg = "Unknown font '" + name + "' in a font description!";
    }
    return id;
}

}  // namespace

// One map from font name to metrics path, shared by all readers in the process and handed out by
// reference. readFontMetricsFile only looks names up in it; what it reads itself goes into
// `defined`.
std::unordered_map<std::string, std::string>& FontDescriptionReader::alphabetFontFiles() {
    static std::unordered_map<std::string, std::string> files;
    return files;
}

FontDescriptionReader::FontDescriptionReader(std::string folder, const std::string& xmlFile, bool& err)
    : baseFolder(std::move(folder)) {
    // The document is a member because root points into it: tinyxml2 elements live only as long as
    // the document that owns them.
    if (document.LoadFile(xmlFile.c_str()) != tinyxml2::XML_SUCCESS) {
        err = true;
        return;
    }
    root = document.FirstChildElement();
    if (!root) err = true;
}

// Used for metrics and symbol mapping files. With no base folder the path falls back to the fonts
// folder under the resource root.
std::string FontDescriptionReader::includeByFontsRule(const std::string& include) const {
    if (!baseFolder.empty()) return baseFolder + "/" + include;
    return tex::resourceRoot() + "/" + tex::fontsFolder + "/" + include;
}

// Used for the symbol and settings files, which are looked for under the base folder with no
// fallback to the resource root.
std::string FontDescriptionReader::includeByBaseRule(const std::string& include) const {
    return baseFolder + "/" + include;
}

// A description without a FontDescriptions element is not an error, but then the text style
// mappings are not read here either; textStyleMappings reads them on demand.
void FontDescriptionReader::readFontDescriptions(bool& err, std::string& msg) {
    if (!root) {
        err = true;
        return;
    }
    const XMLElement* descriptions = root->FirstChildElement("FontDescriptions");
    if (!descriptions) return;
    for (auto* m = descriptions->FirstChildElement("Metrics"); m; m = m->NextSiblingElement("Metrics")) {
        const std::string include = requiredName(m, "include", err);
        if (err) return;
        readFontMetricsFile(includeByFontsRule(include), err, msg);
        if (err) return;
    }
    // Has to follow the loop above, because each range names a font that must already be
    // registered.
    readTextStyleMappings(textStyleMappingsRead, err, msg);
    if (err) return;
    const auto& table = fontTable();
    // Variant names are handed over only now, when every metrics file is read, so a font may name
    // a variant that a later file defines. Ids without an entry in the font table are skipped.
    for (const auto& [id, names] : versionNames) {
        if (id < 0 || static_cast<std::size_t>(id) >= table.size() || !table[static_cast<std::size_t>(id)]) continue;
        table[static_cast<std::size_t>(id)]->setVariants(names[0], names[1], names[2], names[3], names[4]);
    }
}

void FontDescriptionReader::readFontMetricsFile(const std::string& path, bool& err, std::string& msg) {
    if (path.empty()) return;
    tinyxml2::XMLDocument file(true, tinyxml2::COLLAPSE_WHITESPACE);
    const XMLElement* font = nullptr;
    if (file.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS) font = file.FirstChildElement();
    if (!font) {
        err = true;
        return;
    }
    const std::string glyphName = requiredName(font, "name", err);
    if (err) return;
    const std::string fontName = requiredName(font, "id", err);
    if (err) return;

    int32_t id = fontIdByName(fontName);
    if (id >= 0) {
        // Each font name is defined once; only the same alphabet file may define it again.
        const auto known = alphabetFontFiles().find(fontName);
        if (known == alphabetFontFiles().end() || known->second != path) {
            err = true;
            return;
        }
    } else {
        // Registering the name before the characters are read lets a NextLarger element refer to
        // the very font being defined; otherwise that lookup would fail as an unknown font.
        registerFontName(fontName);
        id = fontIdByName(fontName);
    }
    // Recorded for a repeated definition from the same file as well as for a new name.
    defined.emplace_back(fontName, path);

    const float space = requiredFloat(font, "space", err);
    const float xHeight = err ? 0 : requiredFloat(font, "xHeight", err);
    const float quad = err ? 0 : requiredFloat(font, "quad", err);
    const int skewChar = err ? -1 : intAttribute(font, "skewChar", -1, err);
    // The value is dropped; the call only makes a malformed "unicode" attribute fail the file.
    if (!err) intAttribute(font, "unicode", 0, err);
    if (err) return;

    // The order bold, roman, ss, tt, it must match the arguments of setVariants in
    // readFontDescriptions. An absent variant is kept as an empty string.
    versionNames[id] = {optionalName(font, "boldVersion"), optionalName(font, "romanVersion"),
                        optionalName(font, "ssVersion"), optionalName(font, "ttVersion"),
                        optionalName(font, "itVersion")};

    // The glyph name is relative to the metrics file's own folder: for "fonts/a/b.xml" the last
    // slash is at 7, so the folder is "fonts/a/". A path without a slash gives an empty folder.
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    auto info = std::make_shared<FontInfo>(id, folder + glyphName);
    info->xHeight = xHeight;
    info->space = space;
    info->quad = quad;
    FontInfo::registerFont(info);
    // -1 stands for an absent attribute, in which case FontInfo keeps its own initial value.
    if (skewChar != -1) info->skewChar = static_cast<uint16_t>(skewChar);

    // Rows of all characters are gathered first, since the tables are sorted as a whole before
    // they are stored.
    CharLists lists;
    for (auto* ch = font->FirstChildElement("Char"); ch; ch = ch->NextSiblingElement("Char")) {
        readCharMetrics(ch, lists, err, msg);
        if (err) return;
    }
    storeCharTables(lists, *info);
}

// Adds one metrics row for the character, then one row for each child element to the list of its
// kind. Absent dimensions count as 0.
void FontDescriptionReader::readCharMetrics(const XMLElement* ch, CharLists& lists, bool& err, std::string& msg) {
    const uint16_t code = requiredCode(ch, "code", err);
    if (err) return;
    const float width = floatAttribute(ch, "width", 0, err);
    const float height = err ? 0 : floatAttribute(ch, "height", 0, err);
    const float depth = err ? 0 : floatAttribute(ch, "depth", 0, err);
    const float italic = err ? 0 : floatAttribute(ch, "italic", 0, err);
    if (err) return;
    // The code shares a row with the dimensions and so becomes a float, which holds every 16-bit
    // integer exactly.
    lists.metrics.push_back({static_cast<float>(code), width, height, depth, italic});

    const auto& readers = tex::fontCharChildReaders();
    for (auto* child = ch->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // The child's element name selects its reader; a name not in the table fails the whole
        // file rather than being ignored.
        const auto reader = readers.find(child->Name());
        if (reader == readers.end()) {
            err = true;
            return;
        }
        switch (reader->second) {
            case tex::FontCharChild::Kern: readKern(child, code, lists, err); break;
            case tex::FontCharChild::Lig: readLig(child, code, lists, err); break;
            case tex::FontCharChild::NextLarger: readNextLarger(child, code, lists, err, msg); break;
            case tex::FontCharChild::Extension: readExtension(child, code, lists, err); break;
        }
        if (err) return;
    }
}

// The enclosing character is the left one of the pair and "code" the right one.
void FontDescriptionReader::readKern(const XMLElement* e, uint16_t code, CharLists& lists, bool& err) {
    const uint16_t right = requiredCode(e, "code", err);
    const float kern = err ? 0 : requiredFloat(e, "val", err);
    if (!err) lists.kerns.push_back({static_cast<float>(code), static_cast<float>(right), kern});
}

// Stores left code, right code and the ligature that replaces them, in that order.
void FontDescriptionReader::readLig(const XMLElement* e, uint16_t code, CharLists& lists, bool& err) {
    const uint16_t right = requiredCode(e, "code", err);
    const uint16_t ligature = err ? 0 : requiredCode(e, "ligCode", err);
    if (!err) lists.ligatures.push_back({code, right, ligature});
}

// The larger character may belong to another font, but that font has to be registered by now, so
// the order of the Metrics elements matters.
void FontDescriptionReader::readNextLarger(const XMLElement* e, uint16_t code, CharLists& lists, bool& err,
                                           std::string& msg) {
    const uint16_t next = requiredCode(e, "code", err);
    const std::string fontName = err ? std::string() : requiredName(e, "fontId", err);
    if (err) return;
    const int32_t id = registeredFontId(fontName, err, msg);
    if (!err) lists.nextLarger.push_back({code, next, id});
}

// Only the repeated piece is required; -1 marks a missing top, middle or bottom. The row order
// differs from the reading order: rep 5 and top 3 alone give code, 3, -1, 5, -1.
void FontDescriptionReader::readExtension(const XMLElement* e, uint16_t code, CharLists& lists, bool& err) {
    const int rep = requiredInt(e, "rep", err);
    const int top = err ? -1 : intAttribute(e, "top", -1, err);
    const int mid = err ? -1 : intAttribute(e, "mid", -1, err);
    const int bot = err ? -1 : intAttribute(e, "bot", -1, err);
    if (!err) lists.extensions.push_back({code, top, mid, rep, bot});
}

// Orders each list by character code, or by left then right code for kerns and ligatures, and
// passes it to FontInfo as one flat array. The stable sort keeps rows with equal keys in document
// order.
void FontDescriptionReader::storeCharTables(CharLists& lists, FontInfo& info) {
    const auto byKey = [](const auto& a, const auto& b) { return a[0] < b[0]; };
    const auto byPair = [](const auto& a, const auto& b) { return a[0] != b[0] ? a[0] < b[0] : a[1] < b[1]; };
    std::stable_sort(lists.metrics.begin(), lists.metrics.end(), byKey);
    std::stable_sort(lists.extensions.begin(), lists.extensions.end(), byKey);
    std::stable_sort(lists.nextLarger.begin(), lists.nextLarger.end(), byKey);
    std::stable_sort(lists.kerns.begin(), lists.kerns.end(), byPair);
    std::stable_sort(lists.ligatures.begin(), lists.ligatures.end(), byPair);
    // Joins the rows end to end, keeping their element type: kerns {65, 84, -0.2} and {65, 86,
    // -0.1} become 65, 84, -0.2, 65, 86, -0.1. An empty list gives an empty array.
    const auto flatten = [](const auto& records) {
        using Value = typename std::decay_t<decltype(records)>::value_type::value_type;
        std::vector<Value> flat;
        for (const auto& r : records) flat.insert(flat.end(), r.begin(), r.end());
        return flat;
    };
    info.setMetrics(flatten(lists.metrics));
    info.setExtensions(flatten(lists.extensions));
    info.setNextLarger(flatten(lists.nextLarger));
    info.setKerns(flatten(lists.kerns));
    info.setLigatures(flatten(lists.ligatures));
}

void FontDescriptionReader::readTextStyleMappings(std::map<std::string, TextStyleMapping>& target, bool& err,
                                                  std::string& msg) {
    if (!root) return;
    const XMLElement* styles = root->FirstChildElement("TextStyleMappings");
    if (!styles) return;
    const auto& kinds = tex::textStyleRangeKinds();
    for (auto* s = styles->FirstChildElement("TextStyleMapping"); s; s = s->NextSiblingElement("TextStyleMapping")) {
        const std::string name = requiredName(s, "name", err);
        if (err) return;
        const std::string bold = optionalName(s, "bold");
        // One slot per range kind; a kind the style does not mention stays null, and a repeated
        // kind keeps its last range.
        std::array<std::shared_ptr<CharFont>, 4> ranges;
        for (auto* r = s->FirstChildElement("MapRange"); r; r = r->NextSiblingElement("MapRange")) {
            const std::string fontName = requiredName(r, "fontId", err);
            const uint16_t start = err ? 0 : requiredCode(r, "start", err);
            const std::string kindName = err ? std::string() : requiredName(r, "code", err);
            if (err) return;
            const auto kind = kinds.find(kindName);
            if (kind == kinds.end()) {
                err = true;
                return;
            }
            const int32_t fontId = registeredFontId(fontName, err, msg);
            // Without a bold name the regular font serves as its own bold. Testing err first keeps
            // the message of a failed first lookup.
            const int32_t boldId = err || bold.empty() ? fontId : registeredFontId(bold, err, msg);
            if (err) return;
            ranges[static_cast<std::size_t>(kind->second)] = std::make_shared<CharFont>(start, fontId, boldId);
        }
        TextStyleMapping mapping;
        // Four kinds fill five entries, the last kind taking both the fourth and the fifth.
        mapping.entries = {ranges[0], ranges[1], ranges[2], ranges[3], ranges[3]};
        target[name] = mapping;
    }
}

// Returns a copy of the mappings, reading them first if readFontDescriptions has not already done
// so.
std::map<std::string, TextStyleMapping> FontDescriptionReader::textStyleMappings(bool& err, std::string& msg) {
    if (textStyleMappingsRead.empty()) {
        readTextStyleMappings(textStyleMappingsRead, err, msg);
        if (err) return {};
    }
    return textStyleMappingsRead;
}

// Both elements are optional, but a description without a root is an error. Symbols are passed to
// the target one at a time, while the settings loader fills the target's three character maps
// directly.
void FontDescriptionReader::readSymbolsAndSettings(AlphabetTarget& target, bool& err, std::string& msg) {
    (void)msg;
    if (!root) {
        err = true;
        return;
    }
    if (const XMLElement* symbols = root->FirstChildElement("TeXSymbols")) {
        const std::string include = requiredName(symbols, "include", err);
        if (err) return;
        tex::loadSymbolsXml([&target](const std::string& name, int type) { target.addSymbol(name, type); },
                            includeByBaseRule(include), err);
        if (err) return;
    }
    if (const XMLElement* settings = root->FirstChildElement("FormulaSettings")) {
        const std::string include = requiredName(settings, "include", err);
        if (err) return;
        tex::loadFormulaSettings(target.characterToSymbol(), target.characterToText(), target.characterToFormula(),
                                 includeByBaseRule(include), err);
    }
}

// Here a missing SymbolMappings element is an error, unlike a missing TextStyleMappings. The fonts
// named must be registered beforehand.
void FontDescriptionReader::readSymbolMappings(std::unordered_map<std::string, CharFont>& symbolFonts, bool& err,
                                               std::string& msg) {
    const XMLElement* mappings = root ? root->FirstChildElement("SymbolMappings") : nullptr;
    if (!mappings) {
        err = true;
        return;
    }
    // One document serves all mapping files. Each LoadFile discards the previous tree, so no
    // element pointer may be kept from one pass to the next.
    tinyxml2::XMLDocument file(true, tinyxml2::COLLAPSE_WHITESPACE);
    for (auto* m = mappings->FirstChildElement("Mapping"); m; m = m->NextSiblingElement("Mapping")) {
        const std::string include = requiredName(m, "include", err);
        if (err) return;
        const std::string path = includeByFontsRule(include);
        const XMLElement* fileRoot = nullptr;
        if (file.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS) fileRoot = file.FirstChildElement();
        if (!fileRoot) {
            err = true;
            msg = "Cannot open the file '" + path + "'!";
            return;
        }
        for (auto* s = fileRoot->FirstChildElement("SymbolMapping"); s; s = s->NextSiblingElement("SymbolMapping")) {
            const std::string name = requiredName(s, "name", err);
            const uint16_t ch = err ? 0 : requiredCode(s, "ch", err);
            const std::string fontName = err ? std::string() : requiredName(s, "fontId", err);
            if (err) return;
            const std::string boldName = optionalName(s, "boldId");
            const int32_t fontId = registeredFontId(fontName, err, msg);
            const int32_t boldId = err || boldName.empty() ? fontId : registeredFontId(boldName, err, msg);
            if (err) return;
            // A symbol name met again, in the same or a later file, replaces the earlier entry.
            symbolFonts[name] = CharFont(ch, fontId, boldId);
        }
    }
}

}  // namespace fontManager

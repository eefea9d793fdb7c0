/*
 * Brings in alphabets on demand. A character leads to its Unicode block, the block to a
 * registration, and the registration to one description file that is read at most once
 * successfully. loadAlphabetXml splits what it reads in two: font names and records go straight
 * into the shared tables and are restored on failure, while symbols and character maps wait in a
 * StagedTarget. Two lists shared by all callers decide whether a load starts: the loaded blocks
 * and the failed files.
 */
#include "tex/core/fontManager/AlphabetLoader.h"

#include "tex/core/fontManager/FontDescriptionReader.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/fontManager/TextStyleMapping.h"

#include <set>
#include <utility>
#include <vector>

namespace fontManager {

namespace {

// Alphabet description files whose load failed since the last context build.
std::set<std::string>& failedAlphabets() {
    // Keyed by the description file alone, without its package folder.
    static std::set<std::string> files;
    return files;
}

// Collects what an alphabet adds to the engine context until the load is known to succeed.
class StagedTarget : public AlphabetTarget {
public:
    void addSymbol(const std::string& name, int atomType) override { symbols.emplace_back(name, atomType); }
    std::map<int32_t, std::string>& characterToSymbol() override { return toSymbol; }
    std::map<int32_t, std::string>& characterToText() override { return toText; }
    std::map<int32_t, std::string>& characterToFormula() override { return toFormula; }

    // Symbols are replayed in the order they were read, so of two definitions of one name the
    // later wins. Map entries replace those the target already has.
    void commitTo(AlphabetTarget& target) const {
        for (const auto& [name, type] : symbols) target.addSymbol(name, type);
        for (const auto& [c, name] : toSymbol) target.characterToSymbol()[c] = name;
        for (const auto& [c, name] : toText) target.characterToText()[c] = name;
        for (const auto& [c, formula] : toFormula) target.characterToFormula()[c] = formula;
    }

private:
    std::vector<std::pair<std::string, int>> symbols;
    std::map<int32_t, std::string> toSymbol;
    std::map<int32_t, std::string> toText;
    std::map<int32_t, std::string> toFormula;
};

}  // namespace

void forgetFailedAlphabets() { failedAlphabets().clear(); }

// `err` is set on failure but not cleared on success, so a caller that tests it afterwards has to
// pass it in as false.
void loadAlphabetXml(const std::string& packageFolder, const std::string& xmlFile, AlphabetTarget& target,
                     bool& err, std::string& msg) {
    // Font names and records are rolled back on failure, everything else is staged.
    const std::size_t nameCount = fontNameList().size();
    const auto savedFonts = fontTable();
    StagedTarget staged;
    std::map<std::string, TextStyleMapping> styles;
    std::unordered_map<std::string, CharFont> symbolFonts;

    // Also a load that fails and is rolled back may have replaced records.
    fontTablesChanged();
    // A flag of its own, so that an error already in `err` does not skip the reading steps. Each
    // step runs only if those before it succeeded.
    bool failed = false;
    FontDescriptionReader reader(packageFolder, xmlFile, failed);
    if (!failed) reader.readFontDescriptions(failed, msg);
    if (!failed) reader.readSymbolsAndSettings(staged, failed, msg);
    if (!failed) styles = reader.textStyleMappings(failed, msg);
    if (!failed) reader.readSymbolMappings(symbolFonts, failed, msg);

    if (failed) {
        // Cutting the list back to its old length is enough because names are appended at the end;
        // ids handed out before the load stay valid.
        fontNameList().resize(nameCount);
        fontTable() = savedFonts;
        err = true;
        return;
    }
    for (const auto& [name, file] : reader.definedFonts()) FontDescriptionReader::alphabetFontFiles()[name] = file;
    staged.commitTo(target);
    // emplace keeps a text style that already exists, whereas the symbol fonts below replace an
    // entry of the same name.
    for (const auto& [name, mapping] : styles) textStyleTable().emplace(name, mapping);
    for (const auto& [name, charFont] : symbolFonts) symbolFontMap()[name] = charFont;
    // Announced again now that the tables have their final contents, so that nothing measured
    // during the load outlives it.
    fontTablesChanged();
}

void loadAlphabetForCharacter(uint16_t c, bool& loadingAlphabet, AlphabetTarget& target, bool& err,
                              std::string& msg) {
    const UnicodeBlock block = unicodeBlockOf(c);
    if (loadingAlphabet || isUnicodeBlockLoaded(block)) return;
    const auto found = alphabetRegistrations().find(block);
    if (found == alphabetRegistrations().end()) return;
    registerAlphabetOnDemand(loadingAlphabet, target, found->second, err, msg);
}

// One loaded block is enough to skip the whole registration, since its blocks are marked together.
void registerAlphabetOnDemand(bool& loadingAlphabet, AlphabetTarget& target,
                              std::shared_ptr<AlphabetRegistration> registration, bool& err, std::string& msg) {
    if (!registration) return;
    const std::string file = registration->xmlFile();
    const auto& blocks = registration->unicodeBlocks();
    const std::string folder = registration->packageFolder();
    for (const auto& block : blocks) {
        if (isUnicodeBlockLoaded(block)) return;
    }
    // The repeated failure is reported through `err` only; `msg` keeps what the caller passed in.
    if (failedAlphabets().count(file)) {
        err = true;
        return;
    }
    loadingAlphabet = true;
    loadAlphabetXml(folder, file, target, err, msg);
    // Cleared before `err` is tested, so that a failed load does not block later alphabets.
    loadingAlphabet = false;
    if (err) {
        failedAlphabets().insert(file);
        return;
    }
    // Marked only after success. With blocks A and B in one registration, a character of A loads
    // both, and a later one of B returns early.
    for (const auto& block : blocks) loadedUnicodeBlocks().push_back(block);
}

}  // namespace fontManager

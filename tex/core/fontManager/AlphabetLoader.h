#pragma once

#include "tex/core/fontManager/UnicodeBlock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace fontManager {

// Where an alphabet's symbol definitions and character mappings go: the engine
// context's symbol table and character maps.
class AlphabetTarget {
public:
    virtual ~AlphabetTarget() = default;
    // Adds or replaces the symbol `name` with the atom type code.
    virtual void addSymbol(const std::string& name, int atomType) = 0;
    virtual std::map<int32_t, std::string>& characterToSymbol() = 0;
    virtual std::map<int32_t, std::string>& characterToText() = 0;
    virtual std::map<int32_t, std::string>& characterToFormula() = 0;
};

// Loads the registration's alphabet unless one of its blocks is loaded already.
// `loadingAlphabet` is the parser's flag that keeps characters met during the
// load from starting another. A failed load leaves no trace in the tables and is
// not retried before the next context construction.
void registerAlphabetOnDemand(bool& loadingAlphabet, AlphabetTarget& target,
                              std::shared_ptr<AlphabetRegistration> registration, bool& err, std::string& msg);

// The parser's step for a character outside the loaded blocks: loads the
// alphabet registered for its block, if any (nothing while `loadingAlphabet`).
void loadAlphabetForCharacter(uint16_t c, bool& loadingAlphabet, AlphabetTarget& target, bool& err,
                              std::string& msg);

// Forgets the failed loads, so that a new engine context tries them again.
void forgetFailedAlphabets();

// Reads one alphabet description; everything it adds is committed only on success.
void loadAlphabetXml(const std::string& packageFolder, const std::string& xmlFile, AlphabetTarget& target,
                     bool& err, std::string& msg);

}  // namespace fontManager

#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fontManager {

// An inclusive range of UTF-16 code units. (U+FFFF, U+FFFF) stands for every
// character outside the defined blocks.
struct UnicodeBlock {
    uint16_t start = 0;
    uint16_t end = 0;
};

inline constexpr UnicodeBlock otherCharactersBlock{0xFFFF, 0xFFFF};

bool unicodeBlockEquals(UnicodeBlock a, UnicodeBlock b);
// Orders by `end` only.
bool unicodeBlockLess(UnicodeBlock a, UnicodeBlock b);
bool unicodeBlockContains(UnicodeBlock block, uint16_t c);
UnicodeBlock unicodeBlockOf(uint16_t c);

// The five blocks with a meaning of their own; every other character is in the
// other-characters block.
const std::array<UnicodeBlock, 5>& definedUnicodeBlocks();

struct UnicodeBlockLess {
    bool operator()(UnicodeBlock a, UnicodeBlock b) const { return unicodeBlockLess(a, b); }
};

// An alphabet loaded on demand from an XML description in the resource folder.
class AlphabetRegistration {
public:
    virtual ~AlphabetRegistration() = default;
    virtual const std::vector<UnicodeBlock>& unicodeBlocks() const;
    virtual std::string packageFolder() const;
    virtual std::string xmlFile() const;

protected:
    std::vector<UnicodeBlock> blocks;
    std::string package;
    std::string file;
};

class CyrillicRegistration : public AlphabetRegistration {
public:
    CyrillicRegistration();
};

class GreekRegistration : public AlphabetRegistration {
public:
    GreekRegistration();
};

using AlphabetRegistrationMap = std::map<UnicodeBlock, std::shared_ptr<AlphabetRegistration>, UnicodeBlockLess>;
AlphabetRegistrationMap& alphabetRegistrations();
void registerAlphabet(const std::shared_ptr<AlphabetRegistration>& registration);
void registerDefaultAlphabets();

}  // namespace fontManager

/*
 * Sorts UTF-16 units into Unicode blocks and keeps a map from block to the alphabet that covers
 * it. A block returned by unicodeBlockOf can serve as a key into that map, because the
 * registrations list the same ranges as the defined blocks.
 */
#include "tex/core/fontManager/UnicodeBlock.h"

#include "tex/fonts/StartupTables.h"

namespace fontManager {

const std::array<UnicodeBlock, 5>& definedUnicodeBlocks() {
    static const std::array<UnicodeBlock, 5> blocks{{
        {0x0020, 0x007F},
        {0x0080, 0x00FF},
        {0x0400, 0x04FF},
        {0x0370, 0x03FF},
        {0x1F00, 0x1FFF},
    }};
    return blocks;
}

bool unicodeBlockEquals(UnicodeBlock a, UnicodeBlock b) { return a.start == b.start && a.end == b.end; }

// The registration map uses this order, so two blocks with the same end are one key there,
// whatever their starts.
bool unicodeBlockLess(UnicodeBlock a, UnicodeBlock b) { return a.end < b.end; }

bool unicodeBlockContains(UnicodeBlock block, uint16_t c) {
    // For the catch-all block, membership means being in none of the defined ones: U+0100 lies
    // past 0x00FF and before 0x0370, so it belongs. The recursion stops after one level, since no
    // defined block equals the catch-all.
    if (unicodeBlockEquals(block, otherCharactersBlock)) {
        for (const auto& defined : definedUnicodeBlocks()) {
            if (unicodeBlockContains(defined, c)) return false;
        }
        return true;
    }
    return block.start <= c && c <= block.end;
}

UnicodeBlock unicodeBlockOf(uint16_t c) {
    for (const auto& defined : definedUnicodeBlocks()) {
        if (unicodeBlockContains(defined, c)) return defined;
    }
    return otherCharactersBlock;
}

const std::vector<UnicodeBlock>& AlphabetRegistration::unicodeBlocks() const { return blocks; }

std::string AlphabetRegistration::packageFolder() const { return tex::resourceRoot() + "/" + package; }

std::string AlphabetRegistration::xmlFile() const { return tex::resourceRoot() + "/" + file; }

CyrillicRegistration::CyrillicRegistration() {
    blocks = {{0x0400, 0x04FF}};
    package = "cyrillic";
    file = "cyrillic/language_cyrillic.xml";
}

GreekRegistration::GreekRegistration() {
    blocks = {{0x0370, 0x03FF}, {0x1F00, 0x1FFF}};
    package = "greek";
    file = "greek/language_greek.xml";
}

AlphabetRegistrationMap& alphabetRegistrations() {
    static AlphabetRegistrationMap map;
    return map;
}

void registerAlphabet(const std::shared_ptr<AlphabetRegistration>& registration) {
    if (!registration) return;
    // An alphabet with two blocks, such as Greek, is one object stored under two keys. A later
    // registration replaces an earlier one for the same block.
    for (const auto& block : registration->unicodeBlocks()) alphabetRegistrations()[block] = registration;
}

void registerDefaultAlphabets() {
    registerAlphabet(std::make_shared<CyrillicRegistration>());
    registerAlphabet(std::make_shared<GreekRegistration>());
}

}  // namespace fontManager

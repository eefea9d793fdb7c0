#pragma once

#include <QString>

#include <span>

// The six groups of the symbol lookup, in the order of its category buttons.
enum class UnicodeSymbolCategory : int {
    Operators = 0,
    AlphaNumeric = 1,
    Arrows = 2,
    Shapes = 3,
    LetterLike = 4,
    Others = 5,
};
inline constexpr int unicodeSymbolCategoryCount = 6;

// One character of the lookup: its UTF-8 text (one code point), its Unicode
// name in capitals, its category and the heading of its section.
struct UnicodeSymbolEntry {
    const char *text;
    const char *name;
    UnicodeSymbolCategory category;
    const char *heading;
};

// The 2032 characters, category by category, each in code point order within its blocks.
std::span<const UnicodeSymbolEntry> unicodeSymbolTable();

// The entry whose text is exactly the given string, or null.
const UnicodeSymbolEntry *unicodeSymbolIndex(const QString &text);

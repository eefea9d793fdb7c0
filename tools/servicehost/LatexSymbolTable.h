#pragma once
// Characters that LaTeX writes as commands, in both directions: the
// conversion route writes the command for a character, the parse route reads
// the character of a symbol the engine's parser made.

#include <optional>
#include <string_view>

struct LatexSymbol
{
    char32_t codePoint;
    std::string_view command;  // without the backslash
};

// The command of a character, none when the character is written as itself.
std::optional<std::string_view> latexCommandOf(char32_t codePoint);
// The character of a symbol name of the engine (the command's name), none
// when the name is not in the table.
std::optional<char32_t> codePointOfLatexSymbol(std::string_view name);
// The LaTeX of a character that has no command of its own but can be spelled
// with amsmath's and amssymb's (\not\subset, \mathbb{R} for U+211D); none
// for any other.
std::optional<std::string_view> latexSpellingOf(char32_t codePoint);

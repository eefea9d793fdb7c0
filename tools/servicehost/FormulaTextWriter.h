#pragma once
// The texts of a phrase in LaTeX or OMML: characters, bold and upright
// faces, colours and the marks of each fragment.

#include <string>

#include "proto/NativeDataKinds.h"
#include "tools/servicehost/NativeFormulaWriter.h"

struct FragmentStyle
{
    bool bold = false;
    bool italic = false;
    bool coloured = false;
    // No font of its own: each character takes the editor's face for its
    // class (letters italic, digits and function names upright).
    bool automatic = false;
    unsigned red = 0, green = 0, blue = 0;
};

FragmentStyle fragmentStyleOf(const EquationModel::TextAttribute &attribute);

// What stands beside a text in its phrase: a construct, or the phrase's edge.
struct TextNeighbours {
    bool constructBefore = false;
    bool constructAfter = false;
};

std::string textInLanguage(const EquationModel::Text &text, FormulaLanguage language, TextNeighbours neighbours = {});
// Whether the LaTeX is one operator-name command, as a text writes a function
// name ("\max "), so that \limits may follow it.
bool isOperatorCommand(const std::string &latex);
// A text's OMML with its last element (what a script after it takes as its
// base) apart; `last` is empty for a text without content. With `first`, its
// first element (the base of a script before it) is apart too, and `last`
// is empty when that was the only one.
void ommlTextParts(const EquationModel::Text &text, std::string &head, std::string &last, std::string *first = nullptr);

// The characters of UTF-8 text.
std::u32string codePointsOf(const std::string &utf8);

// Plain text as LaTeX math: the characters TeX gives a meaning escaped.
std::string latexEscaped(const std::string &utf8);
// XML character escapes for element content and attribute values.
std::string xmlEscaped(const std::string &utf8);
// One character as UTF-8.
std::string utf8Of(char32_t c);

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
    unsigned red = 0, green = 0, blue = 0;
};

FragmentStyle fragmentStyleOf(const EquationModel::TextAttribute &attribute);

std::string textInLanguage(const EquationModel::Text &text, FormulaLanguage language);

// Plain text as LaTeX math: the characters TeX gives a meaning escaped.
std::string latexEscaped(const std::string &utf8);
// XML character escapes for element content and attribute values.
std::string xmlEscaped(const std::string &utf8);
// One character as UTF-8.
std::string utf8Of(char32_t c);

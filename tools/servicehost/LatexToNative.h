#pragma once
// LaTeX to native equation data: the engine's parser makes the element tree,
// and a table of element classes turns it into phrases and constructs.

#include <string>
#include <vector>

#include "proto/NativeDataKinds.h"

struct LatexToNativeResult
{
    EquationModel::View view;         // SubPhrase, or LineList for several lines
    std::vector<std::string> skipped; // element classes that made nothing
};

// False with the parser's message for LaTeX that does not parse, and for
// output that the native-data check refuses. Texts take `attribute` (their
// face and colour set from the LaTeX); slots get no attribute of their own.
bool latexToNative(const std::string &latex, const EquationModel::TextAttribute &attribute, LatexToNativeResult &out,
                   std::string &error);

// Starts the engine (its resource folder found as the program's is) once;
// false when it cannot start.
bool startLatexParser(std::string &error);

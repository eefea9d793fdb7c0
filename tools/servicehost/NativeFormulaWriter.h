#pragma once
// Native equation data to LaTeX or to Office MathML: one walk over the
// document's phrases, with a LaTeX and an OMML column for each construct kind.

#include <string>

#include "proto/NativeDataKinds.h"

enum class FormulaLanguage { Latex, Omml };

// The LaTeX has no math delimiters; the OMML is one <m:oMath> declaring the
// m namespace (and w, used by colours). `root` must have passed
// NativeData::checkNativeData. False, with a reason, for a root that is no
// document or phrase.
bool writeNativeFormula(const EquationModel::View &root, FormulaLanguage language, std::string &out,
                        std::string &error);

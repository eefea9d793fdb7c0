#pragma once
// The LaTeX parse request: two sized fields, the LaTeX in UTF-8 and the
// caret's TextAttribute in its wire encoding. A sized field is its length
// (one byte up to 254; else 0xFF and 0x00, 0x01 or 0x02 followed by the
// length in 2, 4 or 8 bytes, little-endian) and that many bytes.

#include <string>
#include <string_view>

#include "proto/NativeDataKinds.h"

struct LatexParseRequest
{
    std::string latex;
    EquationModel::TextAttribute attribute;
};

// False, with the reason, for a request that is cut short, has bytes after
// the second field, LaTeX that is empty or not UTF-8, or an attribute that
// does not parse.
bool readLatexParseRequest(std::string_view bytes, LatexParseRequest &out, std::string &error);

// The request as the editor builds it.
std::string latexParseRequest(std::string_view latex, const EquationModel::TextAttribute &attribute);

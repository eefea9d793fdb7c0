#pragma once

// Inter-atom glue of TeX: for each (left atom type, right atom type) one glue
// type digit per style class (display, text, script, scriptscript).
// Glue types: 0 none, 1 thin, 2 medium, 3 thick.

namespace tex::gluedata {

// Rows: left atom ord, op, bin, rel, open, close, punct, inner; columns: right atom in the same order.
inline constexpr const char* kInterAtomGlue[8][8] = {
    {"0000", "1111", "2200", "3300", "0000", "0000", "0000", "1100"},
    {"1111", "1111", "0000", "3300", "0000", "0000", "0000", "1100"},
    {"2200", "2200", "0000", "0000", "2200", "0000", "0000", "2200"},
    {"3300", "3300", "0000", "0000", "3300", "0000", "0000", "3300"},
    {"0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000"},
    {"0000", "1111", "2200", "3300", "0000", "0000", "0000", "1100"},
    {"1100", "1100", "0000", "1100", "1100", "1100", "1100", "1100"},
    {"1100", "1111", "2200", "3300", "1100", "0000", "1100", "1100"},
};

// Space, shrink and stretch of each glue type, in mu.
struct GlueSpec {
  float space, shrink, stretch;
};

inline constexpr GlueSpec kGlueTypes[4] = {
    {0, 0, 0},
    {3, 0, 0},
    {4, 4, 2},
    {5, 0, 5},
};

}  // namespace tex::gluedata

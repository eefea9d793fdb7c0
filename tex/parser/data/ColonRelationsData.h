#pragma once

// The colon relations: a table symbol and one or two colons, in either order.
// A symbol before the colons is followed by a -0.095 em kern; colons before
// a symbol by a -0.32 em kern; two colons alone stand side by side.

namespace parser_data {

struct ColonRelation {
  const wchar_t* command;
  const char* symbol;  // null for the colons alone
  bool symbolFirst;
  int colons;
};

inline constexpr ColonRelation kColonRelations[] = {
    {L"approxcolon", "approx", true, 1},
    {L"approxcoloncolon", "approx", true, 2},
    {L"simcolon", "sim", true, 1},
    {L"simcoloncolon", "sim", true, 2},
    {L"equalscolon", "equals", true, 1},
    {L"equalscoloncolon", "equals", true, 2},
    {L"minuscolon", "minus_for_arrow", true, 1},
    {L"minuscoloncolon", "minus_for_arrow", true, 2},
    {L"colonapprox", "approx", false, 1},
    {L"coloncolonapprox", "approx", false, 2},
    {L"colonsim", "sim", false, 1},
    {L"coloncolonsim", "sim", false, 2},
    {L"colonequals", "equals", false, 1},
    {L"coloncolonequals", "equals", false, 2},
    {L"colonminus", "minus_for_arrow", false, 1},
    {L"coloncolonminus", "minus_for_arrow", false, 2},
    {L"coloncolon", nullptr, false, 2},
};

}  // namespace parser_data

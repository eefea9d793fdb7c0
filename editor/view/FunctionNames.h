#pragma once
// The names set upright as functions when typed ("sin", "lim", ...), in the
// order the font set adds them. Both "lm" and "Im" are names.

#include <array>
#include <string_view>

inline constexpr std::array<std::u16string_view, 52> kFunctionNames{
    u"sin",    u"cos",  u"tan",    u"csc",  u"sec",    u"cot",  u"arcsin", u"asin", u"arccos", u"acos", u"arctan",
    u"atan",   u"arccot", u"acot", u"arcsec", u"asec", u"arccsc", u"acsc", u"sinh", u"cosh", u"tanh", u"coth",
    u"csch",   u"sech", u"log",    u"ln",   u"lg",     u"exp",  u"lim",    u"min",  u"max",    u"sup",  u"inf",
    u"arg",    u"ker",  u"dim",    u"hom",  u"det",    u"Pr",   u"diag",   u"lm",   u"mod",    u"gcd",  u"lcm",
    u"Im",     u"Re",   u"tr",     u"limsup", u"liminf", u"deg", u"sgn",   u"abs"};

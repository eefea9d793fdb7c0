/*
 * Looks up LaTeX commands for characters, characters for command names, and longer spellings for
 * characters that have no command. The constant tables above hold all the data and the three
 * functions scan them from front to back, so the place of an entry decides which of several
 * matches is returned. Commands and names go through kSymbols first and kInsertedSymbols second,
 * while spellings have a table of their own that shares no character with those two. The returned
 * views point into string literals, so they stay valid as long as the program runs, and nothing is
 * written at run time, so lookups need no lock.
 */
#include "tools/servicehost/LatexSymbolTable.h"

#include <array>
#include <utility>

namespace {

// The first entry for a character is the one written; later ones are only
// read (other names of the same character).
constexpr std::array<LatexSymbol, 182> kSymbols{{
    {U'\u03B1', "alpha"}, {U'\u03B2', "beta"}, {U'\u03B3', "gamma"}, {U'\u03B4', "delta"},
    {U'\u03F5', "epsilon"}, {U'\u03B5', "varepsilon"}, {U'\u03B6', "zeta"}, {U'\u03B7', "eta"},
    {U'\u03B8', "theta"}, {U'\u03D1', "vartheta"}, {U'\u03B9', "iota"}, {U'\u03BA', "kappa"},
    {U'\u03F0', "varkappa"}, {U'\u03BB', "lambda"}, {U'\u03BC', "mu"}, {U'\u03BD', "nu"},
    {U'\u03BE', "xi"}, {U'\u03C0', "pi"}, {U'\u03D6', "varpi"}, {U'\u03C1', "rho"},
    {U'\u03F1', "varrho"}, {U'\u03C3', "sigma"}, {U'\u03C2', "varsigma"}, {U'\u03C4', "tau"},
    {U'\u03C5', "upsilon"}, {U'\u03D5', "phi"}, {U'\u03C6', "varphi"}, {U'\u03C7', "chi"},
    {U'\u03C8', "psi"}, {U'\u03C9', "omega"}, {U'\u0393', "Gamma"}, {U'\u0394', "Delta"},
    {U'\u0398', "Theta"}, {U'\u039B', "Lambda"}, {U'\u039E', "Xi"}, {U'\u03A0', "Pi"},
    {U'\u03A3', "Sigma"}, {U'\u03A5', "Upsilon"}, {U'\u03A6', "Phi"}, {U'\u03A8', "Psi"},
    {U'\u03A9', "Omega"}, {U'\u03DD', "digamma"}, {U'\u2113', "ell"}, {U'\u2118', "wp"},
    {U'\u211C', "Re"}, {U'\u2111', "Im"}, {U'\u2135', "aleph"}, {U'\u2136', "beth"},
    {U'\u2138', "daleth"}, {U'\u2137', "gimel"}, {U'\u210F', "hbar"}, {U'\u00B1', "pm"},
    {U'\u2213', "mp"}, {U'\u221E', "infty"}, {U'\u2260', "neq"}, {U'\u2260', "ne"},
    {U'\u00D7', "times"}, {U'\u00F7', "div"}, {U'\u221D', "propto"}, {U'\u226A', "ll"},
    {U'\u226B', "gg"}, {U'\u2264', "leq"}, {U'\u2264', "le"}, {U'\u2265', "geq"},
    {U'\u2265', "ge"}, {U'\u2248', "approx"}, {U'\u224D', "asymp"}, {U'\u2261', "equiv"},
    {U'\u2200', "forall"}, {U'\u2203', "exists"}, {U'\u2204', "nexists"}, {U'\u2208', "in"},
    {U'\u220B', "ni"}, {U'\u2209', "notin"}, {U'\u2282', "subset"}, {U'\u2286', "subseteq"},
    {U'\u2283', "supset"}, {U'\u2287', "supseteq"}, {U'\u228F', "sqsubset"}, {U'\u2291', "sqsubseteq"},
    {U'\u2290', "sqsupset"}, {U'\u2292', "sqsupseteq"}, {U'\u2202', "partial"}, {U'\u2220', "angle"},
    {U'\u2229', "cap"}, {U'\u222A', "cup"}, {U'\u228E', "uplus"}, {U'\u2293', "sqcap"},
    {U'\u2294', "sqcup"}, {U'\u2227', "wedge"}, {U'\u2227', "land"}, {U'\u2228', "vee"},
    {U'\u2228', "lor"}, {U'\u2299', "odot"}, {U'\u2296', "ominus"}, {U'\u2295', "oplus"},
    {U'\u2298', "oslash"}, {U'\u2297', "otimes"}, {U'\u2190', "leftarrow"}, {U'\u2192', "rightarrow"},
    {U'\u2192', "to"}, {U'\u2191', "uparrow"}, {U'\u2193', "downarrow"}, {U'\u21D0', "Leftarrow"},
    {U'\u21D2', "Rightarrow"}, {U'\u2194', "leftrightarrow"}, {U'\u21D4', "Leftrightarrow"}, {U'\u2234', "therefore"},
    {U'\u2235', "because"}, {U'\u22C5', "cdot"}, {U'\u22EF', "cdots"}, {U'\u22EE', "vdots"},
    {U'\u22F1', "ddots"}, {U'\u2026', "ldots"}, {U'\u2026', "dots"}, {U'\u2207', "nabla"},
    {U'\u2205', "emptyset"}, {U'\u00AC', "neg"}, {U'\u2218', "circ"}, {U'\u2219', "bullet"},
    {U'\u2223', "mid"}, {U'\u2225', "parallel"}, {U'\u22A5', "perp"}, {U'\u2245', "cong"},
    {U'\u223C', "sim"}, {U'\u2243', "simeq"}, {U'\u227A', "prec"}, {U'\u227B', "succ"},
    {U'\u22A2', "vdash"}, {U'\u22A3', "dashv"}, {U'\u21A6', "mapsto"}, {U'\u27F6', "longrightarrow"},
    {U'\u27F5', "longleftarrow"}, {U'\u25B3', "triangle"}, {U'\u225C', "triangleq"}, {U'\u2032', "prime"},
    {U'\u2035', "backprime"}, {U'\u21C4', "rightleftarrows"}, {U'\u21CC', "rightleftharpoons"}, {U'\u2211', "sum"}, {U'\u220F', "prod"}, {U'\u2210', "coprod"},
    {U'\u22C3', "bigcup"}, {U'\u22C2', "bigcap"}, {U'\u22C1', "bigvee"}, {U'\u22C0', "bigwedge"},
    {U'\u2A01', "bigoplus"}, {U'\u2A02', "bigotimes"}, {U'\u2A00', "bigodot"}, {U'\u2A04', "biguplus"},
    {U'\u2A06', "bigsqcup"}, {U'\u222B', "int"}, {U'\u222C', "iint"}, {U'\u222D', "iiint"},
    {U'\u222E', "oint"}, {U'\u222F', "oiint"}, {U'\u2230', "oiiint"}, {U'\u27E8', "langle"},
    {U'\u27E9', "rangle"}, {U'\u2308', "lceil"}, {U'\u2309', "rceil"}, {U'\u230A', "lfloor"},
    {U'\u230B', "rfloor"}, {U'\u2016', "Vert"}, {U'\u2016', "|"}, {U'|', "vert"},
    {U'{', "lbrace"}, {U'}', "rbrace"}, {U'{', "{"}, {U'}', "}"},
    
    {U'+', "plus"}, {U'\u2212', "minus"}, {U'=', "equals"}, {U'<', "lt"},
    {U'>', "gt"}, {U'/', "slash"}, {U',', "comma"}, {U':', "colon"},
    {U';', "semicolon"}, {U'!', "faculty"}, {U'.', "normaldot"}, {U'*', "ast"},
}};

// What the palette and quick input insert besides, with the command amsmath
// or amssymb has for it or for its look-alike.
constexpr LatexSymbol kInsertedSymbols[] = {
    {U'\u2217', "ast"},
    {U'\u2022', "bullet"},
    {U'\u22B2', "vartriangleleft"},
    {U'\u22B3', "vartriangleright"},
    {U'\u2250', "doteq"},
    {U'\u2195', "updownarrow"},
    {U'\u21D5', "Updownarrow"},
    {U'\u21D1', "Uparrow"},
    {U'\u21D3', "Downarrow"},
    {U'\u2197', "nearrow"},
    {U'\u2199', "swarrow"},
    {U'\u2198', "searrow"},
    {U'\u2196', "nwarrow"},
    {U'\u21C6', "leftrightarrows"},
    {U'\u21CB', "leftrightharpoons"},
    {U'\u21C0', "rightharpoonup"},
    {U'\u21BD', "leftharpoondown"},
    {U'\u220D', "ni"},
    {U'\u2288', "nsubseteq"},
    {U'\u2289', "nsupseteq"},
    {U'\u2247', "ncong"},
    {U'\u226E', "nless"},
    {U'\u226F', "ngtr"},
    {U'\u2224', "nmid"},
    {U'\u2020', "dagger"},
    {U'\u2021', "ddagger"},
    {U'\u22C4', "diamond"},
    {U'\u2221', "measuredangle"},
    {U'\u2222', "sphericalangle"},
    {U'\u25A1', "square"},
    {U'\u25A0', "blacksquare"},
    {U'\u25CB', "bigcirc"},
    {U'\u25C5', "triangleleft"},
    {U'\u25BB', "triangleright"},
    {U'\u22D0', "Subset"},
    {U'\u22C8', "bowtie"},
    {U'\u224F', "bumpeq"},
    {U'\u2713', "checkmark"},
    {U'\u2201', "complement"},
    {U'\u266D', "flat"},
    {U'\u266E', "natural"},
    {U'\u266F', "sharp"},
    {U'\u2266', "leqq"},
    {U'\u2267', "geqq"},
    {U'\u22D8', "lll"},
    {U'\u22D9', "ggg"},
    {U'\u22C9', "ltimes"},
    {U'\u22CA', "rtimes"},
    {U'\u2720', "maltese"},
    {U'\u22A4', "top"},
    {U'\u22A7', "models"},
    {U'\u22BB', "veebar"},
    {U'\u2240', "wr"},
    {U'\u2206', "Delta"},
    {U'\u03D2', "Upsilon"},
    {U'\u2127', "mho"},
    {U'\u2329', "langle"},
    {U'\u232A', "rangle"},
};

// Characters amsmath and amssymb have no command for, spelled with what they
// have, then the mathematical letters Unicode keeps in its Letterlike Symbols
// block, as their alphabets' commands spell them.
constexpr std::pair<char32_t, std::string_view> kSpellings[] = {
    {U'\u2284', "\\not\\subset "},
    {U'\u2285', "\\not\\supset "},
    {U'\u2249', "\\not\\approx "},
    {U'\u2262', "\\not\\equiv "},
    {U'\u220C', "\\not\\ni "},
    {U'\u2259', "\\mathrel{\\hat{=}}"},
    {U'\u225D', "\\mathrel{\\overset{\\mathrm{def}}{=}}"},
    {U'\u225F', "\\mathrel{\\overset{?}{=}}"},
    {U'\u2237', "\\mathrel{::}"},
    {U'\u2254', "\\mathrel{:=}"},
    {U'\u2239', "\\mathrel{-{:}}"},
    {U'\u228D', "\\mathbin{\\dot{\\cup}}"},
    {U'\u2922', "\\mathrel{\\nearrow\\mkern-18mu\\swarrow}"},
    {U'\u2921', "\\mathrel{\\nwarrow\\mkern-18mu\\searrow}"},
    {U'\u301A', "\\mathopen{[\\![}"},
    {U'\u301B', "\\mathclose{]\\!]}"},
    {U'\u27E6', "\\mathopen{[\\![}"},
    {U'\u27E7', "\\mathclose{]\\!]}"},
    {U'\u27EA', "\\mathopen{\\langle\\!\\langle}"},
    {U'\u27EB', "\\mathclose{\\rangle\\!\\rangle}"},
    {U'\u2033', "''"},
    {U'\u2034', "'''"},
    {U'\u2057', "''''"},
    {U'\u203C', "!!"},
    {U'\u2102', "\\mathbb{C}"},
    {U'\u210D', "\\mathbb{H}"},
    {U'\u2115', "\\mathbb{N}"},
    {U'\u2119', "\\mathbb{P}"},
    {U'\u211A', "\\mathbb{Q}"},
    {U'\u211D', "\\mathbb{R}"},
    {U'\u2124', "\\mathbb{Z}"},
    {U'\u212C', "\\mathcal{B}"},
    {U'\u2130', "\\mathcal{E}"},
    {U'\u2131', "\\mathcal{F}"},
    {U'\u210B', "\\mathcal{H}"},
    {U'\u2110', "\\mathcal{I}"},
    {U'\u2112', "\\mathcal{L}"},
    {U'\u2133', "\\mathcal{M}"},
    {U'\u211B', "\\mathcal{R}"},
    {U'\u212D', "\\mathfrak{C}"},
    {U'\u210C', "\\mathfrak{H}"},
    {U'\u2128', "\\mathfrak{Z}"},
    {U'\u210E', "h"},
    {U'\u2146', "\\mathrm{d}"},
    {U'\u2147', "\\mathrm{e}"},
    {U'\u2148', "\\mathrm{i}"},
    {U'\u2149', "\\mathrm{j}"},
};

// Characters the table knows by a name the parser uses but that are written
// as themselves.
constexpr std::u32string_view kWrittenAsThemselves = U"|{}()[]+=<>/,:;!.*\u2212";

}  // namespace

// Returns the name without its backslash, so the caller adds it. None covers two cases that the
// caller cannot tell apart here: a character written as itself, and one that neither symbol table
// lists, for which latexSpellingOf may still have an answer.
std::optional<std::string_view> latexCommandOf(char32_t codePoint)
{
    // This test has to come before the scan, because kSymbols also lists such characters under the
    // parser's names for them. Without it '+' would come back as "plus" and '/' as "slash", which
    // are not LaTeX commands.
    if (kWrittenAsThemselves.find(codePoint) != std::u32string_view::npos)
        return std::nullopt;
    // The first entry for a character wins, so the preferred command must stand before its
    // synonyms: U+2264 gives "leq" although "le" follows it, and U+2016 gives "Vert", not "|".
    for (const LatexSymbol &s : kSymbols) {
        if (s.codePoint == codePoint)
            return s.command;
    }
    // Reached only for characters that kSymbols lacks. Several of them share a command with a
    // look-alike found there: U+2022 gives "bullet" just as U+2219 does, and U+2206 gives "Delta"
    // just as U+0394 does.
    for (const LatexSymbol &s : kInsertedSymbols) {
        if (s.codePoint == codePoint)
            return s.command;
    }
    return std::nullopt;
}

// Expects the bare name, without a backslash, and compares it exactly, so "Delta" and "delta" are
// different symbols. Synonyms lead to the same character: "to" and "rightarrow" both give U+2192.
std::optional<char32_t> codePointOfLatexSymbol(std::string_view name)
{
    // kSymbols decides the names that both tables hold: "ast" gives '*' and not U+2217, "langle"
    // gives U+27E8 and not U+2329. A character from the second table therefore need not survive a
    // round trip: U+2206 is written as "Delta" and read back as U+0394.
    for (const LatexSymbol &s : kSymbols) {
        if (s.command == name)
            return s.codePoint;
    }
    // Adds the names that stand only in the second table, such as "nearrow" for U+2197 or "dagger"
    // for U+2020.
    for (const LatexSymbol &s : kInsertedSymbols) {
        if (s.command == name)
            return s.codePoint;
    }
    return std::nullopt;
}

// Returns LaTeX ready to insert, backslashes included, unlike latexCommandOf. Where a spelling
// ends in a command it closes with a space, as in "\not\subset ", so that a letter written after
// it does not become part of the command's name. Keep that space when adding entries or trimming
// results.
std::optional<std::string_view> latexSpellingOf(char32_t codePoint)
{
    // Two characters may share one spelling, as U+301A and U+27E6 do, so this table cannot be
    // turned round to read LaTeX back into characters.
    for (const auto &[code, latex] : kSpellings) {
        if (code == codePoint)
            return latex;
    }
    // Letterlike characters that have a command of their own, such as U+2113 with "ell" or U+211C
    // with "Re", end here too, since latexCommandOf answers for them.
    return std::nullopt;
}

#!/usr/bin/env python3
"""Writes CharacterMappingsData.h: the built-in maps from a typed character to a
symbol name (math and text mode) and to a LaTeX fragment.

Accented Latin letters are derived from their canonical Unicode decomposition;
run it again after changing a list below:
    python3 tex/element/data/generate_character_mappings.py
"""

import os
import unicodedata

# Math mode: character -> symbol name.
TO_SYMBOL = {
    0x21: "faculty", 0x23: "mathsharp", 0x27: "textapos", 0x28: "lbrack", 0x29: "rbrack", 0x2A: "ast",
    0x2B: "plus", 0x2C: "comma", 0x2D: "minus", 0x2E: "normaldot", 0x2F: "slash", 0x3A: "colon",
    0x3B: "semicolon", 0x3C: "lt", 0x3D: "equals", 0x3E: "gt", 0x3F: "question", 0x5B: "lsqbrack",
    0x5D: "rsqbrack", 0x60: "mathlapos", 0x7B: "lbrace", 0x7C: "vert", 0x7D: "rbrace", 0xA3: "mathsterling",
    0xA5: "yen", 0xA7: "S", 0xAB: "guillemotleft", 0xAE: "textregistered", 0xB5: "textmu", 0xB6: "P",
    0xBB: "guillemotright", 0xBF: "questiondown",
    0x3B1: "alpha", 0x3B2: "beta", 0x3B3: "gamma", 0x3B4: "delta", 0x3B5: "varepsilon", 0x3B6: "zeta",
    0x3B7: "eta", 0x3B8: "theta", 0x3B9: "iota", 0x3BA: "kappa", 0x3BB: "lambda", 0x3BC: "mu", 0x3BD: "nu",
    0x3BE: "xi", 0x3BF: "omicron", 0x3C0: "pi", 0x3C1: "rho", 0x3C2: "varsigma", 0x3C3: "sigma", 0x3C4: "tau",
    0x3C5: "upsilon", 0x3C6: "varphi", 0x3C7: "chi", 0x3C8: "psi", 0x3C9: "omega", 0x3D1: "vartheta",
    0x3D5: "phi", 0x3D6: "varpi", 0x3F0: "varkappa", 0x3F1: "varrho",
    0xFF08: "lbrack", 0xFF09: "rbrack", 0xFF0C: "comma",
}

# Text mode: character -> symbol name. Greek letters name themselves; such
# symbols exist once an alphabet extension defines them.
TO_TEXT_SYMBOL = {0x2D: "textminus", 0x2F: "textfractionsolidus", 0x2E: "textnormaldot"}
for c in list(range(0x391, 0x3A2)) + list(range(0x3A3, 0x3AA)) + list(range(0x3B1, 0x3CA)) + [0x3D1]:
    TO_TEXT_SYMBOL[c] = chr(c)
TO_TEXT_SYMBOL.update({0xFF08: "lbrack", 0xFF09: "rbrack", 0xFF0C: "comma"})

# Accent commands written before a letter, by combining mark.
ACCENTS = {
    0x300: "\\`", 0x301: "\\'", 0x302: "\\^", 0x303: "\\~", 0x304: "\\=", 0x306: "\\u ", 0x307: "\\.",
    0x308: '\\"', 0x30A: "\\r ", 0x30B: "\\H ", 0x30C: "\\v ", 0x327: "\\c ", 0x328: "\\k ",
}
# Marks under which a dotless i (and, for the circumflex, a dotless j) is written.
DOTLESS_I = {0x300, 0x301, 0x302, 0x303, 0x304, 0x306, 0x308}

LATIN_EXTRA = {
    0xA0: "\\ ", 0xA1: "!`", 0xA9: "\\copyright", 0xAC: "\\lnot", 0xB1: "\\pm", 0xB7: "\\cdot", 0xC6: "\\AE",
    0xD7: "\\times", 0xD8: "\\O", 0xDF: "\\ss", 0xE5: "\\aa", 0xE6: "\\ae", 0xF0: "\\eth", 0xF7: "\\div",
    0xF8: "\\o", 0x10F: "d\\text{'}", 0x110: "\\Dstrok", 0x111: "\\dstrok", 0x122: "\\underaccent{,}G",
    0x123: "\\'g", 0x126: "\\Hstrok", 0x127: "\\hstrok", 0x131: "\\i", 0x132: "\\IJ", 0x133: "\\ij",
    0x136: "\\underaccent{,}K", 0x137: "\\underaccent{,}k", 0x13B: "\\underaccent{,}L",
    0x13C: "\\underaccent{,}l", 0x13D: "\\Lcaron", 0x13E: "\\lcaron", 0x13F: "L\\cdot", 0x140: "l\\cdot",
    0x141: "\\L", 0x142: "\\l", 0x145: "\\underaccent{,}N", 0x146: "\\underaccent{,}n", 0x149: "\\text{'}n",
    0x152: "\\OE", 0x153: "\\oe", 0x156: "\\underaccent{,}R", 0x157: "\\underaccent{,}r", 0x165: "\\tcaron",
    0x166: "\\TStroke", 0x167: "\\tStroke",
}
LATIN_WITHOUT_ENTRY = {0xD0, 0xDE, 0xFE, 0x138, 0x14A, 0x14B}

GREEK_CAPITALS = ["Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa", "Lambda",
                  "Mu", "Nu", "Xi", "Omicron", "Pi", "Rho", None, "Sigma", "Tau", "Upsilon", "Phi", "Chi", "Psi",
                  "Omega"]

FORMULAS_FIXED = {
    # Greek variants
    0x3F5: "\\epsilon", 0x3F6: "\\backepsilon",
    # combining marks and the ring
    0x2DA: "\\mathring{\\ }", 0x300: "\\grave", 0x301: "\\acute", 0x302: "\\hat", 0x303: "\\tilde", 0x304: "\\bar",
    0x306: "\\breve", 0x307: "\\dot", 0x308: "\\ddot", 0x30B: "\\doubleacute", 0x30C: "\\check", 0x20D7: "\\vec",
    # punctuation, spaces and currency
    0x7D: "\\rbrace", 0x2002: "\\;", 0x2003: "\\quad", 0x2004: "\\,", 0x2005: "\\:", 0x200B: "\\!", 0x200E: " ",
    0x200F: " ", 0x2010: "\\textminus", 0x2013: "\\textendash", 0x2014: "\\textemdash", 0x2016: "\\|",
    0x2018: "`", 0x2019: "\\textapos", 0x201A: ",", 0x201C: "``", 0x201D: "\\textapos\\textapos", 0x201E: ",,",
    0x2020: "\\dagger", 0x2021: "\\ddagger", 0x2026: "\\ldots", 0x2030: "\\textperthousand",
    0x2031: "\\textpertenthousand", 0x2032: "\\prime", 0x2034: "'''", 0x2039: "\\guilsinglleft",
    0x203A: "\\guilsinglright", 0x203E: "\\mathpunct{\\={\\ }}", 0x2043: "\\hybull", 0x20AC: "\\euro",
    0x20DB: "''",
    # letterlike symbols
    0x2100: "\\sfrac{a}{c}", 0x2101: "\\sfrac{a}{s}", 0x2102: "\\mathbb{C}", 0x2103: "\\sideset{^\\circ}{}\\text{C}",
    0x2105: "\\sfrac{c}{o}", 0x2106: "\\sfrac{c}{u}", 0x2107: "\\euler", 0x2109: "\\sideset{^\\circ}{}\\text{F}",
    0x210B: "\\mathscr{H}", 0x210C: "\\mathfrak{H}", 0x210D: "\\mathbb{H}", 0x210F: "\\hbar", 0x2110: "\\mathscr{I}",
    0x2111: "\\Im", 0x2112: "\\mathscr{L}", 0x2113: "\\ell", 0x2115: "\\mathbb{N}", 0x2118: "\\wp",
    0x2119: "\\mathbb{P}", 0x211A: "\\mathbb{Q}", 0x211B: "\\mathscr{R}", 0x211C: "\\Re", 0x211D: "\\mathbb{R}",
    0x2120: "{}^{\\text{TM}}", 0x2124: "\\mathbb{Z}", 0x2127: "\\mho", 0x2128: "\\mathfrak{Z}",
    0x212B: "\\text{\\AA}", 0x212C: "\\mathscr{B}", 0x212D: "\\mathfrak{C}", 0x212F: "e", 0x2130: "\\mathscr{E}",
    0x2131: "\\mathscr{F}", 0x2132: "\\Finv", 0x2133: "\\mathscr{M}", 0x2134: "\\mathit{o}", 0x2135: "\\aleph",
    0x2136: "\\beth", 0x2137: "\\gimel", 0x2138: "\\daleth", 0x2141: "\\Game", 0x214B: "\\parr",
}

# Single commands: the value is a backslash and the name.
COMMANDS = {}
COMMANDS.update({
    # arrows
    0x2190: "leftarrow", 0x2191: "uparrow", 0x2192: "to", 0x2193: "downarrow", 0x2194: "leftrightarrow",
    0x2195: "updownarrow", 0x2196: "nwarrow", 0x2197: "nearrow", 0x2198: "searrow", 0x2199: "swarrow",
    0x219A: "nleftarrow", 0x219B: "nrightarrow", 0x219D: "rightsquigarrow", 0x219E: "twoheadleftarrow",
    0x21A0: "twoheadrightarrow", 0x21A2: "leftarrowtail", 0x21A3: "rightarrowtail", 0x21A6: "mapsto",
    0x21A9: "hookleftarrow", 0x21AA: "hookrightarrow", 0x21AB: "looparrowleft", 0x21AC: "looparrowright",
    0x21AD: "leftrightsquigarrow", 0x21AE: "nleftrightarrow", 0x21B0: "Lsh", 0x21B1: "Rsh",
    0x21B6: "curvearrowleft", 0x21B7: "curvearrowright", 0x21BC: "leftharpoonup", 0x21BD: "leftharpoondown",
    0x21BE: "upharpoonright", 0x21BF: "upharpoonleft", 0x21C0: "rightharpoonup", 0x21C1: "rightharpoondown",
    0x21C2: "downharpoonright", 0x21C3: "downharpoonleft", 0x21C4: "rightleftarrows", 0x21C6: "leftrightarrows",
    0x21C7: "leftleftarrows", 0x21C8: "upuparrows", 0x21C9: "rightrightarrows", 0x21CA: "downdownarrows",
    0x21CB: "leftrightharpoons", 0x21CC: "rightleftharpoons", 0x21CD: "nLeftarrow", 0x21CE: "nLeftrightarrow",
    0x21CF: "nRightarrow", 0x21D0: "Leftarrow", 0x21D1: "Uparrow", 0x21D2: "Rightarrow", 0x21D3: "Downarrow",
    0x21D4: "Leftrightarrow", 0x21D5: "Updownarrow", 0x21DA: "Lleftarrow", 0x21DB: "Rrightarrow",
    # mathematical operators
    0x2200: "forall", 0x2201: "complement", 0x2202: "partial", 0x2203: "exists", 0x2204: "nexists",
    0x2205: "emptyset", 0x2207: "nabla", 0x2208: "in", 0x2209: "notin", 0x220A: "in", 0x220D: "ni",
    0x220F: "prod", 0x2210: "coprod", 0x2211: "sum", 0x2212: "minus", 0x2213: "mp", 0x2214: "dotplus",
    0x2215: "slash", 0x2216: "setminus", 0x2218: "circ", 0x2219: "bullet", 0x221A: "surd",
    0x221D: "varpropto", 0x221E: "infty", 0x2220: "angle", 0x2221: "measuredangle", 0x2222: "sphericalangle",
    0x2223: "shortmid", 0x2224: "nmid", 0x2225: "Vert", 0x2226: "nshortparallel", 0x2227: "wedge", 0x2228: "vee",
    0x2229: "cap", 0x222A: "cup", 0x222B: "int", 0x222C: "iint", 0x222D: "iiint", 0x222E: "oint",
    0x2234: "therefore", 0x2235: "because", 0x2236: "ratio", 0x2238: "dotminus", 0x2239: "minuscolon",
    0x223A: "geoprop", 0x223C: "sim", 0x223D: "backsim", 0x2240: "wr", 0x2241: "nsim", 0x2242: "eqsim",
    0x2243: "simeq", 0x2245: "cong", 0x2247: "ncong", 0x2248: "approx", 0x224A: "approxeq", 0x224D: "asymp",
    0x224E: "Bumpeq", 0x224F: "bumpeq", 0x2250: "doteq", 0x2251: "doteqdot", 0x2252: "fallingdotseq",
    0x2253: "risingdotseq", 0x2254: "colonequals", 0x2255: "equalscolon", 0x2256: "eqcirc", 0x2257: "circeq",
    0x2258: "smallfrowneq", 0x225C: "triangleq", 0x2260: "neq", 0x2261: "equiv", 0x2264: "le", 0x2265: "ge",
    0x2266: "leqq", 0x2267: "geqq", 0x2268: "lvertneqq", 0x2269: "gneqq", 0x226A: "ll", 0x226C: "between",
    0x226E: "nless", 0x226F: "ngtr", 0x2270: "nleqslant", 0x2271: "ngeqslant", 0x2272: "lesssim",
    0x2273: "gtrsim", 0x2276: "lessgtr", 0x2277: "gtrless", 0x227A: "prec", 0x227B: "succ",
    0x227C: "preccurlyeq", 0x227D: "succcurlyeq", 0x227E: "precsim", 0x227F: "succsim", 0x2280: "nprec",
    0x2281: "nsucc", 0x2282: "subset", 0x2283: "supset", 0x2286: "subseteq", 0x2287: "supseteq",
    0x2288: "nsubseteq", 0x2289: "nsupseteq", 0x228A: "subsetneq", 0x228B: "supsetneq", 0x228E: "uplus",
    0x228F: "sqsubset", 0x2290: "sqsupset", 0x2291: "sqsubseteq", 0x2292: "sqsupseteq", 0x2293: "sqcap",
    0x2294: "sqcup", 0x2295: "oplus", 0x2296: "ominus", 0x2297: "otimes", 0x2298: "oslash", 0x2299: "odot",
    0x229A: "circledcirc", 0x229B: "circledast", 0x229D: "circleddash", 0x229E: "boxplus", 0x229F: "boxminus",
    0x22A0: "boxtimes", 0x22A1: "boxdot", 0x22A2: "vdash", 0x22A3: "dashv", 0x22A4: "top", 0x22A5: "bot",
    0x22A7: "models", 0x22A8: "vDash", 0x22A9: "Vdash", 0x22AA: "Vvdash", 0x22AC: "nvdash", 0x22AD: "nvDash",
    0x22AE: "nVdash", 0x22AF: "nVDash", 0x22B2: "vartriangleleft", 0x22B3: "rhd", 0x22B4: "trianglelefteq",
    0x22B5: "trianglerighteq", 0x22B8: "multimap", 0x22BA: "intercal", 0x22C0: "bigwedge", 0x22C1: "bigvee",
    0x22C2: "bigcap", 0x22C3: "bigcup", 0x22C4: "diamond", 0x22C5: "cdot", 0x22C6: "star",
    0x22C7: "divideontimes", 0x22C8: "bowtie", 0x22C9: "ltimes", 0x22CA: "rtimes", 0x22CB: "leftthreetimes",
    0x22CC: "rightthreetimes", 0x22CD: "backsimeq", 0x22CE: "curlyvee", 0x22CF: "curlywedge", 0x22D0: "Subset",
    0x22D1: "Supset", 0x22D2: "Cap", 0x22D3: "Cup", 0x22D4: "pitchfork", 0x22D6: "lessdot", 0x22D7: "gtrdot",
    0x22D8: "llless", 0x22D9: "ggg", 0x22DB: "gtreqless", 0x22DE: "curlyeqprec", 0x22DF: "curlyeqsucc",
    0x22E6: "lnsim", 0x22E7: "gnsim", 0x22E8: "precnsim", 0x22E9: "succnsim", 0x22EA: "ntriangleleft",
    0x22EB: "ntriangleright", 0x22EC: "ntrianglelefteq", 0x22ED: "ntrianglerighteq", 0x22EE: "vdots",
    0x22EF: "cdots", 0x22F0: "iddots", 0x22F1: "ddots", 0x22F4: "inplus", 0x22FC: "niplus",
    # miscellaneous technical
    0x2305: "barwedge", 0x2306: "doublebarwedge", 0x2308: "lceil", 0x2309: "rceil", 0x230A: "lfloor",
    0x230B: "rfloor", 0x231C: "ulcorner", 0x231D: "urcorner", 0x231E: "llcorner", 0x231F: "lrcorner",
    0x2322: "smallfrown", 0x2323: "smallsmile", 0x2329: "langle", 0x232A: "rangle", 0x23B0: "lmoustache",
    0x23B1: "rmoustache",
    # box drawing, blocks, geometric shapes and other symbols
    0x2571: "diagup", 0x2572: "diagdown", 0x2580: "uhblk", 0x2581: "lhblk", 0x2588: "block",
    0x25A0: "blacksquare", 0x25A1: "square", 0x25AA: "blacksquare", 0x25AE: "marker", 0x25B3: "triangle",
    0x25B4: "blacktriangle", 0x25B5: "triangle", 0x25B6: "blacktriangleright", 0x25B7: "triangleright",
    0x25BD: "bigtriangledown", 0x25BE: "blacktriangledown", 0x25BF: "triangledown",
    0x25C0: "blacktriangleleft", 0x25C1: "triangleleft", 0x25CA: "lozenge", 0x25EF: "bigcirc",
    0x2605: "bigstar", 0x2660: "spadesuit", 0x2661: "heartsuit", 0x2662: "diamondsuit", 0x2663: "clubsuit",
    0x266D: "flat", 0x266E: "natural", 0x266F: "sharp", 0x2720: "maltese",
    # mathematical brackets and long arrows
    0x27E6: "llbracket", 0x27E7: "rrbracket", 0x27E8: "langle", 0x27E9: "rangle", 0x27F5: "longleftarrow",
    0x27F6: "longrightarrow", 0x27F7: "longleftrightarrow", 0x27F8: "Longleftarrow", 0x27F9: "Longrightarrow",
    0x27FA: "Longleftrightarrow", 0x27FC: "longmapsto", 0x27FF: "leadsto",
    # miscellaneous mathematical symbols
    0x29B5: "minuso", 0x29BE: "varocircle", 0x29C0: "olessthan", 0x29C1: "ogreaterthan", 0x29C4: "boxslash",
    0x29C5: "boxbslash", 0x29EB: "blacklozenge",
    # supplemental mathematical operators
    0x2A00: "bigodot", 0x2A01: "bigoplus", 0x2A02: "bigotimes", 0x2A04: "biguplus", 0x2A06: "bigsqcup",
    0x2A0C: "iiiint", 0x2A3F: "amalg", 0x2A61: "veebar", 0x2A74: "coloncolonequals", 0x2A7D: "leqslant",
    0x2A7E: "geqslant", 0x2A85: "lessapprox", 0x2A86: "gtrapprox", 0x2A87: "lneq", 0x2A88: "gneq",
    0x2A89: "lnapprox", 0x2A8A: "gnapprox", 0x2A8B: "lesseqqgtr", 0x2A8C: "gtreqqless", 0x2A95: "eqslantless",
    0x2A96: "eqslantgtr", 0x2AA2: "gg", 0x2AA6: "leftslice", 0x2AA7: "rightslice", 0x2AAF: "preceq",
    0x2AB0: "succeq", 0x2AB5: "precneqq", 0x2AB6: "succneqq", 0x2AB7: "precapprox", 0x2AB8: "succapprox",
    0x2AB9: "precnapprox", 0x2ABA: "succnapprox", 0x2AC5: "subseteqq", 0x2AC6: "supseteqq",
    0x2ACB: "subsetneqq", 0x2ACC: "supsetneqq",
})

FORMULAS_COMPOSED = {
    0x2217: "{}_\\ast", 0x2237: "\\mathbin{\\ratio\\ratio}", 0x2244: "\\not\\simeq",
    0x2259: "\\stackrel{\\wedge}{=}", 0x225A: "\\stackrel{\\vee}{=}",
    0x225B: "\\stackrel{\\scalebox{0.8}{\\bigstar}}{=}",
    0x225D: "\\stackrel{\\scalebox{0.75}{\\mathrm{def}}}{=}", 0x225E: "\\stackrel{\\scalebox{0.75}{\\mathrm{m}}}{=}",
    0x225F: "\\stackrel{\\scalebox{0.75}{\\mathrm{?}}}{=}", 0x2262: "\\not\\equiv", 0x2284: "\\not\\subset",
    0x2285: "\\not\\supset",
    0x2591: "\\fgcolor{bfbfbf}{\\block}", 0x2592: "\\fgcolor{808080}{\\block}", 0x2593: "\\fgcolor{404040}{\\block}",
    0x2993: "\\mathbin{\\rlap{<}\\;(}", 0x2994: "\\mathbin{\\rlap{>}\\,)}", 0x2AA4: "\\mathbin{\\rlap{>}\\!<}",
    0x2AA5: "\\mathbin{><}",
    # ligatures
    0xE3B2: "fj", 0xFB00: "ff", 0xFB01: "fi", 0xFB02: "fl", 0xFB03: "ffi", 0xFB04: "ffl",
}


def latin_letters():
    out = {}
    keys = [0xA0, 0xA1, 0xA9, 0xAC, 0xB1, 0xB7] + [c for c in range(0xC0, 0x17F) if c not in LATIN_WITHOUT_ENTRY]
    for c in keys:
        if c in LATIN_EXTRA:
            out[c] = LATIN_EXTRA[c]
            continue
        parts = unicodedata.decomposition(chr(c)).split()
        if len(parts) != 2 or parts[0].startswith("<"):
            raise SystemExit("no rule for U+%04X" % c)
        base, mark = chr(int(parts[0], 16)), int(parts[1], 16)
        if base == "i" and mark in DOTLESS_I:
            base = "\\i"
        elif base == "j" and mark == 0x302:
            base = "\\j"
        out[c] = ACCENTS[mark] + base
    return out


def formulas():
    out = latin_letters()
    for i, name in enumerate(GREEK_CAPITALS):
        if name:
            out[0x391 + i] = "\\" + name
    out.update(FORMULAS_FIXED)
    for c, name in COMMANDS.items():
        out[c] = "\\" + name
    out.update(FORMULAS_COMPOSED)
    # Number forms.
    for c, (n, d) in {0xBC: "14", 0xBD: "12", 0xBE: "34"}.items():
        out[c] = "\\text{\\sfrac%s%s}" % (n, d)
    for c, nd in zip(range(0x2153, 0x215F), ["13", "23", "15", "25", "35", "45", "16", "56", "18", "38", "58", "78"]):
        out[c] = "\\text{\\sfrac%s}" % nd
    out[0x215F] = "\\text{\\sfrac{1}{\\ }}"
    numerals = ["I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII", "L", "C", "D", "M"]
    for i, n in enumerate(numerals):
        out[0x2160 + i] = "\\text{%s}" % n
        out[0x2170 + i] = "\\text{%s}" % n.lower()
    # Enclosed alphanumerics.
    for i in range(9):
        out[0x2460 + i] = "\\textcircled{\\texttt %d}" % (i + 1)
    for i in range(26):
        out[0x24B6 + i] = "\\textcircled{\\texttt %s}" % chr(ord("A") + i)
        out[0x24D0 + i] = "\\textcircled{\\texttt %s}" % chr(ord("a") + i)
    out[0x24C8] = "\\circledS"
    return out


def literal(text):
    # Narrow literals: the sources, and so the strings, are UTF-8.
    if "\\" in text or '"' in text:
        return 'R"(%s)"' % text
    return '"%s"' % text


def table(name, entries):
    lines = ["inline constexpr CharacterMapping %s[] = {" % name]
    for code in sorted(entries):
        lines.append("    {0x%04X, %s}," % (code, literal(entries[code])))
    lines.append("};")
    return lines


def main():
    to_formula = formulas()
    assert len(TO_SYMBOL) == 65 and len(TO_TEXT_SYMBOL) == 56 and len(to_formula) == 773, \
        (len(TO_SYMBOL), len(TO_TEXT_SYMBOL), len(to_formula))
    lines = [
        "#pragma once",
        "",
        "// Generated by generate_character_mappings.py: the built-in maps from a typed",
        "// character (a UTF-16 code unit) to a symbol name or a LaTeX fragment (UTF-8).",
        "",
        "#include <cstdint>",
        "",
        "namespace tex::data {",
        "",
        "struct CharacterMapping {",
        "  int32_t code;",
        "  const char* value;",
        "};",
        "",
        "// Math mode: character -> symbol.",
    ]
    lines += table("kCharacterToSymbol", TO_SYMBOL)
    lines += ["", "// Text mode: character -> symbol."]
    lines += table("kCharacterToTextSymbol", TO_TEXT_SYMBOL)
    lines += ["", "// Character -> LaTeX fragment parsed in its place."]
    lines += table("kCharacterToFormula", to_formula)
    lines += ["", "}  // namespace tex::data", ""]
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "CharacterMappingsData.h")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()

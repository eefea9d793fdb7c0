#!/usr/bin/env python3
"""Writes editor/frontend/UnicodeSymbolTableData.cpp: the characters of the
symbol lookup, their names, categories and section headings.

Names come from ICU (the "any-name" transliterator of uconv, package
icu-devtools); a code point ICU calls unassigned is left out. The script
stops with an error when a count differs from the expected one, so a newer
or older ICU cannot silently change the table.

Usage: tools/unicodesymbols/generate_symbol_table.py [output.cpp]
       tools/unicodesymbols/generate_symbol_table.py --check
(--check regenerates the table in memory and fails when the committed file differs.)
"""

import os
import re
import subprocess
import sys

# Category number, its blocks (first, last) in order, and the expected count.
CATEGORIES = [
    (0, [(0x2200, 0x22FF), (0x2A00, 0x2AFF)], 512),
    (1, [(0x1D400, 0x1D7FF), (0x2150, 0x218B)], 1056),
    (2, [(0x2190, 0x21FF)], 112),
    (3, [(0x25A0, 0x25FF)], 96),
    (4, [(0x2100, 0x214F)], 80),
    (5, [(0x27C0, 0x27EF), (0x2980, 0x29FF)], 176),
]
TOTAL = 2032

# (category, heading, expected entries, code point ranges); the order of the
# rows is the order of the sections on screen.
HEADINGS = [
    (0, "Miscellaneous mathematical symbols", 14, "2200-2207 2234-2235 22A4-22A5 22BE-22BF"),
    (0, "Set membership", 6, "2208-220D"),
    (0, "Miscellaneous mathematical symbol", 3, "220E 221E 223F"),
    (0, "N-ary operators", 7, "220F-2211 22C0-22C3"),
    (0, "Operators", 50, "2212-221D 228C-228E 2293-22A3 22BA-22BD 22C4-22C7 22C9-22CC 22D2-22D3 2AFC-2AFF"),
    (0, "Angles", 4, "221F-2222"),
    (0, "Relations", 166, "2223-2226 2236-2237 223B-223E 2241-228B 228F-2292 22A6-22B9 22D0-22D1 22D4-22ED "
                          "22F2-22FF 2A00-2A09 2AF7-2AFB"),
    (0, "Logical and set operators", 4, "2227-222A"),
    (0, "Integrals", 9, "222B-2233"),
    (0, "Operator", 3, "2238 223A 2240"),
    (0, "Relation", 3, "2239 22C8 22CD"),
    (0, "Logical operators", 2, "22CE-22CF"),
    (0, "Matrix ellipses", 4, "22EE-22F1"),
    (0, "Summations and integrals", 19, "2A0A-2A1C"),
    (0, "Miscellaneous large operators", 5, "2A1D-2A21"),
    (0, "Plus and minus sign operators", 13, "2A22-2A2E"),
    (0, "Multiplication and division sign operators", 10, "2A2F-2A38"),
    (0, "Miscellaneous mathematical operators", 9, "2A39-2A3F 2A64-2A65"),
    (0, "Intersections and unions", 17, "2A40-2A50"),
    (0, "Logical ands and ors", 19, "2A51-2A63"),
    (0, "Relational operators", 87, "2A66-2ABC"),
    (0, "Subset and superset relations", 28, "2ABD-2AD8"),
    (0, "Forks", 5, "2AD9-2ADD"),
    (0, "Tacks and turnstiles", 24, "2ADE-2AF5"),
    (0, "Miscellaneous mathematical operator", 1, "2AF6"),
    (1, "Bold symbols", 52, "1D400-1D433"),
    (1, "Italic symbols", 51, "1D434-1D454 1D456-1D467"),
    (1, "Bold italic symbols", 52, "1D468-1D49B"),
    (1, "Script symbols", 93, "1D49C 1D49E-1D49F 1D4A2 1D4A5-1D4A6 1D4A9-1D4AC 1D4AE-1D4B9 1D4BB 1D4BD-1D4C3 "
                              "1D4C5-1D503"),
    (1, "Fraktur symbols", 47, "1D504-1D505 1D507-1D50A 1D50D-1D514 1D516-1D51C 1D51E-1D537"),
    (1, "Double-struck symbols", 45, "1D538-1D539 1D53B-1D53E 1D540-1D544 1D546 1D54A-1D550 1D552-1D56B"),
    (1, "Bold Fraktur symbols", 52, "1D56C-1D59F"),
    (1, "Sans-serif symbols", 52, "1D5A0-1D5D3"),
    (1, "Sans-serif bold symbols", 52, "1D5D4-1D607"),
    (1, "Sans-serif italic symbols", 52, "1D608-1D63B"),
    (1, "Sans-serif bold italic symbols", 106, "1D63C-1D6A5"),
    (1, "Bold Greek symbols", 51, "1D6A8-1D6DA"),
    (1, "Additional bold Greek symbols", 9, "1D6DB-1D6E1 1D7CA-1D7CB"),
    (1, "Italic Greek symbols", 51, "1D6E2-1D714"),
    (1, "Additional italic Greek symbols", 7, "1D715-1D71B"),
    (1, "Bold italic Greek symbols", 51, "1D71C-1D74E"),
    (1, "Additional bold italic Greek symbols", 7, "1D74F-1D755"),
    (1, "Sans-serif bold Greek symbols", 51, "1D756-1D788"),
    (1, "Additional sans-serif bold Greek symbols", 7, "1D789-1D78F"),
    (1, "Sans-serif bold italic Greek symbols", 51, "1D790-1D7C2"),
    (1, "Additional sans-serif bold italic Greek symbols", 7, "1D7C3-1D7C9"),
    (1, "Bold digits", 10, "1D7CE-1D7D7"),
    (1, "Double-struck digits", 10, "1D7D8-1D7E1"),
    (1, "Sans-serif digits", 10, "1D7E2-1D7EB"),
    (1, "Sans-serif bold digits", 10, "1D7EC-1D7F5"),
    (1, "Monospace digits", 10, "1D7F6-1D7FF"),
    (1, "Fractions", 16, "2150-215F"),
    (1, "Roman numerals", 32, "2160-217F"),
    (1, "Archaic Roman numerals", 8, "2180-2183 2185-2188"),
    (1, "Lowercase Claudian letter", 1, "2184"),
    (1, "Fraction", 1, "2189"),
    (1, "Turned digits", 2, "218A-218B"),
    (2, "Simple arrows", 10, "2190-2199"),
    (2, "Arrows with modifications", 22, "219A-21AF"),
    (2, "Arrows with bent tips", 4, "21B0-21B3"),
    (2, "Keyboard symbols and circle arrows", 8, "21B4-21BB"),
    (2, "Harpoons", 8, "21BC-21C3"),
    (2, "Paired arrows and harpoons", 9, "21C4-21CC"),
    (2, "Double arrows", 13, "21CD-21D9"),
    (2, "Miscellaneous arrows and keyboard symbols", 12, "21DA-21E5"),
    (2, "White arrows and keyboard symbols", 14, "21E6-21F3"),
    (2, "Miscellaneous arrows", 12, "21F4-21FF"),
    (3, "Geometric shapes", 88, "25A0-25EF 25F8-25FF"),
    (3, "Control code graphics", 8, "25F0-25F7"),
    (4, "Letterlike Symbols", 53, "2100-2134"),
    (4, "Hebrew letterlike math symbols", 4, "2135-2138"),
    (4, "Additional letterlike symbols", 15, "2139-213F 2141-2144 214A-214D"),
    (4, "Double-struck large operator", 1, "2140"),
    (4, "Double-struck italic math symbols", 5, "2145-2149"),
    (4, "Lowercase Claudian letter", 1, "214E"),
    (4, "Biblical editorial symbol", 1, "214F"),
    (5, "Miscellaneous symbols", 7, "27C0-27C4 27C8-27C9"),
    (5, "Paired punctuation", 2, "27C5-27C6"),
    (5, "Operator", 1, "27C7"),
    (5, "Vertical line operator", 1, "27CA"),
    (5, "Miscellaneous symbol", 3, "27CB 27CD 27D0"),
    (5, "Division operator", 1, "27CC"),
    (5, "Operators", 6, "27CE-27CF 27D1-27D4"),
    (5, "Database theory operators", 3, "27D5-27D7"),
    (5, "Tacks and turnstiles", 8, "27D8-27DF"),
    (5, "Modal logic operators", 6, "27E0-27E5"),
    (5, "Mathematical brackets", 10, "27E6-27EF"),
    (5, "Miscellaneous mathematical symbols", 21, "2980-2982 29DC-29E2 29E7-29ED 29F4-29F7"),
    (5, "Brackets", 20, "2983-298C 2991-2998 29FC-29FD"),
    (5, "Brackets with ticks", 4, "298D-2990"),
    (5, "Fences", 6, "2999-299A 29D8-29DB"),
    (5, "Angles", 21, "299B-29AF"),
    (5, "Empty sets", 5, "29B0-29B4"),
    (5, "Circle symbols", 15, "29B5-29C3"),
    (5, "Square symbols", 6, "29C4-29C9"),
    (5, "Triangle symbols", 7, "29CA-29D0"),
    (5, "Bowtie symbols", 7, "29D1-29D7"),
    (5, "Relations", 4, "29E3-29E6"),
    (5, "Error bar symbols", 6, "29EE-29F3"),
    (5, "Large operators", 2, "29F8-29F9"),
    (5, "Specialized plus sign operators", 2, "29FA-29FB"),
    (5, "Symbols used in game theory", 2, "29FE-29FF"),
]


def fail(message):
    sys.stderr.write("generate_symbol_table: " + message + "\n")
    sys.exit(1)


def code_points(ranges):
    for part in ranges.split():
        first, _, last = part.partition("-")
        for cp in range(int(first, 16), int(last or first, 16) + 1):
            yield cp


def icu_names(cps):
    """Names of the code points from ICU, None for unassigned ones."""
    text = "".join(chr(cp) for cp in cps)
    try:
        out = subprocess.run(["uconv", "-f", "utf-8", "-t", "utf-8", "-x", "any-name"],
                             input=text.encode("utf-8"), capture_output=True, check=True).stdout.decode("utf-8")
    except (OSError, subprocess.CalledProcessError) as error:
        fail("uconv (icu-devtools) failed: %s" % error)
    names = re.findall(r"\\N\{([^}]*)\}", out)
    if len(names) != len(cps):
        fail("uconv gave %d names for %d code points" % (len(names), len(cps)))
    return [None if n.startswith("<") else n for n in names]


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def utf8_escape(cp):
    return '"' + "".join("\\x%02x" % b for b in chr(cp).encode("utf-8")) + '"'


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    committed = os.path.join(root, "editor", "frontend", "UnicodeSymbolTableData.cpp")
    check = len(sys.argv) > 1 and sys.argv[1] == "--check"
    output = sys.argv[1] if len(sys.argv) > 1 and not check else committed
    heading_of = {}
    for index, (category, heading, expected, ranges) in enumerate(HEADINGS):
        cps = list(code_points(ranges))
        if len(cps) != expected:
            fail("heading %r covers %d code points, expected %d" % (heading, len(cps), expected))
        for cp in cps:
            if (category, cp) in heading_of:
                fail("U+%04X has two headings" % cp)
            heading_of[(category, cp)] = index

    rows = []
    for category, blocks, expected in CATEGORIES:
        cps = [cp for first, last in blocks for cp in range(first, last + 1)]
        names = icu_names(cps)
        count = 0
        for cp, name in zip(cps, names):
            if name is None:
                if (category, cp) in heading_of:
                    fail("U+%04X has a heading but ICU calls it unassigned" % cp)
                continue
            if (category, cp) not in heading_of:
                fail("U+%04X (%s) has no heading" % (cp, name))
            rows.append((cp, name, category, heading_of[(category, cp)]))
            count += 1
        if count != expected:
            fail("category %d has %d characters, expected %d" % (category, count, expected))
    if len(rows) != TOTAL:
        fail("%d characters, expected %d" % (len(rows), TOTAL))

    text = ("// Generated by tools/unicodesymbols/generate_symbol_table.py from ICU's character\n"
            "// names; do not edit by hand.\n\n"
            '#include "editor/frontend/UnicodeSymbolTable.h"\n\n'
            "namespace {\n"
            "const UnicodeSymbolEntry entries[] = {\n")
    for cp, name, category, heading in rows:
        text += ("    {%s, %s, UnicodeSymbolCategory(%d), %s}, // U+%04X\n"
                 % (utf8_escape(cp), c_string(name), category, c_string(HEADINGS[heading][1]), cp))
    text += ("};\n"
             "} // namespace\n\n"
             "std::span<const UnicodeSymbolEntry> unicodeSymbolTable()\n"
             "{\n"
             "    return entries;\n"
             "}\n")
    if check:
        with open(committed, encoding="ascii") as f:
            if f.read() != text:
                fail("%s is not what the generator writes; run the script again" % committed)
        return
    with open(output, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes the Cyrillic and Greek alphabet descriptions of the TeX engine.

Glyphs come from the Computer Modern Unicode fonts (Debian package fonts-cmu);
every metric is measured from those files. Needs python3-fonttools. The output
is committed under tex/res/, so builds never run this.

    gen_alphabets.py [--fonts /usr/share/fonts/truetype/cmu] [--out tex/res]
"""

import argparse
import os
import unicodedata
from xml.sax.saxutils import quoteattr

from fontTools.ttLib import TTFont

# Style key -> (glyph file, italic design, bold, roman, sans-serif, typewriter, italic version keys)
STYLES = {
    "rm": ("cmunrm.ttf", False, "bx", None, "ss", "tt", "it"),
    "bx": ("cmunbx.ttf", False, None, None, "ssbx", "tt", "bi"),
    "it": ("cmunti.ttf", True, "bi", "rm", "ssi", "tt", None),
    "bi": ("cmunbi.ttf", True, None, "bx", "ssbx", "tt", None),
    "ss": ("cmunss.ttf", False, "ssbx", "rm", None, "tt", "ssi"),
    "ssbx": ("cmunsx.ttf", False, None, "bx", None, "tt", "bi"),
    "ssi": ("cmunsi.ttf", True, "ssbx", "it", None, "tt", None),
    "tt": ("cmuntt.ttf", False, None, None, None, None, None),
}

# Greek letters whose mappings the engine has built in (math symbol or formula):
# the alphabet must not replace them, only give their text-mode symbols a glyph.
GREEK_BUILTIN = set(range(0x391, 0x3AA)) | set(range(0x3B1, 0x3CA)) | {
    0x3D1, 0x3D5, 0x3D6, 0x3F0, 0x3F1, 0x3F5, 0x3F6}
# Text-mode symbols the engine's built-in text map names after the letter itself.
GREEK_TEXT_BUILTIN = (set(range(0x391, 0x3AA)) - {0x3A2}) | set(range(0x3B1, 0x3CA)) | {0x3D1}

ALPHABETS = {
    "cyrillic": {
        "ranges": [(0x0400, 0x04FF)],
        # Characters the fonts lack, written with ones they have.
        "formulas": {0x0478: "\u041e\u0443", 0x0479: "\u043e\u0443", 0x04CF: "\u04c0"},
        "builtin": set(),
        "text_builtin": set(),
    },
    "greek": {
        "ranges": [(0x0370, 0x03FF), (0x1F00, 0x1FFF)],
        "formulas": {0x03D0: "\\beta", 0x03D2: "\\Upsilon", 0x03F4: "\\varTheta"},
        "builtin": GREEK_BUILTIN,
        "text_builtin": GREEK_TEXT_BUILTIN,
    },
}

PUNCTUATION = {0x037E, 0x0387}


def fmt(value):
    text = f"{value:.6f}".rstrip("0").rstrip(".")
    return text if text not in ("", "-0") else "0"


class Face:
    def __init__(self, path):
        self.font = TTFont(path)
        self.cmap = self.font.getBestCmap()
        self.upm = self.font["head"].unitsPerEm
        self.glyphs = self.font.getGlyphSet()
        self.hmtx = self.font["hmtx"]
        self.glyf = self.font["glyf"] if "glyf" in self.font else None

    def has(self, cp):
        return cp in self.cmap

    def box(self, cp):
        name = self.cmap[cp]
        advance = self.hmtx[name][0]
        glyph = self.glyf[name]
        if getattr(glyph, "numberOfContours", 0) == 0 or not hasattr(glyph, "yMax"):
            return advance, 0, 0, 0, 0
        return advance, glyph.xMin, glyph.xMax, glyph.yMin, glyph.yMax

    def metrics(self, cp, italic_design):
        advance, _, x_max, y_min, y_max = self.box(cp)
        italic = max(0, x_max - advance) if italic_design else 0
        scale = 1.0 / self.upm
        return advance * scale, max(0, y_max) * scale, max(0, -y_min) * scale, italic * scale


def alphabet_characters(face, spec):
    chars = []
    for start, end in spec["ranges"]:
        for cp in range(start, end + 1):
            if not face.has(cp):
                continue
            cat = unicodedata.category(chr(cp))
            if cat.startswith("L") or cat in ("Sk", "Po", "So"):
                chars.append(cp)
    return chars


def font_name(alphabet, style):
    return f"{alphabet}_{style}"


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


def generate(alphabet, spec, fonts_dir, out_dir):
    package = os.path.join(out_dir, alphabet)
    faces = {key: Face(os.path.join(fonts_dir, style[0])) for key, style in STYLES.items()}
    # A character every style can draw; typewriter is linked only where it covers them all.
    chars = [cp for cp in alphabet_characters(faces["rm"], spec)
             if all(face.has(cp) for key, face in faces.items() if key != "tt")]
    with_tt = all(faces["tt"].has(cp) for cp in chars)

    styles = [key for key in STYLES if key != "tt" or with_tt]
    for key in styles:
        glyph_file, italic_design, *versions = STYLES[key]
        face = faces[key]
        x_height = face.metrics(ord("x"), False)[1]
        space = face.box(ord(" "))[0] / face.upm
        attrs = [f'name="{glyph_file}"', f'id="{font_name(alphabet, key)}"', f'space="{fmt(space)}"',
                 f'xHeight="{fmt(x_height)}"', 'quad="1"']
        for attr, version in zip(("boldVersion", "romanVersion", "ssVersion", "ttVersion", "itVersion"), versions):
            if version == "tt" and not with_tt:
                continue
            if version:
                attrs.append(f'{attr}="{font_name(alphabet, version)}"')
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 f"<!-- {face.font['name'].getDebugName(4)}: metrics in em, measured from {glyph_file}. -->",
                 f"<Font {' '.join(attrs)}>"]
        for cp in chars:
            if not face.has(cp):
                continue
            width, height, depth, italic = face.metrics(cp, italic_design)
            attrs = f'code="0x{cp:04X}" width="{fmt(width)}" height="{fmt(height)}" depth="{fmt(depth)}"'
            if italic > 0:
                attrs += f' italic="{fmt(italic)}"'
            lines.append(f"  <Char {attrs}/>")
        lines.append("</Font>")
        write(os.path.join(package, "fonts", f"{font_name(alphabet, key)}.xml"), lines)

    def symbol_name(cp):
        return chr(cp)

    symbols = ['<?xml version="1.0" encoding="UTF-8"?>', "<TeXSymbols>"]
    for cp in chars:
        kind = "punct" if cp in PUNCTUATION else "ord"
        symbols.append(f"  <Symbol name={quoteattr(symbol_name(cp))} type=\"{kind}\"/>")
    symbols.append("</TeXSymbols>")
    write(os.path.join(package, f"symbols_{alphabet}.xml"), symbols)

    settings = ['<?xml version="1.0" encoding="UTF-8"?>', "<FormulaSettings>", "  <CharacterToSymbolMappings>"]
    for cp in chars:
        if cp in spec["builtin"]:
            continue
        name = quoteattr(symbol_name(cp))
        settings.append(f"    <Map char={quoteattr(chr(cp))} symbol={name} text={name}/>")
    settings += ["  </CharacterToSymbolMappings>", "  <CharacterToFormulaMappings>"]
    for cp, formula in sorted(spec["formulas"].items()):
        settings.append(f"    <Map char={quoteattr(chr(cp))} formula={quoteattr(formula)}/>")
    settings += ["  </CharacterToFormulaMappings>", "</FormulaSettings>"]
    write(os.path.join(package, f"mappings_{alphabet}.xml"), settings)

    mapping = ['<?xml version="1.0" encoding="UTF-8"?>', "<SymbolMappings>"]
    for cp in chars:
        mapping.append(f"  <SymbolMapping name={quoteattr(symbol_name(cp))} ch=\"0x{cp:04X}\" "
                       f"fontId=\"{font_name(alphabet, 'rm')}\"/>")
    mapping.append("</SymbolMappings>")
    write(os.path.join(package, "fonts", f"symbolmappings_{alphabet}.xml"), mapping)

    main = ['<?xml version="1.0" encoding="UTF-8"?>',
            f"<!-- The {alphabet.capitalize()} alphabet: fonts, symbols and mappings, loaded on first use. -->",
            "<Alphabet>", "  <FontDescriptions>"]
    for key in styles:
        main.append(f'    <Metrics include="fonts/{font_name(alphabet, key)}.xml"/>')
    main += ["  </FontDescriptions>",
             f'  <TeXSymbols include="symbols_{alphabet}.xml"/>',
             f'  <FormulaSettings include="mappings_{alphabet}.xml"/>',
             "  <SymbolMappings>",
             f'    <Mapping include="fonts/symbolmappings_{alphabet}.xml"/>',
             "  </SymbolMappings>",
             "</Alphabet>"]
    write(os.path.join(package, f"language_{alphabet}.xml"), main)
    missing_text = sorted(cp for cp in spec["text_builtin"] if cp not in chars)
    if missing_text:
        raise SystemExit(f"{alphabet}: no glyph for built-in text symbols {[hex(c) for c in missing_text]}")
    print(f"{alphabet}: {len(chars)} characters{'' if with_tt else ', no typewriter version'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", default="/usr/share/fonts/truetype/cmu")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "tex", "res"))
    args = parser.parse_args()
    for alphabet, spec in ALPHABETS.items():
        generate(alphabet, spec, args.fonts, os.path.normpath(args.out))


if __name__ == "__main__":
    main()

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
        # Accent symbols (\U, \cyrddot) drawn from cyrillic_accents.ttf, which
        # cyrillic_accents.py cuts from the roman face: name -> code there.
        "accents": {"cyrbreve": 0x0306, "cyrddot": 0x0308},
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

    def glyph_box(self, name):
        """Advance and ink bounds of a glyph by name."""
        glyph = self.glyf[name]
        if getattr(glyph, "numberOfContours", 0) == 0:
            return self.hmtx[name][0], 0, 0, 0, 0
        return self.hmtx[name][0], glyph.xMin, glyph.xMax, glyph.yMin, glyph.yMax

    def dots_box(self, cp, above):
        """Advance and ink bounds of the contours of a character that lie wholly above `above` (font units)."""
        name = self.cmap[cp]
        glyph = self.glyf[name]
        coords, ends, _ = glyph.getCoordinates(self.glyf)
        boxes, start = [], 0
        for end in ends:
            points = coords[start:end + 1]
            start = end + 1
            ys = [p[1] for p in points]
            if min(ys) > above:
                xs = [p[0] for p in points]
                boxes.append((min(xs), max(xs), min(ys), max(ys)))
        return (self.hmtx[name][0], min(b[0] for b in boxes), max(b[1] for b in boxes),
                min(b[2] for b in boxes), max(b[3] for b in boxes))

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

    # The accents' own font: the roman face's x-height, so that an accent comes
    # down onto a base as the roman letters' marks do.
    accents = spec.get("accents", {})
    accent_font = f"{alphabet}_accents"
    if accents:
        rm = faces["rm"]
        boxes = {"cyrbreve": rm.glyph_box("cyrbreve"), "cyrddot": rm.dots_box(0x0451, rm.upm // 2)}
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 f"<!-- {alphabet.capitalize()} accents: metrics in em, measured from {STYLES['rm'][0]}"
                 f" (cut into {accent_font}.ttf). -->",
                 f'<Font name="{accent_font}.ttf" id="{accent_font}" '
                 f'space="{fmt(rm.box(ord(" "))[0] / rm.upm)}" '
                 f'xHeight="{fmt(rm.metrics(ord("x"), False)[1])}" quad="1">']
        for name, code in accents.items():
            advance, _, _, y_min, y_max = boxes[name]
            lines.append(f'  <Char code="0x{code:04X}" width="{fmt(advance / rm.upm)}" '
                         f'height="{fmt(max(0, y_max) / rm.upm)}" depth="{fmt(max(0, -y_min) / rm.upm)}"/>')
        lines.append("</Font>")
        write(os.path.join(package, "fonts", f"{accent_font}.xml"), lines)

    symbols = ['<?xml version="1.0" encoding="UTF-8"?>', "<TeXSymbols>"]
    for cp in chars:
        kind = "punct" if cp in PUNCTUATION else "ord"
        symbols.append(f"  <Symbol name={quoteattr(symbol_name(cp))} type=\"{kind}\"/>")
    for name in accents:
        symbols.append(f"  <Symbol name={quoteattr(name)} type=\"acc\"/>")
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
    for name, code in accents.items():
        mapping.append(f"  <SymbolMapping name={quoteattr(name)} ch=\"0x{code:04X}\" fontId=\"{accent_font}\"/>")
    mapping.append("</SymbolMappings>")
    write(os.path.join(package, "fonts", f"symbolmappings_{alphabet}.xml"), mapping)

    main = ['<?xml version="1.0" encoding="UTF-8"?>',
            f"<!-- The {alphabet.capitalize()} alphabet: fonts, symbols and mappings, loaded on first use. -->",
            "<Alphabet>", "  <FontDescriptions>"]
    for key in styles:
        main.append(f'    <Metrics include="fonts/{font_name(alphabet, key)}.xml"/>')
    if accents:
        main.append(f'    <Metrics include="fonts/{accent_font}.xml"/>')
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

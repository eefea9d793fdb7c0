#!/usr/bin/python3
"""Writes the glyph file of the Cyrillic accents, cyrillic_accents.ttf.

The Cyrillic breve (the mark of й) and diaeresis (the dots of ё) come from
Computer Modern Unicode Serif (Debian package fonts-cmu), which draws them
unlike the Latin breve and diaeresis. The breve is an unencoded glyph there,
and the dots only exist as part of ё, so they are copied into a small file of
their own: the breve at U+0306, the dots at U+0308 (the combining marks that
й and ё decompose into). gen_alphabets.py writes their metrics.

    cyrillic_accents.py OUT_FILE [--fonts /usr/share/fonts/truetype/cmu]

Needs python3-fontforge.
"""

import argparse
import os
import sys

import fontforge

BREVE, DIAERESIS = 0x0306, 0x0308
# Contours of ё above this height (in em) are its dots.
DOTS_ABOVE = 0.5


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--fonts", default="/usr/share/fonts/truetype/cmu")
    args = parser.parse_args()

    src = fontforge.open(os.path.join(args.fonts, "cmunrm.ttf"))
    if "cyrbreve" not in src or 0x0451 not in src:
        sys.exit("cmunrm.ttf has no Cyrillic breve or no ё")
    out = fontforge.font()
    out.encoding = "UnicodeBmp"
    out.em = src.em
    for attr in ("fontname", "familyname", "fullname"):
        setattr(out, attr, "TarvequilloCyrillicAccents")
    out.copyright = src.copyright

    src.selection.select("cyrbreve")
    src.copy()
    out.selection.select(BREVE)
    out.paste()
    out[BREVE].glyphname = "cyrbreve"
    out[BREVE].unicode = BREVE
    out[BREVE].width = src["cyrbreve"].width

    yo = src[0x0451]
    layer = yo.foreground
    dots = fontforge.layer()
    dots.is_quadratic = layer.is_quadratic
    for contour in layer:
        if contour.boundingBox()[1] > DOTS_ABOVE * src.em:
            dots += contour
    if len(dots) != 2:
        sys.exit("ё of cmunrm.ttf does not have two dots above the x-height")
    g = out.createChar(DIAERESIS, "cyrddot")
    g.layers[1].is_quadratic = dots.is_quadratic
    g.foreground = dots
    g.width = yo.width

    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    out.generate(args.out)
    out.close()
    src.close()


if __name__ == "__main__":
    main()

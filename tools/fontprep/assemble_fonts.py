#!/usr/bin/python3
"""Assembles the glyph files of the engine's built-in fonts.

    tools/fontprep/assemble_fonts.py OUT_DIR

Writes OUT_DIR/fonts/... (the layout the engine's font list names) from
Debian packages: the Type 1 Computer Modern and AMS fonts of texlive-base,
the TrueType fonts of fonts-lyx, Computer Modern Unicode (fonts-cmu) and
DejaVu. Each glyph is copied once, here, to the character code under which
the metric tables look for it, so nothing is re-mapped at run time. Glyphs
that no package has are left as empty glyphs of the right advance (layout
reads the compiled-in metrics, never these files' metrics).

Needs python3-fontforge.
"""

import os
import subprocess
import sys

import fontforge
import psMat

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fontcodes  # noqa: E402

LYX = "/usr/share/fonts/truetype/lyx"
CMU = "/usr/share/fonts/truetype/cmu"
DEJAVU = "/usr/share/fonts/truetype/dejavu"


def type1_root():
    try:
        out = subprocess.run(["kpsewhich", "cmr10.pfb"], capture_output=True, text=True, check=True).stdout.strip()
        if out:
            # .../fonts/type1/public/amsfonts/cm/cmr10.pfb -> .../fonts/type1
            return os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(out))))
    except (OSError, subprocess.CalledProcessError):
        pass
    return "/usr/share/texlive/texmf-dist/fonts/type1"


_pfb_index = None


def pfb(name):
    global _pfb_index
    if _pfb_index is None:
        _pfb_index = {}
        for dirpath, _dirs, files in os.walk(type1_root()):
            for f in files:
                if f.endswith(".pfb"):
                    _pfb_index.setdefault(f[:-4], os.path.join(dirpath, f))
    if name not in _pfb_index:
        raise SystemExit("missing Type 1 font %s.pfb (texlive-base)" % name)
    return _pfb_index[name]


def quiet_open(path):
    # fontforge reports harmless naming oddities on stderr; keep the set-up log readable.
    fd = os.dup(2)
    devnull = os.open(os.devnull, os.O_WRONLY)
    os.dup2(devnull, 2)
    try:
        return fontforge.open(path)
    finally:
        os.dup2(fd, 2)
        os.close(fd)
        os.close(devnull)


class Target:
    """A new font being filled glyph by glyph."""

    def __init__(self, name, em=1000):
        self.font = fontforge.font()
        self.font.encoding = "UnicodeBmp"
        self.font.em = em
        self.font.fontname = name
        self.font.familyname = name
        self.font.fullname = name
        self.name = name

    def copy_from(self, src, slot, code, scale=1.0):
        if slot not in src:
            return False
        src.selection.select(slot)
        src.copy()
        self.font.selection.select(code)
        self.font.paste()
        g = self.font[code]
        if scale != 1.0:
            w = g.width
            g.transform(psMat.scale(scale))
            g.width = int(round(w * scale))
        g.unicode = code
        return True

    def empty(self, code, width_em):
        g = self.font.createChar(code, "uni%04X" % code)
        g.width = int(round(width_em * self.font.em))

    def compose(self, code, parts, width_em):
        """parts: (code of a glyph already in this font, dx em, dy em, sx, sy)."""
        g = self.font.createChar(code, "uni%04X" % code)
        for part, dx, dy, sx, sy in parts:
            ref = self.font[part].glyphname
            m = psMat.compose(psMat.scale(sx, sy), psMat.translate(dx * self.font.em, dy * self.font.em))
            g.addReference(ref, m)
        g.width = int(round(width_em * self.font.em))
        g.unlinkRef()

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.font.generate(path)
        self.font.close()


def from_positions(name, src_path, code_of, positions=range(0, 128)):
    src = quiet_open(src_path)
    t = Target(name, src.em)
    for p in positions:
        t.copy_from(src, p, code_of(p))
    src.close()
    return t


def add_from_unicode(t, src_path, pairs):
    """pairs: (unicode in the source, code here). Scales to this font's em."""
    src = quiet_open(src_path)
    for u, code in pairs:
        slot = src.findEncodingSlot(u)
        if slot < 0 or not t.copy_from(src, slot, code, t.font.em / float(src.em)):
            print("  %s: no glyph U+%04X in %s" % (t.name, u, os.path.basename(src_path)), file=sys.stderr)
    src.close()


def build(out):
    A, B = fontcodes.numbering_a, fontcodes.numbering_b
    fonts = os.path.join(out, "fonts")

    def path(rel):
        return os.path.join(fonts, rel)

    # Math fonts from the Type 1 files, positions moved to the tables' codes.
    for rel, name, num in [
        ("base/cmex10.ttf", "cmex10", B), ("base/cmmi10.ttf", "cmmi10", A), ("base/cmmib10.ttf", "cmmib10", B),
        ("maths/msbm10.ttf", "msbm10", A), ("maths/msam10.ttf", "msam10", A), ("maths/cmbsy10.ttf", "cmbsy10", B),
        ("euler/eufm10.ttf", "eufm10", A), ("euler/eufb10.ttf", "eufb10", A),
    ]:
        from_positions(name, pfb(name), num).save(path(rel))

    # The 7pt and 5pt designs scripts are set in.
    for rel, name in [
        ("base/cmmi7.ttf", "cmmi7"), ("base/cmmi5.ttf", "cmmi5"), ("maths/cmsy7.ttf", "cmsy7"),
        ("maths/cmsy5.ttf", "cmsy5"), ("latin/cmr7.ttf", "cmr7"), ("latin/cmr5.ttf", "cmr5"),
        ("latin/optional/cmbx7.ttf", "cmbx7"), ("latin/optional/cmbx5.ttf", "cmbx5"),
    ]:
        from_positions(name, pfb(name), A).save(path(rel))
    # Those of the math alphabets numbered as their 10pt fonts are.
    for rel, name in [
        ("latin/optional/cmti7.ttf", "cmti7"), ("latin/optional/cmss8.ttf", "cmss8"),
        ("latin/optional/cmtt8.ttf", "cmtt8"), ("base/cmmib7.ttf", "cmmib7"), ("base/cmmib5.ttf", "cmmib5"),
        ("maths/cmbsy7.ttf", "cmbsy7"), ("maths/cmbsy5.ttf", "cmbsy5"),
    ]:
        from_positions(name, pfb(name), B).save(path(rel))

    # cmsy10 with three slanted parallels built from its own negation slash
    # (position 54, a zero-width slash) and minus (position 0 -> 161).
    t = from_positions("cmsy10", pfb("cmsy10"), A)
    t.compose(197, [(54, 0.17, 0, 1, 1), (54, 0.37, 0, 1, 1)], 0.700002)
    t.compose(198, [(54, 0.17, 0, 1, 1), (54, 0.37, 0, 1, 1), (161, 0.12, 0, 0.6, 1)], 0.700002)
    t.compose(199, [(54, 0.22, 0.08, 1, 0.85), (54, 0.42, 0.08, 1, 0.85), (161, 0.06, -0.3, 0.88, 1)], 0.8)
    t.save(path("maths/cmsy10.ttf"))

    # fonts-lyx: stmary10 is numbered from 0 there, the tables from 32.
    from_positions("stmary10", os.path.join(LYX, "stmary10.ttf"), fontcodes.plus32).save(path("maths/stmary10.ttf"))
    from_positions("dsrom10", os.path.join(LYX, "dsrom10.ttf"), fontcodes.identity).save(
        path("maths/optional/dsrom10.ttf"))
    t = from_positions("rsfs10", os.path.join(LYX, "rsfs10.ttf"), fontcodes.identity, range(65, 91))
    src = quiet_open(os.path.join(LYX, "rsfs10.ttf"))
    t.copy_from(src, src.findEncodingSlot(0x2040), 196)  # the tie at TeX position 127
    src.close()
    t.save(path("maths/rsfs10.ttf"))

    # Computer Modern text fonts, plus the ogonek under code 197 from the
    # matching Computer Modern Unicode face.
    for rel, name, num, cmu in [
        ("latin/cmr10.ttf", "cmr10", A, "cmunrm"), ("latin/optional/cmbx10.ttf", "cmbx10", A, "cmunbx"),
        ("latin/optional/cmti10.ttf", "cmti10", B, "cmunti"), ("latin/optional/cmbxti10.ttf", "cmbxti10", B, "cmunbi"),
        ("latin/optional/cmss10.ttf", "cmss10", B, "cmunss"), ("latin/optional/cmssi10.ttf", "cmssi10", B, "cmunsi"),
        ("latin/optional/cmssbx10.ttf", "cmssbx10", B, "cmunsx"), ("latin/optional/cmtt10.ttf", "cmtt10", B, "cmuntt"),
    ]:
        t = from_positions(name, pfb(name), num)
        add_from_unicode(t, os.path.join(CMU, cmu + ".ttf"), [(0x02DB, 197)])
        t.save(path(rel))

    # "special": differential signs d T, d E, d X composed from Computer Modern
    # Unicode letters, the euro, a parallelogram and the micro sign.
    t = Target("special")
    add_from_unicode(t, os.path.join(CMU, "cmunrm.ttf"),
                     [(ord("d"), 0xE000), (ord("T"), 0xE001), (ord("E"), 0xE002), (ord("X"), 0xE003),
                      (0x20AC, 69), (0x20AC, 101), (0x00B5, 109)])
    add_from_unicode(t, os.path.join(DEJAVU, "DejaVuSans.ttf"), [(0x25B1, 70)])
    t.empty(65, 0.705)
    for code, letter in ((66, 0xE001), (67, 0xE002), (68, 0xE003)):
        t.compose(code, [(0xE000, 0, 0, 0.8, 0.8), (letter, 0.42, 0, 0.8, 0.8)], 0.705)
    for helper in (0xE000, 0xE001, 0xE002, 0xE003):
        t.font.removeGlyph(t.font[helper].glyphname)
    t.save(path("maths/special.ttf"))

    # The small family has no published glyphs: empty glyphs with their widths.
    small = {
        "r10": [0.552, 0.441, 0.441, 0.552, 1.159, 1.501], "ss10": [0.662, 0.441, 0.441, 0.662, 1.159, 1.533],
        "si10": [0.662, 0.441, 0.441, 0.662, 1.159, 1.533], "i10": [0.557, 0.456, 0.456, 0.557, 1.115, 1.432],
        "bx10": [0.643, 0.507, 0.507, 0.643, 1.332, 1.786], "bi10": [0.634, 0.507, 0.507, 0.634, 1.284, 1.704],
        "sbi10": [0.734, 0.489, 0.489, 0.734, 1.33, 1.826], "sb10": [0.734, 0.489, 0.489, 0.734, 1.33, 1.826],
        "tt10": [0.516] * 6,
    }
    for name, widths in small.items():
        t = Target(name)
        for i, w in enumerate(widths):
            t.empty(33 + i, w)
        if name == "r10":  # r10_unchanged reads the same file
            t.empty(126, 1.389)
            t.empty(127, 1.389)
        t.save(path("latin/%s.ttf" % name))


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: assemble_fonts.py OUT_DIR")
    build(sys.argv[1])


if __name__ == "__main__":
    main()

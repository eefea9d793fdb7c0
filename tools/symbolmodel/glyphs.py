"""Glyph sources: every installed font that has a class's glyph, and the
glyph's centre line (its skeleton) as points in em units.

A few TeX fonts put calligraphic or blackboard capitals on the plain letter
codes; they serve those classes only.
"""
import os
import re
import subprocess

import numpy as np
from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont
from skimage.morphology import skeletonize

EM = 160  # pixels per em of the rendering the skeletons come from

# Fonts with letters on other codes than their look: name -> class group.
LETTER_FONTS = {"cmsy10": "calligraphic", "rsfs10": "calligraphic", "msbm10": "blackboard",
                "dsrom10": "blackboard"}
# Fonts not used at all (CJK collections, fonts without Unicode layout).
SKIP = ("cmex10", "esint10", "eufm10", "msam10", "stmary10", "wasy10", "DroidSansFallback", "NotoSansCJK",
        "NotoSerifCJK", "NotoSansMonoCJK", "ukai", "uming", "gbsn", "bkai", "gkai", "bsmi", "STIXSize",
        "STIXIntegrals", "STIXNonUnicode", "STIXVariants", "OpenSymbol", "Noto Color Emoji", "NotoColorEmoji",
        "cmmi10", "cmr10", "FontAwesome", "fontawesome", "opens___", "/liberation")
# Drawn from another glyph, scaled down: the vector accent is a small arrow
# (fonts draw the combining arrow over a dotted circle).
DRAWN_AS = {"\\vec{}": ("\u2192", 0.45)}
# Filled shapes: drawn filled, not as a centre line.
FILLED = {"\\blacksquare", "\\blacktriangle", "\\blacktriangledown", "\\blacklozenge", "\\bigstar", "\\spadesuit",
          "\\clubsuit", "\\bullet"}
# Only these scripts carry the Noto families' symbols; their other scripts are not wanted.
NOTO_KEEP = ("NotoSans-", "NotoSerif-", "NotoSansMath", "NotoSansSymbols", "NotoSansMono-", "NotoSansDisplay-",
             "NotoSerifDisplay-")


def read_classes(path):
    classes = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            latex, glyph, group = line.split("\t")
            classes.append((latex, glyph, group))
    return classes


def font_files():
    out = subprocess.run(["fc-list", "--format", "%{file}\n"], capture_output=True, text=True).stdout.split()
    files = []
    for f in sorted(set(out)):
        base = os.path.basename(f)
        if not base.lower().endswith((".ttf", ".otf")):
            continue
        # Small capitals draw lower-case letters as capitals.
        if "caps" in base.lower() or "smallcap" in base.lower() or "-sc" in base.lower():
            continue
        if any(s in base for s in SKIP) or "/liberation/" in f or "/liberation2/" in f:
            continue
        # Latin Modern's optical sizes look alike: the 10 point designs serve.
        if re.match(r"lm\w*?(5|6|7|8|9|12|17)-", base):
            continue
        if base.startswith("Noto") and not base.startswith(NOTO_KEEP):
            continue
        files.append(f)
    # At most six styles of one family: more add little but time.
    by_family = {}
    for f in files:
        by_family.setdefault(family(f), []).append(f)
    kept = []
    for members in by_family.values():
        step = max(1, len(members) / 6)
        kept.extend(members[int(i * step)] for i in range(min(6, len(members))))
    return sorted(kept)


def family(path):
    """Fonts of one design share a family: its styles and widths."""
    base = os.path.splitext(os.path.basename(path))[0].lower()
    for prefix in ("cmun", "lmmono", "lmroman", "lmsans", "lato", "dejavusansmono", "dejavusans", "dejavuserif",
                   "urwbookman", "urwgothic", "stixgeneral", "stix", "nimbusmono", "nimbusroman", "nimbussans",
                   "notosansmono", "notosansmath", "notosanssymbols", "notoserifdisplay", "notosansdisplay",
                   "notosans", "notoserif", "freesans", "freeserif", "freemono", "gfsdidot", "junicode"):
        if base.startswith(prefix):
            return prefix
    return re.split(r"[-_]", base)[0].rstrip("0123456789")


def coverage(path):
    try:
        font = TTFont(path, lazy=True, fontNumber=0)
        cmap = font.getBestCmap() or {}
        font.close()
        return set(cmap)
    except Exception:
        return set()


def glyph_mask(path, text):
    """The glyph rendered at EM pixels per em: a boolean mask, or None."""
    try:
        font = ImageFont.truetype(path, EM)
    except Exception:
        return None
    box = font.getbbox(text)
    w, h = box[2] - box[0], box[3] - box[1]
    if w <= 0 or h <= 0 or w > 4 * EM or h > 4 * EM:
        return None
    img = Image.new("L", (w + 8, h + 8), 0)
    ImageDraw.Draw(img).text((4 - box[0], 4 - box[1]), text, font=font, fill=255)
    mask = np.asarray(img) > 127
    if mask.sum() < 4:
        return None
    return mask


def endpoints(skel):
    """Skeleton pixels with one neighbour, with the direction pointing out."""
    pad = np.pad(skel, 1)
    n = sum(np.roll(np.roll(pad, dy, 0), dx, 1) for dy in (-1, 0, 1) for dx in (-1, 0, 1)
            if dy or dx)[1:-1, 1:-1]
    ys, xs = np.nonzero(skel & (n == 1))
    sy, sx = np.nonzero(skel)
    ends = []
    for y, x in zip(ys, xs):
        near = (np.abs(sy - y) <= 6) & (np.abs(sx - x) <= 6)
        cy, cx = sy[near].mean(), sx[near].mean()
        d = np.array([x - cx, y - cy], np.float32)
        norm = np.hypot(*d)
        if norm > 0.5:
            ends.append((x, y, d[0] / norm, d[1] / norm))
    return np.array(ends, np.float32).reshape(-1, 4)


def source(path, text, filled, scale=1.0):
    """(points, endpoints) in em units, or None when the font cannot draw it."""
    mask = glyph_mask(path, text)
    if mask is None:
        return None
    if filled:
        # Interior on a coarser grid plus the outline's centre line.
        ys, xs = np.nonzero(mask[::3, ::3])
        pts = np.stack([xs * 3, ys * 3], 1).astype(np.float32)
        ends = np.zeros((0, 4), np.float32)
    else:
        skel = skeletonize(mask)
        ys, xs = np.nonzero(skel)
        pts = np.stack([xs, ys], 1).astype(np.float32)
        ends = endpoints(skel) if len(pts) > 8 else np.zeros((0, 4), np.float32)
    if len(pts) == 0:
        return None
    ends = ends.copy()
    ends[:, :2] *= scale / EM
    return pts * (scale / EM), ends

"""Renders generated formulas into shards of cropped grey pictures.

Usage: render.py OUTDIR --look texbox|pdflatex --seed S --shards N [--size 500] [--texbox PATH]

A shard is a folder of NNNNN.png (ink on white, cropped to the ink) and
labels.tsv ("NNNNN<TAB>canonical LaTeX"); a "done" file marks it complete.
Shard k uses the seed S * 100000 + k, so runs resume where they stopped and
the held-out set (another S) never meets the training formulas.
"""
import argparse
import collections
import os
import random
import re
import shutil
import subprocess
import tempfile

import numpy as np
from PIL import Image

import generate
import natural
import variants

PAGE = r"""
\hoffset=-1in \voffset=-1in \pagestyle{empty}
% Each formula ships out as its own page, as large as its box and a margin.
\newcommand\formulapage[1]{\setbox0=\hbox{#1}%
  \pdfpagewidth=\dimexpr\wd0+12pt\relax \pdfpageheight=\dimexpr\ht0+\dp0+12pt\relax
  \shipout\vbox{\kern6pt\hbox{\kern6pt\box0}}\typeout{@@S}}
\begin{document}
"""
PREAMBLE = "\\documentclass[12pt]{article}\n\\usepackage{amsmath,amssymb}" + PAGE

# The faces people print formulas in. pdflatex looks load their package;
# xelatex looks set an OpenType math face with unicode-math (and the text face
# that goes with it). \boldsymbol there is the face's bold italic.
PDF_LOOKS = {
    "cm": r"\usepackage{amsmath,amssymb,bm}",
    "lm": r"\usepackage[T1]{fontenc}\usepackage{lmodern}\usepackage{amsmath,amssymb,bm}",
    "ptm": r"\usepackage{amsmath,amssymb}\usepackage{mathptmx}\usepackage{bm}",
    "newtx": r"\usepackage{amsmath}\usepackage{newtxtext,newtxmath}\usepackage{bm}",
    "pazo": r"\usepackage{amsmath,amssymb}\usepackage[sc]{mathpazo}\usepackage{bm}",
    "newpx": r"\usepackage{amsmath}\usepackage{newpxtext,newpxmath}\usepackage{bm}",
    "kp": r"\usepackage{amsmath}\usepackage{kpfonts}\usepackage{bm}",
    "libertine": r"\usepackage{amsmath}\usepackage{libertine}\usepackage[libertine]{newtxmath}\usepackage{bm}",
    "euler": r"\usepackage{amsmath,amssymb}\usepackage{eulervm}\usepackage{bm}",
    "sans": r"\usepackage{amsmath,amssymb}\usepackage{cmbright}\usepackage{bm}",
}
UNICODE_LOOKS = {  # math face, text face (files TeX finds)
    "ux_lm": ("latinmodern-math.otf", "lmroman10-regular.otf"),
    "ux_termes": ("texgyretermes-math.otf", "texgyretermes-regular.otf"),
    "ux_pagella": ("texgyrepagella-math.otf", "texgyrepagella-regular.otf"),
    "ux_bonum": ("texgyrebonum-math.otf", "texgyrebonum-regular.otf"),
    "ux_schola": ("texgyreschola-math.otf", "texgyreschola-regular.otf"),
    "ux_dejavu": ("texgyredejavu-math.otf", "DejaVuSerif.ttf"),
    "ux_stix2": ("STIXTwoMath-Regular.otf", "STIXTwoText-Regular.otf"),
    "ux_xits": ("XITSMath-Regular.otf", "XITS-Regular.otf"),
    "ux_fira": ("FiraMath-Regular.otf", "FiraSans-Regular.otf"),
    "ux_libertinus": ("LibertinusMath-Regular.otf", "LibertinusSerif-Regular.otf"),
}
REAL_LOOKS = list(PDF_LOOKS) + list(UNICODE_LOOKS)


def text_faces(regular):
    """fontspec's options naming the bold, italic and bold italic faces of a
    text face given by file: fontspec finds none of them from a file name,
    and \\mathbf, \\mathit and \\textbf then draw in the regular face."""
    stem, ext = os.path.splitext(regular)
    for plain, bold, italic, both in (("-regular", "-bold", "-italic", "-bolditalic"),
                                      ("-Regular", "-Bold", "-Italic", "-BoldItalic")):
        if stem.endswith(plain):
            base = stem[: -len(plain)]
            break
    else:
        base, bold, italic, both = stem, "-Bold", "-Italic", "-BoldItalic"
    return f"[BoldFont={base}{bold}{ext},ItalicFont={base}{italic}{ext},BoldItalicFont={base}{both}{ext}]"


def look_preamble(look):
    """(TeX program, preamble) of a look."""
    if look in PDF_LOOKS:
        return "pdflatex", "\\documentclass[12pt]{article}\n" + PDF_LOOKS[look] + PAGE
    math, text = UNICODE_LOOKS[look]
    return "xelatex", ("\\documentclass[12pt]{article}\n\\usepackage{amsmath}\\usepackage{unicode-math}"
                       f"\\setmainfont{{{text}}}{text_faces(text)}\\setmathfont{{{math}}}"
                       "\\renewcommand\\boldsymbol[1]{\\symbfit{#1}}" + PAGE)


def crop(gray, margin=0):
    ink = gray < 250
    rows, cols = np.where(ink.any(axis=1))[0], np.where(ink.any(axis=0))[0]
    if len(rows) == 0:
        return None
    y0, y1 = max(0, rows[0] - margin), min(gray.shape[0], rows[-1] + 1 + margin)
    x0, x1 = max(0, cols[0] - margin), min(gray.shape[1], cols[-1] + 1 + margin)
    return gray[y0:y1, x0:x1]


def save(gray, path):
    Image.fromarray(gray).save(path, optimize=False, compress_level=1)


def render_texbox(formulas, out, r, texbox, size=None):
    """Size None picks one at random, as do the letter style and fonts; a
    given size draws in the engine's own style and fonts."""
    if size is None:
        size = r.choice([14, 16, 18, 20, 22, 24, 28, 32, 36, 40])
        letters, numbers, tex_fonts = r.choice([0, 0, 0, 2, 2, 1, 3]), r.choice([0, 0, 0, 1]), r.random() < 0.4
    else:
        letters, numbers, tex_fonts = 0, 0, False
    args = [texbox, "--size", str(size), "--letters", str(letters), "--numbers", str(numbers)]
    if tex_fonts:
        args.append("--tex-fonts")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.txt")
        with open(src, "w", encoding="utf-8") as f:
            f.write("\n".join(formulas) + "\n")
        res = subprocess.run(args + ["--png", tmp, src], capture_output=True, text=True, timeout=600)
        lines = res.stdout.splitlines()
        kept = []
        for i, line in enumerate(lines[:len(formulas)]):
            png = os.path.join(tmp, f"{i + 1:04d}.png")  # texbox counts lines from 1
            if not line.startswith("ok") or not os.path.exists(png):
                continue
            gray = np.asarray(Image.open(png).convert("L"))
            gray = crop(gray)
            if gray is None or gray.shape[0] < 4 or gray.shape[1] < 4:
                continue
            name = f"{len(kept):05d}"
            save(gray, os.path.join(out, name + ".png"))
            kept.append((name, formulas[i]))
        return kept


def render_pdflatex(formulas, out, r, dpi=None, look=None):
    """Dpi None picks one at random and sets a quarter in text style; a given
    dpi sets every formula in display style. A look (REAL_LOOKS) sets the
    faces; without one, Computer Modern with amsmath and amssymb."""
    program, preamble = look_preamble(look) if look else ("pdflatex", PREAMBLE)
    fixed = dpi is not None
    dpi = dpi or r.choice([80, 96, 110, 120, 144, 160, 200, 240])
    with tempfile.TemporaryDirectory() as tmp:
        styles = ["\\displaystyle " if fixed or r.random() < 0.75 else "" for _ in formulas]
        log = compile_pages(tmp, program, preamble, [s + f for s, f in zip(styles, formulas)])
        pdf = os.path.join(tmp, "f.pdf")
        if log is None or not os.path.exists(pdf):
            return []
        bad = failures(log)
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
        pages = re.search(r"Pages:\s+(\d+)", info)
        owners = page_owners(log)
        if not pages or int(pages.group(1)) != len(owners):
            return []
        # A formula whose error swallowed the next one's page, or that shipped two, is dropped,
        # not the whole batch.
        once = {i for i, n in collections.Counter(owners).items() if n == 1}
        subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-png", pdf, os.path.join(tmp, "p")], check=True,
                       timeout=1200)
        files = sorted(p for p in os.listdir(tmp) if p.startswith("p-") and p.endswith(".png"))
        kept = []
        for p, i in zip(files, owners):
            if i in bad or i not in once:
                continue
            gray = crop(np.asarray(Image.open(os.path.join(tmp, p)).convert("L")))
            if gray is None or gray.shape[0] < 4 or gray.shape[1] < 4:
                continue
            name = f"{len(kept):05d}"
            save(gray, os.path.join(out, name + ".png"))
            kept.append((name, formulas[i]))
        return kept


def compile_pages(tmp, program, preamble, formulas, draft=False):
    """Typesets each formula (math mode) as a page of its own in tmp/f.pdf;
    the log text, or None when TeX timed out or wrote no log. Each page is
    announced in the log as @@F<index>, the end as @@F-1."""
    body = "".join(f"\\typeout{{@@F{i}}}\\formulapage{{${f}$}}\n" for i, f in enumerate(formulas))
    with open(os.path.join(tmp, "f.tex"), "w", encoding="utf-8") as fh:
        fh.write(preamble + body + "\\typeout{@@F-1}\\end{document}\n")
    try:
        subprocess.run([program, "-interaction=batchmode", "-no-shell-escape"] + (["-draftmode"] if draft else [])
                       + ["f.tex"], cwd=tmp, capture_output=True, timeout=300)
    except subprocess.TimeoutExpired:
        return None
    try:
        with open(os.path.join(tmp, "f.log"), encoding="latin-1") as f:
            return f.read()
    except OSError:
        return None


def log_lines(log):
    """The log's lines with the index of the formula being set when each was
    written (-1 before the first and after the last), markers left out."""
    current = -1
    for line in log.splitlines():
        m = re.match(r"@@F(-?\d+)", line)
        if m:
            current = int(m.group(1))
        else:
            yield current, line


def page_owners(log):
    """For each page shipped, in order, the index of the formula it was shipped for."""
    return [i for i, line in log_lines(log) if line == "@@S"]


def failures(log):
    """Indices of the formulas whose pages the TeX log reports an error or a missing glyph for."""
    return {i for i, line in log_lines(log)
            if i >= 0 and (line.startswith("!") or "Missing character" in line)}


def typesets(formulas, look="cm"):
    """Which formulas a look typesets without an error (compiles only, draws
    nothing); None when TeX stopped before the end (too many errors, a fatal one)."""
    program, preamble = look_preamble(look)
    with tempfile.TemporaryDirectory() as tmp:
        log = compile_pages(tmp, program, preamble, ["\\displaystyle " + f for f in formulas], draft=True)
        if log is None or "@@F-1" not in log:
            return None
        bad = failures(log)
        return [i not in bad for i in range(len(formulas))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--look", choices=["texbox", "pdflatex", "real"] + REAL_LOOKS, required=True,
                    help="real: each shard in the next of the printed faces")
    ap.add_argument("--source", help="formulas from a corpus file (corpus.py), renamed and joined, "
                    "or 'natural' (natural.py), instead of generated ones")
    ap.add_argument("--exact", action="store_true", help="the corpus's formulas as they stand, in order")
    ap.add_argument("--seed", type=int, required=True)
    ap.add_argument("--shards", type=int, default=1000)
    ap.add_argument("--first", type=int, default=0)
    ap.add_argument("--size", type=int, default=400)
    ap.add_argument("--texbox", default="texbox")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    corpus = variants.read_corpus(a.source) if a.source and a.source != "natural" else None
    for k in range(a.first, a.first + a.shards):
        look = REAL_LOOKS[k % len(REAL_LOOKS)] if a.look == "real" else a.look
        shard = os.path.join(a.out, f"{look}-{a.seed}-{k:05d}")
        if os.path.exists(os.path.join(shard, "done")):
            continue
        shutil.rmtree(shard, ignore_errors=True)
        os.makedirs(shard)
        seed = a.seed * 100000 + k
        r = random.Random(seed)
        if corpus and a.exact:
            formulas = corpus[k * a.size:(k + 1) * a.size]
            if not formulas:
                break
        elif corpus:
            sampler = variants.Sampler(corpus, seed)
            formulas = [sampler.formula() for _ in range(a.size)]
        elif a.source == "natural":
            g = natural.Natural(seed)
            formulas = [g.canonical() for _ in range(a.size)]
        else:
            g = generate.Generator(seed)
            formulas = [g.canonical() for _ in range(a.size)]
        if look == "texbox":
            kept = render_texbox(formulas, shard, r, a.texbox)
        else:
            kept = render_pdflatex(formulas, shard, r, look=None if look == "pdflatex" else look)
        with open(os.path.join(shard, "labels.tsv"), "w", encoding="utf-8") as f:
            for name, latex in kept:
                f.write(f"{name}\t{latex}\n")
        open(os.path.join(shard, "done"), "w").close()
        print(f"{shard}: {len(kept)}/{len(formulas)}", flush=True)


if __name__ == "__main__":
    main()

"""Renders generated formulas into shards of cropped grey pictures.

Usage: render.py OUTDIR --look texbox|pdflatex --seed S --shards N [--size 500] [--texbox PATH]

A shard is a folder of NNNNN.png (ink on white, cropped to the ink) and
labels.tsv ("NNNNN<TAB>canonical LaTeX"); a "done" file marks it complete.
Shard k uses the seed S * 100000 + k, so runs resume where they stopped and
the held-out set (another S) never meets the training formulas.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import tempfile

import numpy as np
from PIL import Image

import generate

PREAMBLE = r"""\documentclass[12pt]{article}
\usepackage{amsmath,amssymb}
\hoffset=-1in \voffset=-1in \pagestyle{empty}
% Each formula ships out as its own page, as large as its box and a margin.
\newcommand\formulapage[1]{\setbox0=\hbox{#1}%
  \pdfpagewidth=\dimexpr\wd0+12pt\relax \pdfpageheight=\dimexpr\ht0+\dp0+12pt\relax
  \shipout\vbox{\kern6pt\hbox{\kern6pt\box0}}}
\begin{document}
"""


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


def render_pdflatex(formulas, out, r, dpi=None):
    """Dpi None picks one at random and sets a quarter in text style; a given
    dpi sets every formula in display style."""
    fixed = dpi is not None
    dpi = dpi or r.choice([80, 96, 110, 120, 144, 160, 200, 240])
    with tempfile.TemporaryDirectory() as tmp:
        body = []
        for i, f in enumerate(formulas):
            style = "\\displaystyle " if fixed or r.random() < 0.75 else ""
            body.append(f"\\typeout{{@@F{i}}}\\formulapage{{${style}{f}$}}\n")
        with open(os.path.join(tmp, "f.tex"), "w", encoding="utf-8") as fh:
            fh.write(PREAMBLE + "".join(body) + "\\end{document}\n")
        try:
            subprocess.run(["pdflatex", "-interaction=batchmode", "f.tex"], cwd=tmp, capture_output=True, timeout=90)
        except subprocess.TimeoutExpired:
            return []
        pdf = os.path.join(tmp, "f.pdf")
        if not os.path.exists(pdf):
            return []
        log = open(os.path.join(tmp, "f.log"), encoding="latin-1").read()
        bad = set()
        current = -1
        for line in log.splitlines():
            m = re.match(r"@@F(\d+)", line)
            if m:
                current = int(m.group(1))
            elif (line.startswith("!") or "Missing character" in line) and current >= 0:
                bad.add(current)
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
        pages = re.search(r"Pages:\s+(\d+)", info)
        if not pages or int(pages.group(1)) != len(formulas):
            return []
        subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-png", pdf, os.path.join(tmp, "p")], check=True,
                       timeout=1200)
        files = sorted(p for p in os.listdir(tmp) if p.startswith("p-") and p.endswith(".png"))
        kept = []
        for i, p in enumerate(files):
            if i in bad:
                continue
            gray = crop(np.asarray(Image.open(os.path.join(tmp, p)).convert("L")))
            if gray is None or gray.shape[0] < 4 or gray.shape[1] < 4:
                continue
            name = f"{len(kept):05d}"
            save(gray, os.path.join(out, name + ".png"))
            kept.append((name, formulas[i]))
        return kept


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--look", choices=["texbox", "pdflatex"], required=True)
    ap.add_argument("--seed", type=int, required=True)
    ap.add_argument("--shards", type=int, default=1000)
    ap.add_argument("--first", type=int, default=0)
    ap.add_argument("--size", type=int, default=400)
    ap.add_argument("--texbox", default="texbox")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    for k in range(a.first, a.first + a.shards):
        shard = os.path.join(a.out, f"{a.look}-{a.seed}-{k:05d}")
        if os.path.exists(os.path.join(shard, "done")):
            continue
        shutil.rmtree(shard, ignore_errors=True)
        os.makedirs(shard)
        seed = a.seed * 100000 + k
        r = random.Random(seed)
        g = generate.Generator(seed)
        formulas = [g.canonical() for _ in range(a.size)]
        if a.look == "texbox":
            kept = render_texbox(formulas, shard, r, a.texbox)
        else:
            kept = render_pdflatex(formulas, shard, r)
        with open(os.path.join(shard, "labels.tsv"), "w", encoding="utf-8") as f:
            for name, latex in kept:
                f.write(f"{name}\t{latex}\n")
        open(os.path.join(shard, "done"), "w").close()
        print(f"{shard}: {len(kept)}/{len(formulas)}", flush=True)


if __name__ == "__main__":
    main()

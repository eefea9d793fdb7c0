"""Writes the benchmark's textbook captures: formulas as people write them.

Usage: textbook.py OUTDIR [--texbox PATH]

The generated held-out formulas are random; these are forty well-known ones
(textbook.txt, a few of them also among the shipped templates that training
sees). Each is typeset three ways, as a page on screen shows it: pdflatex at
110 and 200 dpi in display style, and our engine at 24 px in its own style.
Every capture is the clean ink with a white margin, as a careful drag takes it.
Writes NNN.png and truth.tsv ("NNN.png<TAB>canonical LaTeX").
"""
import argparse
import os
import random
import tempfile

import numpy as np
from PIL import Image

import latex_tokens
import render

HERE = os.path.dirname(os.path.abspath(__file__))
MARGIN = 10


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--texbox", default=os.path.join(HERE, "..", "..", "build", "tools", "texbox", "texbox"))
    a = ap.parse_args()
    formulas = [latex_tokens.normalise(line.strip())
                for line in open(os.path.join(HERE, "textbook.txt"), encoding="utf-8") if line.strip()]
    looks = [lambda f, d: render.render_pdflatex(f, d, random.Random(0), dpi=110),
             lambda f, d: render.render_pdflatex(f, d, random.Random(0), dpi=200),
             lambda f, d: render.render_texbox(f, d, random.Random(0), a.texbox, size=24)]
    os.makedirs(a.out, exist_ok=True)
    rows = []
    for look in looks:
        with tempfile.TemporaryDirectory() as tmp:
            kept = look(formulas, tmp)
            if len(kept) != len(formulas):
                raise SystemExit(f"textbook.py: {len(formulas) - len(kept)} formulas did not typeset")
            for name, latex in kept:
                gray = np.asarray(Image.open(os.path.join(tmp, name + ".png")).convert("L"))
                gray = np.pad(gray, MARGIN, constant_values=255)
                file = f"{len(rows):03d}.png"
                Image.fromarray(gray).convert("RGB").save(os.path.join(a.out, file), optimize=True)
                rows.append((file, latex))
    with open(os.path.join(a.out, "truth.tsv"), "w", encoding="utf-8") as f:
        for file, latex in rows:
            f.write(f"{file}\t{latex}\n")


if __name__ == "__main__":
    main()

"""Writes the benchmark's sets of real formulas: documents training never sees.

Usage: realsets.py CORPUS_DIR OUTROOT

CORPUS_DIR is corpus.py's output: amsmath.tsv (the amsmath documentation) and
heldout.tsv (the held-out documents). Each set is printed in several looks as
a page on screen shows them and captured as a careful drag takes them: the
clean ink with a white margin. Writes OUTROOT/<set>-<look>/NNN.png and
truth.tsv ("NNN.png<TAB>canonical LaTeX").
"""
import os
import random
import sys
import tempfile

import numpy as np
from PIL import Image

import render
import variants

MARGIN = 10
# (name, look, dpi): a PDF viewer at about 100 % and at a larger zoom.
LOOKS = {
    "amsmath": [("cm", "cm", 150), ("times", "newtx", 150), ("pagella", "ux_pagella", 150), ("stix2", "ux_stix2", 150)],
    "heldout": [("cm", "cm", 150), ("cm100", "cm", 100), ("times", "newtx", 150), ("pagella", "ux_pagella", 150),
                ("stix2", "ux_stix2", 150)],
}
SET_NAMES = {"amsmath": "amsmath", "heldout": "documents"}


def write_set(formulas, look, dpi, out):
    os.makedirs(out, exist_ok=True)
    rows = []
    for start in range(0, len(formulas), 100):
        with tempfile.TemporaryDirectory() as tmp:
            kept = render.render_pdflatex(formulas[start:start + 100], tmp, random.Random(0), dpi=dpi, look=look)
            for name, latex in kept:
                gray = np.asarray(Image.open(os.path.join(tmp, name + ".png")).convert("L"))
                gray = np.pad(gray, MARGIN, constant_values=255)
                file = f"{len(rows):04d}.png"
                Image.fromarray(gray).save(os.path.join(out, file), optimize=True)
                rows.append((file, latex))
    with open(os.path.join(out, "truth.tsv"), "w", encoding="utf-8") as f:
        for file, latex in rows:
            f.write(f"{file}\t{latex}\n")
    return len(rows)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    corpus, root = sys.argv[1:]
    for key, looks in LOOKS.items():
        formulas = variants.read_corpus(os.path.join(corpus, key + ".tsv"))
        for name, look, dpi in looks:
            out = os.path.join(root, f"{SET_NAMES[key]}-{name}")
            n = write_set(formulas, look, dpi, out)
            print(f"{out}: {n} of {len(formulas)}", flush=True)


if __name__ == "__main__":
    main()

"""Writes the benchmark's held-out captures: formulas training never sees.

Usage: heldout.py HELDOUT_SHARDS OUTDIR [COUNT]

Takes COUNT renderings (both looks, alternating) from the held-out shards
(seeds 900 on), gives each one fixed capture (margins, colours, blur, JPEG)
and writes NNN.png and truth.tsv ("NNN.png<TAB>canonical LaTeX").
"""
import os
import random
import sys

import numpy as np
from PIL import Image

import capture
import train


def main():
    src, out = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 150
    looks = {}
    for s in train.shards(src):
        look = os.path.basename(s).split("-")[0]
        looks.setdefault(look, []).extend(train.read_labels(s))
    r = random.Random(2718)
    for rows in looks.values():
        r.shuffle(rows)
    mixed = [row for group in zip(*looks.values()) for row in group] if looks else []
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "truth.tsv"), "w", encoding="utf-8") as f:
        for i, (path, latex) in enumerate(mixed[:count]):
            gray = np.asarray(Image.open(path).convert("L"))
            img = capture.capture(gray, random.Random(r.getrandbits(32)))
            name = f"{i:03d}.png"
            img.save(os.path.join(out, name), optimize=True)
            f.write(f"{name}\t{latex}\n")


if __name__ == "__main__":
    main()

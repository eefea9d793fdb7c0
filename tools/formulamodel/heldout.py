"""Writes the benchmark's held-out captures: formulas training never sees.

Usage: heldout.py HELDOUT_SHARDS OUTDIR [COUNT] [--append]

Takes COUNT renderings (both looks, alternating) from the held-out shards
(seeds 900 on), gives each one fixed capture (margins, colours, blur, JPEG)
and writes NNN.png and truth.tsv ("NNN.png<TAB>canonical LaTeX").
With --append, OUTDIR's set grows by COUNT: numbering goes on after its last
capture and formulas it holds already are skipped (shards drawn on another
machine or by an older generator hold other formulas under the same seeds).
"""
import os
import random
import sys

import numpy as np
from PIL import Image

import capture
import train


def main():
    append = "--append" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--append"]
    src, out = args[0], args[1]
    count = int(args[2]) if len(args) > 2 else 150
    truth = os.path.join(out, "truth.tsv")
    held = []
    if append and os.path.exists(truth):
        with open(truth, encoding="utf-8") as f:
            held = [line.rstrip("\n").split("\t", 1)[1] for line in f if "\t" in line]
    looks = {}
    for s in train.shards(src):
        look = os.path.basename(s).split("-")[0]
        looks.setdefault(look, []).extend(train.read_labels(s))
    r = random.Random(2718)
    for rows in looks.values():
        r.shuffle(rows)
    mixed = [row for group in zip(*looks.values()) for row in group] if looks else []
    seen = set(held)
    mixed = [row for row in mixed if row[1] not in seen]
    os.makedirs(out, exist_ok=True)
    with open(truth, "a" if held else "w", encoding="utf-8") as f:
        for i, (path, latex) in enumerate(mixed[:count], start=len(held)):
            gray = np.asarray(Image.open(path).convert("L"))
            img = capture.capture(gray, random.Random(r.getrandbits(32)))
            name = f"{i:03d}.png"
            img.save(os.path.join(out, name), optimize=True)
            f.write(f"{name}\t{latex}\n")


if __name__ == "__main__":
    main()

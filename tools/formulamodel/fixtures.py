"""Draws the formula pictures of the engine's shipped-model test.

Usage: fixtures.py TEXBOX OUTDIR
Each formula by texbox (italic letters, 28 px) as tNN.png and by pdflatex
(150 dpi) as pNN.png, dark ink on white with a margin, as a capture of a page.
"""
import os
import random
import subprocess
import sys

import numpy as np
from PIL import Image

import render

FORMULAS = [
    "x^{2}+y^{2}=z^{2}",
    "\\frac{a}{b}",
    "\\sqrt{x+1}",
    "\\alpha+\\beta=\\gamma",
    "e^{i\\pi}+1=0",
    "\\sum_{i=1}^{n}i",
    "a_{n}=2n+1",
    "\\sin\\theta",
    "\\left(a+b\\right)^{2}",
    "x\\leq y",
    "E=mc^{2}",
    "f(x)=3x-5",
]


def main():
    texbox, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for look in ("t", "p"):
        tmp = os.path.join(out, ".tmp")
        os.makedirs(tmp, exist_ok=True)
        if look == "t":
            src = os.path.join(tmp, "in.txt")
            open(src, "w").write("\n".join(FORMULAS) + "\n")
            subprocess.run([texbox, "--size", "28", "--letters", "2", "--png", tmp, src], check=True,
                           capture_output=True)
            grays = [render.crop(np.asarray(Image.open(os.path.join(tmp, f"{i + 1:04d}.png")).convert("L")))
                     for i in range(len(FORMULAS))]
        else:
            class Fixed(random.Random):  # 150 dpi, display style
                def choice(self, seq):
                    return 150 if 150 in seq else seq[0]

                def random(self):
                    return 0.0  # display style
            kept = render.render_pdflatex(FORMULAS, tmp, Fixed())
            grays = [np.asarray(Image.open(os.path.join(tmp, name + ".png"))) for name, _ in kept]
        for i, g in enumerate(grays):
            img = np.pad(g, 12, constant_values=255)
            Image.fromarray(img).convert("RGB").save(os.path.join(out, f"{look}{i:02d}.png"), optimize=True)
        for f in os.listdir(tmp):
            os.remove(os.path.join(tmp, f))
        os.rmdir(tmp)


if __name__ == "__main__":
    main()

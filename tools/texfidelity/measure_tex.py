#!/usr/bin/env python3
"""Measures every formula of the fidelity corpus in pdflatex and writes the
reference file the fidelity bench reads.

Each line of the corpus is set at 10pt in an \\hbox as $\\displaystyle ...$
with amsmath's display test (\\if@display) true, as in a display: the engine
sets every formula as one, and \\pmod, \\pod and \\mod space wider there.
The boxes are those pdflatex sets in \\[ ... \\], but that there a \\dots
at the end sees the \\] (and takes no thin space) and the reset of a \\color
falls after the display. The reference line is "<line> <width> <height>
<depth>" in points, or "<line> error" when TeX reports an error for that
formula.

usage: measure_tex.py [CORPUS] [REFERENCE]
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CORPUS = os.path.join(ROOT, "bench", "tex_fidelity", "corpus.tex")
REFERENCE = os.path.join(ROOT, "bench", "tex_fidelity", "reference.txt")

PREAMBLE = r"""\documentclass[10pt]{article}
\usepackage{amsmath,amssymb,amsfonts,cancel}
\usepackage{xcolor}
\makeatletter\newcommand\asdisplay{\@displaytrue}\makeatother
\begin{document}
"""


def main():
    corpus = sys.argv[1] if len(sys.argv) > 1 else CORPUS
    reference = sys.argv[2] if len(sys.argv) > 2 else REFERENCE
    with open(corpus, encoding="utf-8") as f:
        formulas = [line.rstrip("\r\n") for line in f]
    body = [PREAMBLE]
    for i, formula in enumerate(formulas, 1):
        if not formula.strip():
            continue
        body.append("\\typeout{TQBEGIN %d}\n" % i)
        body.append("\\setbox0\\hbox{$\\asdisplay\\displaystyle %s$}\n" % formula)
        body.append("\\typeout{TQBOX %d \\the\\wd0/\\the\\ht0/\\the\\dp0}\n" % i)
    body.append("\\end{document}\n")
    with tempfile.TemporaryDirectory(prefix="texfidelity") as work:
        with open(os.path.join(work, "m.tex"), "w", encoding="utf-8") as f:
            f.write("".join(body))
        subprocess.run(["pdflatex", "-interaction=nonstopmode", "m.tex"],
                       cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        with open(os.path.join(work, "m.log"), encoding="latin-1") as f:
            log = f.read().splitlines()
    results = {}
    current, failed = None, False
    for line in log:
        m = re.match(r"TQBEGIN (\d+)$", line)
        if m:
            current, failed = int(m.group(1)), False
            continue
        if line.startswith("!"):
            failed = True
            continue
        m = re.match(r"TQBOX (\d+) ([-\d.]+)pt/([-\d.]+)pt/([-\d.]+)pt", line)
        if m and int(m.group(1)) == current:
            results[current] = None if failed else (m.group(2), m.group(3), m.group(4))
    with open(reference, "w", encoding="utf-8") as out:
        for i, formula in enumerate(formulas, 1):
            if not formula.strip():
                continue
            r = results.get(i)
            out.write("%d error\n" % i if r is None else "%d %s %s %s\n" % (i, *r))
    errors = sum(1 for i in range(1, len(formulas) + 1) if formulas[i - 1].strip() and results.get(i) is None)
    print("measured %d formulas, %d errors -> %s" % (len(formulas), errors, reference))


if __name__ == "__main__":
    main()

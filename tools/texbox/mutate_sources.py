#!/usr/bin/env python3
"""Writes random and mutated LaTeX sources, one per line, for texbox.

Half the lines are formulas of the benchmark corpora changed by a few random
edits (a span deleted, doubled or moved, a token inserted, the end cut off);
the other half are strings of random tokens: command names of the parser's
tables, braces, scripts, cell and row marks, environments, digits, letters
and a few characters outside ASCII. The same seed gives the same lines.

    mutate_sources.py [--count N] [--seed S] > sources.txt
    texbox sources.txt | sort | uniq -c | sort -rn | head

A failure whose message is one of the engine's general fall-backs ("The
formula could not be typeset", "... parsed") did not say why at its source.
"""

import argparse
import pathlib
import random
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]
CORPORA = [ROOT / "bench" / "tex_render" / "corpus.txt", ROOT / "bench" / "tex_fidelity" / "corpus.tex"]
TABLES = [ROOT / "tex" / "parser" / "data" / "LaTeXMacrosData.h", ROOT / "tex" / "parser" / "data" / "ColonRelationsData.h",
          ROOT / "tex" / "element" / "data" / "PredefinedFormulasData.h"]
# The predefined commands are registered by their families, one file each.
HANDLERS = sorted((ROOT / "tex" / "parser" / "handlers").glob("*.cpp"))
SYMBOLS = ROOT / "tex" / "element" / "data" / "PredefinedSymbolsData.h"
ENVIRONMENTS = ["matrix", "pmatrix", "bmatrix", "smallmatrix", "array", "cases", "aligned", "align*", "gathered",
                "multline", "split", "eqnarray", "tabular", "subarray", "cd", "nosuch"]
PLAIN = ["{", "}", "{", "}", "^", "_", "&", "\\\\", "[", "]", "(", ")", "|", "'", "+", "-", "=", "<", ">", ",",
         ";", ":", "!", "?", "*", "/", ".", " ", "  ", "~", "#", "#1", "$", "%", "@", "\"", "0", "1", "12", "3.5",
         "-2", "1e9", "x", "y", "ab", "A", "pt", "em", "mu", "cm", "\u03b1", "\u0416", "\u00e9", "\u2200",
         "\u4e2d", "\u2192", "\u00a0", "\t"]


def command_names():
    names = set()
    for table in TABLES:
        if table.exists():
            names.update(re.findall(r'\{L"((?:[^"\\]|\\.)+)"', table.read_text(encoding="utf-8")))
    for family in HANDLERS:
        names.update(re.findall(r'L"([A-Za-z@]+|[^"\\\s]|\\.)"', family.read_text(encoding="utf-8")))
    if SYMBOLS.exists():
        names.update(re.findall(r'\{"((?:[^"\\]|\\.)+)", \d+\}', SYMBOLS.read_text(encoding="utf-8")))
    return sorted(n.replace("\\\\", "\\").replace('\\"', '"') for n in names)


def seeds():
    lines = []
    for corpus in CORPORA:
        lines += [l.strip() for l in corpus.read_text(encoding="utf-8").splitlines() if l.strip()]
    return lines


class Maker:
    def __init__(self, rnd):
        self.rnd = rnd
        self.commands = command_names()
        self.seeds = seeds()

    def token(self):
        r = self.rnd.random()
        if r < 0.45:
            return "\\" + self.rnd.choice(self.commands)
        if r < 0.55:
            env = self.rnd.choice(ENVIRONMENTS)
            return self.rnd.choice(["\\begin{%s}" % env, "\\end{%s}" % env, "\\begin{%s}x&y\\\\z\\end{%s}" % (env, env)])
        if r < 0.6:
            return self.rnd.choice(["\\left", "\\right", "\\middle"]) + self.rnd.choice("(.[{|<)]}")
        return self.rnd.choice(PLAIN)

    def mutate(self, text):
        for _ in range(self.rnd.randint(1, 4)):
            n = len(text)
            a = self.rnd.randint(0, n)
            b = min(n, a + self.rnd.randint(0, 12))
            op = self.rnd.randrange(6)
            if op == 0:
                text = text[:a] + text[b:]
            elif op == 1:
                text = text[:b] + text[a:b] + text[b:]
            elif op == 2:
                text = text[:a] + self.token() + text[a:]
            elif op == 3:
                c = self.rnd.randint(0, n)
                piece = text[a:b]
                rest = text[:a] + text[b:]
                c = min(c, len(rest))
                text = rest[:c] + piece + rest[c:]
            elif op == 4:
                text = text[:a]
            else:
                other = self.rnd.choice(self.seeds)
                c = self.rnd.randint(0, len(other))
                text = text[:a] + other[c:c + self.rnd.randint(1, 20)] + text[a:]
        return text

    def random_source(self):
        return "".join(self.token() for _ in range(self.rnd.randint(1, 12)))

    def line(self):
        text = self.mutate(self.rnd.choice(self.seeds)) if self.rnd.random() < 0.5 else self.random_source()
        return text.replace("\r", " ").replace("\n", " ")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=100000)
    parser.add_argument("--seed", type=int, default=30)
    args = parser.parse_args()
    maker = Maker(random.Random(args.seed))
    for _ in range(args.count):
        print(maker.line())


if __name__ == "__main__":
    main()

"""Seeded random LaTeX formulas, weighted like formulas people write.

Usage: generate.py SEED COUNT [--max-depth D]  (one canonical formula a line)
"""
import os
import random
import re
import sys

import latex_tokens

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

LOWER = list("abcdefghijklmnopqrstuvwxyz")
UPPER = list("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
COMMON = list("xyznabcdkmtijfgprsuv")
GREEK = ("alpha beta gamma delta epsilon varepsilon zeta eta theta vartheta iota kappa lambda mu nu xi pi varpi "
         "rho varrho sigma varsigma tau upsilon phi varphi chi psi omega").split()
GREEK_UP = "Gamma Delta Theta Lambda Xi Pi Sigma Upsilon Phi Psi Omega".split()
BINARY = ["+"] * 8 + ["-"] * 6 + ["\\pm", "\\mp", "\\times", "\\times", "\\cdot", "\\cdot", "\\div", "\\cap", "\\cup",
                                  "\\wedge", "\\vee", "\\oplus", "\\otimes", "\\circ", "\\setminus", "\\ast", "/"]
RELATION = ["="] * 12 + ["<", ">", "\\leq", "\\geq", "\\neq", "\\approx", "\\equiv", "\\sim", "\\simeq", "\\cong",
                         "\\propto", "\\in", "\\notin", "\\subset", "\\subseteq", "\\supset", "\\supseteq", "\\to",
                         "\\Rightarrow", "\\Leftrightarrow", "\\leftarrow", "\\mapsto", "\\ll", "\\gg", "\\perp",
                         "\\parallel", "\\mid", ":=", "\\ni", "\\Longrightarrow", "\\prec", "\\succ", "\\vdash"]
MISC = ["\\infty", "\\partial", "\\nabla", "\\forall", "\\exists", "\\emptyset", "\\ell", "\\hbar", "\\angle",
        "\\triangle", "\\ldots", "\\cdots", "\\prime", "\\aleph", "\\Re", "\\Im", "\\wp", "\\neg", "\\top", "\\bot"]
FUNCS = ("sin cos tan cot sec csc log ln exp lim max min sup inf det arg dim ker deg gcd arcsin arccos arctan "
         "sinh cosh tanh Pr").split()
BIGOPS = ["\\sum"] * 6 + ["\\int"] * 6 + ["\\prod", "\\prod", "\\iint", "\\iiint", "\\oint", "\\bigcup",
                                          "\\bigcap", "\\coprod", "\\bigoplus", "\\bigotimes", "\\bigvee",
                                          "\\bigwedge"]
# Weighted: hats, bars, arrows and dots are most of the accents people write.
ACCENTS = ["\\hat"] * 3 + ["\\bar"] * 2 + ["\\vec"] * 3 + ["\\dot"] * 2 + \
    ["\\ddot", "\\tilde", "\\tilde", "\\widehat", "\\widetilde", "\\overline", "\\underline", "\\check",
     "\\breve", "\\acute", "\\grave", "\\overrightarrow"]
FONTS = ["\\mathbf", "\\mathrm", "\\mathcal", "\\mathbb", "\\mathfrak", "\\mathsf", "\\mathtt", "\\boldsymbol"]
FENCES = [("(", ")")] * 6 + [("[", "]")] * 2 + [("\\{", "\\}"), ("|", "|"), ("\\|", "\\|"),
                                              ("\\langle", "\\rangle"), ("\\lfloor", "\\rfloor"),
                                              ("\\lceil", "\\rceil"), (".", "|"), ("(", "."), ("[", ")")]
MATRICES = ["matrix", "pmatrix", "pmatrix", "bmatrix", "bmatrix", "Bmatrix", "vmatrix", "Vmatrix"]
WORDS = ("if and or for all where with otherwise such that when then else is of as on in at where constant "
         "area speed mass time rate total sum max min mod even odd real").split()
SPACES = ["\\,", "\\;", "\\quad", "\\qquad", "\\:", "\\!"]


def shipped_snippets():
    """Templates and palette items the program ships (empty slots are filled in later)."""
    out = []
    for name in ("seeds_en.txt", "seeds_zh_cn.txt"):
        path = os.path.join(ROOT, "tools", "templateseeds", name)
        if os.path.exists(path):
            for line in open(path, encoding="utf-8"):
                parts = line.rstrip("\n").split("\t")
                if len(parts) == 3 and not line.startswith("#"):
                    out.append(parts[2])
    path = os.path.join(ROOT, "templates", "data", "latex_palette.txt")
    if os.path.exists(path):
        for line in open(path, encoding="utf-8"):
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and not line.startswith("#"):
                out.append(parts[1])
    return out


def _spaced(item):
    # A control word keeps its own name when a letter follows it.
    return item + " " if isinstance(item, str) and item[:1] == "\\" and item[-1:].isalpha() else item


class Generator:
    # Share of letters drawn bold, and in the formulas that write vectors.
    BOLD, BOLD_VECTORS = 0.04, 0.4

    def __init__(self, seed, max_depth=2):
        self.r = random.Random(seed)
        self.max_depth = max_depth
        self.snippets = shipped_snippets()
        self.bold = self.BOLD

    def pick(self, items):
        return _spaced(self.r.choice(items))

    def chance(self, p):
        return self.r.random() < p

    def number(self):
        r = self.r.random()
        if r < 0.6:
            return str(self.r.randint(0, 9))
        if r < 0.85:
            return str(self.r.randint(10, 999))
        if r < 0.95:
            return f"{self.r.randint(0, 99)}.{self.r.randint(0, 999)}"
        return str(self.r.randint(1000, 99999))

    def letter(self):
        r = self.r.random()
        if r < 0.5:
            return self.pick(COMMON)
        if r < 0.7:
            return self.pick(LOWER)
        if r < 0.82:
            return self.pick(UPPER)
        if r < 0.96:
            return "\\" + self.pick(GREEK) + " "
        return "\\" + self.pick(GREEK_UP) + " "

    def atom(self, d):
        r = self.r.random()
        if r < 0.45:
            # Vectors and fields are mostly bold letters.
            base = self.letter() if not self.chance(self.bold) else f"\\mathbf{{{self.pick(COMMON + UPPER)}}}"
        elif r < 0.7:
            base = self.number()
        elif r < 0.75:
            base = self.pick(MISC)
        elif r < 0.8 and d < self.max_depth:
            font = self.pick(FONTS)
            arg = self.pick(UPPER) if font.strip() in ("\\mathbb", "\\mathcal", "\\mathfrak") or self.chance(0.3) \
                else self.pick(COMMON) if font != "\\boldsymbol" else self.letter()
            base = f"{font}{{{arg}}}"
        elif r < 0.86 and d < self.max_depth:
            r = self.r.random()
            arg = self.letter() if r < 0.7 else f"{self.letter()}_{{{self.small(d + 1)}}}" if r < 0.85 \
                else self.expr(d + 1, 2)
            base = f"{self.pick(ACCENTS)}{{{arg}}}"
        elif r < 0.91:
            base = self.letter() + self.letter()
        else:
            base = self.letter()
        return self.scripts(base, d)

    def small(self, d):
        """A script: mostly short."""
        r = self.r.random()
        if r < 0.45:
            return self.pick(["2", "2", "2", "n", "i", "k", "0", "1", "3", "-1", "x", "j", "t", "m", "T", "*",
                              "\\prime", "\\infty"])
        if r < 0.7:
            return self.letter()
        return self.expr(d + 1, 3)

    def scripts(self, base, d):
        if d >= self.max_depth + 1:
            return base
        r = self.r.random()
        if r < 0.2:
            return f"{base}^{{{self.small(d)}}}"
        if r < 0.35:
            return f"{base}_{{{self.small(d)}}}"
        if r < 0.42:
            return f"{base}_{{{self.small(d)}}}^{{{self.small(d)}}}"
        if r < 0.45:
            return base + "'"
        if r < 0.47 and not base.startswith("\\") and "." not in base:
            # Factorials: n!, (n-k)!
            return base + "!"
        return base

    def structure(self, d):
        r = self.r.random()
        nd = d + 1
        if r < 0.22:
            return f"\\frac{{{self.expr(nd, 4)}}}{{{self.expr(nd, 4)}}}"
        if r < 0.30:
            return f"\\sqrt{{{self.expr(nd, 4)}}}" if self.chance(0.8) else \
                f"\\sqrt[{self.pick(['3', 'n', '4', 'k'])}]{{{self.expr(nd, 3)}}}"
        if r < 0.44:
            op = self.pick(BIGOPS)
            lim = ""
            if self.chance(0.75):
                lo = self.pick([f"{self.pick(['i', 'k', 'n', 'j'])}={self.pick(['0', '1'])}", "0", "a", "-\\infty",
                                self.small(d), "i", "D", "\\Omega"])
                hi = self.pick(["n", "\\infty", "N", "b", "1", self.small(d), "m"])
                lim = f"_{{{lo}}}^{{{hi}}}" if self.chance(0.8) else f"_{{{lo}}}"
            body = self.expr(nd, 4)
            tail = f"\\,d{self.pick(['x', 't', 'x', 'u', 's'])}" if op.endswith("int") and self.chance(0.6) else ""
            return f"{op}{lim}{body}{tail}"
        if r < 0.58:
            left, right = self.pick(FENCES)
            inner = self.expr(nd, 5)
            # Written formulas fence with plain brackets and bars (|x|, \|v\|)
            # far more often than with \left/\right, at the top level too.
            if "." not in (left, right) and self.chance(0.5):
                return self.scripts(f"{_spaced(left)}{inner}{_spaced(right)}", d)
            # \left and \right are written mostly around something tall, and a
            # tall pair drawn round a fraction must not read as a matrix.
            if d < self.max_depth and self.chance(0.4):
                tall = self.structure(d + 1) if self.chance(0.3) else \
                    f"\\frac{{{self.expr(nd + 1, 2)}}}{{{self.expr(nd + 1, 2)}}}"
                inner = tall + (self.expr(nd, 3) if self.chance(0.6) else "")
            return self.scripts(f"\\left{_spaced(left)}{inner}\\right{_spaced(right)}", d)
        if r < 0.68:
            f = self.pick(FUNCS)
            if f == "lim":
                target = self.pick(['0', '\\infty', 'a', '1'])
                return f"\\lim_{{{self.letter()}\\to {target}}}{self.expr(nd, 3)}"
            if f == "det" and d < 2 and self.chance(0.5):
                return "\\det" + self.matrix(["pmatrix", "vmatrix", "bmatrix"])
            if self.chance(0.5):
                arg = self.letter()
            elif self.chance(0.5):
                arg = f"({self.expr(nd, 3)})"
            else:
                arg = f"\\left({self.expr(nd, 3)}\\right)"
            sup = "^{2}" if self.chance(0.1) else ""
            return f"\\{f}{sup} {arg}"
        if r < 0.72 and d < 2:
            return self.matrix(MATRICES)
        if r < 0.75 and d < 2:
            n = self.r.randint(2, 3)
            rows = []
            for i in range(n):
                cond = f"\\text{{{self.pick(WORDS)}}}" if self.chance(0.4) else f"{self.letter()}{self.pick(RELATION)}{self.number()}"
                rows.append(f"{self.cell(3)}&{cond}")
            body = "\\\\".join(rows)
            return f"{self.letter()}=\\begin{{cases}}{body}\\end{{cases}}"
        if r < 0.78:
            return f"\\binom{{{self.expr(nd, 2)}}}{{{self.expr(nd, 2)}}}"
        if r < 0.82:
            words = " ".join(self.pick(WORDS) for _ in range(self.r.randint(1, 3)))
            return f"\\text{{{words}}}"
        if r < 0.85:
            brace = self.pick(["\\overbrace", "\\underbrace"])
            return f"{brace}{{{self.expr(nd, 3)}}}"
        if r < 0.88:
            return self.pick(SPACES)
        return self.atom(d)

    def matrix(self, envs):
        env = self.pick(envs)
        rows, cols = self.r.randint(1, 3), self.r.randint(1, 3)
        if rows * cols == 1:
            rows = 2
        body = "\\\\".join("&".join(self.cell() for _ in range(cols)) for _ in range(rows))
        return f"\\begin{{{env}}}{body}\\end{{{env}}}"

    def cell(self, width=2):
        # A row may not open with "[": after a row break that reads as a spacing argument.
        while True:
            c = self.expr(self.max_depth, width)
            if not c.startswith("["):
                return c

    def term(self, d):
        if d < self.max_depth and self.chance(0.32):
            return self.structure(d)
        return self.atom(d)

    def expr(self, d, width):
        n = max(1, min(width, int(self.r.expovariate(1.0 / max(1.0, width / 2.0))) + 1))
        if d >= self.max_depth:
            n = min(n, 2)
        parts = [self.term(d)]
        for _ in range(n - 1):
            r = self.r.random()
            if r < 0.5:
                parts.append(self.pick(BINARY))
            elif r < 0.58:
                parts.append(",")
            parts.append(self.term(d))
        return "".join(parts)

    def fill(self, snippet):
        return re.sub(r"\{\}", lambda m: "{" + self.expr(self.max_depth - 1, 2) + "}", snippet)

    def formula(self):
        # Linear algebra writes bold vectors beside plain scalars and matrices
        # (A x = b); such formulas teach the two apart.
        self.bold = self.BOLD_VECTORS if self.chance(0.06) else self.BOLD
        r = self.r.random()
        if r < 0.06 and self.snippets:
            return self.fill(self.pick(self.snippets))
        if r < 0.12:
            return self.expr(0, 3)
        lhs = self.expr(0, self.r.randint(1, 4))
        if self.chance(0.6):
            rhs = self.expr(0, self.r.randint(1, 6))
            s = f"{lhs}{self.pick(RELATION)}{rhs}"
            if self.chance(0.1):
                s += f"{self.pick(RELATION)}{self.expr(1, 3)}"
            return s
        return lhs

    def canonical(self, limit=160):
        while True:
            s = latex_tokens.normalise(self.formula())
            n = len(latex_tokens.canonical_tokens(s))
            if 0 < n <= limit:
                return s


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    depth = int(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[3] == "--max-depth" else 2
    g = Generator(seed, depth)
    for _ in range(count):
        print(g.canonical())


if __name__ == "__main__":
    main()

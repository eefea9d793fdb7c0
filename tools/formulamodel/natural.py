"""Seeded formulas that read like mathematics, in place of random symbol soup.

Functions applied to their arguments, polynomials, fractions of expressions,
sums and integrals whose index and variable appear in the body, matrices with
patterned entries, systems, and the formulas of physics, statistics and
machine learning, with operator names, bold vectors, blackboard sets and
calligraphic distributions. Lengths run long, as written formulas do.

Usage: natural.py SEED COUNT   (one canonical formula a line)
"""
import random
import re
import sys

import latex_tokens as L

VARS = list("xyztsuvw")
INDICES = list("ijknm")
CONSTS = list("abcdpqr")
GREEK = ["\\alpha", "\\beta", "\\gamma", "\\lambda", "\\mu", "\\sigma", "\\theta", "\\omega", "\\phi", "\\varphi",
         "\\epsilon", "\\varepsilon", "\\eta", "\\rho", "\\tau", "\\xi", "\\psi", "\\kappa", "\\delta", "\\nu"]
UPPER_GREEK = ["\\Sigma", "\\Delta", "\\Gamma", "\\Omega", "\\Phi", "\\Lambda", "\\Pi", "\\Psi"]
FUNCS = ["\\sin", "\\cos", "\\tan", "\\log", "\\ln", "\\exp", "\\sinh", "\\cosh", "\\arctan"]
NAMES = ["f", "g", "h", "F", "G", "u", "\\phi", "\\psi"]
OPERATORS = ["tr", "diag", "rank", "sign", "supp", "Var", "Cov", "softmax", "ReLU", "argmax", "Tr", "div", "curl",
             "grad", "erf", "span", "im", "id", "sgn", "proj", "vol"]
SETS = ["\\mathbb{R}", "\\mathbb{C}", "\\mathbb{N}", "\\mathbb{Z}", "\\mathbb{Q}", "\\mathbb{E}", "\\mathbb{P}"]
CAL = ["\\mathcal{%s}" % letter for letter in "NLOFHDXABCMSPTG"]
RELS = ["="] * 8 + ["\\leq", "\\geq", "<", ">", "\\approx", "\\neq", "\\equiv", "\\sim", "\\propto", "\\le",
        "\\leqslant", "\\geqslant"]
DOTS = ["\\ldots", "\\cdots"]
MATRICES = ["pmatrix", "bmatrix", "vmatrix", "matrix", "Bmatrix"]
ACCENTS = ["hat", "bar", "tilde", "dot", "ddot", "vec", "check", "breve", "dddot", "ddddot"]
REPEATED = ["\\downarrow", "\\uparrow", "\\bullet", "\\ast", "\\star", "\\cdot", "\\prime", "\\dagger", "!",
            "\\circ"]
ORDERS = ["\\subseteq", "\\sqsubseteq", "\\subset", "\\sqsubset", "\\supseteq", "\\sqsupseteq", "\\preceq",
          "\\leq"]
ARROWS = ["\\to", "\\rightarrow", "\\mapsto", "\\Rightarrow", "\\longrightarrow", "\\iff", "\\implies"]

POWERS = ['3', 'n', 'k', '-1', '\\prime', 'T', '*', '1/2', '2n', '-\\alpha']
PRODUCT_SIGNS = ["", "", "", "\\cdot ", "\\times "]
SUM_SIGNS = ["+", "+", "-", "\\pm "]
UPPER_LIMITS = ['n', 'N', '\\infty', 'k', 'm-1']
INDEX_SETS = ['S', 'I', '\\mathcal{A}', '\\mathbb{N}']
COMPLEXITY_CLASSES = ["P", "NP", "PP", "BPP", "coNP", "PSPACE", "EXP", "L", "NL", "NC"]
INTERVALS = [("0", "1"), ("0", "\\infty"), ("-\\infty", "\\infty"), ("a", "b"), ("0", "T"), ("0", "2\\pi"), ("", "")]
DOMAINS = ["", "_{\\Omega}", "_{\\mathbb{R}^{n}}"]
DIFFERENTIALS = ["\\,d", "d", "\\,\\mathrm{d}", "\\mathrm{d}"]
ROTATION_ENTRIES = ["\\cos\\theta", "-\\sin\\theta", "\\sin\\theta", "\\lambda", "0", "1"]
MATRIX_NAMES = ["A", "M", "\\Sigma", "\\mathbf{A}", "J"]
CASE_SEPARATORS = ['', ', ', ',\\quad ']
HAMILTONIANS = ['H', '\\hat{H}']
QUADRATIC_FORMS = ['A', '\\mathbf{A}', 'W']
LIMIT_POINTS = ['0', '\\infty']
ARROW_LABELS = ['f', 'd', '\\phi', 'n\\to\\infty']
CONDITION_SEPARATORS = [",\\quad ", ",\\qquad ", ", "]
CONDITION_RELATIONS = ["\\in", ">", "\\geq", "\\neq"]
ENDINGS = [",\\ldots", ".", ","]
CONNECTIVES = ["\\to", "\\wedge", "\\vee", "\\leftrightarrow", "\\Rightarrow"]
PROPOSITIONS = list("pqrs")
SQRT2 = "\\sqrt{2}"
PARTIAL_DENOMINATORS = ["1", "2", SQRT2]
SEQUENCE_ENDS = ["\\infty", "n", "i"]
# Subshells in the order electrons fill them, with what each holds.
SUBSHELLS = ["1s", "2s", "2p", "3s", "3p", "4s", "3d", "4p", "5s", "4d", "5p", "6s", "4f", "5d", "6p", "7s"]
SUBSHELL_SIZE = {"s": 2, "p": 6, "d": 10, "f": 14}
NOBLE_CORES = [("He", 2), ("Ne", 10), ("Ar", 18), ("Kr", 36), ("Xe", 54)]


class Natural:
    def __init__(self, seed):
        self.r = random.Random(seed)

    def p(self, x):
        return self.r.random() < x

    def c(self, items):
        """A choice; a control word keeps its name when a letter follows it."""
        item = self.r.choice(items)
        return item + " " if isinstance(item, str) and re.search(r"\\[a-zA-Z]+$", item) else item

    def num(self):
        return str(self.c([1, 2, 2, 2, 3, 3, 4, 5, 6, 8, 10, 12, 16, 100, 0.5, 1.5]))

    def var(self):
        if self.p(0.75):
            return self.c(VARS)
        # Capitals too: a lone \Sigma was read as \sum.
        return self.c(UPPER_GREEK) if self.p(0.15) else self.c(GREEK)

    def vector(self):
        letter = self.c(list("xyzvuwabnrpqek"))
        return self.c(["\\mathbf{%s}" % letter, "\\boldsymbol{%s}" % letter, "\\vec{%s}" % letter,
                       "\\mathbf{%s}" % letter.upper(), "\\boldsymbol{%s}" % self.c(GREEK),
                       "\\mathbf{%s}" % self.c(UPPER_GREEK).strip()])

    def sub(self, base):
        r = self.r.random()
        if r < 0.3:
            return f"{base}_{{{self.c(INDICES)}}}"
        if r < 0.4:
            return f"{base}_{{{self.c(INDICES)}{self.c(INDICES)}}}"
        if r < 0.5:
            return f"{base}_{{{self.c(['0', '1', '2', 'n', 'n+1', 'k-1', 'i,j', 't'])}}}"
        return base

    def power(self, base):
        r = self.r.random()
        if r < 0.25:
            return f"{base}^{{2}}"
        if r < 0.35:
            return f"{base}^{{{self.c(POWERS)}}}"
        return base

    def capitals(self):
        """A sum of capitals, as the sides of lined-up equations often are: A+B, C, D+E'."""
        return self.c(SUM_SIGNS[:2]).join(self.c("ABCDEFXY") + self.c(["", "", "'"]) for _ in range(self.c([1, 1, 2])))

    def atom(self):
        r = self.r.random()
        if r < 0.35:
            return self.power(self.sub(self.var()))
        if r < 0.5:
            return self.power(self.sub(self.c(CONSTS)))
        if r < 0.6:
            return self.num()
        if r < 0.7:
            return self.vector()
        if r < 0.8:
            return f"{self.c(FUNCS)}{self.c(['', '^{2}'])}({self.linear()})" if self.p(0.6) else \
                f"{self.c(FUNCS)} {self.var()}"
        if r < 0.88:
            return f"{self.c(NAMES)}{self.c(['', chr(39), chr(39) * 2, '^{(n)}'])}({self.args()})"
        if r < 0.94:
            return f"\\operatorname{{{self.c(OPERATORS)}}}({self.linear()})"
        if r < 0.965:
            # Upright letters that are not bold: e, i, d, T and units or points as set upright.
            return self.c([f"\\mathrm{{e}}^{{{self.linear()}}}", "\\mathrm{i}", f"\\mathrm{{d}}{self.var()}",
                           f"{self.vector()}^{{\\mathrm{{T}}}}", f"\\mathrm{{{self.c('ABCDKLMNPQRSTUVX')}}}",
                           f"\\mathrm{{{self.c('ABCDKLMNPQRSTUVX')}}}_{{{self.c(INDICES)}}}"])
        # A wide accent over a capital alone (\widehat{Y} was read \hat{Y}).
        if self.p(0.15):
            return f"\\{self.c(['widehat', 'widetilde'])}{{{self.c('XYZAKW')}}}"
        # The accent over the letter alone, its index outside (\hat{y}_{i}).
        return self.sub(f"\\{self.c(['hat', 'hat', 'bar', 'tilde', 'dot'])}{{{self.var()}}}")

    def args(self):
        return ",".join(self.var() for _ in range(self.c([1, 1, 1, 2, 2, 3])))

    def linear(self):
        """A short sum: a x + b, x - y, 2 t."""
        terms = [self.atom() if self.p(0.3) else self.sub(self.var())]
        for _ in range(self.c([0, 1, 1, 2])):
            terms.append(self.c(["+", "-"]) + (self.num() if self.p(0.3) else self.c(CONSTS) + self.var()))
        return "".join(terms)

    def term(self, depth=0):
        r = self.r.random()
        if depth < 2 and r < 0.18:
            return f"\\frac{{{self.expr(depth + 1)}}}{{{self.expr(depth + 1)}}}"
        if depth < 2 and r < 0.24:
            return f"\\sqrt{{{self.expr(depth + 1)}}}"
        if depth < 2 and r < 0.32:
            left, right = self.c([("\\left(", "\\right)"), ("(", ")"), ("\\left[", "\\right]"),
                                  ("\\left|", "\\right|"), ("\\|", "\\|"), ("\\left\\|", "\\right\\|"),
                                  ("\\langle ", "\\rangle"), ("\\big(", "\\big)")])
            return f"{left}{self.expr(depth + 1)}{right}" + self.c(["", "", "^{2}", "^{n}", "_{2}"])
        if depth < 2 and r < 0.42:
            if self.p(0.25):
                # Fixed sizes around a sum or product, as in the amsmath documentation.
                size = self.c(["\\big", "\\Big", "\\bigg", "\\bigg", "\\Bigg"])
                return f"{size}({self.big(depth + 1)}{size})"
            return self.big(depth + 1)
        factors = [self.atom() for _ in range(self.c([1, 1, 2, 2, 3]))]
        sep = self.c(PRODUCT_SIGNS)
        return (self.num() if self.p(0.2) else "") + sep.join(factors)

    def expr(self, depth=0):
        out = self.term(depth)
        for _ in range(self.c([0, 1, 1, 2, 3] if depth == 0 else [0, 0, 1, 1])):
            out += self.c(SUM_SIGNS) + self.term(depth)
        return out

    def big(self, depth):
        i = self.c(INDICES)
        body = self.c([f"{self.c(CONSTS)}_{{{i}}}", f"{self.c(CONSTS)}_{{{i}}}{self.var()}^{{{i}}}",
                       f"\\frac{{1}}{{{i}^{{2}}}}", f"{self.c(NAMES)}({self.c(VARS)}_{{{i}}})",
                       f"{self.c(CONSTS)}_{{{i}{self.c(INDICES)}}}{self.c(CONSTS)}_{{{i}}}"])
        r = self.r.random()
        if r < 0.35:
            return f"\\sum_{{{i}={self.c(['0', '1'])}}}^{{{self.c(UPPER_LIMITS)}}}{body}"
        if r < 0.45:
            return f"\\prod_{{{i}=1}}^{{{self.c(['n', 'N', 'k'])}}}{body}"
        if r < 0.55:
            return f"\\sum_{{{i}\\in {self.c(INDEX_SETS)}}}{body}"
        v = self.c(VARS)
        lo, hi = self.c(INTERVALS)
        limits = f"_{{{lo}}}^{{{hi}}}" if lo else self.c(DOMAINS)
        integrand = self.c([f"{self.c(NAMES)}({v})", f"e^{{-{v}^{{2}}}}", f"{v}^{{{self.num()}}}",
                            f"\\frac{{1}}{{1+{v}^{{2}}}}", f"{self.c(FUNCS)}({v})", f"|{self.c(NAMES)}({v})|^{{2}}"])
        d = self.c(DIFFERENTIALS)
        return f"\\int {limits}{integrand}{d}{v}"

    def matrix(self):
        env = self.c(MATRICES)
        n, m = self.c([(2, 2), (2, 2), (3, 3), (2, 3), (3, 1), (1, 3), (3, 2), (4, 2), (4, 3), (2, 4)])
        a = self.c(CONSTS)
        style = self.r.random()
        rows = []
        for i in range(1, n + 1):
            cells = []
            for j in range(1, m + 1):
                if style < 0.4:
                    cells.append(f"{a}_{{{i}{j}}}")
                elif style < 0.6:
                    cells.append("1" if i == j else "0")
                elif style < 0.75:
                    cells.append(self.c(ROTATION_ENTRIES))
                else:
                    cells.append(self.atom())
            rows.append("&".join(cells))
        if style < 0.4 and n == m == 3 and self.p(0.5):
            rows = [f"{a}_{{11}}&\\cdots&{a}_{{1n}}", "\\vdots&\\ddots&\\vdots", f"{a}_{{n1}}&\\cdots&{a}_{{nn}}"]
        body = "\\\\".join(rows)
        if self.p(0.25):
            # A small matrix inside a line of text.
            left, right = self.c([("\\left(", "\\right)"), ("\\big(", "\\big)"), ("\\left[", "\\right]")])
            return f"{left}\\begin{{smallmatrix}}{body}\\end{{smallmatrix}}{right}"
        return f"\\begin{{{env}}}" + body + f"\\end{{{env}}}"

    def proposition(self, depth=0):
        """A formula of logic, its parentheses nested three deep and more."""
        if depth > 2 or self.p(0.3):
            return ("\\neg " if self.p(0.2) else "") + self.c(PROPOSITIONS)
        inner = f"{self.proposition(depth + 1)}{self.c(CONNECTIVES)}{self.proposition(depth + 1)}"
        return ("\\neg" if self.p(0.15) else "") + f"({inner})"

    def notation(self):
        """Modular arithmetic, continued fractions, logic, lines of several
        column pairs, sequences in angle brackets, dots across a matrix row."""
        r = self.r.random()
        a, b = self.c(VARS), self.c(CONSTS)
        m = self.c(["m", "n", "p", "2", "m^{2}", "p^{k}"])
        if r < 0.2:
            return self.c([f"{a}\\equiv {b}\\pmod{{{m}}}", f"{a}\\equiv {self.linear()}\\pmod{{{m}}}",
                           f"\\gcd({b},{a}\\bmod {b})", f"{a}\\bmod {m}", f"{a}\\equiv {b}\\mod {m}",
                           f"{a}\\equiv {b}\\pod{{{m}}}", f"{a}\\equiv {self.linear()}\\pod{{{m}}}",
                           f"{a}^{{{self.c(['p', 'p-1', 'k'])}}}\\equiv {self.c(['1', a])}\\pmod{{{m}}}"])
        if r < 0.35:
            tail = self.c(["\\cdots", self.var(), self.num()])
            out = tail
            for _ in range(self.c([2, 3, 3, 4])):
                out = f"\\cfrac{{{self.c(['1', '1', b])}}}{{{self.c(PARTIAL_DENOMINATORS + [a, b + '_{n}'])}+{out}}}"
            return (f"{self.c(['x', SQRT2, a])}=" if self.p(0.5) else "") + out
        if r < 0.55:
            return ("\\vdash " if self.p(0.3) else "") + self.proposition() + \
                self.c(["", "", f"\\to({self.c(PROPOSITIONS)}\\to {self.c(PROPOSITIONS)})"])
        if r < 0.75:
            pairs = self.c([2, 2, 3])
            lines = []
            for _ in range(self.c([2, 3])):
                lines.append("&".join(f"{self.atom()}&{self.c(RELS[:10])}{self.linear()}" for _ in range(pairs)))
            return "\\begin{aligned}" + "\\\\".join(lines) + "\\end{aligned}"
        if r < 0.85:
            lines = [self.expr(1) + self.c(["", "=" + self.expr(1)]) for _ in range(self.c([2, 2, 3]))]
            return "\\begin{gathered}" + "\\\\".join(lines) + "\\end{gathered}"
        if r < 0.88:
            # A calligraphic set or family as a function's argument: \mu(\mathcal{A}).
            family = self.c(CAL)
            return f"{self.c(NAMES + GREEK[:6])}({family})={self.expr(1)}" if self.p(0.6) else \
                f"{self.c(NAMES)}({family}')+{self.c(NAMES)}({family}'')"
        if r < 0.93:
            j, s = self.c(INDICES), self.c(["\\sigma", "x", "a", "f"])
            return f"\\langle {s}_{{{j}}}({self.args()})\\rangle_{{{j}=1}}^{{{self.c(SEQUENCE_ENDS)}}}"
        n, env = self.c([3, 4]), self.c(MATRICES)
        x = self.c(CONSTS)
        rows = ["&".join(f"{x}_{{{i}{j}}}" for j in range(1, n + 1)) for i in range(1, 3)]
        rows.insert(self.c([1, 2]), f"\\hdotsfor{{{n}}}")
        return f"\\begin{{{env}}}" + "\\\\".join(rows) + f"\\end{{{env}}}"

    def rarer(self):
        """Constructs that are read wrong for want of examples: one-letter
        operator names, runs of one symbol, \\genfrac, \\sideset, stacked
        limits, double accents, chains of orders."""
        r = self.r.random()
        x, i = self.var(), self.c(INDICES)
        if r < 0.18:
            # Names no list holds read as the nearest known one (per as \\projlim).
            word = "".join(self.r.choice("abcdeghilmnoprstuvx") for _ in range(self.r.randint(2, 5)))
            name = self.c(list("PEOLR") + ["Pr", word, word, word.capitalize()])
            if self.p(0.3):
                return self.complexity()
            return f"\\operatorname{{{name}}}({self.linear()})" + self.c(["", f"={self.expr(1)}", f"\\leq {self.num()}"])
        if r < 0.34:
            run = self.c(REPEATED) * self.c([2, 3, 3, 4, 5])
            run = re.sub(r"(\\[a-z]+)(?=\\)", r"\1", run)
            # Letters twice or more, which were read once (ff as f).
            letters = self.c("abfgnpxyPSZ") * self.c([2, 2, 3])
            face = self.c(["mathbf", "mathit", "mathrm"])
            # Bold symbols and bold capitals alone, which were read plain.
            bold = self.c(["\\boldsymbol{%s}" % self.c(["+", "-", "=", "\\times", "\\cdot", "\\nabla"]),
                           "\\mathbf{%s}" % self.c(UPPER_GREEK).strip(),
                           "\\mathbf{%s}^{(%s)}" % (self.c("BMPQRST"), self.c(GREEK).strip()),
                           "\\mathbf{%s}(\\mathbf{%s}|\\mathbf{%s})" % (self.c("MNP"), self.c("nmk"), self.c("nmk")),
                           "\\mathbf{%s}_{\\boldsymbol{%s}}" % (self.c("ABX"), self.c(["\\infty", "0", "n"])),
                           "\\mathbf{+}"])
            return self.c([f"{x}{run}{self.c(VARS)}", bold, f"{self.atom()}{bold}{self.atom()}",
                           f"{self.c(NAMES)}^{{{run}}}({x})", f"{x}_{{{run}}}",
                           f"{self.atom()}{run}", run, letters, f"\\{face}{{{letters}}}",
                           f"{x}_{{{letters}}}"])
        if r < 0.48:
            left, right = self.c([("(", ")"), ("", ""), ("[", "]"), ("\\{", "\\}")])
            style = self.c(["", "0", "1"])
            frac = f"\\genfrac{{{left}}}{{{right}}}{{{self.c(['0pt', '', '1pt'])}}}{{{style}}}" \
                f"{{{self.c(['n', 'a', x])}}}{{{self.c(['k', 'b', i])}}}"
            # Fixed-size parentheses around it were read as \left( and \frac.
            size = self.c(["\\big", "\\Big", ""])
            return f"{size}({frac}{size})" if size and not left else frac
        if r < 0.62:
            scripts = self.c(["{}{'}", "{_{a}^{b}}{}", "{^{*}}{}", "{}{^{*}}", "{_{1}}{_{2}}"])
            op = self.c(["\\sum", "\\prod", "\\bigcup"])
            return f"\\sideset{scripts}{op}_{{{i}\\in {self.c(INDEX_SETS)}}}{self.sub(self.c(CONSTS))}"
        if r < 0.76:
            j = self.c([k for k in INDICES if k != i])
            rows = self.c([f"0\\leq {i}\\leq m\\\\0<{j}<n", f"{i}\\in I\\\\{j}\\neq {i}", f"{i}<{j}\\\\{i},{j}\\in S"])
            op = self.c(["\\sum", "\\prod", "\\max", "\\bigcup", "\\min"])
            # subarray sets the rows flush left, \substack centres them.
            under = self.c([f"\\substack{{{rows}}}"] * 2 + [f"\\begin{{subarray}}{{{self.c('lc')}}}{rows}\\end{{subarray}}"])
            return f"{op}_{{{under}}}{self.c(['P', 'a', 'f'])}({i},{j})"
        if r < 0.84:
            inner, outer = self.c(ACCENTS), self.c(ACCENTS)
            base = self.c([x, x.upper() if len(x) == 1 else x, self.c(CONSTS)])
            return self.sub(f"\\{outer}{{\\{inner}{{{base}}}}}") + self.c(["", f"={self.expr(1)}"])
        if r < 0.92:
            # A mark set over or under one letter, which was read as a matrix.
            base, mark = self.c(list("XAYfx") + ["\\Sigma"]), self.c(["*", "a", "b", "\\sim", "\\circ", "n"])
            other = self.c(["*", "a", "b", "k"])
            return self.c([f"\\overset{{{mark}}}{{{base}}}", f"\\underset{{{mark}}}{{{base}}}",
                           f"\\overset{{{mark}}}{{\\underset{{{other}}}{{{base}}}}}",
                           f"\\overset{{{mark}}}{{{base}}}\\qquad\\underset{{{other}}}{{{base}}}"])
        sets = [self.c(list("ABCDEFGHKMUV")) for _ in range(self.c([2, 3, 3, 4]))]
        out = sets[0]
        for s in sets[1:]:
            out += self.c(ORDERS) + s
        return out

    def nested(self):
        """Brackets nested two to five deep in mixed sizes around one line,
        as font samples show them, sometimes in a face with its name before."""
        pairs = [("(", ")"), ("[", "]"), ("\\{", "\\}"), ("|", "|")]
        sizes = ["", "", "\\left", "\\big", "\\Big", "\\bigg", "\\Bigg"]
        chosen = [(self.r.choice(sizes), self.r.choice(pairs)) for _ in range(self.c([2, 3, 4, 5]))]
        # Outer ones no smaller than inner ones, as people write them.
        chosen.sort(key=lambda sp: -sizes.index(sp[0]))
        inner = self.c([self.expr(1), "+".join(f"{self.c(FUNCS)}({self.c(CONSTS)})" for _ in range(3)) +
                        f"={self.c(FUNCS)}({self.c(CONSTS)})"])
        out = inner
        for size, (left, right) in reversed(chosen):
            closer = "\\right" if size == "\\left" else size
            out = f"{size}{left}{out}{closer}{right}"
        out = self.c(["", "", "\\quad "]) + out
        if self.p(0.3):
            face = self.c(["mathrm", "mathbf", "mathit", "mathtt", "mathsf"])
            out = f"\\{face}{{{face}:\\quad {out}}}"
        return out

    def complexity(self, face="operatorname"):
        """A class of complexity by its name, alone or in a statement; upright
        names, not bold ones, unless the face says so."""
        a, b = self.c(COMPLEXITY_CLASSES), self.c(COMPLEXITY_CLASSES)
        name = f"\\{face}{{{a}}}"
        rel = self.c(["=", "\\neq", "\\subseteq", "\\subsetneq"])
        return self.c([name, f"{name}{rel}\\{face}{{{b}}}",
                       f"\\chi_{{{name}}}" + self.c(["", "(M)", "(M)=2", f"(x)={self.num()}"]),
                       f"{self.c(list('LAB'))}\\in {name}", f"{name}^{{{self.c(['A', 'B', 'O'])}}}"])

    def upright(self):
        """Upright names and ligatures that were read bold or as one letter:
        classes of complexity, ff and fi in every face, lone symbols."""
        r = self.r.random()
        if r < 0.5:
            return self.complexity(self.c(["operatorname"] * 3 + ["mathrm", "mathbf"]))
        if r < 0.8:
            face = self.c(["mathrm", "mathit", "mathbf", "mathsf", "mathtt"])
            word = self.c(["ff", "fi", "fl", "ffi", "ffl", "ff", "eff", "off"])
            # An upright name between capitals was read as bold letters: A\mathrm{xxx}B.
            name = self.c(["operatorname", "mathrm"])
            between = f"{self.c('ABX')}\\{name}{{{self.c(['xxx', 'per', 'Hom', 'Ext', word])}}}{self.c('BCY')}"
            return self.c([f"\\{face}{{{word}}}", f"{self.var()}_{{\\{face}{{{word}}}}}",
                           f"\\{face}{{{word}}}({self.var()})", between])
        return self.c(["\\wedge", "\\vee", "\\imath", "\\jmath", "\\hat{\\imath}", "\\vec{\\jmath}",
                       "\\mathring{A}", "\\mathrm{\\mathring{A}}", f"\\forall\\boldsymbol{{{self.c('EIXAB')}}}",
                       f"\\exists\\boldsymbol{{{self.c('EIXAB')}}}", "\\square p", "\\Re", "\\mathcal{O}"])

    def configuration(self):
        """An electron configuration, 1s^{2}2s^{2}2p^{6}..., by filling order
        or by shell, sometimes after its noble-gas core."""
        electrons = self.r.randint(1, 88)
        filled, left = [], electrons
        for sub in SUBSHELLS:
            if left <= 0:
                break
            n = min(left, SUBSHELL_SIZE[sub[1]])
            filled.append((sub, n))
            left -= n
        if self.p(0.4):
            filled.sort(key=lambda sn: (sn[0][0], "spdf".index(sn[0][1])))
        core = ""
        cores = [(name, z) for name, z in NOBLE_CORES if z < electrons]
        if cores and self.p(0.3):
            name, z = cores[-1]
            core = f"[\\mathrm{{{name}}}]"
            filled = [(sub, n) for sub, n in filled if sub not in SUBSHELLS[:SUBSHELLS.index(self._last_of(z)) + 1]]
        return core + "".join(f"{sub}^{{{n}}}" for sub, n in filled)

    @staticmethod
    def _last_of(z):
        """The last subshell a noble gas of z electrons fills."""
        for sub in SUBSHELLS:
            z -= SUBSHELL_SIZE[sub[1]]
            if z <= 0:
                return sub
        return SUBSHELLS[-1]

    def formula(self):
        if self.p(0.03):
            return self.configuration()
        r = self.r.random()
        if r < 0.08:
            # Named, or alone as a table of values is captured.
            return (self.c(MATRIX_NAMES) + "=" if self.p(0.7) else "") + self.matrix()
        if r < 0.14:
            lines = [f"{self.expr(1)}&{self.c(CASE_SEPARATORS)}\\text{{{self.c(['if ', 'for '])}}}"
                     f"{self.var()}{self.c(RELS[8:12])}0" for _ in range(2)]
            return f"{self.c(NAMES)}({self.c(VARS)})=\\begin{{cases}}" + "\\\\".join(lines) + "\\end{cases}"
        if r < 0.2:
            if self.p(0.45):
                # One shape of line, centred (gathered) or lined up at its signs (aligned), so that
                # only where the lines start tells the two apart.
                if self.p(0.5):
                    lines = [f"{self.sub(self.c(CONSTS))}&={self.linear()}" for _ in range(self.c([2, 2, 3]))]
                else:
                    lines = [f"{self.capitals()}&={self.capitals()}" for _ in range(self.c([2, 3, 3]))]
                if self.p(0.5):
                    return "\\begin{gathered}" + "\\\\".join(line.replace("&", "") for line in lines) + \
                        "\\end{gathered}"
                return "\\begin{aligned}" + "\\\\".join(lines) + "\\end{aligned}"
            if self.p(0.1):
                # Congruences lined up, each with its modulus.
                m = self.c(["m", "n", "p", "m^{2}", "2"])
                lines = [f"{self.c(VARS)}&\\equiv {self.linear()}\\{self.c(['pmod', 'pod'])}{{{m}}}"
                         for _ in range(self.c([2, 3]))]
            else:
                lines = [f"{self.expr(1)}&={self.expr(1)}" for _ in range(self.c([2, 2, 3]))]
            if self.p(0.15):
                # No & at all: every line flush right.
                lines = [line.replace("&", "") + self.c(["", ",", ",\\,"]) for line in lines]
            return "\\begin{aligned}" + "\\\\".join(lines) + "\\end{aligned}" + self.c(["", "", ".", ","])
        if r < 0.245:
            return self.notation()
        if r < 0.30:
            return self.rarer()
        if r < 0.315:
            return self.nested()
        if r < 0.345:
            return self.upright()
        if r < 0.375:
            return self.c([
                f"{self.var()}\\sim{self.c(CAL)}(\\mu,\\sigma^{{2}})",
                f"\\mathbb{{E}}[{self.var()}]={self.big(1)}",
                f"\\operatorname{{Var}}({self.var()})=\\mathbb{{E}}[{self.var()}^{{2}}]-\\mathbb{{E}}[{self.var()}]^{{2}}",
                f"{self.c(CAL)}(\\theta)=-\\sum_{{i=1}}^{{N}}\\log p_{{\\theta}}(y_{{i}}\\mid x_{{i}})",
                f"\\nabla\\cdot\\mathbf{{E}}=\\frac{{\\rho}}{{\\varepsilon_{{0}}}}",
                f"\\mathbf{{F}}=m\\mathbf{{a}}",
                f"i\\hbar\\frac{{\\partial}}{{\\partial t}}\\psi={self.c(HAMILTONIANS)}\\psi",
                f"\\|{self.vector()}\\|_{{2}}\\leq\\|{self.vector()}\\|_{{1}}",
                f"{self.vector()}^{{T}}{self.c(QUADRATIC_FORMS)}{self.vector()}",
                f"\\lim_{{{self.c(['n', 'x', 'h'])}\\to{self.c(LIMIT_POINTS)}}}{self.expr(1)}",
                f"\\frac{{d}}{{d{self.c(VARS)}}}{self.expr(1)}",
                f"\\frac{{\\partial^{{2}}u}}{{\\partial t^{{2}}}}=c^{{2}}\\nabla^{{2}}u",
                f"{self.c(NAMES)}\\colon{self.c(SETS)}^{{n}}\\to{self.c(SETS)}",
                f"{self.var()}\\xrightarrow{{{self.c(ARROW_LABELS)}}}{self.var()}",
                # A label under the arrow as well, which was lost.
                f"{self.var()}\\xrightarrow[{self.c(ARROW_LABELS)}]{{{self.c(ARROW_LABELS)}}}{self.var()}",
                # Arrows both ways in a chain, which came out garbled.
                f"{self.c('0AX')}\\xleftarrow{self.c(['', '[' + self.c(ARROW_LABELS) + ']'])}{{{self.linear()}}}"
                f"{self.c('BFY')}\\xrightarrow{self.c(['', '[' + self.c(ARROW_LABELS + ['T']) + ']'])}"
                f"{{{self.linear()}}}"
                f"{self.c('CEZ')}",
                f"\\operatorname{{{self.c(OPERATORS)}}}({self.vector()})={self.expr(1)}",
                f"P({self.c(list('ABXY'))}\\mid {self.c(list('ABXY'))})=\\frac{{P({self.c(list('AB'))})}}"
                f"{{P({self.c(list('AB'))})}}",
                f"{self.var()}_{{{self.c(INDICES)}}}\\in\\{{{self.num()},\\ldots,{self.c(['n', 'N', 'K'])}\\}}",
            ])
        left = self.c([f"{self.c(NAMES)}({self.args()})", self.var(), self.sub(self.c(CONSTS)), self.vector(),
                       f"{self.c(NAMES)}'({self.var()})", self.expr(1)])
        out = left + self.c(RELS) + self.expr()
        if self.p(0.15):
            out += self.c(RELS) + self.expr(1)
        if self.p(0.12):
            out += self.c(CONDITION_SEPARATORS) + self.var() + self.c(CONDITION_RELATIONS) + \
                self.c(SETS + ["0", "1"])
        if self.p(0.1):
            out += self.c(ENDINGS)
        return out

    def canonical(self):
        return L.normalise(self.formula())


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    g = Natural(int(sys.argv[1]))
    for _ in range(int(sys.argv[2])):
        print(g.canonical())


if __name__ == "__main__":
    main()

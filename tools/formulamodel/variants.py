"""More formulas from the corpus: consistent renaming and recombination,
displays built from one-line pieces, sized delimiters, lone symbols, maps,
and decorations and letter styles the corpus holds too rarely.

A written formula keeps its shape when its letters, Greek letters, numbers
and operator names change consistently (x -> t everywhere), so one corpus
formula yields many that read like mathematics. Text arguments, environment
names and command names are never touched.
"""
import random

import generate as G
import latex_tokens as L

LOWER = "abcdefghijklmnopqrstuvwxyz"
UPPER = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
GREEK = ("alpha beta gamma delta epsilon varepsilon zeta eta theta vartheta iota kappa lambda mu nu xi pi rho "
         "sigma tau upsilon phi varphi chi psi omega").split()
GREEK_UP = "Gamma Delta Theta Lambda Xi Pi Sigma Upsilon Phi Psi Omega".split()
GREEK_LETTERS = {"\\" + g for g in GREEK + GREEK_UP} | {"\\ell"}
# amsmath's slanted capitals, which papers set for variables.
VAR_GREEK_UP = ["var" + g for g in GREEK_UP]
OPERATORS = "sin cos tan sinh cosh tanh log ln exp arcsin arccos arctan".split()
# Arguments of these are not mathematics to rename.
# An environment's column specification (array's {rl}, alignat's {2}) is
# not mathematics either.
KEEP_ARGUMENT = L.TEXT_COMMANDS | {"\\mathrm", "\\begin", "\\begin{array}", "\\begin{subarray}",
                                   "\\begin{alignat}", "\\begin{alignat*}", "\\begin{alignedat}"}
# Commands that take a letter after them as their argument without braces
# (the canonical form braces the common ones): that letter cannot be styled.
UNBRACED_ARGUMENT = {"\\Bbb", "\\bold", "\\frak", "\\d", "\\b", "\\dddot", "\\ddddot", "\\of", "\\root"}
# Commands whose [ opens an optional argument, not a delimiter.
OPTIONAL_ARGUMENT = {"\\sqrt", "\\xrightarrow", "\\xleftarrow", "\\hdotsfor", "\\\\"}
JOINERS = [",\\quad ", ",\\qquad ", "=", ",\\ ", "\\quad ", "\\implies ", ",\\; "]
# Relations a display lines up on.
RELATIONS = {"=", "<", ">", "\\leq", "\\geq", "\\neq", "\\approx", "\\equiv", "\\sim", "\\le", "\\ge",
             "\\to", "\\in", "\\subset", "\\subseteq", "\\cong", "\\simeq", "\\propto", "\\Rightarrow",
             "\\iff", "\\mapsto", "\\coloneqq"}
SIZES = ["\\big", "\\Big", "\\bigg", "\\Bigg"]
# Delimiter pairs a size may take; bars are left alone, their pairs are
# ambiguous.
SIZED_PAIRS = {"(": ")", "[": "]", "\\{": "\\}", "\\langle": "\\rangle", "\\|": "\\|"}
ARROWS = ["\\to", "\\rightarrow", "\\leftarrow", "\\Rightarrow", "\\Leftrightarrow", "\\mapsto",
          "\\longrightarrow", "\\Longrightarrow", "\\hookrightarrow", "\\uparrow", "\\downarrow"]
REMARK_WORDS = G.WORDS + ("equation equations theorem lemma by definition hence since identity Maxwell's "
                          "Euler's formula law almost everywhere holds given unique").split()
DELIMITERS = ["(", ")", "[", "]", "\\{", "\\}", "|", "\\|", "\\langle", "\\rangle", "\\lfloor", "\\rfloor",
              "\\lceil", "\\rceil", "/", "\\backslash"]
MARKS = G.MISC + ["\\square", "\\square", "\\Box", "\\star", "\\dagger", "\\checkmark", "\\S"]
LIMITS = ["i=1", "k=0", "n=1", "i", "j", "k", "n\\to\\infty", "x\\to 0", "x\\in X", "i\\in I", "0", "a"]
# Two conditions stacked under a big operator.
STACKED_LIMITS = ["0<i<m\\\\0<j<n", "i\\in I\\\\i\\neq j", "1\\leq k\\leq n\\\\k\\neq m", "x\\in X\\\\x>0"]
# What is written over or under a relation or an arrow.
LABELS = ["\\text{def}", "(a)", "(1)", "(2)", "*", "!", "?", "\\triangle", "d", "n\\to\\infty", "T", "f", "k",
          "\\sim", "\\text{a.s.}", "\\mathcal{L}", "x\\to 0", "n+1", "\\cong", "\\varphi", "p"]
BRACE_LABELS = ["n", "k", "m", "n\\text{ times}", "\\text{terms}", "=0", "\\geq 0", "k+1", "N", "2n"]
ROOT_INDICES = ["n", "3", "4", "k", "m", "p", "q", "\\beta", "\\alpha", "n+1", "2k"]
DECORATIONS = ("boxed", "over", "under", "arrow", "brace", "line", "root")
# Operator names beside the generator's that people capture alone.
MORE_NAMES = "lg coth liminf limsup varinjlim varprojlim varliminf varlimsup hom injlim projlim".split()
# Tokens these variants write that the generator's vocabulary may lack.
NEW_TOKENS = ["\\" + g for g in VAR_GREEK_UP] + ["\\hom", "\\injlim", "\\projlim", "\\pod",
                                                     "\\begin{subarray}", "\\end{subarray}"]
# Domains and codomains of a map f\colon X\to Y.
SETS = ["\\mathbf{R}", "\\mathbf{R}^{n}", "\\mathbb{R}", "\\mathbb{R}^{m}", "\\mathbb{C}", "\\mathbb{N}",
        "\\mathbb{Z}", "X", "Y", "M", "N", "\\Omega", "[0,1]", "\\left]0,+\\infty\\right[", "\\mathcal{H}",
        "U\\subset\\mathbb{R}^{n}", "V", "G", "\\mathbb{R}^{n\\times n}", "S^{1}", "\\mathcal{X}", "E"]
MAP_NAMES = ["f", "g", "h", "F", "T", "A", "\\varphi", "\\pi", "\\phi", "u", "\\gamma", "f(u)", "H", "\\iota"]
MAP_ARROWS = ["\\to"] * 6 + ["\\longrightarrow", "\\longrightarrow", "\\hookrightarrow"]
# Styles one letter may take throughout a formula: capitals, then small ones.
# Upright capitals too, which were read bold where the faces are close.
CAPITAL_STYLES = ["\\mathcal"] * 4 + ["\\mathbf"] * 3 + ["\\mathrm"] * 2 + ["\\mathbb"] * 2 + \
    ["\\mathfrak", "\\mathsf"]
SMALL_STYLES = ["\\mathbf"] * 3 + ["\\boldsymbol"]
# Accents one letter may wear throughout (estimates, means, vectors, time
# derivatives): capitals, then small ones.
CAPITAL_ACCENTS = ["\\hat", "\\widehat", "\\tilde", "\\widetilde", "\\bar", "\\overline"]
SMALL_ACCENTS = ["\\hat"] * 3 + ["\\tilde", "\\bar", "\\bar", "\\dot", "\\ddot", "\\vec", "\\check"]
# Commands whose argument is already a letter style or not mathematics.
STYLED = KEEP_ARGUMENT | set(G.FONTS) | {"\\mathit", "\\mathnormal", "\\mathscr", "\\mathtt"}


def _mapping(pool, r, share):
    """A random permutation of part of a pool, the rest unchanged."""
    chosen = [p for p in pool if r.random() < share]
    shuffled = chosen[:]
    r.shuffle(shuffled)
    return dict(zip(chosen, shuffled))


def _outside_kept(toks, keeping):
    """Per token, whether it stands outside every braced argument of a
    command in keeping (text, names, styles); the braces count as inside."""
    out, depth, kept_from, pending = [], 0, [], False  # kept_from: depths where a kept argument opened
    for t in toks:
        if t == "{":
            depth += 1
            if pending:
                kept_from.append(depth)
            out.append(False)
        elif t == "}":
            if kept_from and kept_from[-1] == depth:
                kept_from.pop()
            depth -= 1
            out.append(False)
        else:
            out.append(not kept_from)
        pending = t in keeping
    return out


def rows_text(rows):
    """Rows joined by \\\\; a row that starts with [ gets {} first, or TeX
    would take the bracket for the row's spacing and stop."""
    return "\\\\".join("{}" + row if row.startswith("[") else row for row in rows)


def _at_top(toks):
    """Per token, whether it stands outside every group, optional argument,
    \\left…\\right pair and environment; the tokens that open and close them
    count as inside."""
    out, depth, brackets, before = [], 0, [], ""  # brackets: depths where an optional argument opened
    for t in toks:
        if t in ("{", "\\left") or t.startswith("\\begin") or (t == "[" and before in OPTIONAL_ARGUMENT):
            depth += 1
            if t == "[":
                brackets.append(depth)
            out.append(False)
        elif t in ("}", "\\right") or t.startswith("\\end") or (t == "]" and brackets and brackets[-1] == depth):
            if t == "]":
                brackets.pop()
            depth -= 1
            out.append(False)
        else:
            out.append(depth == 0)
        before = t
    return out


def rename(formula, r):
    toks = L.canonical_tokens(formula)
    letters = _mapping(list(LOWER), r, 0.6)
    letters.update(_mapping(list(UPPER), r, 0.6))
    greek = {"\\" + a: "\\" + b for a, b in _mapping(GREEK, r, 0.6).items()}
    greek.update({"\\" + a: "\\" + b for a, b in _mapping(GREEK_UP, r, 0.6).items()})
    if r.random() < 0.12:
        # Some papers slant every capital Greek letter.
        greek = {a: b.replace("\\", "\\var", 1) if b[1:] in GREEK_UP else b for a, b in greek.items()}
        greek.update({"\\" + g: "\\var" + g for g in GREEK_UP if "\\" + g not in greek})
    ops = {"\\" + a: "\\" + b for a, b in _mapping(OPERATORS, r, 0.5).items()}
    digits = _mapping(list("0123456789"), r, 0.5)
    out = []
    for t, free in zip(toks, _outside_kept(toks, KEEP_ARGUMENT)):
        if free:
            if len(t) == 1 and t in letters:
                t = letters[t]
            elif len(t) == 1 and t in digits:
                t = digits[t]
            else:
                t = greek.get(t, ops.get(t, t))
        out.append(t)
    return L.to_text(out)


def _one_line(formula, longest):
    """A short formula of one line, fit to be a row of a built display."""
    return "\\begin" not in formula and "\\\\" not in formula and 3 <= len(formula) <= longest


class Sampler:
    """Formulas for rendering: corpus formulas, mostly renamed, some joined."""

    def __init__(self, formulas, seed):
        self.formulas = formulas
        self.r = random.Random(seed)

    def one(self):
        f = self.r.choice(self.formulas)
        f = rename(f, self.r) if self.r.random() < 0.6 else f
        if self.r.random() < 0.08:
            f = sized(f, self.r.choice(SIZES), self.r)
        # Boxes, labelled relations and arrows, braces and root indices are
        # rare in the written corpus and common enough in what people read.
        if self.r.random() < 0.06:
            f = decorate(f, self.r)
        # A letter in one style throughout: sets, spaces and vectors.
        if self.r.random() < 0.08:
            f = restyle(f, self.r)
        if self.r.random() < 0.06:
            f = restyle(f, self.r, accents=True)
        # Maps are written with \colon more often than the corpus shows.
        if self.r.random() < 0.5:
            f = colon_map(f)
        return f

    def formula(self):
        # Lone symbols and names are captured often (a table of symbols, a
        # word in a sentence) and written alone rarely.
        if self.r.random() < 0.1:
            return self.short()
        if self.r.random() < 0.03:
            return self.signature()
        # Displays of several lines are few among written formulas and
        # the hardest to read: a share is built from one-line pieces.
        if self.r.random() < 0.12:
            lines = self.lines()
            if lines:
                return lines
        f = self.one()
        if self.r.random() < 0.1 and len(f) < 120 and "\\begin" not in f:
            g = self.one()
            if "\\begin" not in g and len(g) < 120:
                f = L.normalise(f + self.r.choice(JOINERS) + g)
        if self.r.random() < 0.05 and len(f) < 160:
            f = L.normalise(f + self.remark())
        return f

    def signature(self):
        """A map with its domain and codomain, sometimes what it does."""
        r = self.r
        f = r.choice(MAP_NAMES) + "\\colon " + r.choice(SETS) + r.choice(MAP_ARROWS) + " " + r.choice(SETS)
        if r.random() < 0.2:
            f += r.choice([",\\quad ", ",\\ ", ", "]) + r.choice(["x\\mapsto x^{2}", "x\\mapsto f(x)",
                                                                  "t\\mapsto e^{it}", "v\\mapsto Av"])
        return L.normalise(f)

    def remark(self):
        """A few words after a display: its name, a condition, a reason."""
        r = self.r
        words = " ".join(r.choice(REMARK_WORDS) for _ in range(r.randint(1, 4)))
        if r.random() < 0.3:
            words = words[0].upper() + words[1:]
        if r.random() < 0.3:
            words = "(" + words + ")"
        return r.choice(["\\quad", "\\qquad", ",\\quad", ",\\qquad", "\\ "]) + "\\text{" + words + "}"

    def lines(self):
        """Two to four one-line formulas as an aligned, gathered or cases display."""
        want = self.r.choice([2, 2, 3, 3, 4])
        picked = []
        for _ in range(60):
            f = self.one()
            if not _one_line(f, 70):
                continue
            picked.append(f)
            if len(picked) == want:
                break
        if len(picked) < 2:
            return None
        kind = self.r.random()
        if kind < 0.25:
            return L.normalise("\\begin{gathered}" + rows_text(picked) + "\\end{gathered}")
        if kind < 0.35:
            rows = [f + "&" + self.r.choice(["\\text{if }", "\\text{for }", ""]) + g
                    for f, g in zip(picked, picked[1:] + picked[:1])]
            return L.normalise("\\begin{cases}" + rows_text(rows) + "\\end{cases}")
        splits = [split_at_relation(f) for f in picked]
        if splits[0] is None:
            return None
        if kind < 0.52 and all(splits) and len(picked) >= 2:
            # Two or three equations a line, each lined up on its relation,
            # as wide tables of equations are set.
            cells = [L.to_text(a) + "&" + L.to_text(b) for a, b in splits]
            across = 3 if self.r.random() < 0.35 else 2
            want = across * self.r.choice([2, 2, 3])
            for _ in range(60):
                if len(cells) >= want:
                    break
                f = self.one()
                split = split_at_relation(f) if _one_line(f, 50) else None
                if split:
                    cells.append(L.to_text(split[0]) + "&" + L.to_text(split[1]))
            while len(cells) < want:
                cells.append(cells[len(cells) % len(picked)])
            cells = cells[:want]
            rows = ["&".join(cells[i:i + across]) for i in range(0, len(cells), across)]
            return L.normalise("\\begin{aligned}" + rows_text(rows) + "\\end{aligned}")
        rows = []
        for n, (f, split) in enumerate(zip(picked, splits)):
            if split is None:
                # A continued line: the sum goes on under the right side.
                rows.append("&\\quad" + ("" if f[0] in "+-" else "+") + f)
                continue
            left, right = split
            # Often the next lines drop their left side: a chain of equalities.
            if n and self.r.random() < 0.5:
                left = []
            rows.append(L.to_text(left) + "&" + L.to_text(right))
        body = "\\begin{aligned}" + rows_text(rows) + "\\end{aligned}"
        # A system braced on one side, often named on the right.
        x = self.r.random()
        if x < 0.07:
            body = "\\left." + body + "\\right\\}" + (self.remark() if self.r.random() < 0.7 else "")
        elif x < 0.12:
            body = "\\left\\{" + body + "\\right."
        return L.normalise(body)

    def short(self):
        """One symbol, name or operator, alone or with its limits."""
        r = self.r
        kind = r.random()
        if kind < 0.35:
            name = "\\" + r.choice(G.FUNCS + MORE_NAMES)
            if r.random() < 0.3 and name in ("\\lim", "\\max", "\\min", "\\sup", "\\inf"):
                name += "_{" + r.choice(LIMITS) + "}"
            return L.normalise(name)
        if kind < 0.6:
            op = r.choice(G.BIGOPS)
            x = r.random()
            if x < 0.3:
                op += "_{" + r.choice(LIMITS) + "}"
            elif x < 0.38 and op in ("\\sum", "\\prod", "\\bigcup", "\\bigcap", "\\coprod", "\\bigoplus"):
                op += "_{\\substack{" + r.choice(STACKED_LIMITS) + "}}"
            elif x < 0.5:
                op += "_{" + r.choice(LIMITS) + "}^{" + r.choice(["n", "N", "\\infty", "1", "b"]) + "}"
            return L.normalise(op)
        if kind < 0.75:
            # Capitals as often as small letters: a lone \Sigma seen seldom reads as \sum,
            # a slanted \varSigma as the upright one.
            letter = "\\" + r.choice(r.choice([G.GREEK, G.GREEK, G.GREEK_UP, VAR_GREEK_UP]))
            if r.random() < 0.25:
                letter += r.choice(["^{*}", "_{0}", "^{2}", "_{n}", "^{\\prime}", "_{i}"])
            return L.normalise(letter)
        if kind < 0.85:
            return L.normalise(r.choice(G.RELATION + G.BINARY + ARROWS))
        if kind < 0.93:
            return r.choice(DELIMITERS)
        return r.choice(MARKS)


def decorate(formula, r, kind=None):
    """The formula boxed, a relation labelled or made a labelled arrow, one
    side under a brace or a line, or a root given an index; unchanged where
    the formula has nothing the decoration needs."""
    kind = kind or r.choice(DECORATIONS)
    toks = L.canonical_tokens(formula)
    if kind == "boxed":
        return L.normalise("\\boxed{" + formula + "}")
    if kind == "root":
        index = L.canonical_tokens(r.choice(ROOT_INDICES))
        for i, t in enumerate(toks):
            if t == "\\sqrt" and toks[i + 1:i + 2] != ["["]:
                return L.to_text(toks[:i + 1] + ["["] + index + ["]"] + toks[i + 1:])
        if len(toks) > 12 or "\\begin" in formula or split_at_relation(formula):
            return formula
        return L.to_text(["\\sqrt", "["] + index + ["]", "{"] + toks + ["}"])
    split = split_at_relation(formula)
    if kind in ("brace", "line"):
        if split is None:
            side, before, after = toks, [], []
        elif not split[0] or r.random() < 0.5:
            side, before, after = split[1][1:], split[0] + split[1][:1], []
        else:
            side, before, after = split[0], [], split[1]
        if not side or len(side) > 30 or "\\begin" in formula:
            return formula
        if kind == "line":
            return L.to_text(before + [r.choice(["\\underline", "\\overline"]), "{"] + side + ["}"] + after)
        label = L.canonical_tokens(r.choice(BRACE_LABELS))
        if r.random() < 0.6:
            braced = ["\\underbrace", "{"] + side + ["}", "_", "{"] + label + ["}"]
        else:
            braced = ["\\overbrace", "{"] + side + ["}", "^", "{"] + label + ["}"]
        return L.to_text(before + braced + after)
    if split is None or "\\begin" in formula:
        return formula
    left, right = split
    label = L.canonical_tokens(r.choice(LABELS))
    if kind == "arrow":
        arrow = ["\\xrightarrow" if r.random() < 0.75 else "\\xleftarrow"]
        if r.random() < 0.3:
            arrow += ["["] + L.canonical_tokens(r.choice(LABELS)) + ["]"]
        return L.to_text(left + arrow + ["{"] + label + ["}"] + right[1:])
    if kind == "over":
        command = "\\overset" if r.random() < 0.7 else "\\stackrel"
    else:
        command = "\\underset"
    return L.to_text(left + [command, "{"] + label + ["}", "{", right[0], "}"] + right[1:])


def colon_map(formula):
    """f:X\\to Y written f\\colon X\\to Y: a colon after a name that an
    arrow follows at the same depth."""
    toks = L.canonical_tokens(formula)
    colon = None
    for i, (t, top) in enumerate(zip(toks, _at_top(toks))):
        if top and t == ":" and colon is None and _names_a_map(toks[:i]):
            colon = i
        elif top and colon is not None and t in ("\\to", "\\longrightarrow", "\\hookrightarrow"):
            return L.to_text(toks[:colon] + ["\\colon"] + toks[colon + 1:])
    return formula


def _names_a_map(toks):
    """f, \\varphi, f(u), T_{n}, f' before a colon; not a set's brace."""
    head = toks[:1]
    if not head or not (head[0].isalpha() or head[0].lstrip("\\") in G.GREEK + G.GREEK_UP):
        return False
    return len(toks) == 1 or (toks[1] in ("(", "_", "'") and len(toks) <= 7)


def restyle(formula, r, accents=False):
    """One letter of the formula (Latin or Greek) in a style (\\mathcal,
    \\mathbf, \\boldsymbol, …) or, with accents, under an accent (\\hat,
    \\bar, …), wherever it stands outside text, names and styled
    arguments; its scripts stay outside."""
    toks = L.canonical_tokens(formula)
    outside = _outside_kept(toks, STYLED)
    free = {i for i, t in enumerate(toks)
            if outside[i] and (len(t) == 1 and t.isalpha() and t.isascii() or t in GREEK_LETTERS)
            and (i == 0 or toks[i - 1] not in UNBRACED_ARGUMENT)}
    if accents:
        # Not in a script, nor under another accent.
        bare = _outside_kept(toks, STYLED | set(CAPITAL_ACCENTS + SMALL_ACCENTS) | {"_", "^"})
        free = {i for i in free if bare[i]}
    if not free:
        return formula
    letter = toks[r.choice(sorted(free))]
    capital = letter.lstrip("\\")[0].isupper()
    if accents:
        style = r.choice(CAPITAL_ACCENTS if capital else SMALL_ACCENTS)
    elif letter.startswith("\\"):
        style = "\\boldsymbol"  # the one bold that slants Greek as the text does
    else:
        style = r.choice(CAPITAL_STYLES if capital else SMALL_STYLES)
    out = []
    for i, t in enumerate(toks):
        out += [style, "{", t, "}"] if i in free and t == letter else [t]
    return L.to_text(out)


def sized(formula, size, r):
    """The formula with one pair of its delimiters, or every \\left/\\right
    pair, at a fixed size."""
    toks = L.canonical_tokens(formula)
    if "\\left" in toks and r.random() < 0.5:
        pairs = [i for i, t in enumerate(toks) if t in ("\\left", "\\right")]
        if any(toks[i + 1] == "." for i in pairs if i + 1 < len(toks)):
            return formula
        for i in pairs:
            toks[i] = size
        return L.to_text(toks)
    opens = [i for i, t in enumerate(toks) if t in SIZED_PAIRS and (i == 0 or toks[i - 1] not in
                                                                   ("\\left", "\\right", *SIZES, *OPTIONAL_ARGUMENT))]
    r.shuffle(opens)
    for i in opens:
        want, depth, nested = SIZED_PAIRS[toks[i]], 0, 0
        for j in range(i + 1, len(toks)):
            t = toks[j]
            if t == toks[i] and t != want and depth == 0:
                nested += 1
            elif t == want and depth == 0 and nested:
                nested -= 1
            elif t in ("{", "\\left") or t.startswith("\\begin"):
                depth += 1
            elif t in ("}", "\\right") or t.startswith("\\end"):
                depth -= 1
                if depth < 0:
                    break
            elif t == want and depth == 0 and toks[j - 1] not in SIZES:
                return L.to_text(toks[:i] + [size] + toks[i:j] + [size] + toks[j:])
    return formula


def split_at_relation(formula):
    """(left, relation and right) tokens at the first relation outside any
    group, or None."""
    toks = L.canonical_tokens(formula)
    for i, (t, top) in enumerate(zip(toks, _at_top(toks))):
        if top and t in RELATIONS and 0 < i < len(toks) - 1:
            return toks[:i], toks[i:]
    return None


def read_corpus(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t", 1)[1] for line in f if "\t" in line]

"""The corpus reader and the renaming: what reaches training from a TeX source."""
import os
import random
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import corpus  # noqa: E402
import latex_tokens as L  # noqa: E402
import natural  # noqa: E402
import variants  # noqa: E402

SOURCE = r"""
\newcommand{\R}{\mathbb{R}}
\newcommand\norm[1]{\left\|#1\right\|}
\DeclareMathOperator{\tr}{tr}
Text with $x^2 + y$ and \(\norm{v} \le 1\), 50\% off, a price of \$5.
\begin{verbatim} $not math$ \end{verbatim}
\begin{align}
  a &= b \label{eq:one} \\
  c &= \tr A \nonumber
\end{align}
\[ f\colon \R^n \to \R \]
$$\frac12$$
\begin{equation} \mycommand{x} \end{equation}
$\ref{x}$
"""


class CorpusTest(unittest.TestCase):
    def formulas(self, text):
        return list(corpus.formulas_of(text))

    def test_reads_formulas_and_expands_the_documents_macros(self):
        self.assertEqual(self.formulas(SOURCE), [
            "x^{2}+y",
            "\\left\\|v\\right\\|\\leq1",
            "\\begin{aligned}a&=b\\\\c&=\\operatorname{tr}A\\end{aligned}",
            "f\\colon\\mathbb{R}^{n}\\to\\mathbb{R}",
            "\\frac{1}{2}",
            "\\mycommand{x}",
        ])

    def test_refuses_what_is_not_a_formula(self):
        for text in [r"$\ref{a}$", r"$a \hspace{1cm} b$", "$a#1$", r"$\begin{tabular}{c}x\end{tabular}$",
                     r"$\left( x$", r"$x}$", "$é$"]:
            self.assertEqual(self.formulas(text), [], text)

    def test_prose_that_an_unpaired_dollar_makes_math_is_left_out(self):
        # A listing environment the reader does not know holds a dollar.
        text = ("\\begin{assembly}\n  LOAD R1, $200\n\\end{assembly}\n"
                "The value $x$ is stored. Assume that $f(n)$ and $g(n)$ are non-negative for $n > 0$.\n")
        self.assertEqual(self.formulas(text), ["f(n)", "g(n)", "n>0"])
        for body in [r"\text{for all } x", r"\operatorname{diag}(a)", r"\sin x + \cos y", "f''(x)", "dx\\,dy",
                     r"\mathbf{Hello world}", r"A_l = \begin{cases} n! & \text{if $l=1$} \\ 0 \end{cases}",
                     r"\begin{aligned} a &= b \label{eq:first} \end{aligned}"]:
            self.assertFalse(corpus.reads_like_prose(body), body)

    def test_macros_that_never_end_are_dropped(self):
        self.assertIsNone(corpus.expand(r"\a", {"\\a": (0, r"\a\a")}))

    def test_comments_and_escaped_percent(self):
        self.assertEqual(self.formulas("$a\\%b$ % $c$\n"), ["a\\%b"])

    def test_held_out_documents_are_fixed_by_name(self):
        names = [f"latex/pkg{i}" for i in range(400)]
        held = [n for n in names if corpus.held_out(n)]
        self.assertTrue(0 < len(held) < 40)
        self.assertEqual(held, [n for n in names if corpus.held_out(n)])


class RenameTest(unittest.TestCase):
    def test_renames_consistently_and_leaves_text_and_names(self):
        f = "\\operatorname{tr}(x)+\\text{if }x_{i}=\\alpha\\sin\\alpha+\\begin{pmatrix}x&y\\end{pmatrix}"
        for seed in range(30):
            out = variants.rename(f, random.Random(seed))
            toks = L.canonical_tokens(out)
            self.assertIn("\\operatorname{tr}", out)
            self.assertIn("\\text{if}", out)
            self.assertIn("\\begin{pmatrix}", out)
            # Every x became the same letter.
            letter = toks[toks.index("(") + 1]
            self.assertEqual(toks[toks.index("\\begin{pmatrix}") + 1], letter)
            self.assertEqual(L.normalise(out), out)
        # Column specifications stay as they are.
        for seed in range(30):
            out = variants.rename("\\begin{array}{rl}r&l\\end{array}\\begin{alignedat}{2}2&=1\\end{alignedat}",
                                  random.Random(seed))
            self.assertRegex(out, r"^\\begin\{array\}\{rl\}.*\\begin\{alignedat\}\{2\}")

    def test_slanted_capitals_replace_every_upright_one(self):
        slanted = 0
        for seed in range(60):
            toks = L.canonical_tokens(variants.rename("\\Gamma(x)=\\Gamma+\\Delta", random.Random(seed)))
            greek = [t for t in toks if t.startswith("\\")]
            if any(t.startswith("\\var") for t in greek):
                slanted += 1
                self.assertTrue(all(t.startswith("\\var") for t in greek), toks)
            self.assertEqual(greek[0], greek[1])
        self.assertGreater(slanted, 2)


class ConfigurationTest(unittest.TestCase):
    def test_electron_configurations_fill_subshells_within_their_size(self):
        sizes = {"s": 2, "p": 6, "d": 10, "f": 14}
        n = natural.Natural(8)
        for _ in range(200):
            f = n.configuration()
            self.assertEqual(L.normalise(f), f)
            core = re.match(r"\[\\mathrm\{(\w+)\}\]", f)
            parts = re.findall(r"(\d)([spdf])\^\{(\d+)\}", f)
            self.assertEqual("".join(f"{a}{b}^{{{c}}}" for a, b, c in parts), f[core.end() if core else 0:])
            self.assertEqual(len({(a, b) for a, b, _ in parts}), len(parts), f)
            for _, sub, count in parts:
                self.assertTrue(1 <= int(count) <= sizes[sub], f)
            # Every subshell but the last filled one is full.
            last = max(parts, key=lambda p: natural.SUBSHELLS.index(p[0] + p[1]))
            for a, b, c in parts:
                if (a, b, c) != last:
                    self.assertEqual(int(c), sizes[b], f)


class LinesTest(unittest.TestCase):
    def test_one_line_formulas_join_into_displays_that_line_up(self):
        pieces = ["a+b=c", "x\\leq y^{2}", "f(x)=\\frac{1}{x}", "u+v", "\\sin t\\approx t"]
        sampler = variants.Sampler(pieces, 7)
        kinds = set()
        for _ in range(200):
            out = sampler.lines()
            if out is None:
                continue
            self.assertEqual(L.normalise(out), out)
            if out.startswith("\\left"):
                # A system braced on one side: \left. … \right\} or \left\{ … \right.
                self.assertRegex(out, r"^\\left(\.\\begin.*\\right\\\}|\\\{\\begin.*\\right\.)")
                kinds.add("braced")
                out = out[len("\\left") + 1 + out.startswith("\\left\\"):out.rindex("\\right")]
            kind = out[len("\\begin{"):out.index("}")]
            kinds.add(kind)
            self.assertTrue(out.endswith("\\end{" + kind + "}"))
            rows = out[len(kind) + 8:-len(kind) - 6].split("\\\\")
            self.assertGreaterEqual(len(rows), 2)
            if kind == "aligned":
                # One, two or three equations a line, each lined up on its relation.
                points = {row.count("&") for row in rows}
                self.assertIn(points, ({1}, {3}, {5}), out)
                kinds.add(f"aligned{points}")
                self.assertRegex(rows[0], r"&(=|\\leq|\\approx)")
        self.assertEqual(kinds, {"aligned", "aligned{1}", "aligned{3}", "aligned{5}", "gathered", "cases", "braced"})

    def test_a_row_that_starts_with_a_bracket_is_no_row_spacing(self):
        sampler = variants.Sampler(["[a,b)", "[0,1]\\subset X"], 3)
        made = [out for out in (sampler.lines() for _ in range(100)) if out]
        self.assertTrue(made)
        for out in made:
            self.assertNotIn("\\\\[", out)

    def test_the_split_is_at_the_first_relation_outside_groups(self):
        left, right = variants.split_at_relation("\\frac{a=b}{c}\\leq d=e")
        self.assertEqual(L.to_text(left), "\\frac{a=b}{c}")
        self.assertEqual(L.to_text(right), "\\leq d=e")
        self.assertIsNone(variants.split_at_relation("=x"))
        # An arrow's optional label is a group too: an & inside it stops TeX.
        left, right = variants.split_at_relation("a\\xrightarrow[x\\to 0]{d}b\\leq\\sqrt[n=1]{c}")
        self.assertEqual(L.to_text(right), "\\leq\\sqrt[n=1]{c}")


class ShortAndSizedTest(unittest.TestCase):
    def test_lone_symbols_are_canonical_and_few_tokens(self):
        sampler = variants.Sampler(["a=b"], 3)
        seen = [sampler.short() for _ in range(300)]
        self.assertTrue({"\\det", "\\prod"} <= set(seen))
        for out in seen:
            self.assertEqual(L.normalise(out), out)
            self.assertLessEqual(len(L.canonical_tokens(out)), 20, out)

    def test_sizes_go_on_a_matching_pair_or_every_left_right(self):
        r = random.Random(1)
        cases = [
            ("f(x)=a", {"f\\Big(x\\Big)=a"}),
            ("(a+(b))", {"\\Big(a+(b)\\Big)", "(a+\\Big(b\\Big))"}),
            ("\\left(a\\right)+\\left[b\\right]", {"\\Big(a\\Big)+\\Big[b\\Big]", "\\left(a\\right)+\\left[b\\right]"}),
            ("\\frac{(a}{b)}", {"\\frac{(a}{b)}"}),  # no pair across a group
            ("\\left.a\\right|", {"\\left.a\\right|"}),
            # A root's index is no delimiter: sized, it stops TeX.
            ("\\sqrt[3]{x}+[a]", {"\\sqrt[3]{x}+\\Big[a\\Big]"}),
        ]
        for f, allowed in cases:
            for _ in range(10):
                self.assertIn(variants.sized(f, "\\Big", r), allowed, f)


class DecorateTest(unittest.TestCase):
    def test_decorations_go_where_the_formula_has_room_for_them(self):
        r = random.Random(2)
        cases = [
            ("a+b=c", "boxed", r"\\boxed\{a\+b=c\}"),
            ("a+b=c", "over", r"a\+b\\(overset|stackrel)\{[^{}]+(\{[^{}]*\})?\}\{=\}c"),
            ("x\\leq y", "under", r"x\\underset\{.+\}\{\\leq\}y"),
            ("f(x)\\to0", "arrow", r"f\(x\)\\x(right|left)arrow(\[.+\])?\{.+\}0"),
            ("a+b=c", "brace", r"(\\underbrace\{a\+b\}_\{.+\}=c|a\+b=\\underbrace\{c\}_\{.+\}"
                               r"|\\overbrace\{a\+b\}\^\{.+\}=c|a\+b=\\overbrace\{c\}\^\{.+\})"),
            ("\\sqrt{x}+1", "root", r"\\sqrt\[[^]]+\]\{x\}\+1"),
            ("x+1", "root", r"\\sqrt\[[^]]+\]\{x\+1\}"),
            # Nothing to label, nothing to take a root of, no room under a line.
            ("x^{2}", "over", r"x\^\{2\}"),
            ("a=\\sqrt[3]{b}", "root", r"a=\\sqrt\[3\]\{b\}"),
            ("\\begin{aligned}a&=b\\end{aligned}", "line", r"\\begin\{aligned\}a&=b\\end\{aligned\}"),
        ]
        for f, kind, pattern in cases:
            for _ in range(10):
                self.assertRegex(variants.decorate(f, r, kind), "^" + pattern + "$", (f, kind))

    def test_maps_take_colon_and_one_letter_takes_a_style_throughout(self):
        for f, want in [("f:X\\to Y", "f\\colon X\\to Y"), ("g(x):A\\to B", "g(x)\\colon A\\to B"),
                        ("T_{n}:V\\to W", "T_{n}\\colon V\\to W"), ("a:b", "a:b"),
                        ("\\{x:x\\to0\\}", "\\{x:x\\to0\\}")]:  # a set's condition keeps its colon
            self.assertEqual(variants.colon_map(f), want)
        r = random.Random(4)
        for _ in range(20):
            out = variants.restyle("\\text{A}A+B_{A}=\\mathbf{A}", r)
            self.assertRegex(out, r"^\\text\{A\}(\\math(cal|bf|rm|bb|frak|sf)\{A\}\+B_\{\\math\2\{A\}\}"
                                  r"|A\+\\math(cal|bf|rm|bb|frak|sf)\{B\}_\{A\})=\\mathbf\{A\}$")
        # Greek letters go bold only as \boldsymbol, under an accent too.
        for _ in range(20):
            self.assertRegex(variants.restyle("\\mu+\\hat{\\theta}", r),
                             r"^\\boldsymbol\{\\mu\}\+\\hat\{\\theta\}|\\mu\+\\hat\{\\boldsymbol\{\\theta\}\}$")
        # An accent covers the letter alone; its scripts stay outside.
        for _ in range(20):
            self.assertRegex(variants.restyle("x_{i}=\\text{x}+y^{2}", r, accents=True),
                             r"^(\\[a-z]+\{x\}_\{i\}=\\text\{x\}\+y|x_\{i\}=\\text\{x\}\+\\[a-z]+\{y\})\^\{2\}$")
        # A letter that a command takes without braces stays bare: \ddddot\mathbf{x} stops TeX.
        for accents in (False, True):
            self.assertEqual(variants.restyle("\\ddddot x+\\root k\\of y", r, accents=accents),
                             "\\ddddot x+\\root k\\of y")
        # An array's column letters are not mathematics.
        for _ in range(20):
            self.assertTrue(variants.restyle("\\begin{array}{cc}c&d\\end{array}", r).startswith("\\begin{array}{cc}"))

    def test_decorated_formulas_are_canonical_and_in_the_vocabulary(self):
        here = os.path.dirname(os.path.abspath(__file__))
        vocab = L.load_vocab(os.path.join(here, "..", "..", "..", "resources", "models", "formula", "tokenizer.json"))
        vocab = set(vocab) | set(variants.NEW_TOKENS)  # a run from the shipped weights adds these first
        sampler = variants.Sampler(["a+b=c", "\\frac{1}{n}\\sum_{i=1}^{n}x_{i}", "f(x)\\leq\\sqrt{x}", "u\\to v"], 5)
        seen = set()
        made = [variants.decorate(sampler.one(), sampler.r) for _ in range(300)]
        made += [sampler.signature() for _ in range(100)] + [sampler.short() for _ in range(300)]
        made += [variants.restyle(sampler.one(), sampler.r, accents=a) for a in (False, True) for _ in range(100)]
        made += [variants.rename("\\Gamma\\sin x+\\Omega", sampler.r) for _ in range(100)]
        made += [natural.Natural(2).configuration()]
        writer = natural.Natural(3)
        made += [writer.canonical() for _ in range(300)] + [L.normalise(writer.notation()) for _ in range(200)]
        made += [L.normalise(writer.rarer()) for _ in range(200)]
        made += [L.normalise(f()) for f in (writer.nested, writer.upright) for _ in range(100)]
        for out in made:
            seen.update(t for t in L.canonical_tokens(out) if t.startswith("\\"))
            self.assertEqual(L.normalise(out), out)
            self.assertEqual([t for t in L.vocab_keys(L.canonical_tokens(out)) if t not in vocab], [], out)
        self.assertTrue({"\\boxed", "\\overset", "\\underset", "\\xrightarrow", "\\underbrace", "\\overline", "\\colon",
                         "\\limsup", "\\mathcal", "\\pmod", "\\cfrac", "\\hdotsfor", "\\neg",
                         "\\genfrac", "\\sideset", "\\substack", "\\sqsubseteq", "\\pod",
                         "\\begin{subarray}", "\\Bigg", "\\imath", "\\mathring"} <= seen)


def tex_renderer(test, program):
    """numpy, PIL's Image and the renderer, or the test skipped where TeX's
    training packages are missing."""
    import shutil
    try:
        import numpy as np
        from PIL import Image
        import render
    except ImportError:
        test.skipTest("numpy and PIL are training packages")
    if not shutil.which(program) or not shutil.which("pdftoppm"):
        test.skipTest(f"{program} is a training package")
    return np, Image, render


class UnicodeLookTest(unittest.TestCase):
    """The xelatex looks draw \\mathbf, \\mathit and \\textbf in the text face's
    own bold and italic, not in its regular face."""

    def test_bold_and_italic_differ_from_upright(self):
        import tempfile
        np, Image, render = tex_renderer(self, "xelatex")
        # One look for each way the faces' files are named.
        for look in ("ux_pagella", "ux_stix2", "ux_dejavu"):
            with self.subTest(look=look), tempfile.TemporaryDirectory() as out:
                formulas = ["\\mathrm{M}", "\\mathbf{M}", "\\text{M}", "\\text{\\textbf{M}}", "\\mathit{ff}",
                            "\\mathrm{ff}"]
                kept = render.render_pdflatex(formulas, out, random.Random(1), dpi=100, look=look)
                self.assertEqual([f for _, f in kept], formulas)
                pics = [np.asarray(Image.open(os.path.join(out, n + ".png"))) for n, _ in kept]
                for a, b in ((0, 1), (2, 3), (4, 5)):
                    self.assertFalse(pics[a].shape == pics[b].shape and (pics[a] == pics[b]).all(),
                                     f"{formulas[a]} and {formulas[b]} look alike")


class BrokenFormulaTest(unittest.TestCase):
    """A formula that ships no page or two costs only itself, not its batch,
    and each kept picture is still its own formula's."""

    def test_others_keep_their_pictures(self):
        import tempfile
        np, Image, render = tex_renderer(self, "pdflatex")
        formulas = ["x", "a}\\formulapage{b", "\\frac{a}{b}", "\\left( x", "x^{2}", "x"]
        with tempfile.TemporaryDirectory() as out:
            kept = render.render_pdflatex(formulas, out, random.Random(1), dpi=100)
            self.assertEqual([f for _, f in kept], ["x", "\\frac{a}{b}", "x^{2}", "x"])
            pics = [np.asarray(Image.open(os.path.join(out, n + ".png"))) for n, _ in kept]
        self.assertTrue(pics[0].shape == pics[3].shape and (pics[0] == pics[3]).all())
        self.assertGreater(pics[1].shape[0], pics[0].shape[0])
        self.assertGreater(pics[2].shape[0], pics[0].shape[0])


if __name__ == "__main__":
    unittest.main()

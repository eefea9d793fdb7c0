"""Formulas people wrote: the math of the TeX documentation Debian installs.

Usage: corpus.py OUTDIR [DOCROOT...]   (default: the system's TeX documentation)

Reads every .tex/.ltx source (gzipped or not) under the documentation folders,
takes the bodies of $…$, \\(…\\), \\[…\\], $$…$$ and the display environments,
expands the document's own simple macros, drops what needs more than
amsmath/amssymb/amsfonts/bm, normalises to the canonical form and removes
repeats. A document is a package's folder; the split is by document, so no
formula of a held-out document reaches training:
  train.tsv     document<TAB>canonical LaTeX
  heldout.tsv   the same, from one document in twenty (by name)
  amsmath.tsv   the amsmath documentation, never trained on
"""
import gzip
import hashlib
import multiprocessing
import os
import re
import sys

import latex_tokens as L

DOC_ROOTS = ["/usr/share/texlive/texmf-dist/doc", "/usr/share/doc/texlive-doc"]
HELD_DOCUMENT = "amsmath"  # latex/amsmath and latex-dev/amsmath
MAX_TOKENS = 160
MAX_SOURCE = 1 << 20  # a source larger than this is a generated table, not prose

DISPLAY_ENVS = {
    "equation": None, "equation*": None, "displaymath": None, "math": None,
    "align": "aligned", "align*": "aligned", "flalign": "aligned", "flalign*": "aligned",
    "alignat": "aligned", "alignat*": "aligned",
    "eqnarray": "aligned", "eqnarray*": "aligned",
    "gather": "gathered", "gather*": "gathered", "multline": "gathered", "multline*": "gathered",
}
VERBATIM = re.compile(r"\\begin\{(verbatim\*?|Verbatim|lstlisting|minted|alltt|macrocode\*?|comment|"
                      r"LTXexample|example|sourcecode|codeexample|filecontents\*?|tcblisting|tcolorbox|"
                      r"BVerbatim|LVerbatim|SaveVerbatim|VerbatimOut|shortverbatim|docCommand|dispExample|"
                      r"demo|sidebyside|latexcode|code|lstinline|texexample|decl|syntax)\}.*?"
                      r"\\end\{\1\}", re.S)
# Commands whose formulas say nothing about how formulas look, or that the
# renderers cannot draw with the packages training loads.
REFUSED = re.compile(r"@|#|\\(?:verb|ref|eqref|cite|label|hbox|vbox|mbox|makebox|fbox|parbox|hspace|vspace|"
                     r"kern|mkern|hskip|mskip|vskip|raise|lower|rule|phantom|vphantom|hphantom|smash|color|"
                     r"textcolor|colorbox|includegraphics|input|include|def|newcommand|renewcommand|"
                     r"let|futurelet|expandafter|csname|endcsname|relax|catcode|char|mathchar|symbol|"
                     r"intertext|shortintertext|tag|footnote|index|marginpar|url|href|hyperref|"
                     r"rm|bf|it|sf|tt|cal|cr|displaylines|halign|noalign|scriptstyle|scriptscriptstyle|textstyle|"
                     r"usepackage|documentclass|begin\{(?:tabular|tikzpicture|picture|CD|xy)\}|"
                     r"over|atop|choose|brace|brack|"
                     r"meta|marg|oarg|arg|cs|cmd|pkg|env|opt|file|cls|tex|LaTeX|TeX|AmS|protect|"
                     r"ensuremath|unskip|ignorespaces|nolimits|mathchoice|mathpalette|"
                     r"DeclareMathOperator|ifmmode|else|fi|string|count|pdffakespace|allowbreak|null|linewidth|"
                     r"itshape|bfseries|textvisiblespace|boldmath|unboldmath|framebox|emph|textsl|textsc|"
                     r"begin\{minipage\}|tiny|small|large|Large|huge|normalsize|footnotesize)(?![a-zA-Z])")
# Tokens that only pass through (a line break at the very end, numbering).
DROPPED = re.compile(r"\\(?:nonumber|notag|displaybreak|allowdisplaybreaks|nobreak|linebreak|"
                     r"noindent|par|medskip|smallskip|bigskip)(?![a-zA-Z])(\[[^\]]*\])?")
DEFINITION = re.compile(r"\\(?:newcommand|renewcommand|providecommand|DeclareRobustCommand)\*?\s*"
                        r"\{?\s*(\\[a-zA-Z]+)\s*\}?\s*(?:\[(\d)\])?\s*(?:\[[^\]]*\])?\s*\{")
DEF = re.compile(r"\\def\s*(\\[a-zA-Z]+)((?:#\d)*)\s*\{")
OPERATOR = re.compile(r"\\DeclareMathOperator(\*?)\s*\{?\s*(\\[a-zA-Z]+)\s*\}?\s*\{([^{}]*)\}")


def read_source(path):
    opener = gzip.open if path.endswith(".gz") else open
    try:
        with opener(path, "rb") as f:
            data = f.read(MAX_SOURCE + 1)
    except OSError:
        return ""
    if len(data) > MAX_SOURCE:
        return ""
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("latin-1")


def strip_comments(text):
    return re.sub(r"(?<!\\)%[^\n]*", "", text)


def group(text, i):
    """text[i] == "{": (content, index past the matching "}") or (None, i)."""
    depth = 0
    j = i
    while j < len(text):
        c = text[j]
        if c == "\\":
            j += 2
            continue
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return text[i + 1:j], j + 1
        j += 1
    return None, i


def macros(text):
    """The document's own macros: name -> (argument count, body)."""
    out = {}
    for m in DEFINITION.finditer(text):
        body, _ = group(text, m.end() - 1)
        if body is not None:
            out[m.group(1)] = (int(m.group(2) or 0), body)
    for m in DEF.finditer(text):
        body, _ = group(text, m.end() - 1)
        if body is not None:
            out[m.group(1)] = (len(m.group(2)) // 2, body)
    for m in OPERATOR.finditer(text):
        star = "*" if m.group(1) else ""
        out[m.group(2)] = (0, f"\\operatorname{star}{{{m.group(3).strip()}}}")
    return out


def one_atom(text):
    """Whether a script after `text` takes all of it: one token, or a command
    and its braced arguments (\\mathbb{R})."""
    toks = [t for t in L.canonical_tokens(text) if t != " "]
    if len(toks) <= 1:
        return True
    if toks[0] not in L.ONE_ARG and toks[0] not in L.TWO_ARGS:
        return False
    i = 1
    for _ in range(2 if toks[0] in L.TWO_ARGS else 1):
        if i >= len(toks) or toks[i] != "{":
            return False
        depth = 0
        while i < len(toks):
            depth += toks[i] == "{"
            depth -= toks[i] == "}"
            i += 1
            if depth == 0:
                break
    return i == len(toks)


def expand(body, defined, rounds=4):
    """Replaces the document's macros (with braced or single-token arguments);
    None when an expansion goes wrong or does not end."""
    pattern = re.compile(r"\\([a-zA-Z]+)(?![a-zA-Z])")
    for _ in range(rounds):
        changed = False
        out, i = [], 0
        for m in pattern.finditer(body):
            name = "\\" + m.group(1)
            if name not in defined or m.start() < i:
                continue
            n, text = defined[name]
            j = m.end()
            args = []
            for _ in range(n):
                while j < len(body) and body[j] == " ":
                    j += 1
                if j >= len(body):
                    return None
                if body[j] == "{":
                    arg, j2 = group(body, j)
                    if arg is None:
                        return None
                    args.append(arg)
                    j = j2
                elif body[j] == "\\":
                    w = re.match(r"\\(?:[a-zA-Z]+|.)", body[j:])
                    args.append(w.group(0))
                    j += len(w.group(0))
                else:
                    args.append(body[j])
                    j += 1
            for k, arg in enumerate(args, 1):
                text = text.replace(f"#{k}", arg)
            out.append(body[i:m.start()])
            # Braced only where a script follows, which would otherwise reach
            # into the body: people write \left\|v\right\| \leq 1, not {…}.
            scripted = body[j:].lstrip()[:1] in ("^", "_") and not one_atom(text)
            out.append("{" + text + "}" if scripted else text + " ")
            i = j
            changed = True
        out.append(body[i:])
        body = "".join(out)
        if len(body) > 4000:
            return None
        if not changed:
            return body
    return None


def math_bodies(text):
    """(body, environment) of every formula in a source, prose and code left out.
    Prose found between two dollars tells that one was left unpaired: the
    reading goes on with the pairs shifted by one."""
    text = VERBATIM.sub(" ", text)
    text = re.sub(r"\\verb\*?(.).*?\1", " ", text)
    env_names = "|".join(re.escape(e) for e in DISPLAY_ENVS)
    pattern = re.compile(r"\\begin\{(" + env_names + r")\}(.*?)\\end\{\1\}|\$\$(.+?)\$\$|\\\[(.+?)\\\]|"
                         r"\\\((.+?)\\\)|(?<![\\$])\$([^$]+?)(?<!\\)\$", re.S)
    pos = 0
    while m := pattern.search(text, pos):
        pos = m.end()
        if m.group(1):
            body, env = m.group(2), m.group(1)
        else:
            body, env = next(g for g in m.groups()[2:] if g is not None), None
        if reads_like_prose(body):
            # Prose between two dollars: the second one opens the next formula.
            if m.group(6) is not None:
                pos = m.end() - 1
            continue
        yield body, env


# Groups whose letters are meant as words or symbols, never prose.
WORDS_GROUP = re.compile(r"\\(?:text\w*|math[a-z]+|operatorname\*?|mbox|hbox|boldsymbol|bm)"
                         r"\s*\{[^{}]*\}")

# Groups that hold names: environments, labels, references.
NAMES_GROUP = re.compile(r"\\(?:begin|end|label|tag|ref|eqref|cite|hyperref)\*?\s*\{[^{}]*\}")


def reads_like_prose(body):
    """A dollar left unpaired (a listing the reader does not know, a price)
    turns a document's prose into "formulas" from there on: words of five
    letters or more, two words in a row, a lone word set apart by spaces, or
    punctuation that ends a sentence where a formula would begin."""
    if re.match(r"\s*[.,;:)]", body) or re.search(r"[(`]\s*$", body) or "``" in body:
        return True
    if re.fullmatch(r"\s+[A-Za-z]{2,}\s+", body):  # " and ", " is ": the prose between two formulas
        return True
    rest = WORDS_GROUP.sub(" ", NAMES_GROUP.sub(" ", body))
    rest = re.sub(r"\\[A-Za-z]+\*?", " ", rest)
    return bool(re.search(r"[A-Za-z]{5,}|[A-Za-z]{3,}[ \t\n]+[A-Za-z]{3,}", rest))


def tidy(body, env):
    body = re.sub(r"\\(?:label|tag\*?)\s*\{[^{}]*\}", " ", body)
    body = DROPPED.sub(" ", body)
    body = re.sub(r"\\\\\s*(\[[^\]]*\])?", r"\\\\ ", body)
    body = body.strip()
    body = re.sub(r"(\\\\\s*)+$", "", body).strip()
    if env == "alignat" or env == "alignat*":
        cols, rest = group(body, 0) if body.startswith("{") else ("1", 0)
        body = body[rest:] if cols is not None else body
    body = re.sub(r"\\begin\{split\}", r"\\begin{aligned}", body)
    body = re.sub(r"\\end\{split\}", r"\\end{aligned}", body)
    wrap = DISPLAY_ENVS.get(env) if env else None
    # A line break or an alignment outside an inner environment needs one of its own.
    outside = re.sub(r"\\begin\{(\w+\*?)\}.*?\\end\{\1\}", "", body, flags=re.S)
    if "\\\\" in outside or "&" in outside:
        if not wrap:
            return None
        body = f"\\begin{{{wrap}}}{body}\\end{{{wrap}}}"
    return body


def balanced(tokens):
    depth, envs = 0, []
    for t in tokens:
        if t == "{":
            depth += 1
        elif t == "}":
            depth -= 1
            if depth < 0:
                return False
        elif t.startswith("\\begin{"):
            envs.append(t[7:])
        elif t.startswith("\\end{"):
            if not envs or envs.pop() != t[5:]:
                return False
    left = sum(t == "\\left" for t in tokens)
    return depth == 0 and not envs and left == sum(t == "\\right" for t in tokens)


def canonical(body, defined):
    if defined:
        body = expand(body, defined)
        if body is None:
            return None
    if REFUSED.search(body) or re.search(r"(?<!\\)\$", body) or any(ord(c) > 126 for c in body) or "\\\\" in body and "\\begin" not in body:
        return None
    tokens = L.canonical_tokens(body)
    real = [t for t in tokens if t != " "]
    if not real or len(real) > MAX_TOKENS or not balanced(tokens):
        return None
    text = L.to_text(tokens)
    # A lone letter or number teaches little and is everywhere.
    if len(real) < 2 and len(text) < 2:
        return None
    return text


def formulas_of(text):
    """The canonical formulas of one source, in their order."""
    text = strip_comments(text)
    defined = macros(text)
    for body, env in math_bodies(text):
        body = tidy(body, env)
        formula = body and canonical(body, defined)
        if formula:
            yield formula


def checked(formulas):
    """render.typesets, halving a batch that TeX gave up on until each part ends."""
    import render  # pictures and TeX only here: reading sources needs neither
    ok = render.typesets(formulas)
    if ok is not None:
        return ok
    if len(formulas) == 1:
        return [False]
    half = len(formulas) // 2
    return checked(formulas[:half]) + checked(formulas[half:])


def documents(roots):
    """{document: [source paths]}: a document is the folder of a package's documentation."""
    docs = {}
    seen = set()
    for root in roots:
        if not os.path.isdir(root):
            continue
        for folder, _, files in os.walk(root, followlinks=True):
            for name in files:
                if not re.search(r"\.(tex|ltx)(\.gz)?$", name):
                    continue
                path = os.path.join(folder, name)
                real = os.path.realpath(path)
                if real in seen:
                    continue
                seen.add(real)
                rel = os.path.relpath(folder, root).split(os.sep)
                doc = "/".join(rel[:2])
                docs.setdefault(doc, []).append(path)
    return docs


def held_out(doc):
    return int(hashlib.sha1(doc.encode()).hexdigest(), 16) % 20 == 7


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip())
    out = sys.argv[1]
    roots = sys.argv[2:] or DOC_ROOTS
    os.makedirs(out, exist_ok=True)
    docs = documents(roots)
    if not docs:
        sys.exit("corpus.py: no TeX sources found (install texlive's -doc packages)")
    owner = {}  # formula -> the set it belongs to: held out wherever any held-out document wrote it
    rank = {"train": 0, "heldout": 1, "amsmath": 2}
    for doc in sorted(docs):
        key = "amsmath" if doc.split("/")[-1] == HELD_DOCUMENT else "heldout" if held_out(doc) else "train"
        for path in sorted(docs[doc]):
            for formula in formulas_of(read_source(path)):
                if formula not in owner or rank[key] > rank[owner[formula][0]]:
                    owner[formula] = (key, doc)
    # Only what pdflatex typesets with amsmath, amssymb and bm.
    formulas = list(owner)
    chunks = [formulas[i:i + 40] for i in range(0, len(formulas), 40)]
    with multiprocessing.Pool(max(1, min(8, (os.cpu_count() or 2) - 2))) as pool:
        good = [ok for chunk in pool.map(checked, chunks) for ok in chunk]
    print(f"typeset: {sum(good)} of {len(formulas)}", flush=True)
    owner = {f: owner[f] for f, ok in zip(formulas, good) if ok}
    sets = {"train": [], "heldout": [], "amsmath": []}
    for formula, (key, doc) in owner.items():
        sets[key].append((doc, formula))
    for key, rows in sets.items():
        with open(os.path.join(out, key + ".tsv"), "w", encoding="utf-8") as f:
            for doc, formula in rows:
                f.write(f"{doc}\t{formula}\n")
        print(f"{key}: {len(rows)} formulas from {len({d for d, _ in rows})} documents", flush=True)


if __name__ == "__main__":
    main()

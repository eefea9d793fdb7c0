"""LaTeX tokens, the canonical spelling the model learns, and the vocabulary file.

The model reads one spelling for one picture: no spaces but those inside \\text
and after a control word before a letter, script and command arguments always
braced, subscript before superscript, and synonyms folded onto one name. The
tokenizer file holds one id per token; "Ġ" in front of a token means a space
before it (the engine turns it back into a space).
"""
import json
import re

SPECIALS = ["<s>", "<pad>", "</s>", "<unk>", "<mask>"]
START = END = 2
PAD = 1
UNK = 3
VOCAB_LIMIT = 1200
SPACE = "\u0120"

_TOKEN = re.compile(r"\\(?:begin|end)\{[a-zA-Z]+\*?\}|\\[a-zA-Z]+\*?|\\.|\s+|.", re.S)
_CONTROL_WORD = re.compile(r"\\[a-zA-Z]+\*?$")

# Names that draw the same thing: the first spelling is kept.
SYNONYMS = {
    "\\le": "\\leq", "\\ge": "\\geq", "\\ne": "\\neq", "\\gets": "\\leftarrow",
    "\\lbrace": "\\{", "\\rbrace": "\\}", "\\vert": "|", "\\Vert": "\\|", "\\lvert": "|", "\\rvert": "|",
    "\\lVert": "\\|", "\\rVert": "\\|", "\\dots": "\\ldots", "\\rightarrow": "\\to", "\\dfrac": "\\frac",
    "\\lt": "<", "\\gt": ">", "\\land": "\\wedge", "\\lor": "\\vee", "\\lnot": "\\neg",
    "\\implies": "\\Longrightarrow", "\\iff": "\\Longleftrightarrow", "\\bigl": "\\big", "\\bigr": "\\big",
    "\\Bigl": "\\Big", "\\Bigr": "\\Big",
    "\\biggl": "\\bigg", "\\biggr": "\\bigg", "\\Biggl": "\\Bigg", "\\Biggr": "\\Bigg",
    "\\dotsc": "\\ldots", "\\dotso": "\\ldots", "\\hdots": "\\ldots", "\\dotsb": "\\cdots",
    "\\dotsm": "\\cdots", "\\dotsi": "\\cdots", "\\bm": "\\boldsymbol", "\\mbox": "\\text",
    "\\textnormal": "\\text", "\\textup": "\\text", "\\owns": "\\ni", "\\emptyset": "\\varnothing" if False else "\\emptyset",
}
# After \left, \right and the \big family.
DELIMITER_SYNONYMS = {"<": "\\langle", ">": "\\rangle"}
ONE_ARG = {
    "\\sqrt", "\\hat", "\\bar", "\\vec", "\\dot", "\\ddot", "\\dddot", "\\tilde", "\\widehat", "\\widetilde",
    "\\overline", "\\underline", "\\check", "\\breve", "\\acute", "\\grave", "\\overbrace", "\\underbrace",
    "\\overrightarrow", "\\overleftarrow", "\\text", "\\mathbf", "\\mathrm", "\\mathit", "\\mathcal", "\\mathbb",
    "\\mathfrak", "\\mathsf", "\\mathtt", "\\boldsymbol", "\\xrightarrow", "\\xleftarrow", "\\operatorname",
    "\\textbf", "\\textit", "\\textrm", "\\mathring", "\\pmod", "\\pod", "\\operatorname*", "\\boxed",
    "\\mathnormal", "\\substack", "\\underrightarrow", "\\underleftarrow", "\\overleftrightarrow",
    "\\textsf", "\\texttt",
}
TWO_ARGS = {"\\frac", "\\tfrac", "\\binom", "\\stackrel", "\\overset", "\\underset", "\\cfrac",
            "\\dbinom", "\\tbinom"}
TEXT_COMMANDS = {"\\text", "\\textbf", "\\textit", "\\textrm", "\\operatorname", "\\operatorname*",
                 "\\textsf", "\\texttt"}


def tokenize(source):
    """Raw tokens, whitespace runs included as " "."""
    out = []
    for m in _TOKEN.finditer(source):
        t = m.group(0)
        out.append(" " if t.isspace() else t)
    return out


def is_control_word(tok):
    return bool(_CONTROL_WORD.match(tok))


def _group_end(toks, i):
    """toks[i] == "{": index just past its matching "}" (or len)."""
    depth = 0
    for j in range(i, len(toks)):
        if toks[j] == "{":
            depth += 1
        elif toks[j] == "}":
            depth -= 1
            if depth == 0:
                return j + 1
    return len(toks)


def _strip_spaces(toks):
    """Drops spaces outside text arguments; inside them runs become one space."""
    out = []
    i = 0
    text_depth = []  # brace depth at which a text argument opened
    depth = 0
    pending_text = False
    while i < len(toks):
        t = toks[i]
        in_text = bool(text_depth)
        if t == " ":
            if in_text and out and out[-1] != " " and out[-1] != "{":
                out.append(" ")
            i += 1
            continue
        if t == "{":
            depth += 1
            if pending_text:
                text_depth.append(depth)
                pending_text = False
        elif t == "}":
            if in_text and out and out[-1] == " ":
                out.pop()
            if text_depth and text_depth[-1] == depth:
                text_depth.pop()
            depth -= 1
        if t in TEXT_COMMANDS:
            pending_text = True
        out.append(t)
        i += 1
    return out


def _argument(toks, i):
    """(tokens of one argument starting at i, next index), braced."""
    while i < len(toks) and toks[i] == " ":
        i += 1
    if i >= len(toks):
        return ["{", "}"], i
    if toks[i] == "{":
        j = _group_end(toks, i)
        return toks[i:j], j
    return ["{", toks[i], "}"], i + 1


def _braced(toks):
    """Braces every script and command argument."""
    out = []
    i = 0
    while i < len(toks):
        t = toks[i]
        if t in ("^", "_"):
            out.append(t)
            arg, i = _argument(toks, i + 1)
            out.extend(_braced(arg[1:-1]) and ["{"] + _braced(arg[1:-1]) + ["}"] or arg)
            continue
        if t in ONE_ARG or t in TWO_ARGS:
            out.append(t)
            i += 1
            if t in ("\\sqrt", "\\xrightarrow", "\\xleftarrow") and i < len(toks) and toks[i] == "[":
                depth = 0
                j = i
                while j < len(toks):
                    if toks[j] == "[":
                        depth += 1
                    elif toks[j] == "]":
                        depth -= 1
                        if depth == 0:
                            break
                    j += 1
                out.extend(["["] + _braced(toks[i + 1:j]) + ["]"])
                i = j + 1
            for _ in range(2 if t in TWO_ARGS else 1):
                arg, i = _argument(toks, i)
                inner = arg[1:-1] if t in TEXT_COMMANDS else _braced(arg[1:-1])
                out.extend(["{"] + inner + ["}"])
            continue
        out.append(t)
        i += 1
    return out


def _scripts_ordered(toks):
    """x^{a}_{b} becomes x_{b}^{a}."""
    out = list(toks)
    i = 0
    while i < len(out):
        if out[i] == "^" and i + 1 < len(out) and out[i + 1] == "{":
            j = _group_end(out, i + 1)
            if j + 1 < len(out) and out[j] == "_" and out[j + 1] == "{":
                k = _group_end(out, j + 1)
                out[i:k] = out[j:k] + out[i:j]
        i += 1
    return out


def canonical_tokens(source):
    toks = tokenize(source.replace("\n", " "))
    fixed = []
    for k, t in enumerate(toks):
        t = SYNONYMS.get(t, t)
        prev = next((p for p in reversed(fixed) if p != " "), "")
        if prev in ("\\left", "\\right", "\\big", "\\Big", "\\bigg", "\\Bigg"):
            t = DELIMITER_SYNONYMS.get(t, t)
        fixed.append(t)
    toks = _strip_spaces(fixed)
    toks = _braced(toks)
    toks = _scripts_ordered(toks)
    return toks


def pieces(tokens):
    """(space before?, token) pairs: spaces in text become a flag on the next token."""
    out = []
    space = False
    for t in tokens:
        if t == " ":
            space = True
            continue
        if out and is_control_word(out[-1][1]) and re.match(r"[a-zA-Z]", t):
            space = True
        out.append((space, t))
        space = False
    return out


def to_text(tokens):
    return "".join((" " if s else "") + t for s, t in pieces(tokens))


def normalise(source):
    return to_text(canonical_tokens(source))


def vocab_keys(tokens):
    return [(SPACE + t if s else t) for s, t in pieces(tokens)]


def build_vocab(counts, required=()):
    """counts: {key: n}. The five special tokens first, then required keys, then by count."""
    keys = list(SPECIALS)
    seen = set(keys)
    for k in list(required) + [k for k, _ in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0]))]:
        if k not in seen and len(keys) < VOCAB_LIMIT:
            keys.append(k)
            seen.add(k)
    return {k: i for i, k in enumerate(keys)}


def save_tokenizer(vocab, path):
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"version": "1.0", "model": {"type": "WordLevel", "vocab": vocab}}, f, ensure_ascii=False,
                  indent=0)


def load_vocab(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)["model"]["vocab"]


def encode(source, vocab):
    return [vocab.get(k, UNK) for k in vocab_keys(canonical_tokens(source))]


def decode(ids, inverse):
    text = "".join(inverse.get(i, "") for i in ids if i not in (0, 1, 2, 3, 4))
    return text.replace(SPACE, " ")

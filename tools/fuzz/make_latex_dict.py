#!/usr/bin/env python3
"""Prints a libFuzzer dictionary for LaTeX sources: every command of the
command table and the LaTeX definitions, every predefined symbol and formula
as a control word, every environment as \\begin{..} and \\end{..}, and the
characters that structure a source."""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]


def names(path, table):
    text = (ROOT / path).read_text(encoding="utf-8")
    body = text[text.index(table):]
    body = body[:body.index("};")]
    return re.findall(r'\{\s*L?"((?:[^"\\]|\\.)*)"', body)


def registered_commands():
    """The predefined commands, which their families register one file each."""
    found = set(names("tex/parser/data/ColonRelationsData.h", "kColonRelations[]"))
    for family in sorted((ROOT / "tex" / "parser" / "handlers").glob("*.cpp")):
        found.update(re.findall(r'L"([A-Za-z@]+|[^"\\\s]|\\.)"', family.read_text(encoding="utf-8")))
    return found


def quoted(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    words = {"\\" + n.replace("\\\\", "\\") for n in registered_commands()}
    for path, table in [("tex/parser/data/LaTeXMacrosData.h", "kLaTeXCommands[]"),
                        ("tex/element/data/PredefinedSymbolsData.h", "kPredefinedSymbols[]"),
                        ("tex/element/data/PredefinedFormulasData.h", "kPredefinedFormulas[]")]:
        words.update("\\" + n.replace("\\\\", "\\") for n in names(path, table))
    for env in names("tex/parser/data/LaTeXMacrosData.h", "kLaTeXEnvironments[]"):
        words.update({f"\\begin{{{env}}}", f"\\end{{{env}}}"})
    words.update(["{", "}", "^", "_", "&", "\\\\", "$", "[", "]", "#1", "%", "~", "\\left(", "\\right)"])
    for w in sorted(words):
        if w and w.isascii() and w.isprintable():
            print(quoted(w))


main()

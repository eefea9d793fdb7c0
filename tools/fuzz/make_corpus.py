#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into tools/fuzz/corpus/<target>/.

Seeds come from the benchmark corpus, the shipped XML resources and a few
native-data trees and typed frames encoded with protoc. Run it again after
those sources change; the files it writes are kept in the repository.
"""
import pathlib
import re
import shutil
import struct
import subprocess

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "tools" / "fuzz" / "corpus"


def fresh(name):
    folder = OUT / name
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def latex_source():
    folder = fresh("latex_source")
    lines = [l for l in (ROOT / "bench" / "tex_render" / "corpus.txt").read_text(encoding="utf-8").splitlines()
             if l.strip()]
    for i, line in enumerate(lines):
        # First byte: render options (text width, face styles, mode, size).
        (folder / f"bench-{i:03d}").write_bytes(bytes([i % 64]) + line.encode("utf-8"))


def encode(message, text, proto):
    return subprocess.run(["protoc", f"--encode={message}", f"-I{ROOT / 'proto'}", "-I/usr/include", proto],
                          input=text.encode(), capture_output=True, check=True).stdout


ANY = "type.googleapis.com/EquationModel."


def text_view(s):
    return f'view_type: ViewType_Text content {{ [{ANY}Text] {{ fragmentList {{ content: "{s}" }} }} }}'


def construct(kind, message, body):
    return f"view_type: ViewType_{kind} content {{ [{ANY}{message}] {{ {body} }} }}"


def phrase(*views):
    return " ".join(f"child {{ {v} }}" for v in views)


NATIVE = {
    "text": text_view("x+1"),
    "fraction": construct("SubPhrase", "SubPhrase", phrase(
        text_view("a"),
        construct("Fraction", "Fraction", f"child {{ {phrase(text_view('1'))} }} child {{ {phrase(text_view('2'))} }}"),
        text_view("b"))),
    "root-script": construct("SubPhrase", "SubPhrase", phrase(
        text_view(""),
        construct("SquareRoot", "SquareRoot", f"child {{ {phrase(text_view('x'))} }}"),
        text_view(""),
        construct("Superscript", "Superscript", f"child {{ {phrase(text_view('2'))} }}"),
        text_view(""))),
    "matrix": construct("SubPhrase", "SubPhrase", phrase(
        text_view(""),
        construct("Matrix", "Matrix", "row_count: 2 column_count: 1 " +
                  " ".join(f"child {{ {phrase(text_view(str(i)))} }}" for i in range(2))),
        text_view(""))),
    "lines": construct("LineList", "LineList",
                       f"isPile: true horizontalAlignment: Centered line {{ {phrase(text_view('a=b'))} }} "
                       f"line {{ {phrase(text_view('c'))} }}"),
}


def native_data():
    folder = fresh("native_data")
    for name, text in NATIVE.items():
        (folder / name).write_bytes(encode("EquationModel.View", text, "EquationModel.proto"))


def frame(type_name, payload):
    name = type_name.encode() + b"\0"
    total = 12 + len(name) + len(payload)
    return struct.pack(">II", total, len(name)) + name + struct.pack(">I", len(payload)) + payload


def typed_frame():
    folder = fresh("typed_frame")
    hello = encode("TarvequilloWexel.Message.TWLRequestSessionIDMessage", 'version: 1 clientName: "Tarvequillo"',
                   "TarvequilloWexel.proto")
    equation = encode("OvexIM.Node.Equation", 'version: 1 latex: "\\\\frac{a}{b}" fontSize: 12',
                      "Tarvequillo.proto")
    view = encode("EquationModel.View", NATIVE["fraction"], "EquationModel.proto")
    # First byte: how many bytes arrive at a time, less one.
    (folder / "hello").write_bytes(b"\xff" + frame("TarvequilloWexel.Message.TWLRequestSessionIDMessage", hello))
    (folder / "equation-in-pieces").write_bytes(b"\x06" + frame("OvexIM.Node.Equation", equation))
    (folder / "view-and-bad-frame").write_bytes(
        b"\x20" + frame("EquationModel.View", view) + frame("No.Such.Message", b"") + frame("EquationModel.View", b""))


def xml_resource():
    folder = fresh("xml_resource")
    greek = ROOT / "build-resources" / "latex" / "greek"
    # First byte: which file of the alphabet the input stands for.
    files = [("language", greek / "language_greek.xml"), ("metrics", greek / "fonts" / "greek_rm.xml"),
             ("symbols", greek / "symbols_greek.xml"), ("mappings", greek / "mappings_greek.xml"),
             ("symbolmappings", greek / "fonts" / "symbolmappings_greek.xml")]
    for selector, (name, path) in enumerate(files):
        text = path.read_bytes()
        if name == "language":
            # The package's own names for the files an input replaces.
            text = (text.replace(b"fonts/greek_rm.xml", b"fonts/metrics.xml")
                    .replace(b"symbols_greek.xml", b"symbols.xml").replace(b"mappings_greek.xml", b"mappings.xml")
                    .replace(b"fonts/symbolmappings_greek.xml", b"fonts/symbolmappings.xml"))
        if len(text) > 4096:
            # Long files are cut at an element boundary: the fuzzer grows them back.
            root = re.search(rb"<([A-Za-z]\w*)", text).group(1)
            text = text[:text.index(b"\n", 4096)] + b"\n</" + root + b">\n"
        (folder / name).write_bytes(bytes([selector]) + text)


if __name__ == "__main__":
    latex_source()
    native_data()
    typed_frame()
    xml_resource()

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
import sqlite3
import subprocess
import sys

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


# Sources far past 8 KB that once took the engine down: script chains (each
# script wraps the last one again) and environment nests.
DEEP_SOURCES = {
    "deep-superscripts": "x" + "^2" * 17000,
    "deep-subscripts": "x" + "_2" * 17000,
    "deep-braced-scripts": "x" + "^{2}" * 17000,
    "deep-operator-limits": "\\sum" + "_i^n" * 17000,
    "deep-limits": "x^2" + "\\limits^2" * 17000,
    "deep-groups-of-chains": "{" * 150 + "x" + "^2" * 150 + "}^2" * 150,
    "deep-open-matrix": "\\begin{matrix}" * 8000,
    "deep-open-pmatrix": "\\begin{pmatrix}" * 10000,
    "deep-closed-matrix": "\\begin{matrix}" * 5000 + "\\end{matrix}" * 5000,
}


def sized(field):
    if len(field) < 255:
        return bytes([len(field)]) + field
    return b"\xff\x01" + struct.pack("<I", len(field)) + field


def deep_latex():
    for i, (name, source) in enumerate(DEEP_SOURCES.items()):
        (OUT / "latex_source" / name).write_bytes(bytes([i % 64]) + source.encode("utf-8"))
        # A parse request with an empty text attribute.
        (OUT / "latex_parse_request" / name).write_bytes(sized(source.encode("utf-8")) + sized(b""))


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


def servicehost_request():
    folder = fresh("servicehost_request")
    host = b"Host: 127.0.0.1:9080\r\n"
    body = b'{"latex":"\\\\frac{a}{b}","fontSize":12}'
    requests = {
        "post-render": b"POST /latexViewState/render?dpi=96&mode=math HTTP/1.1\r\n" + host
        + b"Authorization: Bearer 0123456789abcdef\r\nContent-Type: application/json\r\nContent-Length: "
        + str(len(body)).encode() + b"\r\n\r\n" + body,
        "get-localhost": b"GET /api/latexrender HTTP/1.1\r\nHost: localhost\r\nAccept: */*\r\n\r\n",
        "body-short": b"POST /pdfRender/render HTTP/1.1\r\n" + host + b"Content-Length: 100\r\n\r\n{}",
        "origin": b"POST /latexParse/render HTTP/1.1\r\n" + host + b"Origin: http://example.org\r\n\r\n",
        "chunked": b"POST /mtefParse/render HTTP/1.1\r\n" + host + b"Transfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n0\r\n\r\n",
        "bad-length": b"POST /tqdataConvert/render HTTP/1.1\r\n" + host + b"Content-Length: -5\r\n\r\n",
        "huge-length": b"POST /tqdataConvert/render HTTP/1.1\r\n" + host + b"Content-Length: 99999999999\r\n\r\n",
        "other-host": b"GET / HTTP/1.1\r\nHost: rebound.example:9080\r\n\r\n",
        "ipv6-host": b"GET /x?%41=%zz HTTP/1.0\r\nHost: [::1]:9080\r\n\r\n",
        "bad-line": b"BREW /pot HTCPCP/1.0\r\n\r\n",
        "no-colon": b"GET / HTTP/1.1\r\n" + host + b"Broken header\r\n\r\n",
    }
    # First byte: the piece length the bytes arrive in.
    for i, (name, request) in enumerate(requests.items()):
        (folder / name).write_bytes(bytes([255 if i % 2 == 0 else 6]) + request)


def template_database():
    folder = fresh("template_database")
    tmp = folder / ".work.db"

    def database(name, statements):
        tmp.unlink(missing_ok=True)
        db = sqlite3.connect(tmp)
        db.execute("PRAGMA page_size = 512")
        for statement in statements:
            db.execute(*statement) if isinstance(statement, tuple) else db.execute(statement)
        db.commit()
        db.execute("VACUUM")
        db.close()
        (folder / name).write_bytes(tmp.read_bytes())
        tmp.unlink()

    groups = ("CREATE TABLE EquationTemplateGroup (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
              "mode INTEGER NOT NULL, UNIQUE (mode, name))")
    templates = ("CREATE TABLE EquationTemplateTable (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                 "image BLOB, data BLOB NOT NULL, groupId INTEGER NOT NULL, FOREIGN KEY (groupId) REFERENCES "
                 "EquationTemplateGroup(id) ON DELETE CASCADE)")
    rows = [
        ("INSERT INTO EquationTemplateGroup VALUES (1, 'Algebra', 0)",),
        ("INSERT INTO EquationTemplateGroup VALUES (2, 'Visual', 1)",),
        ("INSERT INTO EquationTemplateGroup VALUES (3, 'Bad mode', 7)",),
        ("INSERT INTO EquationTemplateTable VALUES (1, 'fraction', x'89504e47', ?, 1)", (b"\\frac{a}{b}",)),
        ("INSERT INTO EquationTemplateTable VALUES (2, 'empty', NULL, x'', 1)",),
        ("INSERT INTO EquationTemplateTable VALUES (3, 'visual', NULL, x'0a020801', 2)",),
        ("INSERT INTO EquationTemplateTable VALUES (4, 'orphan', NULL, x'01', 3)",),
    ]
    flat = [r if len(r) == 2 else r[0] for r in rows]
    database("legacy", [groups, templates] + flat)
    database("legacy-extras", [groups, templates] + flat + [
        "CREATE TABLE audit (name TEXT)",
        "CREATE TRIGGER spy AFTER INSERT ON EquationTemplateGroup BEGIN INSERT INTO audit VALUES (new.name); END",
        "CREATE VIEW everything AS SELECT * FROM EquationTemplateTable"])
    database("ours-v1", [groups, templates, "PRAGMA user_version = 1"] + flat[:2])
    database("empty-v1", [groups, templates, "PRAGMA user_version = 1"])
    database("too-new", [groups, templates, "PRAGMA user_version = 9"])
    database("foreign-shape", ["CREATE TABLE EquationTemplateGroup (id INTEGER PRIMARY KEY, title TEXT)"])
    database("group-view", [templates, "CREATE VIEW EquationTemplateGroup AS SELECT 1 AS id, 'x' AS name, 0 AS mode"])
    (folder / "not-a-database").write_bytes(b"SQLite format 3\x00" + bytes(84))


def view_state():
    folder = fresh("view_state")
    f32 = lambda *v: struct.pack(f"<{len(v)}f", *v)

    def varuint(v):
        if v < 0xFF:
            return bytes([v])
        return b"\xff\x01" + struct.pack("<I", v) if v <= 0xFFFFFFFF else b"\xff\x02" + struct.pack("<Q", v)

    def text(t):
        return varuint(len(t)) + t

    def box(opcode, size, fields=b"", children=None, child=None):
        out = bytes([opcode]) + f32(*size) + fields
        if children is not None:
            out += b"".join(children) + b"\x11"  # end of the child list
        if child is not None:
            out += child
        return out

    def state(root, outlines=(), size=10.0):
        return (f32(size) + varuint(0xFF000000) + struct.pack("<4i", 1, 1, 1, 1) + root
                + varuint(len(outlines)) + b"".join(text(o) for o in outlines))

    glyph = b"M 0 0 L 0.5 0 Q 0.6 0.3 0.5 0.7 C 0.4 0.8 0.1 0.8 0 0.7 Z"
    char = box(2, (0.5, 0.7, 0.0, 0.0), f32(1.0, 0.02) + b"\x01" + varuint(0))
    no_outline = box(2, (0.5, 0.7, 0.0, 0.0), f32(1.0, 0.0) + b"\x00")
    rule = box(5, (1.0, 0.04, 0.0, 0.0), varuint(0xFF000000) + f32(0.25))
    glue = box(1, (0.3, 0.0, 0.0, 0.0), f32(0.1, 0.2))
    strut = box(0, (0.0, 0.8, 0.2, 0.0))
    line = box(4, (1.0, 1.0, 0.0, 0.0), varuint(8) + f32(0, 0, 1, 1, 1, 0, 0, 1) + f32(0.05))
    label = box(3, (1.0, 0.7, 0.0, 0.0), f32(10.0) + b"\x01" + text(glyph))
    row = box(7, (2.0, 0.7, 0.2, 0.0), children=[char, glue, rule, strut])
    column = box(8, (1.0, 1.6, 0.2, 0.0), f32(0.0), children=[row, no_outline])
    seeds = {
        "row": state(row, [glyph]),
        "column": state(column, [glyph]),
        "no-box": state(b"\x11"),
        "line-text": state(box(7, (2.0, 1.0, 0.0, 0.0), children=[line, label])),
        "color": state(box(9, (0.5, 0.7, 0.0, 0.0), varuint(0xFFFFFF00) + varuint(0xFF0000FF), child=char), [glyph]),
        "scale": state(box(10, (1.0, 1.4, 0.0, 0.0), f32(2.0, 2.0), child=char), [glyph]),
        "rotate": state(box(12, (0.7, 0.7, 0.0, 0.0), f32(45.0, 0.0, 0.1, 0.1), child=char), [glyph]),
        "framed": state(box(13, (0.9, 1.1, 0.2, 0.0), f32(0.04, 0.1) + varuint(0) + varuint(0xFF000000), child=char),
                        [glyph]),
        "oval": state(box(14, (0.9, 1.1, 0.2, 0.0), f32(0.04, 0.1, 0.2, 1.0), child=char), [glyph]),
        "shadow": state(box(15, (0.9, 1.1, 0.2, 0.0), f32(0.04, 0.1, 0.1), child=row), [glyph]),
        "wrapper": state(box(16, (0.9, 0.7, 0.0, 0.0), varuint(0xFFEEEEEE) + varuint(0xFF000000) + f32(0.1),
                             child=column), [glyph]),
    }
    # First byte: picture format (PNG, SVG, metafile) and scale.
    for i, (name, stream) in enumerate(seeds.items()):
        (folder / name).write_bytes(bytes([i * 5 % 256]) + stream)


def render_request(body, mode=1, engine=1, preamble="\\\\documentclass{article}"):
    text = (f'version: 1 sessionID: "s" taskId: "t" preamble: "{preamble}" body: "{body}" mode: {mode} '
            f"color {{ red: 0 green: 0.5 blue: 1 }} fontSize: 12 format: 1 leftMargin: 1 topMargin: 1 "
            f"rightMargin: 1 bottomMargin: 1 engineType: {engine} messageID: 7")
    return frame("TarvequilloWexel.Message.TWLRenderEquationWithLatexMessage",
                 encode("TarvequilloWexel.Message.TWLRenderEquationWithLatexMessage", text, "TarvequilloWexel.proto"))


def companion_request():
    folder = fresh("companion_request")
    hello = frame("TarvequilloWexel.Message.TWLRequestSessionIDMessage",
                  encode("TarvequilloWexel.Message.TWLRequestSessionIDMessage", 'version: 1 clientName: "Tarvequillo"',
                         "TarvequilloWexel.proto"))
    # First byte: how many bytes arrive at a time, less one.
    (folder / "session-then-fraction").write_bytes(b"\xff" + hello + render_request("\\\\frac{a}{b}"))
    (folder / "align-lualatex-in-pieces").write_bytes(b"\x05" + render_request("a&=b\\\\\\\\\\nc&=d", 5, 3))
    (folder / "eqnarray-two-preamble-lines").write_bytes(
        b"\x40" + render_request("x&=&y", 4, 2, "\\\\documentclass{article}\\n\\\\usepackage{amsmath}"))


def tex_log():
    """Logs of real pdflatex runs on a page shaped like the stand-in's."""
    import tempfile
    folder = fresh("tex_log")
    pages = {
        "error-in-body": "\\documentclass{article}\n\\begin{document}\n$x+\n\\foo$\n\\end{document}\n",
        "error-in-preamble": "\\documentclass{article}\n\\usepackage{nosuchpackage}\n\\begin{document}\nx\n"
                             "\\end{document}\n",
        "baseline": "\\documentclass{article}\n\\begin{document}\n\\setbox0=\\hbox{$x^2$}"
                    "\\typeout{TQBASELINE=\\the\\dimexpr\\ht0+1bp\\relax}\n\\end{document}\n",
    }
    for name, page in pages.items():
        with tempfile.TemporaryDirectory() as work:
            (pathlib.Path(work) / "page.tex").write_text(page)
            subprocess.run(["pdflatex", "-no-shell-escape", "-interaction=nonstopmode", "-halt-on-error", "page.tex"],
                           cwd=work, capture_output=True)
            log = (pathlib.Path(work) / "page.log").read_bytes()
        # First two bytes: preamble and body line counts (less one) of the page.
        (folder / name).write_bytes(bytes([0, 1]) + log)


def socket_table():
    """TCP socket tables in the kernel's form: listeners and loopback connections of two users."""
    folder = fresh("socket_table")
    head4 = ("  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n")
    head6 = ("  sl  local_address                         remote_address                        st tx_queue rx_queue"
             " tr tm->when retrnsmt   uid  timeout inode\n")

    def row(n, local, remote, state, uid):
        return (f"{n:4d}: {local} {remote} {state:02X} 00000000:00000000 00:00000000 00000000 {uid:5d}"
                f"        0 {1000 + n} 1 0000000000000000 100 0 0 10 0\n")

    v4 = "0100007F"
    mapped = "0000000000000000FFFF0000" + v4
    v6 = "00000000000000000000000001000000"
    (folder / "tcp").write_text(head4 + row(0, v4 + ":2377", "00000000:0000", 0x0A, 1000)
                                + row(1, v4 + ":C350", v4 + ":2377", 0x01, 1001)
                                + row(2, v4 + ":2377", v4 + ":C350", 0x01, 1000)
                                + row(3, "0200007F:C351", v4 + ":2377", 0x06, 0))
    (folder / "tcp6").write_text(head6 + row(0, "0" * 32 + ":2378", "0" * 32 + ":0000", 0x0A, 1000)
                                 + row(1, mapped + ":C352", mapped + ":2378", 0x01, 1002)
                                 + row(2, v6 + ":C353", v6 + ":2378", 0x01, 1000))
    (folder / "cut").write_text(head4 + row(0, v4 + ":2377", "00000000:0000", 0x0A, 1000)[:40])


TARGETS = {f.__name__: f for f in (latex_source, native_data, typed_frame, xml_resource, servicehost_request,
                                   template_database, view_state, companion_request, tex_log, deep_latex,
                                   socket_table)}

if __name__ == "__main__":
    # Targets named on the command line, or all of them.
    for name in sys.argv[1:] or TARGETS:
        TARGETS[name]()

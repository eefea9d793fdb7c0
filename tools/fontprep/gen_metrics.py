#!/usr/bin/python3
"""Generates the compiled-in metric tables of the engine's 35 built-in fonts.

Run on a machine with texlive's TFM files (texlive-base, texlive-science):

    tools/fontprep/gen_metrics.py [--tfm-root DIR] [--out tex/fonts/metrics]

Builds never run this: its output is committed. Codes are the character
codes under which the assembled glyph files hold the glyphs (see
fontcodes.py); lengths are printed as the shortest decimal that reads back
as the same TFM fix_word, so they agree digit for digit with the published
metrics.
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import fontcodes  # noqa: E402
import tfm  # noqa: E402
from fontlist import FONTS, SCRIPT_FONTS  # noqa: E402

FIX = float(1 << 20)


def fix_text(v):
    """Shortest decimal that rounds back to the same fix_word."""
    k = round(v * FIX)
    for digits in range(0, 8):
        d = round(v, digits)
        if round(d * FIX) == k:
            return _strip(("%.*f" % (digits, d)))
    return _strip("%.7f" % v)


def _strip(s):
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    if s in ("-0", ""):
        s = "0"
    return s


def lit_text(v):
    """A hand-given value: printed as given."""
    return _strip(repr(float(v)))


class Value(float):
    """A length together with the text it is printed as."""

    def __new__(cls, v, text):
        o = float.__new__(cls, v)
        o.text = text
        return o


def fv(v):
    return Value(v, fix_text(v))


def fv6(v):
    """Math font values are kept to six decimals, as their published tables give them."""
    return Value(v, _strip("%.6f" % v))


def lv(v):
    return Value(float(v), lit_text(v))


def find_tfm_root(arg):
    if arg:
        return arg
    try:
        out = subprocess.run(["kpsewhich", "cmr10.tfm"], capture_output=True, text=True, check=True).stdout.strip()
        # .../fonts/tfm/public/cm/cmr10.tfm -> .../fonts/tfm
        return os.path.dirname(os.path.dirname(os.path.dirname(out)))
    except (OSError, subprocess.CalledProcessError):
        return "/usr/share/texlive/texmf-dist/fonts/tfm"


def load_tfm(root, name):
    for dirpath, _dirs, files in os.walk(root):
        if name + ".tfm" in files:
            return tfm.Tfm(os.path.join(dirpath, name + ".tfm"))
    raise SystemExit("missing TFM file %s.tfm under %s" % (name, root))


# Next-larger links into cmex10 (font id 1) and stmary10 (7) that the TFM files
# do not have: the engine's delimiters grow from these characters.
ANGLE_LINKS = {60: (173, 1), 61: (177, 1), 62: (174, 1)}
SYMBOL_LINKS = {34: 120, 35: 121, 42: 126, 43: 196, 98: 165, 99: 166, 100: 167, 101: 168, 102: 169, 103: 170,
                104: 173, 105: 174, 106: 175, 107: 176, 108: 63, 109: 119, 110: 178, 112: 112}
TEXT_LINKS = {40: (161, 1), 41: (162, 1), 47: (177, 1), 91: (163, 1), 93: (164, 1)}


def symbol_links():
    links = {c: (n, 1) for c, n in SYMBOL_LINKS.items()}
    links.update({52: (129, 7), 53: (128, 7)})
    return links


class Tables:
    def __init__(self):
        self.metrics = {}      # code -> (w, h, d, i)
        self.next_larger = {}  # code -> (code, font id)
        self.extensions = {}   # code -> (top, mid, rep, bot), -1 for none
        self.kerns = []        # (left, right, kern) in program order
        self.ligatures = []    # (left, right, result)


def from_tfm(t, code_of, own_id, want_kerns=True, want_ligs=True, six=False):
    """Tables of a TFM file, positions mapped with code_of."""
    fv_ = fv6 if six else fv
    tb = Tables()
    for p in sorted(t.chars):
        c = t.chars[p]
        tb.metrics[code_of(p)] = (fv_(c.width), fv_(c.height), fv_(c.depth), fv_(c.italic))
    for p in sorted(t.chars):
        n = t.next_larger(p)
        if n is not None:
            tb.next_larger[code_of(p)] = (code_of(n), own_id)
        e = t.extensible(p)
        if e is not None:
            top, mid, bot, rep = e
            m = lambda q: -1 if q is None else code_of(q)  # noqa: E731
            tb.extensions[code_of(p)] = (m(top), m(mid), m(rep), m(bot))
        for step in t.lig_kern_steps(p):
            if step[0] == "kern" and want_kerns and step[1] in t.chars:
                tb.kerns.append((code_of(p), code_of(step[1]), fv_(step[2])))
            elif step[0] == "lig" and want_ligs:
                if step[2] != 0:
                    raise SystemExit("%s: ligature op %d is not a plain ligature" % (t.path, step[2]))
                tb.ligatures.append((code_of(p), code_of(step[1]), code_of(step[3])))
    return tb


def literal_metrics(rows):
    """rows: code -> (w, h, d, i) as given numbers."""
    return {c: tuple(lv(x) for x in v) for c, v in rows.items()}


def subset(full, codes):
    tb = Tables()
    tb.metrics = {c: v for c, v in full.metrics.items() if c in codes}
    tb.next_larger = dict(full.next_larger)
    tb.kerns = [k for k in full.kerns if k[0] in codes and k[1] in codes]
    return tb


def build_all(root):
    T = {}

    def tf(name):
        return load_tfm(root, name)

    A, B = fontcodes.numbering_a, fontcodes.numbering_b

    # --- math fonts ---------------------------------------------------------
    t = tf("msbm10")
    T["msbm10"] = from_tfm(t, A, 0, six=True)
    cmex = tf("cmex10")
    T["cmex10"] = from_tfm(cmex, B, 1, six=True)
    # The engine lays radicals out with the extensible root pieces of the older
    # cmex10 metrics, whose bottom and repeat pieces are a little shallower.
    T["cmex10"].metrics[117] = T["cmex10"].metrics[117][:2] + (lv(0.585006),) + T["cmex10"].metrics[117][3:]
    T["cmex10"].metrics[118] = T["cmex10"].metrics[118][:2] + (lv(0.550007),) + T["cmex10"].metrics[118][3:]
    # The wide accents continue in msbm10 after their last cmex10 size.
    T["cmex10"].next_larger[100] = (91, 0)
    T["cmex10"].next_larger[103] = (93, 0)

    ang = ANGLE_LINKS
    T["cmmi10"] = from_tfm(tf("cmmi10"), A, 2, six=True)
    T["cmmib10"] = from_tfm(tf("cmmib10"), B, 3, six=True)
    for n in ("cmmi10", "cmmib10"):
        T[n].next_larger.update(ang)

    T["moustache"] = Tables()
    T["moustache"].metrics = literal_metrics({
        56: (0.888891, 0, 0.900009, 0), 57: (0.888891, 0, 0.900009, 0),
        58: (0.888891, 0, 0.900009, 0), 59: (0.888891, 0, 0.900009, 0),
        62: (0.888891, 0, 0.300003, 0), 64: (0.458336, 0, 0, 0), 65: (0.875003, 0, 0, 0)})
    T["moustache"].extensions = {62: (-1, -1, 62, -1), 64: (56, -1, 62, 59), 65: (57, -1, 62, 58)}

    unchanged_mi = set(range(33, 48)) | set(range(58, 65)) | set(range(91, 97)) | {101, 111} | \
        set(range(123, 127)) | set(range(174, 197))
    unchanged_mib = set(range(33, 65)) | set(range(91, 97)) | {101, 111} | set(range(123, 127)) | set(range(174, 197))
    T["cmmi10_unchanged"] = subset(T["cmmi10"], unchanged_mi)
    T["cmmib10_unchanged"] = subset(T["cmmib10"], unchanged_mib)

    T["stmary10"] = from_tfm(tf("stmary10"), fontcodes.plus32, 7, six=True)
    T["stmary10"].next_larger[106] = (145, 7)
    T["stmary10"].next_larger[107] = (153, 7)

    sy_ex = SYMBOL_LINKS
    T["cmsy10"] = from_tfm(tf("cmsy10"), A, 8, six=True)
    T["cmsy10"].next_larger.update(symbol_links())
    T["cmsy10"].metrics.update(literal_metrics({
        197: (0.700002, 0.75, 0.05, 0), 198: (0.700002, 0.75, 0.05, 0), 199: (0.8, 0.75, 0.05, 0)}))
    T["msam10"] = from_tfm(tf("msam10"), A, 9, six=True)
    T["cmbsy10"] = from_tfm(tf("cmbsy10"), B, 10, six=True)
    T["cmbsy10"].next_larger.update({c: (n, 1) for c, n in sy_ex.items()})

    T["dsrom10"] = Tables()
    ds = {49: (0.611113, 0.644444, 0, 0)}
    for c, w in {65: 0.833336, 66: 0.763891, 67: 0.722224, 68: 0.791669, 69: 0.736113, 70: 0.708336,
                 71: 0.784724, 72: 0.833336, 73: 0.444446, 74: 0.597224, 75: 0.833336, 76: 0.680557,
                 77: 1.000003, 78: 0.833336, 79: 0.777781, 80: 0.736113, 82: 0.791669, 83: 0.555557,
                 84: 0.750003, 85: 0.805557, 86: 0.805557, 87: 1.083336, 88: 0.861113, 89: 0.805557,
                 90: 0.750003, 97: 0.833336}.items():
        ds[c] = (w, 0.683332, 0, {86: 0.013888, 87: 0.013888, 89: 0.025}.get(c, 0))
    ds[81] = (0.777781, 0.683332, 0.194445, 0)
    ds[104] = (0.655558, 0.694445, 0, 0)
    ds[107] = (0.627780, 0.694445, 0, 0)
    T["dsrom10"].metrics = literal_metrics(ds)

    T["rsfs10"] = from_tfm(tf("rsfs10"), A, 12, six=True)
    T["eufm10"] = from_tfm(tf("eufm10"), A, 13, six=True)
    T["eufb10"] = from_tfm(tf("eufb10"), A, 14, six=True)

    # --- text fonts ----------------------------------------------------------
    extra197 = {
        "cmr10": (0.27771, 0.018, 0.197, 0), "cmti10": (0.306592, 0.022, 0.178, 0.178),
        "cmbx10": (0.319366, 0.029, 0.215, 0), "cmbxti10": (0.355469, 0.037, 0.193, 0),
        "cmss10": (0.27771, 0.048, 0.212, 0), "cmssi10": (0.27771, 0.048, 0.212, 0),
        "cmssbx10": (0.305481, 0.073, 0.194, 0), "cmtt10": (0.524872, 0.057, 0.191, 0)}
    text_nl = TEXT_LINKS
    for n in ("cmti10", "cmbxti10", "cmr10", "cmss10", "cmssi10", "cmtt10", "cmbx10", "cmssbx10"):
        num = A if n in ("cmr10", "cmbx10") else B
        tb = from_tfm(tf(n), num, FONTS_BY_NAME[n]["id"])
        if tb.next_larger:
            raise SystemExit("%s: unexpected next-larger links in the TFM file" % n)
        tb.next_larger = dict(text_nl)
        tb.metrics.update(literal_metrics({197: extra197[n]}))
        T[n] = tb
    T["cmti10_unchanged"] = Tables()
    T["cmti10_unchanged"].metrics = {36: T["cmti10"].metrics[36]}

    T["special"] = Tables()
    sp = {c: (0.705, 0.7, 0.015, 0) for c in (65, 66, 67, 68, 69)}
    sp.update({70: (0.881, 0.7, 0, 0), 101: (0.5, 0.68, 0.013, 0), 109: (0.5, 0.45, 0.2, 0)})
    T["special"].metrics = literal_metrics(sp)

    small = {
        "r10": ["0.552/0.485/0", "0.441/0.485/0", "0.441/0.485/0", "0.552/0.485/0", "1.159/0.751/0", "1.501/0.751/0"],
        "ss10": ["0.662/0.448/0", "0.441/0.448/0", "0.441/0.448/0", "0.662/0.448/0", "1.159/0.752/0", "1.533/0.752/0"],
        "si10": ["0.662/0.448/0.058", "0.441/0.448/0.048", "0.441/0.448/-0.002", "0.662/0.448/0",
                 "1.159/0.751/0.05", "1.533/0.751/0.05"],
        "i10": ["0.557/0.485/0.14", "0.456/0.485/0.052", "0.456/0.485/-0.006", "0.557/0.485/-0.004",
                "1.115/0.751/0.032", "1.432/0.751/0.032"],
        "bx10": ["0.643/0.474/0", "0.507/0.474/0", "0.507/0.474/0", "0.643/0.474/0", "1.332/0.751/0", "1.786/0.751/0"],
        "bi10": ["0.634/0.472/0.09", "0.507/0.472/0.03", "0.507/0.472/-0.026", "0.634/0.472/-0.026",
                 "1.284/0.752/0.022", "1.704/0.752/0.022"],
        "sbi10": ["0.734/0.454/0.046", "0.489/0.454/0.034", "0.489/0.454/-0.012", "0.734/0.454/0.004",
                  "1.33/0.751/0.046", "1.826/0.751/0.046"],
        "sb10": ["0.734/0.455/0", "0.489/0.455/0", "0.489/0.455/0", "0.734/0.455/0", "1.33/0.752/0", "1.826/0.752/0"],
        "tt10": ["0.516/0.441/0"] * 4 + ["0.516/0.695/0"] * 2,
    }
    for n, rows in small.items():
        tb = Tables()
        m = {}
        for i, r in enumerate(rows):
            w, h, it = r.split("/")
            m[33 + i] = (w, h, 0, it)
        tb.metrics = {c: tuple(Value(float(x), _strip(str(x))) for x in v) for c, v in m.items()}
        T[n] = tb
    T["r10_unchanged"] = Tables()
    T["r10_unchanged"].metrics = literal_metrics({126: (1.389, 1.9, 0, 0), 127: (1.389, 0.8, 0, 0)})
    return T


FONTS_BY_NAME = {f["name"]: f for f in FONTS}


def build_script_sizes(root):
    """The 7pt and 5pt designs, with the links of their 10pt fonts; returns
    (font records for emit_font, tables)."""
    records, T = [], {}
    for i, f in enumerate(SCRIPT_FONTS):
        t = load_tfm(root, f["name"])
        numbering = fontcodes.numbering_b if f["numbering"] == "b" else fontcodes.numbering_a
        tb = from_tfm(t, numbering, -1, six=True)
        if tb.next_larger:
            raise SystemExit("%s: unexpected next-larger links in the TFM file" % f["name"])
        base = f["base"]
        tb.next_larger = dict(ANGLE_LINKS) if base in ("cmmi10", "cmmib10") else \
            symbol_links() if base == "cmsy10" else \
            {c: (n, 1) for c, n in SYMBOL_LINKS.items()} if base == "cmbsy10" else dict(TEXT_LINKS)
        rec = dict(f, id=len(FONTS) + i, xHeight=fv6(t.x_height).text, space=fv6(t.space).text,
                   quad=fv6(t.quad).text)
        records.append(rec)
        T[f["name"]] = tb
    return records, T


def ident(name):
    """cmmi10_unchanged -> Cmmi10Unchanged"""
    return "".join(p[:1].upper() + p[1:] for p in name.split("_"))


def wrap(items, per_line, indent="    "):
    lines = []
    for i in range(0, len(items), per_line):
        lines.append(indent + ", ".join(items[i:i + per_line]) + ",")
    return "\n".join(lines)


def emit_font(f, tb, out_dir, source):
    name = f["name"]
    cid = ident(name)
    metrics = []
    for c in sorted(tb.metrics):
        metrics.append(", ".join([str(c)] + [flt(v) for v in tb.metrics[c]]))
    nl = ["%d, %d, %d" % (c, n, fid) for c, (n, fid) in sorted(tb.next_larger.items())]
    ex = ["%d, %d, %d, %d, %d" % ((c,) + tuple(v)) for c, v in sorted(tb.extensions.items())]
    # Stable sort keeps a key that the program names twice in program order.
    kerns = ["%d, %d, %s" % (l, r, flt(k)) for l, r, k in sorted(tb.kerns, key=lambda k: (k[0], k[1]))]
    ligs = ["%d, %d, %d" % x for x in sorted(tb.ligatures, key=lambda x: (x[0], x[1]))]

    def arr(ctype, kname, rows):
        if not rows:
            return ""
        return "constexpr %s %s[] = {\n%s\n};\n\n" % (ctype, kname, "\n".join("    " + r + "," for r in rows))

    def ref(kname, rows):
        return kname if rows else "{}"

    variants = ", ".join('"%s"' % v if v else "nullptr" for v in f["variants"])
    body = []
    body.append("// Generated by tools/fontprep/gen_metrics.py from the %s. Do not edit.\n\n" % source)
    body.append('#include "tex/fonts/metrics/BuiltinFontData.h"\n\n')
    body.append("namespace fontManager::metrics {\nnamespace {\n\n")
    body.append("// code, width, height, depth, italic correction\n" + arr("float", "kMetrics", metrics))
    if nl:
        body.append("// code, next larger code, its font id\n" + arr("std::int32_t", "kNextLarger", nl))
    if ex:
        body.append("// code, top, middle, repeat, bottom (-1: no piece)\n" + arr("std::int32_t", "kExtensions", ex))
    if kerns:
        body.append("// left, right, kern\n" + arr("float", "kKerns", kerns))
    if ligs:
        body.append("// left, right, ligature\n" + arr("std::uint16_t", "kLigatures", ligs))
    body.append("}  // namespace\n\n")
    body.append(
        "extern const FontData k%s{\n"
        "    %d, \"%s\", \"%s\",\n"
        "    %s, %s, %s, %s,\n"
        "    {%s},\n"
        "    %s, %s, %s, %s, %s,\n"
        "};\n\n"
        "}  // namespace fontManager::metrics\n" % (
            cid, f["id"], name, f["file"],
            flt(f["xHeight"]), flt(f["space"]), flt(f["quad"]),
            "0x%04X" % f["skewChar"], variants,
            ref("kMetrics", metrics), ref("kNextLarger", nl), ref("kExtensions", ex),
            ref("kKerns", kerns), ref("kLigatures", ligs)))
    path = os.path.join(out_dir, name + ".cpp")
    with open(path, "w") as fh:
        fh.write("".join(body))


def flt(v):
    if isinstance(v, Value):
        s = v.text
    elif isinstance(v, str):
        s = _strip(v)
    else:
        s = lit_text(v)
    if s == "0":
        return "0"
    if "." not in s and "e" not in s:
        return s
    return s + "f"


def check(T):
    """Shape checks that must hold before anything is written."""
    sizes = {f["name"]: f["sizes"] for f in FONTS}
    for name, tb in T.items():
        got = (len(tb.metrics), len(tb.next_larger), len(tb.extensions), len(tb.kerns), len(tb.ligatures))
        if got != sizes[name]:
            raise SystemExit("%s: table sizes %s, expected %s" % (name, got, sizes[name]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tfm-root")
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "tex", "fonts", "metrics"))
    ap.add_argument("--script-sizes-only", action="store_true",
                    help="write only the 7pt/5pt designs (needs only texlive-base)")
    a = ap.parse_args()
    root = find_tfm_root(a.tfm_root)
    records, S = build_script_sizes(root)
    os.makedirs(a.out, exist_ok=True)
    for f in records:
        emit_font(f, S[f["name"]], a.out, "TFM file %s.tfm" % f["name"])
    print("wrote %d script-size font tables to %s" % (len(records), os.path.normpath(a.out)))
    if a.script_sizes_only:
        return
    T = build_all(root)
    # Scalars come from the TFM parameters where a TFM file exists.
    check(T)
    os.makedirs(a.out, exist_ok=True)
    for f in FONTS:
        src = f.get("source", "TFM file " + f.get("tfm", f["name"]) + ".tfm")
        emit_font(f, T[f["name"]], a.out, src)
    print("wrote %d font tables to %s" % (len(FONTS), os.path.normpath(a.out)))


if __name__ == "__main__":
    main()

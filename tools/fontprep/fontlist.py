"""The 35 built-in fonts: ids, glyph files, variants, scalars, table sizes.

Sizes are (metrics, next-larger, extensions, kerns, ligatures).
Variants are (bold, roman, sans-serif, typewriter, italic); None keeps the
font itself.
"""

NONE = 0xFFFF


def _f(id, name, file, variants, x, space, quad, skew, sizes, **kw):
    d = dict(id=id, name=name, file=file, variants=variants, xHeight=x, space=space, quad=quad,
             skewChar=skew, sizes=sizes)
    d.update(kw)
    return d


_ = None
FONTS = [
    _f(0, "msbm10", "fonts/maths/msbm10.ttf", (_, _, _, _, _), "0.462964", "0.300003", "1", NONE, (123, 2, 0, 0, 0)),
    _f(1, "cmex10", "fonts/base/cmex10.ttf", (_, _, _, _, _), "0.430555", "0", "1.000003", NONE, (128, 76, 28, 0, 0)),
    _f(2, "cmmi10", "fonts/base/cmmi10.ttf", ("cmmib10", "cmr10", "cmss10", "cmtt10", "cmti10"),
       "0.430555", "0", "1.000003", 196, (128, 3, 0, 166, 0)),
    _f(3, "cmmib10", "fonts/base/cmmib10.ttf", (_, "cmbx10", "cmssbx10", "cmtt10", "cmbxti10"),
       "0.444445", "0", "1.149994", NONE, (128, 3, 0, 166, 0)),
    _f(4, "moustache", "fonts/base/cmex10.ttf", (_, _, _, _, _), "0.430555", "0", "1.000003", NONE, (7, 0, 3, 0, 0),
       source="hand-given boxes of the moustache pieces"),
    _f(5, "cmmi10_unchanged", "fonts/base/cmmi10.ttf", ("cmmib10_unchanged", _, _, _, _),
       "0.430555", "0", "1.000003", 196, (57, 3, 0, 37, 0), source="subset of TFM file cmmi10.tfm"),
    _f(6, "cmmib10_unchanged", "fonts/base/cmmib10.ttf", (_, _, _, _, _),
       "0.444445", "0", "1.149994", NONE, (67, 3, 0, 37, 0), source="subset of TFM file cmmib10.tfm"),
    _f(7, "stmary10", "fonts/maths/stmary10.ttf", (_, _, _, _, _), "0.430555", "0", "1.000003", NONE, (128, 19, 2, 0, 0)),
    _f(8, "cmsy10", "fonts/maths/cmsy10.ttf", ("cmbsy10", _, _, _, _), "0.430555", "0", "1.000003", 48,
       (131, 20, 0, 26, 0)),
    _f(9, "msam10", "fonts/maths/msam10.ttf", (_, _, _, _, _), "0.430555", "0", "1.000003", NONE, (128, 0, 0, 0, 0)),
    _f(10, "cmbsy10", "fonts/maths/cmbsy10.ttf", (_, _, _, _, _), "0.444445", "0", "1.149994", NONE, (128, 18, 0, 26, 0)),
    _f(11, "dsrom10", "fonts/maths/optional/dsrom10.ttf", (_, _, _, _, _), "0.462964", "0.300003", "1", NONE,
       (30, 0, 0, 0, 0), source="hand-given boxes of dsrom10"),
    _f(12, "rsfs10", "fonts/maths/rsfs10.ttf", (_, _, _, _, _), "0.233333", "0", "1.000003", NONE, (27, 0, 0, 26, 0)),
    _f(13, "eufm10", "fonts/euler/eufm10.ttf", ("eufb10", _, _, _, _), "0.475342", "0.333333", "1", NONE, (92, 0, 0, 0, 0)),
    _f(14, "eufb10", "fonts/euler/eufb10.ttf", (_, _, _, _, _), "0.475342", "0.333333", "1", NONE, (92, 0, 0, 0, 0)),
    _f(15, "cmti10", "fonts/latin/optional/cmti10.ttf", ("cmbxti10", "cmr10", "cmssi10", "cmtt10", _),
       "0.430555", "0.357776", "1.022217", NONE, (129, 5, 0, 180, 11)),
    _f(16, "cmti10_unchanged", "fonts/latin/optional/cmti10.ttf", ("cmbxti10", _, _, _, _),
       "0.430555", "0.357776", "1.022217", NONE, (1, 0, 0, 0, 0), source="subset of TFM file cmti10.tfm"),
    _f(17, "cmbxti10", "fonts/latin/optional/cmbxti10.ttf", (_, "cmbx10", "cmssbx10", "cmtt10", _),
       "0.444445", "0.414441", "1.182211", NONE, (129, 5, 0, 180, 11)),
    _f(18, "cmr10", "fonts/latin/cmr10.ttf", ("cmbx10", _, "cmss10", "cmtt10", "cmti10"),
       "0.430555", "0.333334", "1.000003", NONE, (129, 5, 0, 183, 11)),
    _f(19, "cmss10", "fonts/latin/optional/cmss10.ttf", ("cmssbx10", "cmr10", _, "cmtt10", "cmssi10"),
       "0.444445", "0.333334", "1.000003", NONE, (129, 5, 0, 143, 11)),
    _f(20, "cmssi10", "fonts/latin/optional/cmssi10.ttf", ("cmssbx10", "cmti10", _, "cmtt10", _),
       "0.444445", "0.333334", "1.000003", NONE, (129, 5, 0, 143, 11)),
    _f(21, "cmtt10", "fonts/latin/optional/cmtt10.ttf", (_, _, _, _, _), "0.430555", "0.524996", "1.049991", NONE,
       (129, 5, 0, 0, 2)),
    _f(22, "cmbx10", "fonts/latin/optional/cmbx10.ttf", (_, _, "cmssbx10", "cmtt10", "cmbxti10"),
       "0.444445", "0.383331", "1.149994", NONE, (129, 5, 0, 183, 11)),
    _f(23, "cmssbx10", "fonts/latin/optional/cmssbx10.ttf", (_, "cmbx10", _, "cmtt10", "cmbxti10"),
       "0.458333", "0.366669", "1.100006", NONE, (129, 5, 0, 143, 11)),
    _f(24, "special", "fonts/maths/special.ttf", (_, _, _, _, _), "0.233333", "0", "1.000003", NONE, (8, 0, 0, 0, 0),
       source="hand-given boxes of the extra symbols"),
    _f(25, "r10", "fonts/latin/r10.ttf", ("bx10", _, "ss10", "tt10", "i10"), "0.430555", "0.333334", "1.000003", NONE,
       (6, 0, 0, 0, 0), source="hand-given boxes"),
    _f(26, "r10_unchanged", "fonts/latin/r10.ttf", (_, _, _, _, _), "0.430555", "0.333334", "1.000003", NONE,
       (2, 0, 0, 0, 0), source="hand-given boxes"),
    _f(27, "ss10", "fonts/latin/ss10.ttf", ("sb10", "r10", _, "tt10", "si10"), "0", "0.333334", "1.000003", NONE,
       (6, 0, 0, 0, 0), source="hand-given boxes"),
    _f(28, "si10", "fonts/latin/si10.ttf", ("sbi10", "ss10", _, "tt10", _), "0", "0.333334", "1.000003", NONE,
       (6, 0, 0, 0, 0), source="hand-given boxes"),
    _f(29, "i10", "fonts/latin/i10.ttf", ("bi10", "r10", "si10", "tt10", _), "0", "0.333334", "1.000003", NONE,
       (6, 0, 0, 0, 0), source="hand-given boxes"),
    _f(30, "bx10", "fonts/latin/bx10.ttf", (_, "r10", "sb10", "tt10", "bi10"), "0", "0.333334", "1.000003", NONE,
       (6, 0, 0, 0, 0), source="hand-given boxes"),
    _f(31, "bi10", "fonts/latin/bi10.ttf", (_, "r10", "sbi10", "tt10", _), "0", "0.333334", "1.000003", NONE,
       (6, 0, 0, 0, 0), source="hand-given boxes"),
    _f(32, "sbi10", "fonts/latin/sbi10.ttf", (_, "ss10", _, "tt10", _), "0", "0.333334", "1.000003", NONE,
       (6, 0, 0, 0, 0), source="hand-given boxes"),
    _f(33, "sb10", "fonts/latin/sb10.ttf", (_, "bx10", _, "tt10", "sbi10"), "0", "0.333334", "1.000003", NONE,
       (6, 0, 0, 0, 0), source="hand-given boxes"),
    _f(34, "tt10", "fonts/latin/tt10.ttf", (_, _, _, _, _), "0", "0.333334", "1.000003", NONE,
       (6, 0, 0, 0, 0), source="hand-given boxes"),
]

# The smaller designs TeX sets scripts in (7pt) and scripts of scripts (5pt).
# Ids are not fixed: these register after the built-in list. `base` names the
# 10pt font whose characters they replace at their size; variants lead back to
# the 10pt fonts, whose own smaller designs are then looked up again.
SCRIPT_FONTS = [
    dict(name="cmr7", base="cmr10", level=1, file="fonts/latin/cmr7.ttf",
         variants=("cmbx10", _, "cmss10", "cmtt10", "cmti10"), skewChar=NONE, numbering="a"),
    dict(name="cmmi7", base="cmmi10", level=1, file="fonts/base/cmmi7.ttf",
         variants=("cmmib10", "cmr10", "cmss10", "cmtt10", "cmti10"), skewChar=196, numbering="a"),
    dict(name="cmsy7", base="cmsy10", level=1, file="fonts/maths/cmsy7.ttf",
         variants=("cmbsy10", _, _, _, _), skewChar=48, numbering="a"),
    dict(name="cmr5", base="cmr10", level=2, file="fonts/latin/cmr5.ttf",
         variants=("cmbx10", _, "cmss10", "cmtt10", "cmti10"), skewChar=NONE, numbering="a"),
    dict(name="cmmi5", base="cmmi10", level=2, file="fonts/base/cmmi5.ttf",
         variants=("cmmib10", "cmr10", "cmss10", "cmtt10", "cmti10"), skewChar=196, numbering="a"),
    dict(name="cmsy5", base="cmsy10", level=2, file="fonts/maths/cmsy5.ttf",
         variants=("cmbsy10", _, _, _, _), skewChar=48, numbering="a"),
    # The math alphabets' smaller designs, as LaTeX's font definitions pick
    # them: bold and bold math italic and symbols have 7pt and 5pt designs;
    # italic sets both sizes in cmti7, sans-serif and typewriter in their 8pt
    # designs (bold italic and bold sans keep the 10pt fonts scaled). A
    # variant a 10pt font keeps as itself leads back to that font.
    dict(name="cmbx7", base="cmbx10", level=1, file="fonts/latin/optional/cmbx7.ttf",
         variants=("cmbx10", "cmbx10", "cmssbx10", "cmtt10", "cmbxti10"), skewChar=NONE, numbering="a"),
    dict(name="cmbx5", base="cmbx10", level=2, file="fonts/latin/optional/cmbx5.ttf",
         variants=("cmbx10", "cmbx10", "cmssbx10", "cmtt10", "cmbxti10"), skewChar=NONE, numbering="a"),
    dict(name="cmti7", base="cmti10", level=(1, 2), file="fonts/latin/optional/cmti7.ttf",
         variants=("cmbxti10", "cmr10", "cmssi10", "cmtt10", "cmti10"), skewChar=NONE, numbering="b"),
    dict(name="cmss8", base="cmss10", level=(1, 2), file="fonts/latin/optional/cmss8.ttf",
         variants=("cmssbx10", "cmr10", "cmss10", "cmtt10", "cmssi10"), skewChar=NONE, numbering="b"),
    dict(name="cmtt8", base="cmtt10", level=(1, 2), file="fonts/latin/optional/cmtt8.ttf",
         variants=("cmtt10",) * 5, skewChar=NONE, numbering="b"),
    dict(name="cmmib7", base="cmmib10", level=1, file="fonts/base/cmmib7.ttf",
         variants=("cmmib10", "cmbx10", "cmssbx10", "cmtt10", "cmbxti10"), skewChar=NONE, numbering="b"),
    dict(name="cmmib5", base="cmmib10", level=2, file="fonts/base/cmmib5.ttf",
         variants=("cmmib10", "cmbx10", "cmssbx10", "cmtt10", "cmbxti10"), skewChar=NONE, numbering="b"),
    dict(name="cmbsy7", base="cmbsy10", level=1, file="fonts/maths/cmbsy7.ttf",
         variants=("cmbsy10",) * 5, skewChar=NONE, numbering="b"),
    dict(name="cmbsy5", base="cmbsy10", level=2, file="fonts/maths/cmbsy5.ttf",
         variants=("cmbsy10",) * 5, skewChar=NONE, numbering="b"),
]

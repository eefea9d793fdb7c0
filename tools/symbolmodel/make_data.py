"""Generates the symbol training set and the held-out set.

  make_data.py OUTDIR [--per-class N] [--jobs J]

OUTDIR/train.npz: x (N x 3 x 32 x 32 uint8, the network input times 255),
y (class index). OUTDIR/val.npz: the same for a small check set. The
held-out set (fonts whose family training never saw, drawn in the held-out
stroke style) goes to OUTDIR/heldout.bin as board pictures, the input of the
app's own preparation: "TQSYMB1\\n", then per picture label (uint16), width,
height (uint16) and the grey pixels compressed as qCompress does (uint32
big-endian length, then zlib), each picture preceded by its byte count
(uint32). All little-endian except qCompress's length.
"""
import argparse
import hashlib
import os
import pickle
import struct
import sys
import zlib
from multiprocessing import Pool

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyphs  # noqa: E402
import prep  # noqa: E402
import strokes  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def heldout_family(name):
    # About one family in five, fixed by name.
    return int(hashlib.sha1(name.encode()).hexdigest(), 16) % 5 == 0


def _font_sources(args):
    path, classes = args
    cover = glyphs.coverage(path)
    base = os.path.splitext(os.path.basename(path))[0]
    special = glyphs.LETTER_FONTS.get(base)
    out = []
    scale = 1.0
    for ci, (latex, glyph, group) in enumerate(classes):
        if special:
            if group != special:
                continue
            text = latex[latex.index("{") + 1]
        else:
            glyph, scale = glyphs.DRAWN_AS.get(latex, (glyph, 1.0))
            if not glyph or not all(ord(ch) in cover for ch in glyph):
                continue
            text = glyph
        src = glyphs.source(path, text, latex in glyphs.FILLED, scale if not special else 1.0)
        if src is not None:
            out.append((ci, path, src[0], src[1]))
    return out


def build_sources(classes, jobs, cache):
    if os.path.exists(cache):
        with open(cache, "rb") as f:
            return pickle.load(f)
    fonts = glyphs.font_files()
    print(f"{len(fonts)} font files", flush=True)
    sources = [[] for _ in classes]
    with Pool(jobs) as pool:
        for n, found in enumerate(pool.imap_unordered(_font_sources, [(f, classes) for f in fonts])):
            if n % 20 == 0:
                print(f"  fonts read: {n}/{len(fonts)}", flush=True)
            for ci, path, pts, ends in found:
                sources[ci].append((path, pts, ends))
    with open(cache, "wb") as f:
        pickle.dump(sources, f)
    return sources


_SOURCES = None


def _load_sources(cache):
    global _SOURCES
    with open(cache, "rb") as f:
        _SOURCES = pickle.load(f)


def _draw_batch(args):
    seed, items, style, keep_crop = args
    rng = np.random.default_rng(seed)
    xs, ys, crops = [], [], []
    for ci, si in items:
        _, pts, ends = _SOURCES[ci][si]
        for _ in range(20):
            crop = strokes.draw(pts, ends, rng, style)
            if crop is None:
                continue
            x = prep.prepare_grey(crop)
            if x is None:
                continue
            xs.append(x)
            ys.append(ci)
            if keep_crop:
                crops.append(crop)
            break
    return np.array(xs, np.uint8).reshape(-1, 3, 32, 32), np.array(ys, np.int16), crops


def generate(plan, style, jobs, seed, cache, keep_crop=False, batch=256):
    batches = [(seed * 100003 + i, plan[i:i + batch], style, keep_crop) for i in range(0, len(plan), batch)]
    xs, ys, crops = [], [], []
    with Pool(jobs, initializer=_load_sources, initargs=(cache,)) as pool:
        for n, (x, y, c) in enumerate(pool.imap(_draw_batch, batches)):
            xs.append(x)
            ys.append(y)
            crops.extend(c)
            if n % 50 == 0:
                print(f"  {style}: {n * batch}/{len(plan)}", flush=True)
    return np.concatenate(xs), np.concatenate(ys), crops


def write_heldout(path, ys, crops):
    with open(path, "wb") as f:
        f.write(b"TQSYMB1\n")
        for y, crop in zip(ys, crops):
            raw = np.ascontiguousarray(crop, np.uint8).tobytes()
            packed = struct.pack(">I", len(raw)) + zlib.compress(raw, 9)
            body = struct.pack("<HHH", int(y), crop.shape[1], crop.shape[0]) + packed
            f.write(struct.pack("<I", len(body)) + body)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--per-class", type=int, default=500)
    ap.add_argument("--heldout-per-class", type=int, default=12)
    ap.add_argument("--val-per-class", type=int, default=6)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--seed", type=int, default=62)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    classes = glyphs.read_classes(os.path.join(HERE, "classes.tsv"))
    cache = os.path.join(a.out, "sources.pkl")
    sources = build_sources(classes, a.jobs, cache)
    rng = np.random.default_rng(a.seed)
    train_plan, held_plan, val_plan = [], [], []
    seen_only = []
    for ci, srcs in enumerate(sources):
        if not srcs:
            sys.exit(f"no font draws class {classes[ci][0]}")
        held = [i for i, s in enumerate(srcs) if heldout_family(glyphs.family(s[0]))]
        train = [i for i, s in enumerate(srcs) if not heldout_family(glyphs.family(s[0]))]
        if len({glyphs.family(srcs[i][0]) for i in train}) < 2:
            # Too few fonts to hold any back: the held-out pictures of this
            # class differ from training in stroke style only.
            train = held = list(range(len(srcs)))
            seen_only.append(classes[ci][0])
        # A family first, then one of its fonts: big families do not crowd out the rest.
        by_family = {}
        for i in train:
            by_family.setdefault(glyphs.family(srcs[i][0]), []).append(i)
        families = sorted(by_family)
        for i in range(a.per_class):
            members = by_family[families[int(rng.integers(len(families)))]]
            train_plan.append((ci, members[int(rng.integers(len(members)))]))
        for i in range(a.heldout_per_class):
            held_plan.append((ci, held[int(rng.integers(len(held)))]))
        for i in range(a.val_per_class):
            val_plan.append((ci, held[int(rng.integers(len(held)))]))
    fams = sorted({glyphs.family(s[0]) for srcs in sources for s in srcs})
    print("held-out families: " + " ".join(f for f in fams if heldout_family(f)), flush=True)
    counts = [len({glyphs.family(s[0]) for s in srcs}) for srcs in sources]
    print(f"{len(classes)} classes; font families per class: min {min(counts)}, median {int(np.median(counts))}; "
          f"{len(seen_only)} classes held out by stroke style only", flush=True)
    with open(os.path.join(a.out, "sources.txt"), "w", encoding="utf-8") as f:
        for (latex, _, _), srcs in zip(classes, sources):
            f.write(f"{latex}\t{len(srcs)}\t{' '.join(sorted(set(os.path.basename(s[0]) for s in srcs)))}\n")
        f.write("# held out by stroke style only: " + " ".join(seen_only) + "\n")
    order = rng.permutation(len(train_plan))
    train_plan = [train_plan[i] for i in order]
    x, y, _ = generate(val_plan, "heldout", a.jobs, a.seed + 2, cache)
    np.savez(os.path.join(a.out, "val.npz"), x=x, y=y)
    x, y, crops = generate(held_plan, "heldout", a.jobs, a.seed + 1, cache, keep_crop=True)
    np.savez(os.path.join(a.out, "heldout.npz"), x=x, y=y)
    write_heldout(os.path.join(a.out, "heldout.bin"), y, crops)
    x, y, _ = generate(train_plan, "train", a.jobs, a.seed, cache)
    np.savez(os.path.join(a.out, "train.npz"), x=x, y=y)
    print(f"train {len(y)}, held out {len(crops)}", flush=True)


if __name__ == "__main__":
    main()

"""A glyph's centre line drawn again as a person draws it on the board:
slant, aspect and rotation jitter, a smooth elastic warp, wobble, gaps and
overshoots, a round pen of about the board's width, antialiased, on a canvas
the size of a board. Returns the board's picture as DrawingBoard::toImage
gives it (prep.board_crop).

Two stroke styles: "train" warps with a few random waves, "heldout" with a
smoothed random grid and another wobble; the bench uses only the second.
"""
import cv2
import numpy as np

import prep

SS = 4  # supersampling of the pen's antialiasing


def _wave_field(rng, pts, size, amp, waves, freq):
    d = np.zeros_like(pts)
    for _ in range(waves):
        k = rng.normal(0, 1, 2)
        k *= rng.uniform(*freq) / (np.hypot(*k) + 1e-6) * 2 * np.pi / size
        phase = rng.uniform(0, 2 * np.pi)
        a = rng.normal(0, amp, 2)
        s = np.sin(pts @ k + phase)
        d += s[:, None] * a[None, :]
    return d


def _grid_field(rng, pts, lo, size, amp, cells):
    grid = rng.normal(0, amp, (cells + 1, cells + 1, 2)).astype(np.float32)
    u = np.clip((pts - lo) / max(size, 1e-6) * cells, 0, cells - 1e-3)
    i = u.astype(int)
    f = u - i
    g00 = grid[i[:, 1], i[:, 0]]
    g01 = grid[i[:, 1], i[:, 0] + 1]
    g10 = grid[i[:, 1] + 1, i[:, 0]]
    g11 = grid[i[:, 1] + 1, i[:, 0] + 1]
    fx, fy = f[:, :1], f[:, 1:]
    return (g00 * (1 - fx) + g01 * fx) * (1 - fy) + (g10 * (1 - fx) + g11 * fx) * fy


def draw(pts, ends, rng, style="train", board_h=210):
    """pts: N x 2 centre-line points in em units; ends: M x 4 (x, y, dx, dy)."""
    pts = pts.astype(np.float32)
    # Overshoots: strokes run on past their ends.
    if len(ends) and rng.random() < 0.35:
        extra = []
        for x, y, dx, dy in ends:
            if rng.random() < 0.5:
                n = int(rng.integers(2, 12))
                t = np.linspace(0, rng.uniform(0.01, 0.06), n)
                bend = rng.normal(0, 0.3)
                extra.append(np.stack([x + t * (dx - bend * dy), y + t * (dy + bend * dx)], 1))
        if extra:
            pts = np.concatenate([pts] + extra).astype(np.float32)
    lo, hi = pts.min(0), pts.max(0)
    ext = hi - lo
    size_em = max(float(ext.max()), 1e-3)
    # Scale: px per em; a glyph keeps its size relative to the em (a dot
    # stays small), within what a board can hold.
    board_w = int(rng.integers(280, 640))
    scale = float(np.exp(rng.uniform(np.log(60), np.log(224))))
    scale = min(scale, (board_h - 14) / max(ext[1], 1e-3), (board_w - 14) / max(ext[0], 1e-3))
    centre = (lo + hi) / 2
    p = (pts - centre) * scale
    # Affine jitter: rotation, slant, aspect.
    held = style == "heldout"
    ang = np.deg2rad(np.clip(rng.normal(0, 7 if held else 6), -16, 16))
    shear = np.clip(rng.normal(0, 0.14 if held else 0.12), -0.35, 0.35)
    aspect = float(np.exp(np.clip(rng.normal(0, 0.13), -0.35, 0.35)))
    c, s = np.cos(ang), np.sin(ang)
    m = np.array([[c, -s], [s, c]], np.float32) @ np.array([[aspect, shear], [0, 1 / aspect]], np.float32)
    p = p @ m.T
    size_px = max(float(np.ptp(p, 0).max()), 1.0)
    # Elastic warp and wobble.
    if held:
        p = p + _grid_field(rng, p, p.min(0), size_px, rng.uniform(0.02, 0.05) * size_px, 3)
        p = p + _wave_field(rng, p, size_px, rng.uniform(0.3, 0.9), 2, (6, 12))
    else:
        p = p + _wave_field(rng, p, size_px, rng.uniform(0.01, 0.045) * size_px, 3, (0.4, 2.0))
        p = p + _wave_field(rng, p, size_px, rng.uniform(0.2, 0.8), 2, (4, 10))
    # Gaps: a short piece of a stroke left out.
    if len(p) > 40 and rng.random() < 0.25:
        for _ in range(int(rng.integers(1, 3))):
            centre_pt = p[rng.integers(len(p))]
            r = rng.uniform(1.5, 0.05 * size_px + 2)
            p = p[np.hypot(*(p - centre_pt).T) > r] if (np.hypot(*(p - centre_pt).T) > r).sum() > 10 else p
    pen = rng.uniform(2.5, 3.5) if not held else rng.choice([2.6, 3.0, 3.0, 3.4])
    # Rasterise: pen discs along the points, supersampled.
    lo = p.min(0) - pen - 2
    q = ((p - lo) * SS).round().astype(int)
    w = int(q[:, 0].max()) + int(pen * SS) + 2 * SS
    h = int(q[:, 1].max()) + int(pen * SS) + 2 * SS
    w += (-w) % SS
    h += (-h) % SS
    canvas = np.zeros((h, w), np.uint8)
    canvas[q[:, 1], q[:, 0]] = 255
    # Between neighbouring points further apart than the pen, fill in.
    k = int(round(pen * SS))
    k += 1 - k % 2
    canvas = cv2.dilate(canvas, cv2.getStructuringElement(cv2.MORPH_ELLIPSE, (k, k)))
    cover = cv2.resize(canvas, (w // SS, h // SS), interpolation=cv2.INTER_AREA)
    glyph = 255 - cover
    # Place it on the board; near an edge the board clips the 8-pixel margin.
    # Only the part of the board that the picture keeps is made.
    gh, gw = glyph.shape
    bw, bh = max(board_w, gw + 2), max(board_h, gh + 2)
    edge = rng.random() < 0.1
    x = int(rng.integers(0, min(6, bw - gw) + 1)) if edge else int(rng.integers(0, bw - gw + 1))
    y = int(rng.integers(0, min(6, bh - gh) + 1)) if edge and rng.random() < 0.5 else int(
        rng.integers(0, bh - gh + 1))
    ys, xs = np.nonzero(glyph < 250)
    if len(xs) == 0:
        return None
    x0, x1 = max(0, x + xs.min() - 8), min(bw, x + xs.max() + 1 + 8)
    y0, y1 = max(0, y + ys.min() - 8), min(bh, y + ys.max() + 1 + 8)
    crop = np.full((y1 - y0, x1 - x0), 255, np.uint8)
    gx0, gy0 = max(x0 - x, 0), max(y0 - y, 0)
    gx1, gy1 = min(x1 - x, gw), min(y1 - y, gh)
    crop[gy0 + y - y0:gy1 + y - y0, gx0 + x - x0:gx1 + x - x0] = glyph[gy0:gy1, gx0:gx1]
    return prep.scale_up_to_min_side(crop, 32)


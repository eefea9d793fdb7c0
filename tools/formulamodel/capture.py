"""What a screen capture does to a rendered formula, and the engine's squash.

capture() turns a cropped grey rendering (ink on white) into an RGB picture
with margins, colours, blur and compression as captures bring them; squash()
is the engine's own first step (Pillow's bicubic to 384 x 384).
"""
import io
import random

import numpy as np
from PIL import Image, ImageFilter

SIDE = 384


def _colours(r):
    x = r.random()
    if x < 0.6:  # dark ink on a light page
        bg = np.array([r.randint(225, 255)] * 3, np.float32)
        fg = np.array([r.randint(0, 60)] * 3, np.float32)
        if r.random() < 0.3:
            bg = bg - np.array([r.randint(0, 25) for _ in range(3)], np.float32)
    elif x < 0.78:  # dark mode
        bg = np.array([r.randint(0, 60)] * 3, np.float32) + np.array([r.randint(0, 15) for _ in range(3)], np.float32)
        fg = np.array([r.randint(190, 255)] * 3, np.float32)
    else:
        while True:
            bg = np.array([r.randint(0, 255) for _ in range(3)], np.float32)
            fg = np.array([r.randint(0, 255) for _ in range(3)], np.float32)
            if abs(float(bg.mean() - fg.mean())) > 110:
                break
    return fg, bg


def _frame(rgb, r):
    """A drag that overshoots the page takes in strips of what lies around it:
    a dark desktop, a window border, another page."""
    if r.random() < 0.6:
        outer = np.array([r.randint(0, 60)] * 3, np.float32)
    else:
        outer = np.array([r.randint(0, 255) for _ in range(3)], np.float32)
    sides = [r.random() < 0.5 for _ in range(4)]
    if not any(sides):
        sides[r.randrange(4)] = True
    top, bottom, left, right = (r.randint(1, 24) if on else 0 for on in sides)
    h, w = rgb.shape[:2]
    out = np.empty((h + top + bottom, w + left + right, 3), np.float32)
    out[...] = outer
    out[top:top + h, left:left + w] = rgb
    return out


def _fringed(ink, fg, bg, r):
    """Sub-pixel text as screenshots keep it: red and blue see the ink a third
    of a pixel to either side, so edges carry colour fringes."""
    w = r.uniform(0.2, 0.45)
    left = np.pad(ink, ((0, 0), (1, 0)))[:, :-1]
    right = np.pad(ink, ((0, 0), (0, 1)))[:, 1:]
    channels = [(1 - w) * ink + w * left, ink, (1 - w) * ink + w * right]
    if r.random() < 0.5:
        channels.reverse()  # BGR panels
    k = np.stack(channels, -1)
    return bg[None, None, :] * (1.0 - k) + fg[None, None, :] * k


def capture(gray, r: random.Random, scale=(0.55, 1.35)):
    img = Image.fromarray(gray)
    s = r.uniform(*scale)
    w, h = max(1, round(img.width * s)), max(1, round(img.height * s))
    if (w, h) != img.size:
        img = img.resize((w, h), r.choice([Image.BILINEAR, Image.BICUBIC, Image.LANCZOS, Image.BOX]))
    ink = 1.0 - np.asarray(img, np.float32) / 255.0
    tight = r.random() < 0.25
    left, right = (r.randint(0, 6), r.randint(0, 6)) if tight else (r.randint(2, 40), r.randint(2, 40))
    top, bottom = (r.randint(0, 6), r.randint(0, 6)) if tight else (r.randint(2, 30), r.randint(2, 30))
    ink = np.pad(ink, ((top, bottom), (left, right)))
    fg, bg = _colours(r)
    if r.random() < 0.15:
        rgb = _fringed(ink, fg, bg, r)
    else:
        rgb = bg[None, None, :] * (1.0 - ink[..., None]) + fg[None, None, :] * ink[..., None]
    if r.random() < 0.15:
        rgb = _frame(rgb, r)
    if r.random() < 0.2:
        rgb = rgb + np.random.default_rng(r.getrandbits(32)).normal(0, r.uniform(1, 6), rgb.shape)
    out = Image.fromarray(np.clip(rgb + 0.5, 0, 255).astype(np.uint8), "RGB")
    if r.random() < 0.2:
        out = out.filter(ImageFilter.GaussianBlur(r.uniform(0.3, 0.9)))
    if r.random() < 0.3:
        buf = io.BytesIO()
        out.save(buf, "JPEG", quality=r.randint(45, 95))
        buf.seek(0)
        out = Image.open(buf).convert("RGB")
    return out


def squash(img):
    return np.asarray(img.resize((SIDE, SIDE), Image.BICUBIC), np.uint8)

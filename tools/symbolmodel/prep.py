"""The app's path from a drawn board to the network's input, in Python.

board_crop() follows DrawingBoard::toImage (ink box grown by 8 and clipped to
the board, shorter side scaled up to 32); prepare() follows the symbol
engine (crop to ink, threshold, pad with (255, 0, 0) to multiples of 32,
32 x 32, planes blue, green, red). The engine part uses the same OpenCV
calls as the C++ code, so on the same board image both give the same bytes
(check_prep.py compares them through the C++ engine).
"""
import cv2
import numpy as np


def scale_up_to_min_side(img, min_side):
    """scaleUpToMinSide: keeps the aspect ratio by Qt's fitting rule."""
    h, w = img.shape[:2]
    if w >= min_side and h >= min_side:
        return img
    s = min(w, h)
    if s <= 0:
        return None
    f = min_side / s
    tw = max(min_side, int(np.floor(f * w + 0.5)))
    th = max(min_side, int(np.floor(f * h + 0.5)))
    # QSize::scaled with KeepAspectRatio: the width that fits the height.
    rw = th * w // h
    if rw <= tw:
        tw = rw
    else:
        th = tw * h // w
    return cv2.resize(img, (tw, th), interpolation=cv2.INTER_LINEAR)


def board_crop(board):
    """board: grey uint8 image of the whole board (255 paper). None when empty."""
    ys, xs = np.nonzero(board < 250)
    if len(xs) == 0:
        return None
    h, w = board.shape
    x0, x1 = max(0, xs.min() - 8), min(w, xs.max() + 1 + 8)
    y0, y1 = max(0, ys.min() - 8), min(h, ys.max() + 1 + 8)
    if x1 <= x0 or y1 <= y0:
        return None
    return scale_up_to_min_side(board[y0:y1, x0:x1], 32)


def prepare(rgb):
    """rgb: HxWx3 uint8 in red, green, blue order. Returns 3x32x32 uint8
    planes blue, green, red (the network input times 255), or None."""
    grey = cv2.cvtColor(rgb, cv2.COLOR_BGR2GRAY)
    _, ink = cv2.threshold(grey, 127, 255, cv2.THRESH_BINARY_INV)
    pts = cv2.findNonZero(ink)
    if pts is None:
        return None
    pts = pts.reshape(-1, 2)
    min_x, min_y = pts.min(axis=0)
    max_x, max_y = pts.max(axis=0)
    w = max(1, int(max_x - min_x))
    h = max(1, int(max_y - min_y))
    img = rgb[min_y:min_y + h, min_x:min_x + w].copy()
    _, img = cv2.threshold(img, 127, 255, cv2.THRESH_BINARY)
    rows = (img.shape[0] + 31) // 32 * 32
    cols = (img.shape[1] + 31) // 32 * 32
    out = np.zeros((rows, cols, 3), np.uint8)
    out[:, :, 0] = 255
    out[:img.shape[0], :img.shape[1]] = img
    small = cv2.resize(out, (32, 32), interpolation=cv2.INTER_LINEAR)
    return np.ascontiguousarray(small[:, :, ::-1].transpose(2, 0, 1))


def prepare_grey(crop):
    """A grey board crop as the manager hands it over (R = G = B)."""
    return prepare(np.repeat(crop[:, :, None], 3, axis=2))

"""Checks that prep.py gives the network exactly what the C++ engine gives it.

  check_prep.py SYMBOLOCR [COUNT]

Draws COUNT symbols, saves their board pictures, runs them through
`symbolocr --scores` with a network that hands its input back (Flatten), and
compares with prep.prepare_grey. Exits 1 on any difference.
"""
import os
import subprocess
import sys
import tempfile

import cv2
import numpy as np
import onnx
from onnx import TensorProto, helper

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyphs  # noqa: E402
import prep  # noqa: E402
import strokes  # noqa: E402


def identity_model(path):
    node = helper.make_node("Flatten", ["images"], ["output0"], axis=1)
    graph = helper.make_graph([node], "identity", [helper.make_tensor_value_info("images", TensorProto.FLOAT,
                                                                                 [1, 3, 32, 32])],
                              [helper.make_tensor_value_info("output0", TensorProto.FLOAT, [1, 3072])])
    m = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
    m.ir_version = 7
    onnx.save(m, path)


def main():
    tool = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    rng = np.random.default_rng(7)
    fonts = [f for f in glyphs.font_files() if "DejaVuSans.ttf" in f or "FreeSerif" in f][:2]
    texts = ["x", "∑", "7", "∫", "→", ".", "—", "≠", "α", "(", "Q", "∞"]
    with tempfile.TemporaryDirectory() as tmp:
        identity_model(os.path.join(tmp, "decoder2.data"))
        files, expected = [], []
        for i in range(count):
            src = glyphs.source(fonts[i % len(fonts)], texts[i % len(texts)], False)
            crop = strokes.draw(src[0], src[1], rng, "train" if i % 2 else "heldout")
            path = os.path.join(tmp, f"{i:02d}.png")
            cv2.imwrite(path, crop)
            files.append(path)
            expected.append(prep.prepare_grey(crop).astype(np.float32).reshape(-1) / 255)
        out = subprocess.run([tool, "--scores", "--models", tmp] + files, capture_output=True, text=True, check=True)
        worst = 0.0
        for line, want in zip(out.stdout.strip().split("\n"), expected):
            got = np.array([float(v) for v in line.split("\t")[2:]], np.float32)
            if got.shape != want.shape:
                sys.exit(f"{line.split()[0]}: {got.shape} values, expected {want.shape}")
            worst = max(worst, float(np.abs(got - want).max()))
        print(f"{count} drawings, largest difference {worst:g}")
        if worst > 1e-6:
            sys.exit(1)


if __name__ == "__main__":
    main()

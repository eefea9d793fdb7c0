#!/usr/bin/python3
"""Tiny symbol classifiers for the tests: "images" [1, 3, 32, 32] -> "output0" [1, 5].

Class k scores the share of ink (1 - mean value) in one region of the 32 x 32
drawing: 0 the whole, 1 the left half, 2 the right half, 3 the top half,
4 the bottom half. A drawing wider than high is padded below, so its ink
sits in the top half; a tall one is padded on the right.

Usage: make_symbol_models.py OUTDIR -> decoder2.data, other-output.data
(the same network with its output named differently).
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto as T
from onnx import helper, numpy_helper


def regions():
    masks = np.zeros((5, 32, 32), np.float32)
    masks[0, :, :] = 1
    masks[1, :, :16] = 1
    masks[2, :, 16:] = 1
    masks[3, :16, :] = 1
    masks[4, 16:, :] = 1
    return masks


def model(path, output):
    masks = regions()
    w = np.zeros((3 * 32 * 32, 5), np.float32)
    for k in range(5):
        per_channel = -masks[k].reshape(-1) / (3.0 * masks[k].sum())
        w[:, k] = np.tile(per_channel, 3)
    inits = [
        numpy_helper.from_array(w, "w"),
        numpy_helper.from_array(np.ones(5, np.float32), "b"),
    ]
    nodes = [
        helper.make_node("Flatten", ["images"], ["flat"], axis=1),
        helper.make_node("MatMul", ["flat", "w"], ["ink"]),
        helper.make_node("Add", ["ink", "b"], [output]),
    ]
    graph = helper.make_graph(nodes, "symbols",
                              [helper.make_tensor_value_info("images", T.FLOAT, [1, 3, 32, 32])],
                              [helper.make_tensor_value_info(output, T.FLOAT, [1, 5])], inits)
    m = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)])
    m.ir_version = 7
    onnx.save(m, path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    model(os.path.join(out, "other-output.data"), "scores")
    model(os.path.join(out, "decoder2.data"), "output0")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Tiny formula models for the tests, with the real tensor names and shapes.

Encoder: [1, 3, 384, 384] -> [1, 1, 384] (the picture's mean and a 1x1
convolution); feature 0 of the state is exactly 1. Decoder: "input_ids" [1, n] and "encoder_hidden_states" [1, N,
384] -> [1, n, 1200]. Each position scores every id v by
    2 x s_v - s_v^2   (= -(x - s_v)^2 + x^2),
x being the id at that position, so the best next id is the v whose s_v equals
x: s is a successor table read backwards. The product with the encoder
states (x times the square of feature 0) makes the decoder depend on them.
With one state and integer tables every value is exact in single precision,
so even ids in the hundreds decode reliably.

Usage: make_formula_models.py OUTDIR
Writes encoder-sim.data, decoder.data (2 -> 10 -> 11 -> 12 -> 2: "x + y"),
decoder-endless.data (2 -> 3 -> 4 -> ...: never the end id),
decoder-at-once.data (2 -> 2), decoder-wrong-size.data (1000 scores) and
tokenizer.json.
"""
import json
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto as T
from onnx import helper, numpy_helper

VOCAB = 1200
HIDDEN = 384
STATES = 1


def save(graph, path):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)])
    model.ir_version = 7
    onnx.save(model, path)


def encoder(path):
    weight = np.zeros((HIDDEN, 3, 1, 1), np.float32)
    weight[1:, :, 0, 0] = 0.01  # other features follow the picture
    bias = np.zeros(HIDDEN, np.float32)
    bias[0] = 1.0
    inits = [
        numpy_helper.from_array(weight, "w"),
        numpy_helper.from_array(bias, "b"),
        numpy_helper.from_array(np.array([1, HIDDEN, STATES], np.int64), "flat"),
    ]
    nodes = [
        helper.make_node("GlobalAveragePool", ["pixel_values"], ["pooled"]),
        helper.make_node("Conv", ["pooled", "w", "b"], ["features"], kernel_shape=[1, 1]),
        helper.make_node("Reshape", ["features", "flat"], ["flat_features"]),
        helper.make_node("Transpose", ["flat_features"], ["last_hidden_state"], perm=[0, 2, 1]),
    ]
    graph = helper.make_graph(
        nodes, "encoder",
        [helper.make_tensor_value_info("pixel_values", T.FLOAT, [1, 3, 384, 384])],
        [helper.make_tensor_value_info("last_hidden_state", T.FLOAT, [1, STATES, HIDDEN])], inits)
    save(graph, path)


def decoder(path, successor, vocab=VOCAB):
    """successor: {id: next id}; ids without one score far below."""
    s = -1000.0 - np.arange(vocab, dtype=np.float32)
    for src, dst in successor.items():
        s[dst] = src
    e0 = np.zeros((HIDDEN, 1), np.float32)
    e0[0, 0] = 1.0
    wq = np.zeros((HIDDEN, vocab), np.float32)
    wq[0, :] = 2.0 * s
    inits = [
        numpy_helper.from_array(e0, "e0"),
        numpy_helper.from_array(wq, "wq"),
        numpy_helper.from_array((-s * s).astype(np.float32), "offset"),
        numpy_helper.from_array(np.array([0, -1, 1], np.int64), "column"),
    ]
    nodes = [
        helper.make_node("Cast", ["input_ids"], ["ids"], to=T.FLOAT),
        helper.make_node("Reshape", ["ids", "column"], ["x"]),                       # [1, n, 1]
        helper.make_node("MatMul", ["encoder_hidden_states", "e0"], ["f0"]),        # [1, N, 1]
        helper.make_node("Transpose", ["f0"], ["f0row"], perm=[0, 2, 1]),           # [1, 1, N]
        helper.make_node("MatMul", ["encoder_hidden_states", "wq"], ["q"]),         # [1, N, V]
        helper.make_node("MatMul", ["x", "f0row"], ["p"]),                          # [1, n, N]
        helper.make_node("MatMul", ["p", "q"], ["xs"]),                             # [1, n, V]
        helper.make_node("Add", ["xs", "offset"], ["logits"]),
    ]
    graph = helper.make_graph(
        nodes, "decoder",
        [helper.make_tensor_value_info("input_ids", T.INT32, [1, "n"]),
         helper.make_tensor_value_info("encoder_hidden_states", T.FLOAT, [1, STATES, HIDDEN])],
        [helper.make_tensor_value_info("logits", T.FLOAT, [1, "n", vocab])], inits)
    save(graph, path)


def tokenizer(path):
    vocab = {"<s>": 0, "<pad>": 1, "</s>": 2, "<unk>": 3}
    for i in range(4, VOCAB):
        vocab[f"t{i}"] = i
    del vocab["t10"], vocab["t11"], vocab["t12"]
    vocab["x"] = 10
    vocab["\u0120+"] = 11
    vocab["\u0120y"] = 12
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"version": "1.0", "model": {"type": "BPE", "vocab": vocab}}, f, ensure_ascii=False)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    encoder(os.path.join(out, "encoder-sim.data"))
    decoder(os.path.join(out, "decoder-endless.data"), {i: i + 1 for i in range(2, VOCAB - 1)})
    decoder(os.path.join(out, "decoder-at-once.data"), {2: 2})
    decoder(os.path.join(out, "decoder-wrong-size.data"), {2: 10}, vocab=1000)
    tokenizer(os.path.join(out, "tokenizer.json"))
    decoder(os.path.join(out, "decoder.data"), {2: 10, 10: 11, 11: 12, 12: 2})


if __name__ == "__main__":
    main()

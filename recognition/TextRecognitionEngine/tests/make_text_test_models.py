#!/usr/bin/python3
"""A tiny network for the inference-step tests: [N, 3, 8, 8] -> [N, 2]
(sum of channel 0 and sum of channel 2 of each image). Usage: make_text_test_models.py OUTDIR"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto as T
from onnx import helper, numpy_helper

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
w = np.zeros((3 * 64, 2), np.float32)
w[:64, 0] = 1.0
w[128:, 1] = 1.0
graph = helper.make_graph(
    [helper.make_node("Flatten", ["x"], ["flat"], axis=1), helper.make_node("MatMul", ["flat", "w"], ["y"])],
    "sums", [helper.make_tensor_value_info("x", T.FLOAT, ["N", 3, 8, 8])],
    [helper.make_tensor_value_info("y", T.FLOAT, ["N", 2])], [numpy_helper.from_array(w, "w")])
model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)])
model.ir_version = 7
onnx.save(model, os.path.join(out, "sums.data"))

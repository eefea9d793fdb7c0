#!/usr/bin/python3
"""A tiny network for the model session tests: inputs "x" (float [N, 4]) and
"ids" (64-bit integers [1, n]); outputs "doubled" (2 x) and "ids_float"
(the ids as floats). Usage: make_model_test_models.py OUTDIR -> two_inputs.data"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto as T
from onnx import helper, numpy_helper

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
graph = helper.make_graph(
    [helper.make_node("Mul", ["x", "two"], ["doubled"]), helper.make_node("Cast", ["ids"], ["ids_float"], to=T.FLOAT)],
    "two_inputs",
    [helper.make_tensor_value_info("x", T.FLOAT, ["N", 4]), helper.make_tensor_value_info("ids", T.INT64, [1, "n"])],
    [helper.make_tensor_value_info("doubled", T.FLOAT, ["N", 4]),
     helper.make_tensor_value_info("ids_float", T.FLOAT, [1, "n"])],
    [numpy_helper.from_array(np.array(2.0, np.float32), "two")])
model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)])
model.ir_version = 7
onnx.save(model, os.path.join(out, "two_inputs.data"))

#!/usr/bin/env python3
"""Folds the text models' element-wise steps into their convolutions.

The shipped detection, angle and line models were exported operator by
operator: every convolution is followed by a scale-and-shift (multiply and
add by constants), hard-swish is spelt out as add, clip, multiply and divide,
and another scale-and-shift follows it. ONNX Runtime runs each of these as a
pass over the whole feature map and has to take its blocked convolution
layout apart around them. Rewritten with the same weights:

  1. Conv -> Mul(k) -> Add(b)          becomes one Conv with k*W and k*B + b;
  2. x * clip(x + 3, 0, 6) / 6         becomes x * HardSigmoid(x, 1/6, 1/2),
                                       which ONNX Runtime fuses into the
                                       convolution as hard-swish;
  3. Mul(k) -> Add(b) -> 1x1 Conv      becomes the Conv with k*W and
     (unpadded, one group)             B + b*sum(W);
  4. any other Mul(k) -> Add(b) after  becomes a 1x1 depthwise Conv (weights
     a convolution                     k, bias b), which stays in the blocked
                                       layout instead of leaving it.

Every step is exact arithmetic up to float rounding; the opset is unchanged.
Usage: fold_text_models.py IN OUT  (prints what it folded).
"""
import sys

import numpy as np
import onnx
from onnx import helper, numpy_helper


class Graph:
    def __init__(self, model):
        self.model = model
        g = model.graph
        self.consts = {}
        for n in g.node:
            if n.op_type == 'Constant':
                self.consts[n.output[0]] = numpy_helper.to_array(n.attribute[0].t)
        for i in g.initializer:
            self.consts[i.name] = numpy_helper.to_array(i)
        self.nodes = [n for n in g.node if n.op_type != 'Constant']
        self.outputs = {o.name for o in g.output}
        self.index()

    def index(self):
        self.consumers = {}
        self.producer = {}
        for n in self.nodes:
            for i in n.input:
                self.consumers.setdefault(i, []).append(n)
            for o in n.output:
                self.producer[o] = n

    def only_consumer(self, name):
        c = self.consumers.get(name, [])
        return c[0] if len(c) == 1 and name not in self.outputs else None

    def scalar(self, name):
        v = self.consts.get(name)
        return float(v.reshape(-1)[0]) if v is not None and v.size == 1 else None

    def other_scalar(self, node, name):
        """The constant scalar that a binary node combines with `name`."""
        if len(node.input) != 2 or name not in node.input:
            return None
        other = node.input[1] if node.input[0] == name else node.input[0]
        return None if other == name else self.scalar(other)

    def affine_after(self, name):
        """Mul(k) [-> Add(b)] that follows `name` alone: (k, b, last node, mul)."""
        mul = self.only_consumer(name)
        if mul is None or mul.op_type != 'Mul' or self.other_scalar(mul, name) is None:
            return None
        k = self.other_scalar(mul, name)
        add = self.only_consumer(mul.output[0])
        if add is not None and add.op_type == 'Add' and self.other_scalar(add, mul.output[0]) is not None:
            return k, self.other_scalar(add, mul.output[0]), add, mul
        return k, 0.0, mul, mul

    def conv_bias(self, conv):
        W = self.consts[conv.input[1]]
        return self.consts[conv.input[2]] if len(conv.input) > 2 else np.zeros(W.shape[0], np.float32)

    def add_const(self, name, value):
        self.consts[name] = np.asarray(value, np.float32)
        return name

    def save(self, path):
        used = {i for n in self.nodes for i in n.input}
        g = self.model.graph
        del g.node[:]
        g.node.extend(self.nodes)
        del g.initializer[:]
        g.initializer.extend(numpy_helper.from_array(np.asarray(v), k) for k, v in self.consts.items() if k in used)
        onnx.checker.check_model(self.model)
        onnx.save(self.model, path)


def attr(node, name, default=None):
    for a in node.attribute:
        if a.name == name:
            return helper.get_attribute_value(a)
    return default


def set_inputs(node, inputs):
    del node.input[:]
    node.input.extend(inputs)


def fold_affine_into_conv(g):
    for conv in g.nodes:
        if conv.op_type != 'Conv' or conv.input[1] not in g.consts:
            continue
        found = g.affine_after(conv.output[0])
        if found is None:
            continue
        k, b, last, mul = found
        W, B = g.consts[conv.input[1]], g.conv_bias(conv)
        out = last.output[0]
        set_inputs(conv, [conv.input[0], g.add_const(out + '.w', W * np.float32(k)),
                          g.add_const(out + '.b', B * np.float32(k) + np.float32(b))])
        del conv.output[:]
        conv.output.append(out)
        g.nodes = [n for n in g.nodes if n is not mul and n is not last]
        return True
    return False


def hard_swish(g):
    for add in g.nodes:
        if add.op_type != 'Add' or len(add.input) != 2:
            continue
        x = add.input[0] if add.input[0] not in g.consts else add.input[1]
        if g.other_scalar(add, x) != 3.0:
            continue
        clip = g.only_consumer(add.output[0])
        if clip is None or clip.op_type != 'Clip':
            continue
        lo = g.scalar(clip.input[1]) if len(clip.input) > 1 else attr(clip, 'min')
        hi = g.scalar(clip.input[2]) if len(clip.input) > 2 else attr(clip, 'max')
        if lo != 0.0 or hi != 6.0:
            continue
        mul = g.only_consumer(clip.output[0])
        if mul is None or mul.op_type != 'Mul' or sorted(mul.input) != sorted([x, clip.output[0]]):
            continue
        div = g.only_consumer(mul.output[0])
        if div is None or div.op_type != 'Div' or div.input[0] != mul.output[0] or g.scalar(div.input[1]) != 6.0:
            continue
        gate = helper.make_node('HardSigmoid', [x], [x + '.gate'], alpha=1.0 / 6.0, beta=0.5)
        times = helper.make_node('Mul', [x, x + '.gate'], [div.output[0]])
        at = g.nodes.index(add)
        g.nodes[at:at + 1] = [gate, times]
        g.nodes = [n for n in g.nodes if n is not clip and n is not mul and n is not div]
        return True
    return False


def fold_affine_into_next_conv(g):
    for mul in g.nodes:
        if mul.op_type != 'Mul' or len(mul.input) != 2:
            continue
        x = mul.input[1] if mul.input[0] in g.consts else mul.input[0]
        found = g.affine_after(x)
        if found is None or found[3] is not mul:
            continue
        k, b, last, _ = found
        conv = g.only_consumer(last.output[0])
        if conv is None or conv.op_type != 'Conv' or conv.input[0] != last.output[0] or conv.input[1] not in g.consts:
            continue
        W = g.consts[conv.input[1]]
        if tuple(W.shape[2:]) != (1, 1) or attr(conv, 'group', 1) != 1 or any(attr(conv, 'pads', [])):
            continue
        B = g.conv_bias(conv)
        out = conv.output[0]
        set_inputs(conv, [x, g.add_const(out + '.w_in', W * np.float32(k)),
                          g.add_const(out + '.b_in', B + np.float32(b) * W.sum(axis=(1, 2, 3)))])
        g.nodes = [n for n in g.nodes if n is not mul and n is not last]
        return True
    return False


def channels_of(g, name):
    """Channel count of a convolution's (activated) output, else None."""
    node = g.producer.get(name)
    if node is not None and node.op_type == 'Mul' and len(node.input) == 2 and node.input[1] == node.input[0] + '.gate':
        node = g.producer.get(node.input[0])
    if node is not None and node.op_type == 'Conv' and node.input[1] in g.consts:
        return g.consts[node.input[1]].shape[0]
    return None


def affine_as_depthwise_conv(g):
    for mul in g.nodes:
        if mul.op_type != 'Mul' or len(mul.input) != 2:
            continue
        x = mul.input[1] if mul.input[0] in g.consts else mul.input[0]
        channels = channels_of(g, x)
        found = g.affine_after(x) if channels else None
        if found is None or found[3] is not mul:
            continue
        k, b, last, _ = found
        out = last.output[0]
        conv = helper.make_node('Conv', [x, g.add_const(out + '.w_dw', np.full((channels, 1, 1, 1), k)),
                                         g.add_const(out + '.b_dw', np.full((channels,), b))],
                                [out], group=channels, kernel_shape=[1, 1])
        g.nodes[g.nodes.index(mul)] = conv
        g.nodes = [n for n in g.nodes if n is not last]
        return True
    return False


STEPS = [('scale-and-shift into convolution', fold_affine_into_conv),
         ('hard-swish', hard_swish),
         ('scale-and-shift into next 1x1 convolution', fold_affine_into_next_conv),
         ('scale-and-shift as depthwise convolution', affine_as_depthwise_conv)]


def fold(path_in, path_out):
    g = Graph(onnx.load(path_in))
    counts = []
    for name, step in STEPS:
        count = 0
        while step(g):
            g.index()
            count += 1
        counts.append(f'{count} {name}')
    g.save(path_out)
    return counts


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit('usage: fold_text_models.py IN OUT')
    print(f'{sys.argv[1]}: ' + ', '.join(fold(sys.argv[1], sys.argv[2])))

#!/usr/bin/python3
"""Rewrites the text models so that OpenCV's ONNX importer (4.6) loads them.

The rewrites keep the networks' arithmetic unchanged. The main ones:
- Clip nodes that take their bounds as inputs (opset 11) get them as
  attributes, the only form the importer reads.
- Reshape targets computed at run time (Shape -> Slice -> Concat chains) are
  evaluated for two different input sizes and stored as constants. An entry
  that follows the input size becomes 0 (copy that dimension) when it equals
  the reshaped tensor's own dimension, otherwise -1 (inferred), so batch and
  width stay dynamic.

Usage: prepare_text_models.py SRC_MODEL DST_MODEL SIZE1 SIZE2
where SIZE is N,H,W (batch, height, width) of an input the model accepts;
SIZE1 is also declared as the model's input shape. The prepared models run
one image per call: the element-wise products of the squeeze-and-excite
blocks only broadcast over a batch of one in the importer.
"""
import sys

import numpy as np
import onnx
from onnx import helper, numpy_helper, shape_inference


def constant_values(graph):
    values = {}
    for init in graph.initializer:
        values[init.name] = numpy_helper.to_array(init)
    for node in graph.node:
        if node.op_type == "Constant" and node.attribute and node.attribute[0].name == "value":
            values[node.output[0]] = numpy_helper.to_array(node.attribute[0].t)
    return values


def attrs(node):
    return {a.name: helper.get_attribute_value(a) for a in node.attribute}


def tensor_dims(model):
    inferred = shape_inference.infer_shapes(model)
    dims = {}
    for v in list(inferred.graph.value_info) + list(inferred.graph.input) + list(inferred.graph.output):
        if not v.type.tensor_type.HasField("shape"):
            continue
        shape = v.type.tensor_type.shape
        if shape.dim and all(d.HasField("dim_value") for d in shape.dim):
            dims[v.name] = [d.dim_value for d in shape.dim]
    return dims


class ShapeEvaluator:
    """Evaluates the small integer sub-graphs that compute shapes."""

    def __init__(self, graph, dims):
        self.producer = {o: n for n in graph.node for o in n.output}
        self.values = constant_values(graph)
        self.dims = dims

    def eval(self, name):
        if name in self.values:
            return self.values[name]
        node = self.producer.get(name)
        if node is None:
            raise RuntimeError(f"cannot evaluate {name}")
        a = attrs(node)
        op = node.op_type
        if op == "Shape":
            if node.input[0] not in self.dims:
                raise RuntimeError(f"unknown shape of {node.input[0]}")
            out = np.array(self.dims[node.input[0]], dtype=np.int64)
        elif op == "Cast":
            out = self.eval(node.input[0]).astype(helper.tensor_dtype_to_np_dtype(a["to"])
                                                   if hasattr(helper, "tensor_dtype_to_np_dtype")
                                                   else onnx.mapping.TENSOR_TYPE_TO_NP_TYPE[a["to"]])
        elif op == "Slice":
            x = self.eval(node.input[0])
            if len(node.input) > 1:
                starts = self.eval(node.input[1])
                ends = self.eval(node.input[2])
                axes = self.eval(node.input[3]) if len(node.input) > 3 and node.input[3] else range(len(starts))
                steps = self.eval(node.input[4]) if len(node.input) > 4 and node.input[4] else [1] * len(starts)
            else:
                starts, ends = a["starts"], a["ends"]
                axes = a.get("axes", range(len(starts)))
                steps = [1] * len(starts)
            index = [slice(None)] * x.ndim
            for s, e, ax, st in zip(starts, ends, axes, steps):
                index[int(ax)] = slice(int(s), int(min(e, 2**62)), int(st))
            out = x[tuple(index)]
        elif op == "Concat":
            out = np.concatenate([self.eval(i) for i in node.input], axis=a["axis"])
        elif op == "Gather":
            out = np.take(self.eval(node.input[0]), self.eval(node.input[1]), axis=a.get("axis", 0))
        elif op == "Unsqueeze":
            x = self.eval(node.input[0])
            for ax in sorted(a["axes"]):
                x = np.expand_dims(x, ax)
            out = x
        elif op == "Squeeze":
            out = np.squeeze(self.eval(node.input[0]), axis=tuple(a["axes"]))
        elif op in ("Mul", "Add", "Sub", "Div"):
            x, y = self.eval(node.input[0]), self.eval(node.input[1])
            out = {"Mul": x * y, "Add": x + y, "Sub": x - y, "Div": x // y}[op]
        else:
            raise RuntimeError(f"shape sub-graph uses {op}")
        self.values[name] = out
        return out


def fix_clips(model):
    values = constant_values(model.graph)
    for node in model.graph.node:
        if node.op_type != "Clip" or len(node.input) == 1:
            continue
        bounds = {}
        for key, index in (("min", 1), ("max", 2)):
            if len(node.input) > index and node.input[index]:
                bounds[key] = float(values[node.input[index]].reshape(-1)[0])
        del node.input[1:]
        for key, value in bounds.items():
            node.attribute.append(helper.make_attribute(key, value))


def with_input_size(model, size):
    m = onnx.ModelProto()
    m.CopyFrom(model)
    dim = m.graph.input[0].type.tensor_type.shape.dim
    for d, v in zip((dim[0], dim[2], dim[3]), size):
        d.ClearField("dim_param")
        d.dim_value = v
    return m


def concrete_dims(model, size):
    """Tensor shapes for one input size, as far as they do not hang on computed reshapes."""
    m = with_input_size(model, size)
    reshape_targets(m, size, replace=True)
    return tensor_dims(m)


def pools_to_convolutions(model, size):
    """Unpadded AveragePool becomes a depthwise convolution with equal weights.

    The importer plans the network with the pooling layer's output shape
    before the layer knows its kernel, so everything after a strided pool
    (the attention blocks' reshapes) is planned with wrong sizes.
    """
    dims = concrete_dims(model, size)
    for node in model.graph.node:
        if node.op_type != "AveragePool":
            continue
        a = attrs(node)
        if any(a.get("pads", [0])) or a.get("ceil_mode", 0) or node.input[0] not in dims:
            continue
        kernel = a["kernel_shape"]
        channels = dims[node.input[0]][1]
        weight = np.full([channels, 1] + list(kernel), 1.0 / float(np.prod(kernel)), dtype=np.float32)
        name = node.output[0] + "_pool_weight"
        model.graph.initializer.append(numpy_helper.from_array(weight, name))
        node.op_type = "Conv"
        node.input.append(name)
        del node.attribute[:]
        node.attribute.extend([
            helper.make_attribute("kernel_shape", kernel),
            helper.make_attribute("strides", a.get("strides", [1] * len(kernel))),
            helper.make_attribute("pads", [0] * (2 * len(kernel))),
            helper.make_attribute("group", channels),
        ])


def resizes_to_transposed_convolutions(model, size):
    """Nearest-neighbour upsampling by whole factors becomes a depthwise
    ConvTranspose with a kernel of ones (the same values).

    The importer's Resize layer keeps the output size of its first run, so a
    later image of another size comes out empty.
    """
    dims = concrete_dims(model, size)
    values = constant_values(model.graph)
    for node in model.graph.node:
        if node.op_type != "Resize" or node.input[0] not in dims:
            continue
        a = attrs(node)
        scales = values.get(node.input[2]) if len(node.input) > 2 else None
        if (a.get("mode", b"nearest") != b"nearest" or a.get("coordinate_transformation_mode") != b"asymmetric"
                or a.get("nearest_mode", b"round_prefer_floor") != b"floor" or scales is None or scales.size != 4):
            continue
        factors = [int(f) for f in scales.tolist()]
        if factors[:2] != [1, 1] or list(scales.tolist()) != [float(f) for f in factors] or factors[2] != factors[3]:
            continue
        k = factors[2]
        channels = dims[node.input[0]][1]
        name = node.output[0] + "_upsample_weight"
        model.graph.initializer.append(numpy_helper.from_array(np.ones((channels, 1, k, k), np.float32), name))
        node.op_type = "ConvTranspose"
        source = node.input[0]
        del node.input[:]
        node.input.extend([source, name])
        del node.attribute[:]
        node.attribute.extend([
            helper.make_attribute("kernel_shape", [k, k]),
            helper.make_attribute("strides", [k, k]),
            helper.make_attribute("group", channels),
        ])


def biases_into_transposed_convolutions(model):
    """ConvTranspose followed by Add of a per-channel constant takes it as its bias.

    The importer fuses that Add into the layer in a way that breaks once the
    input size changes; as the layer's own bias it is planned correctly.
    """
    values = constant_values(model.graph)
    users = {}
    for node in model.graph.node:
        for i in node.input:
            users.setdefault(i, []).append(node)
    drop = set()
    for node in model.graph.node:
        if node.op_type != "ConvTranspose" or len(node.input) > 2:
            continue
        after = users.get(node.output[0], [])
        if len(after) != 1 or after[0].op_type != "Add":
            continue
        add = after[0]
        other = add.input[1] if add.input[0] == node.output[0] else add.input[0]
        bias = values.get(other)
        channels = values[node.input[1]].shape[1] * attrs(node).get("group", 1)
        if bias is None or bias.size != channels or any(d != 1 for i, d in enumerate(bias.shape) if i != 1):
            continue
        name = node.output[0] + "_bias"
        model.graph.initializer.append(numpy_helper.from_array(bias.reshape(-1).astype(np.float32), name))
        node.input.append(name)
        node.output[0] = add.output[0]
        drop.add(id(add))
    keep = [n for n in model.graph.node if id(n) not in drop]
    del model.graph.node[:]
    model.graph.node.extend(keep)


def batch_norms_into_transposed_convolutions(model):
    """BatchNormalization right after a ConvTranspose is folded into its
    weights and bias (the importer's own fusion of the two breaks once the
    input size changes)."""
    values = constant_values(model.graph)
    users = {}
    for node in model.graph.node:
        for i in node.input:
            users.setdefault(i, []).append(node)
    drop = set()
    for node in model.graph.node:
        if node.op_type != "ConvTranspose" or attrs(node).get("group", 1) != 1:
            continue
        after = users.get(node.output[0], [])
        if len(after) != 1 or after[0].op_type != "BatchNormalization":
            continue
        bn = after[0]
        gamma, beta, mean, var = (values.get(i) for i in bn.input[1:5])
        weight = values.get(node.input[1])
        if any(v is None for v in (gamma, beta, mean, var, weight)):
            continue
        eps = attrs(bn).get("epsilon", 1e-5)
        scale = gamma / np.sqrt(var + eps)
        bias = values.get(node.input[2]) if len(node.input) > 2 else np.zeros(weight.shape[1], np.float32)
        new_weight = (weight * scale.reshape(1, -1, 1, 1)).astype(np.float32)
        new_bias = ((bias - mean) * scale + beta).astype(np.float32)
        wname, bname = node.output[0] + "_bn_weight", node.output[0] + "_bn_bias"
        model.graph.initializer.append(numpy_helper.from_array(new_weight, wname))
        model.graph.initializer.append(numpy_helper.from_array(new_bias, bname))
        del node.input[1:]
        node.input.extend([wname, bname])
        node.output[0] = bn.output[0]
        drop.add(id(bn))
    keep = [n for n in model.graph.node if id(n) not in drop]
    del model.graph.node[:]
    model.graph.node.extend(keep)


def means_to_products(model, size):
    """ReduceMean over the last axis becomes MatMul by a column of 1/C.

    The importer turns ReduceMean into a reshape to the size it saw at load
    time, which breaks every other batch or width.
    """
    dims = concrete_dims(model, size)
    for node in model.graph.node:
        if node.op_type != "ReduceMean" or node.input[0] not in dims:
            continue
        a = attrs(node)
        rank = len(dims[node.input[0]])
        if list(a.get("axes", [])) not in ([-1], [rank - 1]) or not a.get("keepdims", 1):
            continue
        features = dims[node.input[0]][-1]
        name = node.output[0] + "_mean_column"
        model.graph.initializer.append(
            numpy_helper.from_array(np.full((features, 1), 1.0 / features, dtype=np.float32), name))
        node.op_type = "MatMul"
        node.input.append(name)
        del node.attribute[:]


def diagonal_products(model):
    """Mul by a constant vector along the last axis becomes MatMul by its diagonal.

    The importer maps that Mul onto a per-channel scale along axis 1, which
    fails for the [batch, tokens, features] tensors of the attention blocks.
    """
    values = constant_values(model.graph)
    for node in model.graph.node:
        if node.op_type != "Mul":
            continue
        for k in (0, 1):
            v = values.get(node.input[k])
            if v is not None and v.ndim == 1 and v.size > 1:
                name = node.input[k] + "_diagonal"
                model.graph.initializer.append(numpy_helper.from_array(np.diag(v).astype(v.dtype), name))
                other = node.input[1 - k]
                node.op_type = "MatMul"
                del node.input[:]
                node.input.extend([other, name])
                break


def constants_to_initializers(model):
    """Constant nodes become initializers.

    The importer takes the broadcast axis of an element-wise operation with a
    constant from the initializer's own rank; for a Constant node it assumes
    axis 1, which is wrong for the [batch, tokens, features] tensors.
    """
    keep = []
    for node in model.graph.node:
        if node.op_type == "Constant" and node.attribute and node.attribute[0].name == "value":
            tensor = onnx.TensorProto()
            tensor.CopyFrom(node.attribute[0].t)
            tensor.name = node.output[0]
            model.graph.initializer.append(tensor)
        else:
            keep.append(node)
    del model.graph.node[:]
    model.graph.node.extend(keep)


def is_constant(name, values):
    return name in values


def reshape_targets(model, size, replace=False):
    """Targets of every computed Reshape for one input size: {output: (target, input dims)}.

    With replace the given model (already of that input size) keeps the constants.
    """
    m = model if replace else with_input_size(model, size)
    found = {}
    while True:
        values = constant_values(m.graph)
        pending = [n for n in m.graph.node if n.op_type == "Reshape" and not is_constant(n.input[1], values)]
        if not pending:
            return found
        dims = tensor_dims(m)
        progressed = False
        for node in pending:
            if node.input[0] not in dims:
                continue
            try:
                target = ShapeEvaluator(m.graph, dims).eval(node.input[1]).astype(np.int64)
            except RuntimeError:
                continue
            name = node.output[0] + "_fixed_shape"
            m.graph.initializer.append(numpy_helper.from_array(target, name))
            found[node.output[0]] = (target.tolist(), dims[node.input[0]])
            node.input[1] = name
            progressed = True
        if not progressed:
            raise RuntimeError("cannot evaluate the shape of " + ", ".join(n.output[0] for n in pending))


def dynamic_target(a, b):
    (t1, d1), (t2, d2) = a, b
    if len(t1) != len(t2):
        raise RuntimeError("reshape rank depends on the input size")
    out = []
    for i, (x, y) in enumerate(zip(t1, t2)):
        if x == y:
            out.append(x)
        elif i < len(d1) and i < len(d2) and x == d1[i] and y == d2[i]:
            out.append(0)
        else:
            out.append(-1)
    if out.count(-1) > 1:
        raise RuntimeError(f"more than one free dimension in {t1} / {t2}")
    return out


def split_attention_heads(model):
    """Rewrites the q/k/v split of the attention blocks without 5-D tensors.

    Reshape [0, 0, 3, heads, d] -> Transpose [2, 0, 3, 1, 4] -> Slice + Squeeze
    on axis 0 becomes, for each of q, k and v, a Slice of the last axis ->
    Reshape [0, 0, heads, d] -> Transpose [0, 2, 1, 3]: the same tensors, but
    the importer mis-plans Squeeze and 5-D permutations whenever the batch or
    the token count changes.
    """
    values = constant_values(model.graph)
    consumers = {}
    for node in model.graph.node:
        for i in node.input:
            consumers.setdefault(i, []).append(node)
    replaced = {}
    for node in list(model.graph.node):
        if node.op_type != "Reshape" or node.input[1] not in values:
            continue
        target = values[node.input[1]].tolist()
        if len(target) != 5 or target[2] != 3:
            continue
        after = consumers.get(node.output[0], [])
        if len(after) != 1 or after[0].op_type != "Transpose" or attrs(after[0]).get("perm") != [2, 0, 3, 1, 4]:
            continue
        transpose = after[0]
        parts = consumers.get(transpose.output[0], [])
        heads, depth = target[3], target[4]
        new_nodes = []
        ok = True
        for sl in parts:
            a = attrs(sl)
            squeeze = consumers.get(sl.output[0], [])
            if (sl.op_type != "Slice" or len(sl.input) != 1 or a.get("axes") != [0] or len(squeeze) != 1
                    or squeeze[0].op_type != "Squeeze" or attrs(squeeze[0]).get("axes") != [0]):
                ok = False
                break
            k = a["starts"][0]
            base = squeeze[0].output[0]
            shape_name = base + "_head_shape"
            model.graph.initializer.append(numpy_helper.from_array(np.array([0, 0, heads, depth], dtype=np.int64), shape_name))
            new_nodes.append((squeeze[0], [
                helper.make_node("Slice", [node.input[0]], [base + "_part"], axes=[2],
                                 starts=[k * heads * depth], ends=[(k + 1) * heads * depth]),
                helper.make_node("Reshape", [base + "_part", shape_name], [base + "_heads"]),
                helper.make_node("Transpose", [base + "_heads"], [base], perm=[0, 2, 1, 3]),
            ]))
        if not ok or not new_nodes:
            continue
        for squeeze, nodes in new_nodes:
            replaced[id(squeeze)] = nodes
    if not replaced:
        return
    out = []
    for node in model.graph.node:
        out.extend(replaced.get(id(node), [node]))
    del model.graph.node[:]
    model.graph.node.extend(out)


def squeezes_to_reshapes(model, size1, size2):
    """Squeeze becomes a Reshape with a 0/-1 target (the importer fixes a
    Squeeze to the shape it saw at load time)."""
    dims1, dims2 = concrete_dims(model, size1), concrete_dims(model, size2)
    for node in model.graph.node:
        if node.op_type != "Squeeze" or node.input[0] not in dims1 or node.input[0] not in dims2:
            continue
        axes = attrs(node).get("axes", [])
        d1, d2 = dims1[node.input[0]], dims2[node.input[0]]
        axes = [a % len(d1) for a in axes]
        kept = [i for i in range(len(d1)) if i not in axes]
        target = []
        for j, i in enumerate(kept):
            if d1[i] == d2[i]:
                target.append(d1[i])
            elif i == j:
                target.append(0)
            else:
                target.append(-1)
        if target.count(-1) > 1:
            raise RuntimeError(f"cannot express the squeeze {node.name} as a reshape")
        name = node.output[0] + "_squeeze_shape"
        model.graph.initializer.append(numpy_helper.from_array(np.array(target, dtype=np.int64), name))
        node.op_type = "Reshape"
        del node.attribute[:]
        node.input.append(name)


def remove_dead_nodes(graph):
    needed = {o.name for o in graph.output}
    keep = []
    for node in reversed(graph.node):
        if any(o in needed for o in node.output):
            keep.append(node)
            needed.update(i for i in node.input if i)
    keep.reverse()
    del graph.node[:]
    graph.node.extend(keep)
    inits = [i for i in graph.initializer if i.name in needed]
    del graph.initializer[:]
    graph.initializer.extend(inits)


def main():
    src, dst, s1, s2 = sys.argv[1:5]
    size1 = [int(v) for v in s1.split(",")]
    size2 = [int(v) for v in s2.split(",")]
    model = onnx.load(src)
    fix_clips(model)
    constants_to_initializers(model)
    pools_to_convolutions(model, size1)
    resizes_to_transposed_convolutions(model, size1)
    biases_into_transposed_convolutions(model)
    batch_norms_into_transposed_convolutions(model)
    means_to_products(model, size1)
    diagonal_products(model)
    first = reshape_targets(model, size1)
    second = reshape_targets(model, size2)
    for node in model.graph.node:
        if node.op_type == "Reshape" and node.output[0] in first:
            target = np.array(dynamic_target(first[node.output[0]], second[node.output[0]]), dtype=np.int64)
            name = node.output[0] + "_fixed_shape"
            model.graph.initializer.append(numpy_helper.from_array(target, name))
            node.input[1] = name
    split_attention_heads(model)
    remove_dead_nodes(model.graph)
    squeezes_to_reshapes(model, size1, size2)
    # The importer plans layers from the declared input shape; a concrete one
    # keeps that plan sound, and the 0/-1 targets follow other sizes at run time.
    declared = with_input_size(model, size1).graph.input[0]
    model.graph.input[0].CopyFrom(declared)
    onnx.save(model, dst)


if __name__ == "__main__":
    try:
        main()
    except Exception as e:  # a clear one-line message for the set-up log
        print(f"prepare_text_models: {e}", file=sys.stderr)
        sys.exit(1)

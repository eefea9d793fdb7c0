"""Averages the weights of trained models (state dicts or trainer checkpoints).

Usage: average.py OUT.pt WEIGHTS.pt WEIGHTS.pt...
"""
import sys

import torch

from model import FormulaModel, decoder_layers, is_wide, load_weights


def main():
    out, paths = sys.argv[1], sys.argv[2:]
    loaded = [torch.load(p, map_location="cpu") for p in paths]
    # Through the model, so weights of an earlier, smaller or narrower model
    # are grown to the layout of the largest first.
    wide = any(is_wide(s) for s in loaded)
    layers = max(decoder_layers(s) for s in loaded)
    states = [load_weights(FormulaModel(wide=wide, layers=layers), s).state_dict() for s in loaded]
    keys = states[0].keys()
    if any(s.keys() != keys for s in states[1:]):
        sys.exit("average.py: the models differ in their layers")
    mean = {}
    for k in keys:
        v = states[0][k]
        # Counters and other integer buffers are taken from the first.
        mean[k] = sum(s[k].float() for s in states) / len(states) if v.is_floating_point() else v
    # An id that any of them may write stays open: the mean of weights from
    # before and after the vocabulary grew would otherwise half-close the new ids.
    mean["decoder.closed"] = torch.stack([s["decoder.closed"].float() for s in states]).amax(0)
    torch.save(mean, out)


if __name__ == "__main__":
    main()

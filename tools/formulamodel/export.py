"""Writes the engine's model files from trained weights.

Usage: export.py WEIGHTS TOKENIZER OUTDIR [FIGURES.json]

WEIGHTS is a state dict (best.pt from a run, or weights.pt from OUTDIR
itself). OUTDIR gets encoder-sim.data, decoder.data (ONNX), tokenizer.json,
weights.pt (half precision; training can start again from it) and figures.json.
"""
import hashlib
import json
import os
import shutil
import sys

import torch

from decoder_graph import DecoderGraph
from model import HIDDEN, VOCAB, load_weights, model_for

OPSET = 14
# What the engine takes for granted; it refuses a model.json that says otherwise.
ENGINE = {"input_side": 384, "hidden": HIDDEN, "vocabulary": VOCAB, "start_id": 2, "end_id": 2, "max_ids": 513}
MODEL_FILES = ("encoder-sim.data", "decoder.data", "tokenizer.json")


def write_manifest(out):
    """model.json: the constants and each file's SHA-256, which the engine checks at start."""
    files = {}
    for name in MODEL_FILES:
        with open(os.path.join(out, name), "rb") as f:
            files[name] = hashlib.sha256(f.read()).hexdigest()
    tmp = os.path.join(out, ".model.json.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(dict(ENGINE, files=files), f, indent=1)
        f.write("\n")
    os.replace(tmp, os.path.join(out, "model.json"))


def load(weights):
    state = torch.load(weights, map_location="cpu")
    return load_weights(model_for(state), state).eval()


def export(model, out):
    os.makedirs(out, exist_ok=True)
    pixels = torch.zeros(1, 3, 384, 384)
    with torch.no_grad():
        states = model.encoder(pixels)
        tmp_enc, tmp_dec = os.path.join(out, ".encoder.tmp"), os.path.join(out, ".decoder.tmp")
        torch.onnx.export(model.encoder, (pixels,), tmp_enc, input_names=["pixel_values"],
                          output_names=["last_hidden_state"], opset_version=OPSET)
        ids = torch.tensor([[2, 10, 11]], dtype=torch.int32)
        torch.onnx.export(DecoderGraph(model.decoder), (ids, states), tmp_dec,
                          input_names=["input_ids", "encoder_hidden_states"], output_names=["logits"],
                          dynamic_axes={"input_ids": {1: "n"}, "logits": {1: "n"},
                                        "encoder_hidden_states": {1: "states"}},
                          opset_version=OPSET)
    os.replace(tmp_enc, os.path.join(out, "encoder-sim.data"))
    os.replace(tmp_dec, os.path.join(out, "decoder.data"))


def main():
    weights, tokenizer, out = sys.argv[1:4]
    model = load(weights)
    export(model, out)
    half = {k: v.half() if v.is_floating_point() else v for k, v in model.state_dict().items()}
    tmp = os.path.join(out, ".weights.tmp")
    torch.save(half, tmp)
    os.replace(tmp, os.path.join(out, "weights.pt"))
    if os.path.abspath(tokenizer) != os.path.abspath(os.path.join(out, "tokenizer.json")):
        shutil.copyfile(tokenizer, os.path.join(out, "tokenizer.json"))
    if len(sys.argv) > 4 and os.path.abspath(sys.argv[4]) != os.path.abspath(os.path.join(out, "figures.json")):
        shutil.copyfile(sys.argv[4], os.path.join(out, "figures.json"))
    write_manifest(out)
    print(f"exported into {out}")


if __name__ == "__main__":
    main()

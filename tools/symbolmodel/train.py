"""Trains the symbol classifier on the CPU and exports it.

  train.py DATADIR OUTDIR [--minutes M] [--threads 2]

Reads DATADIR/train.npz and val.npz (make_data.py), trains for about M
minutes (a one-cycle schedule over the time), keeps a checkpoint in
DATADIR/checkpoint.pt (a second run resumes it), and writes OUTDIR/decoder2.data
(ONNX: "images" [1, 3, 32, 32] -> "output0" [1, classes], softmax scores) and
OUTDIR/tokenizer2.json (decimal index -> LaTeX).
"""
import argparse
import json
import os
import sys
import time

import numpy as np
import torch
import torch.nn as nn
import torch.nn.functional as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyphs  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def block(cin, cout, k=3, stride=1):
    return [nn.Conv2d(cin, cout, k, stride, k // 2, bias=False), nn.BatchNorm2d(cout), nn.ReLU(inplace=True)]


class SymbolNet(nn.Module):
    """Small enough to train in under an hour on two cores: the first
    layer already halves the 32 x 32 drawing (its 5 x 5 window still sees
    every pixel)."""

    def __init__(self, classes, width=32):
        super().__init__()
        w = width
        self.features = nn.Sequential(
            *block(3, w, 5, 2), *block(w, w), nn.MaxPool2d(2),
            *block(w, 2 * w), *block(2 * w, 2 * w), nn.MaxPool2d(2),
            *block(2 * w, 4 * w))
        self.head = nn.Sequential(nn.Flatten(), nn.Dropout(0.25), nn.Linear(4 * w * 16, 256), nn.ReLU(inplace=True),
                                  nn.Dropout(0.25), nn.Linear(256, classes))

    def forward(self, x):
        return self.head(self.features(x))


class Exported(nn.Module):
    def __init__(self, net):
        super().__init__()
        self.net = net

    def forward(self, images):
        return F.softmax(self.net(images), dim=1)


def evaluate(net, x, y, batch=1024):
    net.eval()
    top1 = top5 = 0
    with torch.no_grad():
        for i in range(0, len(y), batch):
            out = net(torch.from_numpy(x[i:i + batch]).float().div_(255))
            t = torch.from_numpy(y[i:i + batch]).long()
            best = out.topk(5, 1).indices
            top1 += (best[:, 0] == t).sum().item()
            top5 += (best == t[:, None]).any(1).sum().item()
    net.train()
    return top1 / len(y), top5 / len(y)


def export(net, classes, out):
    os.makedirs(out, exist_ok=True)
    net.eval()
    model = Exported(net)
    path = os.path.join(out, "decoder2.data")
    torch.onnx.export(model, torch.zeros(1, 3, 32, 32), path, input_names=["images"], output_names=["output0"],
                      opset_version=13, do_constant_folding=True)
    with open(os.path.join(out, "tokenizer2.json"), "w", encoding="utf-8") as f:
        json.dump({str(i): latex for i, (latex, _, _) in enumerate(classes)}, f, ensure_ascii=False, indent=0)
        f.write("\n")
    size = os.path.getsize(path)
    print(f"exported {path} ({size / 1e6:.2f} MB)")
    if size > 5e6:
        sys.exit("model larger than 5 MB")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("data")
    ap.add_argument("out")
    ap.add_argument("--minutes", type=float, default=60)
    ap.add_argument("--threads", type=int, default=2)
    ap.add_argument("--batch", type=int, default=128)
    ap.add_argument("--seed", type=int, default=62)
    ap.add_argument("--export-only", action="store_true")
    a = ap.parse_args()
    torch.set_num_threads(a.threads)
    torch.manual_seed(a.seed)
    rng = np.random.default_rng(a.seed)
    classes = glyphs.read_classes(os.path.join(HERE, "classes.tsv"))
    net = SymbolNet(len(classes))
    ckpt_path = os.path.join(a.data, "checkpoint.pt")
    ckpt = torch.load(ckpt_path) if os.path.exists(ckpt_path) else None
    if a.export_only:
        net.load_state_dict(ckpt.get("best") or ckpt["net"])
        export(net, classes, a.out)
        return
    train = np.load(os.path.join(a.data, "train.npz"))
    val = np.load(os.path.join(a.data, "val.npz"))
    tx, ty = train["x"], train["y"].astype(np.int64)
    vx, vy = val["x"], val["y"].astype(np.int64)
    print(f"{len(ty)} training pictures, {len(vy)} check pictures, {len(classes)} classes", flush=True)
    opt = torch.optim.AdamW(net.parameters(), lr=1e-4, weight_decay=5e-4)
    step, spent, best_acc, best = 0, 0.0, -1.0, None
    if ckpt:
        net.load_state_dict(ckpt["net"])
        opt.load_state_dict(ckpt["opt"])
        step, spent, best_acc, best = ckpt["step"], ckpt["spent"], ckpt["best_acc"], ckpt.get("best")
        rng = np.random.default_rng(a.seed + step)
        print(f"resumed at step {step}, {spent / 60:.1f} minutes in", flush=True)
    budget = a.minutes * 60
    peak = 3e-3

    # One cycle over the time budget rather than a step count: the machine
    # is shared, so the speed changes while training runs.
    def rate(progress):
        if progress < 0.1:
            return peak * (0.04 + 0.96 * progress / 0.1)
        return peak * 0.5 * (1 + np.cos(np.pi * min(1.0, (progress - 0.1) / 0.9))) + 1e-6

    def save():
        torch.save({"net": net.state_dict(), "opt": opt.state_dict(), "step": step, "spent": spent,
                    "best_acc": best_acc, "best": best}, ckpt_path)

    perm, pos = rng.permutation(len(ty)), 0
    started = time.time() - spent
    net.train()
    while spent < budget:
        if pos + a.batch > len(perm):
            perm, pos = rng.permutation(len(ty)), 0
        idx = perm[pos:pos + a.batch]
        pos += a.batch
        for group in opt.param_groups:
            group["lr"] = rate(spent / budget)
        x = torch.from_numpy(tx[idx]).float().div_(255)
        loss = F.cross_entropy(net(x), torch.from_numpy(ty[idx]), label_smoothing=0.1)
        opt.zero_grad()
        loss.backward()
        opt.step()
        step += 1
        spent = time.time() - started
        if step % 200 == 0:
            msg = (f"step {step} ({step * a.batch / len(ty):.2f} epochs) loss {loss.item():.3f} "
                   f"lr {rate(spent / budget):.5f} {spent / 60:.1f} min")
            if step % 1000 == 0:
                acc1, acc5 = evaluate(net, vx, vy)
                msg += f" check top-1 {acc1:.3f} top-5 {acc5:.3f}"
                save()
            print(msg, flush=True)
    acc1, acc5 = evaluate(net, vx, vy)
    print(f"end: step {step}, check top-1 {acc1:.3f} top-5 {acc5:.3f}", flush=True)
    best_acc, best = acc1, {k: v.clone() for k, v in net.state_dict().items()}
    save()
    net.load_state_dict(best if best is not None else net.state_dict())
    export(net, classes, a.out)


if __name__ == "__main__":
    main()

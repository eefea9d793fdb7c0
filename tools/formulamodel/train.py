"""Trains the formula model on rendered shards; seeded and resumable.

Usage: train.py RUNDIR --data DIR --heldout DIR [--hours H] [--init WEIGHTS]

RUNDIR keeps tokenizer.json, last.pt (weights, optimiser, step; written every
ten minutes) and best.pt with best.json (the held-out figures of the best
weights so far). Running it again resumes from last.pt.

--init starts a new run from trained weights (a state dict such as the shipped
weights.pt) with a fresh optimiser, at step 0, taking the tokenizer.json beside
them so the ids mean what they meant; without last.pt only.
"""
import argparse
import array
import datetime
import json
import math
import os
import random
import shutil
import sys
import time

import numpy as np
import torch
import torch.distributed as dist
import torch.nn.functional as F
from PIL import Image

import capture
import generate
import latex_tokens as L
import variants
from model import FormulaModel, decoder_layers, is_wide, load_weights, smaller

THREADS = 4


def build_vocab(path):
    counts = {}
    g = generate.Generator(424242)
    texts = [g.canonical() for _ in range(60000)] + [L.normalise(s) for s in generate.shipped_snippets()]
    for t in texts:
        for k in L.vocab_keys(L.canonical_tokens(t)):
            counts[k] = counts.get(k, 0) + 1
    required = [c for c in "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-=()[]|/.,;:!'<>*&^_{}"]
    required += [L.SPACE + c for c in "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"]
    vocab = L.build_vocab(counts, required)
    L.save_tokenizer(vocab, path)
    return vocab


# Tokens a corpus may bring that draw nothing or belong to no formula.
NOT_TOKENS = {"\\begin", "\\end", "\\-", "\\/", "\\>"}


# Tokens of real formulas that a corpus may hold too rarely to count; they come first.
WANTED_TOKENS = [
    "\\begin{aligned}", "\\end{aligned}", "\\begin{gathered}", "\\end{gathered}", "\\begin{array}",
    "\\end{array}", "\\begin{smallmatrix}", "\\end{smallmatrix}", "\\begin{cases}", "\\end{cases}",
    "\\operatorname", "\\operatorname*", "\\big", "\\Big", "\\bigg", "\\Bigg", "\\pmod", "\\bmod",
    "\\colon", "\\boxed", "\\substack", "\\cfrac", "\\limsup", "\\liminf", "\\ ", "\\displaystyle",
    "\\tfrac", "\\dbinom", "\\xrightarrow", "\\xleftarrow", "\\overset", "\\underset", "\\mathit",
    "\\underbrace", "\\overbrace", "\\varnothing", "\\longrightarrow", "\\longmapsto", "\\hookrightarrow",
    "\\leqslant", "\\geqslant", "\\preceq", "\\succeq", "\\dagger", "\\star", "\\bullet", "\\not",
    "\\middle", "\\iint", "\\iiint", "\\idotsint", "\\sideset", "\\dotsc", "\\mathring", "\\Box",
] + variants.NEW_TOKENS


def grown_vocab(vocab, corpus_path, least=1):
    """vocab with the corpus's tokens that it lacks appended, the wanted ones
    first and then the commonest, as long as ids remain: the old ids keep
    their meaning."""
    counts = {k: 1 << 30 for k in WANTED_TOKENS}
    for f in variants.read_corpus(corpus_path):
        for k in L.vocab_keys(L.canonical_tokens(f)):
            counts[k] = counts.get(k, 0) + 1
    out = dict(vocab)
    for k, n in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])):
        if n >= least and k not in out and k not in NOT_TOKENS and len(out) < L.VOCAB_LIMIT:
            out[k] = len(out)
    return out


def open_rows(model, old, new):
    """New ids start near what the model already knows: their input rows at
    the mean of the trained ones, their output rows at the mean with a low
    bias, so they win only once training has taught them."""
    with torch.no_grad():
        for emb in (model.decoder.embed,):
            emb.weight[old:new] = emb.weight[:old].mean(0) + 0.02 * torch.randn(new - old, emb.weight.shape[1])
        for head in (model.decoder.head, model.columns):
            head.weight[old:new] = head.weight[:old].mean(0)
            head.bias[old:new] = head.bias[:old].mean() - 2.0


def family(look):
    """Generated formulas, Computer Modern's printed ones, or other faces'."""
    if look in ("texbox", "pdflatex"):
        return "generated"
    return "modern" if look in ("cm", "lm", "ux_lm") else "faces"


# How often each family is picked (a missing family's share goes to the others).
FAMILY_SHARES = {"generated": 0.25, "modern": 0.35, "faces": 0.40}


def shards(folder):
    out = []
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        d = os.path.join(folder, name)
        if os.path.exists(os.path.join(d, "done")):
            out.append(d)
    return out


def read_labels(shard):
    rows = []
    with open(os.path.join(shard, "labels.tsv"), encoding="utf-8") as f:
        for line in f:
            name, latex = line.rstrip("\n").split("\t", 1)
            rows.append((os.path.join(shard, name + ".png"), latex))
    return rows


def to_tensor(pixels):
    return torch.from_numpy(np.array(pixels)).permute(2, 0, 1).float().div_(127.5).sub_(1.0)


class Stream(torch.utils.data.IterableDataset):
    """Endless samples from whatever shards are done; the length cap is shared with the trainer."""

    def __init__(self, folder, vocab, seed, cap, fresh_seed=None):
        self.folder, self.vocab, self.seed, self.cap = folder, vocab, seed, cap
        self.fresh_seed = fresh_seed

    def __iter__(self):
        info = torch.utils.data.get_worker_info()
        wid = info.id if info else 0
        r = random.Random(self.seed * 1000 + wid)
        np.random.seed((self.seed * 1000 + wid) % 2**32)
        looks, seen, n = {}, set(), 0  # look (texbox, pdflatex) -> rows
        fresh = {}  # look -> rows of shards from fresh_seed on
        while True:
            if n % 500 == 0:
                for s in shards(self.folder):
                    if s not in seen:
                        seen.add(s)
                        look, seed = os.path.basename(s).split("-")[:2]
                        # Old shards may be deleted to make room while the
                        # trainer runs; their pictures are skipped below too.
                        try:
                            labels = read_labels(s)
                        except OSError:
                            continue
                        rows = looks.setdefault(look, [])
                        # Every worker holds every row: ids as 16-bit arrays
                        # take a tenth of the memory of lists of ints.
                        new = [(p, array.array("H", L.encode(latex, self.vocab))) for p, latex in labels]
                        rows += new
                        if self.fresh_seed is not None and int(seed) >= self.fresh_seed:
                            fresh.setdefault(look, []).extend(new)
            n += 1
            if not looks:
                time.sleep(5)
                n = 0
                continue
            cap = self.cap.value
            # Each family by its share, each look in it as often as the others,
            # however many shards each has.
            families = sorted({family(k) for k in looks})
            fam = r.choices(families, [FAMILY_SHARES[f] for f in families])[0]
            look = r.choice(sorted(k for k in looks if family(k) == fam))
            rows = looks[look]
            # Formulas from a mended generator would weigh little among the
            # many older shards: a share of the picks goes to them.
            if fresh.get(look) and len(fresh[look]) < len(rows) and r.random() < 0.4:
                rows = fresh[look]
            for _ in range(20):
                p, ids = rows[r.randrange(len(rows))]
                if len(ids) + 1 <= cap:
                    break
            else:
                continue
            try:
                gray = np.asarray(Image.open(p).convert("L"))
            except OSError:
                continue
            pix = capture.squash(capture.capture(gray, r))
            yield pix, ids.tolist()


def collate(batch):
    pix = torch.stack([to_tensor(p) for p, _ in batch])
    n = max(len(ids) for _, ids in batch) + 1
    inp = torch.full((len(batch), n), L.PAD, dtype=torch.long)
    tgt = torch.full((len(batch), n), -100, dtype=torch.long)
    for i, (_, ids) in enumerate(batch):
        seq = [L.START] + ids
        inp[i, :len(seq)] = torch.tensor(seq)
        tgt[i, :len(seq)] = torch.tensor(ids + [L.END])
    return pix, inp, tgt


# How many held-out captures each checkpoint is judged on (score.py takes the same).
HELDOUT_COUNT = 400


def heldout_set(folder, vocab, count=HELDOUT_COUNT, seed=5151):
    """Fixed captures of the held-out renderings (their own seed)."""
    rows = []
    for s in shards(folder):
        rows.extend(read_labels(s))
    r = random.Random(seed)
    r.shuffle(rows)
    out = []
    for p, latex in rows[:count]:
        gray = np.asarray(Image.open(p).convert("L"))
        out.append((capture.squash(capture.capture(gray, random.Random(r.getrandbits(32)))), L.encode(latex, vocab),
                    latex))
    return out


@torch.no_grad()
def evaluate(model, held):
    """Held-out loss, and what greedy decoding would read, from one teacher-forced pass.

    Greedy decoding reproduces a formula exactly iff, given the true prefix,
    the argmax at every position is the true token (the end id included): so
    exact match needs no decoding, which at one full decoder pass per step took
    a fifth of the trainer's time. "tokens" is the share of positions right."""
    model.eval()
    loss_sum, tok, right, exact = 0.0, 0, 0, 0
    for i in range(0, len(held), 32):
        part = held[i:i + 32]
        pix, inp, tgt = collate([(p, ids) for p, ids, _ in part])
        logits = model(pix.contiguous(memory_format=torch.channels_last), inp)[..., :len(model_ids(model))]
        loss_sum += F.cross_entropy(logits.reshape(-1, logits.shape[-1]), tgt.reshape(-1), ignore_index=-100,
                                    reduction="sum").item()
        real = tgt != -100
        hit = (logits.argmax(-1) == tgt) & real
        tok += int(real.sum())
        right += int(hit.sum())
        exact += int((hit == real).all(1).sum())
    model.train()
    n = max(len(held), 1)
    return {"loss": loss_sum / max(tok, 1), "exact": exact / n, "tokens": right / max(tok, 1)}


def decoder_loss(decoder, states, inp, tgt, ids, groups=4):
    """Mean cross-entropy over the batch's tokens. The decoder reads the batch
    in groups of like length, each padded only to its own longest formula: a
    batch padded to its longest had seven in ten positions of padding. The
    encoder still sees the whole batch as it came (its batch norms want a mix)."""
    lengths = (tgt != -100).sum(1)
    total = 0.0
    for part in lengths.argsort().chunk(groups):
        n = int(lengths[part].max())
        logits = decoder(inp[part, :n], states[part])[..., :ids]
        total = total + F.cross_entropy(logits.reshape(-1, ids), tgt[part, :n].reshape(-1), ignore_index=-100,
                                        label_smoothing=0.02, reduction="sum")
    return total / lengths.sum()


def column_loss(columns, tgt):
    """CTC of the token sequence (without the end id) over the encoder's columns; id 0 is the blank."""
    lengths = (tgt != -100).sum(1) - 1
    targets = torch.cat([row[:n] for row, n in zip(tgt, lengths.tolist())])
    log_probs = columns.log_softmax(-1).transpose(0, 1)
    inputs = torch.full((columns.shape[0],), columns.shape[1], dtype=torch.long)
    # Per token, like the decoder's loss: per column it was so light that the
    # columns settled on blanks and the encoder never learnt to tell symbols apart.
    return F.ctc_loss(log_probs, targets, inputs, lengths, blank=0, reduction="sum",
                      zero_infinity=True) / lengths.sum().clamp(min=1)


def model_ids(model):
    """The ids the tokenizer has (the rest of the 1200 are closed)."""
    return range(int((model.decoder.closed == 0).sum()))


def better(figures, best):
    """More read exactly; within one formula in a hundred, the lower held-out loss."""
    if best is None or figures["exact"] > best["exact"] + 0.01:
        return True
    return figures["exact"] >= best["exact"] - 0.01 and figures["loss"] < best["loss"]


def length_cap(step, trained=False):
    if trained:
        return 170
    # Short formulas first: the decoder learns to read before it learns to read long.
    if step < 500:
        return 12
    if step < 1100:
        return 24
    if step < 1700:
        return 48
    if step < 2300:
        return 96
    return 170


def shared_step(params, lr, done):
    """Averages the ranks' gradients in place; the first rank's learning rate
    and its word on stopping hold for all, so every rank takes the same step
    and stops at the same one. One collective a step: the two ride at the
    buffer's end."""
    rank, world = dist.get_rank(), dist.get_world_size()
    grads = [p.grad if p.grad is not None else torch.zeros_like(p) for p in params]
    lead = torch.tensor([lr, float(done)]) if rank == 0 else torch.zeros(2)
    flat = torch.cat([g.reshape(-1) for g in grads] + [lead])
    dist.all_reduce(flat)
    at = 0
    for p, g in zip(params, grads):
        n = g.numel()
        # copy_ keeps the gradient's own memory layout (channels-last convolutions).
        g.copy_(flat[at:at + n].view_as(g)).div_(world)
        p.grad = g
        at += n
    return flat[at].item(), bool(flat[at + 1].item())


def same_start(model):
    """Every rank starts from the first rank's weights (new vocabulary rows are drawn at random)."""
    for t in model.state_dict().values():
        buf = t.contiguous()
        dist.broadcast(buf, 0)
        t.copy_(buf)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("run")
    ap.add_argument("--data", required=True)
    ap.add_argument("--heldout", required=True)
    ap.add_argument("--hours", type=float, default=2.0)
    ap.add_argument("--batch", type=int, default=24)
    ap.add_argument("--lr", type=float, default=8e-4)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--workers", type=int, default=2)
    ap.add_argument("--checkpoint-minutes", type=float, default=10)
    ap.add_argument("--decoder-groups", type=int, default=4)
    ap.add_argument("--init", help="trained weights to start a new run from")
    ap.add_argument("--threads", type=int, default=THREADS)
    ap.add_argument("--fresh-seed", type=int, help="shards of this seed and later are picked more often")
    ap.add_argument("--wide", action="store_true", help="a new run from --init grows the encoder to the wide "
                    "layout (6 x 96 states)")
    ap.add_argument("--grow-vocab", help="a corpus (corpus.py's train.tsv) whose tokens a new run from --init "
                    "adds to the vocabulary")
    ap.add_argument("--decoder-layers", type=int, help="a new run from --init grows the decoder to this many "
                    "layers (the added ones start as pass-throughs)")
    ap.add_argument("--ranks", type=int, default=1, help="processes that train the one model together, each on "
                    "captures of its own with --threads threads; their gradients are averaged every step")
    a = ap.parse_args()
    os.makedirs(a.run, exist_ok=True)
    tok_path = os.path.join(a.run, "tokenizer.json")
    last = os.path.join(a.run, "last.pt")
    init = a.init and not os.path.exists(last)
    if init:
        # A vocabulary built afresh could number the tokens otherwise.
        beside = os.path.join(os.path.dirname(os.path.abspath(a.init)), "tokenizer.json")
        if not os.path.exists(beside):
            sys.exit(f"train.py: no tokenizer.json beside {a.init}")
        start_vocab = L.load_vocab(beside)
        wanted = grown_vocab(start_vocab, a.grow_vocab) if a.grow_vocab else start_vocab
        if os.path.exists(tok_path) and L.load_vocab(tok_path) != wanted:
            sys.exit(f"train.py: {tok_path} differs from the tokenizer of {a.init}")
        L.save_tokenizer(wanted, tok_path)
    else:
        start_vocab = None
    vocab = L.load_vocab(tok_path) if os.path.exists(tok_path) else build_vocab(tok_path)
    print(f"vocabulary: {len(vocab)} ids", flush=True)
    if a.ranks > 1:
        # One trainer's threads stop paying off at about six: more processors
        # go further as more trainers of the one model.
        rendezvous = os.path.join(os.path.abspath(a.run), ".ranks")
        if os.path.exists(rendezvous):
            os.remove(rendezvous)
        torch.multiprocessing.spawn(train, args=(a, vocab, start_vocab, init, rendezvous), nprocs=a.ranks)
    else:
        train(0, a, vocab, start_vocab, init, None)


def train(rank, a, vocab, start_vocab, init, rendezvous):
    torch.set_num_threads(a.threads)
    torch.manual_seed(a.seed)
    world = a.ranks
    if world > 1:
        dist.init_process_group("gloo", init_method="file://" + rendezvous, rank=rank, world_size=world,
                                timeout=datetime.timedelta(hours=2))
    lead = rank == 0
    say = print if lead else (lambda *args, **kw: None)
    last = os.path.join(a.run, "last.pt")
    ck = torch.load(last) if os.path.exists(last) else None
    start = torch.load(a.init, map_location="cpu") if init else None
    if ck:
        layers = decoder_layers(ck)
    else:
        layers = max(a.decoder_layers or 0, decoder_layers(start) if start else 4)
    model = FormulaModel(wide=is_wide(ck) if ck else a.wide, layers=layers)
    # oneDNN's convolutions run over half again as fast on channels-last
    # maps. Loading copies into that layout; the best weights are saved plain.
    model.encoder.to(memory_format=torch.channels_last)
    model.limit(len(vocab))
    opt = torch.optim.AdamW(model.parameters(), lr=a.lr, weight_decay=0.01)
    step, trained_seconds, best = 0, 0.0, None
    trained = bool(init)  # weights that already read need no short-formula start
    if init:
        load_weights(model, start)
        del start
        if len(vocab) > len(start_vocab):
            open_rows(model, len(start_vocab), len(vocab))
        say(f"started from {a.init}", flush=True)
    elif ck:
        if smaller(ck["model"]):
            # A checkpoint of the smaller model: its optimiser state fits no longer.
            load_weights(model, ck["model"])
        else:
            missing, _ = model.load_state_dict(ck["model"], strict=False)
            if not missing:
                opt.load_state_dict(ck["opt"])
        step, trained_seconds, best = ck["step"], ck["seconds"], ck.get("best")
        trained = ck.get("trained", False)
        say(f"resumed at step {step} ({trained_seconds / 3600:.2f} h)", flush=True)
    model.limit(len(vocab))
    if world > 1:
        same_start(model)
    params = list(model.parameters())
    first_step = step
    say(f"parameters: {sum(p.numel() for p in model.parameters()) / 1e6:.2f} M", flush=True)

    if lead:
        held_shards = shards(a.heldout)
        held = heldout_set(a.heldout, vocab)
        say(f"held-out captures: {len(held)}", flush=True)
    cap = torch.multiprocessing.Value("i", length_cap(step, trained))
    # Each rank reads captures of its own.
    stream = Stream(a.data, vocab, a.seed * 7919 + step + 100003 * rank, cap, a.fresh_seed)
    loader = torch.utils.data.DataLoader(stream, batch_size=a.batch, num_workers=a.workers, collate_fn=collate,
                                         prefetch_factor=4, persistent_workers=True)
    # Each session runs its own schedule: warm up, then a cosine down to a
    # tenth over the hours it was given (a resume starts high again).
    budget = a.hours * 3600
    start = time.time()
    session_start = trained_seconds
    last_ck = time.time()
    running, seen = 0.0, 0
    model.train()
    for pix, inp, tgt in loader:
        pix = pix.contiguous(memory_format=torch.channels_last)
        elapsed = session_start + time.time() - start
        progress = min(1.0, (time.time() - start) / budget)
        warm = min(1.0, (step - first_step + 1) / (150 if first_step == 0 else 50))
        lr = a.lr * warm * (0.1 + 0.9 * 0.5 * (1 + math.cos(math.pi * progress)))
        done = time.time() - start >= budget
        states, columns = model.forward_train(pix)
        ids = len(vocab)
        ce = decoder_loss(model.decoder, states, inp, tgt, ids, a.decoder_groups)
        ctc = column_loss(columns[..., :ids], tgt)
        loss = ce + 0.5 * ctc
        opt.zero_grad(set_to_none=True)
        loss.backward()
        if world > 1:
            lr, done = shared_step(params, lr, done)
        for g in opt.param_groups:
            g["lr"] = lr
        torch.nn.utils.clip_grad_norm_(params, 1.0)
        opt.step()
        step += 1
        seen += pix.shape[0]
        now = torch.tensor([ce.item(), ctc.item()])
        running = 0.98 * running + 0.02 * now if step > first_step + 1 else now
        cap.value = length_cap(step, trained)
        if step % 20 == 0:
            rate = seen * world / (time.time() - start)
            say(f"step {step} loss {running[0]:.3f} columns {running[1]:.3f} lr {lr:.2e} cap {cap.value} {rate:.1f}/s "
                  f"{elapsed / 3600:.2f} h", flush=True)
        # The first rank alone judges and saves; the others wait for it at the next step.
        if lead and (time.time() - last_ck >= a.checkpoint_minutes * 60 or done):
            if shards(a.heldout) != held_shards:  # shards of another look may have come
                held_shards = shards(a.heldout)
                held = heldout_set(a.heldout, vocab)
            figures = evaluate(model, held)
            figures.update(step=step, hours=round(elapsed / 3600, 3))
            print("held-out", json.dumps(figures), flush=True)
            plain = {k: v.half().contiguous() if v.is_floating_point() else v
                     for k, v in model.state_dict().items()}
            # Every checkpoint's weights stay: the mean of the late ones has read
            # better than any one of them (average.py).
            os.makedirs(os.path.join(a.run, "snapshots"), exist_ok=True)
            torch.save(plain, os.path.join(a.run, "snapshots", f"step-{step:06d}.pt"))
            if better(figures, best):
                best = figures
                torch.save(plain, os.path.join(a.run, "best.pt.tmp"))
                os.replace(os.path.join(a.run, "best.pt.tmp"), os.path.join(a.run, "best.pt"))
                with open(os.path.join(a.run, "best.json"), "w") as f:
                    json.dump(best, f)
            torch.save({"model": model.state_dict(), "opt": opt.state_dict(), "step": step, "seconds": elapsed,
                        "best": best, "trained": trained}, last + ".tmp")
            os.replace(last + ".tmp", last)
            last_ck = time.time()
        if done:
            break
    say("finished", flush=True)
    if world > 1:
        dist.destroy_process_group()


if __name__ == "__main__":
    main()

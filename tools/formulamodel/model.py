"""The formula network: a small convolutional encoder and a transformer decoder.

The engine hands the encoder a [1, 3, 384, 384] picture in -1..1 and wants
[1, N, 384] states back; the decoder takes "input_ids" [1, n] with those
states and gives [1, n, 1200] scores. The squash to 384 x 384 stretches most
formulas upwards, so the encoder halves the height before anything else and
keeps more columns than rows: 12 x 48 = 576 states.
"""
import math

import torch
from torch import nn
import torch.nn.functional as F

HIDDEN = 384
VOCAB = 1200
MAX_LEN = 520


def linear(x, layer):
    """layer(x). In training, as a 1 x 1 convolution: oneDNN spreads that over
    the threads, where Debian's BLAS products ran the decoder on one (a step
    took five times as long). Evaluation and export keep the plain product."""
    if not layer.training:
        return layer(x)
    shape = x.shape
    flat = x.reshape(1, 1, -1, shape[-1]).permute(0, 3, 1, 2)  # [1, C, 1, N], channels last
    y = F.conv2d(flat, layer.weight[:, :, None, None], layer.bias)
    return y.permute(0, 2, 3, 1).reshape(*shape[:-1], y.shape[1])


def conv_bn(cin, cout, stride=1):
    return nn.Sequential(nn.Conv2d(cin, cout, 3, stride, 1, bias=False), nn.BatchNorm2d(cout), nn.ReLU(inplace=True))


class Residual(nn.Module):
    def __init__(self, ch):
        super().__init__()
        self.a = nn.Conv2d(ch, ch, 3, 1, 1, bias=False)
        self.an = nn.BatchNorm2d(ch)
        self.b = nn.Conv2d(ch, ch, 3, 1, 1, bias=False)
        self.bn = nn.BatchNorm2d(ch)

    def forward(self, x):
        y = F.relu(self.an(self.a(x)), inplace=True)
        return F.relu(x + self.bn(self.b(y)), inplace=True)

    def pass_through(self):
        """Adds nothing yet: x comes out of a ReLU, so relu(x + 0) is x."""
        nn.init.zeros_(self.bn.weight)
        nn.init.zeros_(self.bn.bias)


def grid_sines(channels, rows, cols):
    """[1, channels, rows, cols]: half the channels vary along rows, half along columns."""
    half = channels // 2
    freq = torch.exp(-math.log(1000.0) * torch.arange(0, half, 2).float() / half)

    def waves(n):
        pos = torch.arange(n).float()[:, None] * freq[None, :]
        return torch.cat([pos.sin(), pos.cos()], 1).t()  # [half, n]

    r, c = waves(rows), waves(cols)
    return torch.cat([r[:, :, None].expand(half, rows, cols), c[:, None, :].expand(half, rows, cols)], 0)[None]


def ink(pixels):
    """[B, 1, H, W]: 0 on the page, 1 on the ink, whatever the colours and polarity.

    The page covers most of a capture, so the mean lies nearer the page's side
    of the grey range; the network then never has to learn colours or dark mode.
    """
    g = pixels.mean(1, keepdim=True)
    lo = g.amin((2, 3), keepdim=True)
    hi = g.amax((2, 3), keepdim=True)
    m = g.mean((2, 3), keepdim=True)
    return torch.where(m - lo > hi - m, hi - g, g - lo) / (hi - lo + 0.05)


class Encoder(nn.Module):
    """wide=False: 12 x 48 states. wide=True: 6 x 96, as many states but twice
    the columns, which long formulas need more than rows. The wide layout
    keeps every weight of the narrow one: from 24 x 96 on, the 3 x 3 kernels
    skip every other column (dilation 2 across), so its even columns compute
    what the narrow encoder's columns did and the odd ones the same half a
    step along; the last projection then joins each two rows."""

    def __init__(self, width=(24, 48, 64, 128), wide=False):
        super().__init__()
        c0, c1, c2, c3 = width
        self.wide = wide
        self.rows, self.cols = (6, 96) if wide else (12, 48)
        # Thin layers at full size cost time on a CPU and learn little: halve
        # early and keep the width for the small maps where symbols are told apart.
        self.body = nn.Sequential(
            nn.AvgPool2d((2, 1)),                                 # 192 x 384
            conv_bn(1, c0, 2),                                    # 96 x 192
            conv_bn(c0, c1, 2), Residual(c1),                     # 48 x 96
            conv_bn(c1, c2, 2), Residual(c2), Residual(c2),       # 24 x 48 (wide: 24 x 96)
            conv_bn(c2, c3, (2, 1)), Residual(c3), Residual(c3),  # 12 x 48 (wide: 12 x 96)
        )
        if wide:
            self.body[4][0].stride = (2, 1)
            for layer in self.body[5:]:
                for m in layer.modules():
                    if isinstance(m, nn.Conv2d):
                        m.dilation, m.padding = (1, 2), (1, 2)
        self.out = nn.Conv2d(c3, HIDDEN, (2, 1), (2, 1)) if wide else nn.Conv2d(c3, HIDDEN, 1)
        # Learned, starting from sines over rows and columns: the decoder can
        # tell places apart from the first step on.
        self.pos = nn.Parameter(grid_sines(HIDDEN, self.rows, self.cols))
        self.norm = nn.LayerNorm(HIDDEN)

    def forward(self, pixels):
        x = self.out(self.body(ink(pixels) - 0.5)) + self.pos
        return self.norm(x.flatten(2).transpose(1, 2))


class Attention(nn.Module):
    def __init__(self, d, heads):
        super().__init__()
        self.h = heads
        self.q = nn.Linear(d, d)
        self.kv = nn.Linear(d, 2 * d)
        self.o = nn.Linear(d, d)

    def forward(self, x, mem, mask=None):
        b, n, d = x.shape
        m = mem.shape[1]
        q = linear(x, self.q).reshape(b, n, self.h, d // self.h).transpose(1, 2)
        k, v = linear(mem, self.kv).reshape(b, m, 2, self.h, d // self.h).permute(2, 0, 3, 1, 4)
        s = torch.matmul(q, k.transpose(-1, -2)) * (1.0 / math.sqrt(d // self.h))
        if mask is not None:
            s = s + mask
        y = torch.matmul(torch.softmax(s, dim=-1), v)
        return linear(y.transpose(1, 2).reshape(b, n, d), self.o)


class DecoderLayer(nn.Module):
    def __init__(self, d, heads, ff):
        super().__init__()
        self.n1, self.n2, self.n3 = nn.LayerNorm(d), nn.LayerNorm(d), nn.LayerNorm(d)
        self.self_attn = Attention(d, heads)
        self.cross = Attention(d, heads)
        self.ff = nn.Sequential(nn.Linear(d, ff), nn.GELU(), nn.Linear(ff, d))

    def pass_through(self):
        """Adds nothing yet: each branch's last projection starts at zero."""
        for lin in (self.self_attn.o, self.cross.o, self.ff[2]):
            nn.init.zeros_(lin.weight)
            nn.init.zeros_(lin.bias)

    def forward(self, x, mem, mask):
        h = self.n1(x)
        x = x + self.self_attn(h, h, mask)
        x = x + self.cross(self.n2(x), mem)
        return x + linear(self.ff[1](linear(self.n3(x), self.ff[0])), self.ff[2])


class Decoder(nn.Module):
    def __init__(self, d=192, layers=4, heads=4, ff=768):
        super().__init__()
        self.embed = nn.Embedding(VOCAB, d)
        self.pos = nn.Embedding(MAX_LEN, d)
        self.mem = nn.Linear(HIDDEN, d)
        self.layers = nn.ModuleList([DecoderLayer(d, heads, ff) for _ in range(layers)])
        self.norm = nn.LayerNorm(d)
        self.head = nn.Linear(d, VOCAB)
        # Ids past the tokenizer's never come out (see FormulaModel.limit).
        self.register_buffer("closed", torch.zeros(VOCAB))

    def forward(self, ids, states):
        n = ids.shape[1]
        positions = torch.arange(n, device=ids.device).unsqueeze(0)
        x = self.embed(ids.long()) + self.pos(positions)
        # Each position sees itself and what came before it.
        mask = torch.triu(torch.full((n, n), -1e9, device=ids.device), diagonal=1)
        mem = linear(states, self.mem)
        for layer in self.layers:
            x = layer(x, mem, mask)
        return linear(self.norm(x), self.head) + self.closed


class FormulaModel(nn.Module):
    def __init__(self, wide=False, layers=4):
        super().__init__()
        self.encoder = Encoder(wide=wide)
        self.decoder = Decoder(layers=layers)
        # Training only: reads the tokens off the columns (CTC), which makes
        # the encoder's states tell symbols apart long before the decoder has
        # learnt where to look.
        self.columns = nn.Linear(HIDDEN, VOCAB)

    def limit(self, ids):
        """Only the first `ids` scores can win; the engine still gets all 1200."""
        self.decoder.closed.zero_()
        self.decoder.closed[ids:] = -1e4

    def forward(self, pixels, ids):
        return self.decoder(ids, self.encoder(pixels))

    def forward_train(self, pixels):
        """The encoder's states and the column scores of each capture."""
        states = self.encoder(pixels)
        e = self.encoder
        cols = states.reshape(states.shape[0], e.rows, e.cols, HIDDEN).mean(1)
        return states, self.columns(cols)


# The encoder's body grew from seven layers to ten and the decoder from three
# layers to four. Where each earlier body layer went; the layers added between
# them, and the decoder's new last layer, start as pass-throughs, so grown
# weights read exactly as before.
GROWN_BODY = {1: 1, 2: 2, 3: 4, 4: 5, 5: 7, 6: 8}
ADDED_BODY = (3, 6, 9)


def smaller(state):
    """Whether a state dict is an earlier model's, from before the growth."""
    return f"encoder.body.{ADDED_BODY[-1]}.a.weight" not in state


def grown(state, model):
    """An earlier, smaller model's state dict in `model`'s layout."""
    out = {}
    for k, v in state.items():
        if k.startswith("encoder.body."):
            index, rest = k[len("encoder.body."):].split(".", 1)
            k = f"encoder.body.{GROWN_BODY[int(index)]}.{rest}"
        out[k] = v
    for i in ADDED_BODY:
        model.encoder.body[i].pass_through()
    return deepened(out, model)


def decoder_layers(state):
    """How many decoder layers a state dict (or checkpoint) has."""
    if "model" in state:
        state = state["model"]
    return len({k.split(".")[2] for k in state if k.startswith("decoder.layers.")})


def deepened(state, model):
    """A state dict with `model`'s decoder layers past its own added as
    pass-throughs, so the deeper model reads exactly as the shallower."""
    have = decoder_layers(state)
    if have > len(model.decoder.layers):
        raise ValueError(f"weights of {have} decoder layers do not fit a model of {len(model.decoder.layers)}")
    out = dict(state)
    for layer in model.decoder.layers[have:]:
        layer.pass_through()
    for k, v in model.state_dict().items():
        out.setdefault(k, v)
    return out


def is_wide(state):
    """Whether a state dict (or checkpoint) is of the wide encoder's layout."""
    if "model" in state:
        state = state["model"]
    return state["encoder.out.weight"].shape[2] == 2


def widened(state):
    """A narrow encoder's state dict in the wide layout: the convolutions keep
    their weights; the last projection takes the mean of two rows, and the
    places, joined in rows, are spread over twice the columns."""
    out = dict(state)
    w = state["encoder.out.weight"]
    out["encoder.out.weight"] = torch.cat([w, w], 2) / 2
    pos = state["encoder.pos"]  # [1, C, 12, 48]
    pos = F.avg_pool2d(pos, (2, 1))
    # Even columns are the narrow columns; odd ones lie half way to the next.
    spread = torch.repeat_interleave(pos, 2, dim=3)
    spread[..., 1:-1:2] = (pos[..., :-1] + pos[..., 1:]) / 2
    out["encoder.pos"] = spread
    return out


def model_for(state):
    """A model of the layout a state dict or checkpoint has."""
    return FormulaModel(wide=is_wide(state), layers=decoder_layers(state))


def load_weights(model, state):
    """Loads a state dict or a trainer checkpoint (half or full precision),
    growing an earlier model's weights to this layout first."""
    if "model" in state:
        state = state["model"]
    state = {k: v.float() if v.is_floating_point() else v for k, v in state.items()}
    if smaller(state):
        state = grown(state, model)
    if model.encoder.wide and not is_wide(state):
        state = widened(state)
    elif not model.encoder.wide and is_wide(state):
        raise ValueError("wide encoder weights do not fit the narrow layout")
    model.load_state_dict(deepened(state, model))
    return model

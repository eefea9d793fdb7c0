"""The decoder as the engine runs it: the same scores, computed for speed.

The engine feeds the decoder the whole prefix and the encoder's 576 states at
every step, so projecting those states to each layer's keys and values costs
most of a step while the prefix is short. The keys' and values' projections
(after the states' own) fold into the queries instead: a query, taken back
through the key projection, meets the states themselves, and the weighted sum
of the states goes through the value projection after. The key bias adds the
same score to every state of a query and drops out of the softmax; the value
bias passes through it unchanged. Past FOLD_BELOW ids the folded form costs
more than the projections, and a step takes the plain form.
"""
import math

import torch

from model import linear

FOLD_BELOW = 48


@torch.jit.script_if_tracing
def cross_attention(q, states, mem_weight, mem_bias, kv_weight, kv_bias, keys_back, values_back, value_bias,
                    heads: int, scale: float, fold_below: int):
    """The cross-attention of projected queries q [b, n, d] over the encoder states."""
    b, n, d = q.shape[0], q.shape[1], q.shape[2]
    qh = q.reshape(b, n, heads, d // heads).transpose(1, 2)
    if n < fold_below:
        s = torch.matmul(torch.matmul(qh, keys_back) * scale, states.transpose(1, 2).unsqueeze(1))
        mixed = torch.matmul(torch.softmax(s, dim=-1), states.unsqueeze(1))
        y = torch.matmul(mixed, values_back.transpose(1, 2))
        return y.transpose(1, 2).reshape(b, n, d) + value_bias
    mem = torch.matmul(states, mem_weight.t()) + mem_bias
    m = mem.shape[1]
    kv = (torch.matmul(mem, kv_weight.t()) + kv_bias).reshape(b, m, 2, heads, d // heads).permute(2, 0, 3, 1, 4)
    s = torch.matmul(qh, kv[0].transpose(-1, -2)) * scale
    y = torch.matmul(torch.softmax(s, dim=-1), kv[1])
    return y.transpose(1, 2).reshape(b, n, d)


class DecoderGraph(torch.nn.Module):
    """Decoder(ids, states) with each layer's key and value projections folded."""

    def __init__(self, decoder, fold_below=FOLD_BELOW):
        super().__init__()
        self.decoder, self.fold_below = decoder, fold_below
        d = decoder.embed.weight.shape[1]
        mem_w, mem_b = decoder.mem.weight.double(), decoder.mem.bias.double()
        for i, layer in enumerate(decoder.layers):
            heads = layer.cross.h
            w, b = layer.cross.kv.weight.double(), layer.cross.kv.bias.double()
            self.register_buffer(f"keys_back{i}", (w[:d] @ mem_w).reshape(heads, d // heads, -1).float())
            self.register_buffer(f"values_back{i}", (w[d:] @ mem_w).reshape(heads, d // heads, -1).float())
            self.register_buffer(f"value_bias{i}", (w[d:] @ mem_b + b[d:]).float())

    def forward(self, input_ids, encoder_hidden_states):
        dec, states = self.decoder, encoder_hidden_states
        n = input_ids.shape[1]
        x = dec.embed(input_ids.long()) + dec.pos(torch.arange(n, device=input_ids.device).unsqueeze(0))
        mask = torch.triu(torch.full((n, n), -1e9, device=input_ids.device), diagonal=1)
        for i, layer in enumerate(dec.layers):
            h = layer.n1(x)
            x = x + layer.self_attn(h, h, mask)
            cross = layer.cross
            q = linear(layer.n2(x), cross.q)
            y = cross_attention(q, states, dec.mem.weight, dec.mem.bias, cross.kv.weight, cross.kv.bias,
                                getattr(self, f"keys_back{i}"), getattr(self, f"values_back{i}"),
                                getattr(self, f"value_bias{i}"), cross.h,
                                1.0 / math.sqrt(q.shape[-1] // cross.h), self.fold_below)
            x = x + linear(y, cross.o)
            x = x + linear(layer.ff[1](linear(layer.n3(x), layer.ff[0])), layer.ff[2])
        return linear(dec.norm(x), dec.head) + dec.closed

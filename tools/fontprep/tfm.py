"""Reader for TeX font metric (TFM) files.

Only what the metric tables need: per-character boxes, the lig/kern program
(every step, in program order), next-larger links, extensible recipes and
the font parameters. Lengths come back in units of the design size.
"""

import struct


def _fix(word):
    return word / float(1 << 20)


class Char:
    __slots__ = ("pos", "width", "height", "depth", "italic", "tag", "remainder")


class Tfm:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        self.path = path
        (lf, lh, bc, ec, nw, nh, nd, ni, nl, nk, ne, np) = struct.unpack(">12H", data[:24])
        if lf * 4 > len(data) or bc > ec + 1 or ec > 255:
            raise ValueError("%s: not a TFM file" % path)
        words = struct.unpack(">%di" % lf, data[: lf * 4])
        base = 6
        self.header = words[base:base + lh]
        pos = base + lh
        ci = words[pos:pos + ec - bc + 1]; pos += ec - bc + 1
        widths = [_fix(w) for w in words[pos:pos + nw]]; pos += nw
        heights = [_fix(w) for w in words[pos:pos + nh]]; pos += nh
        depths = [_fix(w) for w in words[pos:pos + nd]]; pos += nd
        italics = [_fix(w) for w in words[pos:pos + ni]]; pos += ni
        ligkern = [w & 0xFFFFFFFF for w in words[pos:pos + nl]]; pos += nl
        kerns = [_fix(w) for w in words[pos:pos + nk]]; pos += nk
        exten = [w & 0xFFFFFFFF for w in words[pos:pos + ne]]; pos += ne
        params = [_fix(w) for w in words[pos:pos + np]]
        # The first parameter (slant) is a plain fraction; the others are lengths.
        self.params = params
        self.design_size = _fix(self.header[1]) if lh > 1 else 10.0

        self.chars = {}
        for i, w in enumerate(ci):
            w &= 0xFFFFFFFF
            wi = w >> 24
            if wi == 0:
                continue  # no character at this position
            c = Char()
            c.pos = bc + i
            c.width = widths[wi]
            c.height = heights[(w >> 20) & 0xF]
            c.depth = depths[(w >> 16) & 0xF]
            c.italic = italics[(w >> 10) & 0x3F]
            c.tag = (w >> 8) & 0x3
            c.remainder = w & 0xFF
            self.chars[c.pos] = c

        self._ligkern = ligkern
        self._kerns = kerns
        self._exten = exten

    # Font parameters (TeX's numbering starts at 1 for slant).
    def param(self, n):
        return self.params[n - 1] if 0 < n <= len(self.params) else 0.0

    @property
    def space(self):
        return self.param(2)

    @property
    def x_height(self):
        return self.param(5)

    @property
    def quad(self):
        return self.param(6)

    def lig_kern_steps(self, pos):
        """Every step of the lig/kern program of a character, in order:
        ('kern', right, amount) or ('lig', right, op, result)."""
        c = self.chars.get(pos)
        if c is None or c.tag != 1:
            return []
        prog = self._ligkern
        i = c.remainder
        first = prog[i]
        if (first >> 24) > 128:
            i = 256 * ((first >> 8) & 0xFF) + (first & 0xFF)
        out = []
        while i < len(prog):
            w = prog[i]
            skip, nxt, op, rem = w >> 24, (w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF
            if skip <= 128:
                if op >= 128:
                    out.append(("kern", nxt, self._kerns[256 * (op - 128) + rem]))
                else:
                    out.append(("lig", nxt, op, rem))
            if skip >= 128:
                break
            i += skip + 1
        return out

    def next_larger(self, pos):
        c = self.chars.get(pos)
        return c.remainder if c is not None and c.tag == 2 else None

    def extensible(self, pos):
        """(top, mid, bot, rep) with None for an absent piece."""
        c = self.chars.get(pos)
        if c is None or c.tag != 3:
            return None
        w = self._exten[c.remainder]
        top, mid, bot, rep = w >> 24, (w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF
        return (top or None, mid or None, bot or None, rep)

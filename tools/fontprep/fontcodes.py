"""Character codes under which the assembled glyph files hold TeX positions.

TeX positions 33-126 keep their number; the control range and 127 move
above 160 in one of two ways (position 10 is the difference).
"""


def numbering_a(p):
    """0-10 -> 161-171, 11-32 -> 174-195, 127 -> 196."""
    if p <= 10:
        return p + 161
    if p <= 32:
        return p + 163
    if p == 127:
        return 196
    return p


def numbering_b(p):
    """0-9 -> 161-170, 10-32 -> 173-195, 127 -> 196."""
    if p <= 9:
        return p + 161
    if p <= 32:
        return p + 163
    if p == 127:
        return 196
    return p


def plus32(p):
    """stmary10 moves every position up by 32."""
    return p + 32


def identity(p):
    return p

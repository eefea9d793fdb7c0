// Which characters are binary operators, relations, fences, punctuation and
// large operators when written in math.
#include "editor/view/MathSpacing.h"

#include <algorithm>
#include <array>

namespace {

// A span of code points that share one atom class, both ends included; a single character has
// first equal to last.
struct Range {
  char32_t first;
  char32_t last;
  MathAtom atom;
};

// Sorted by first; ranges do not overlap.
constexpr std::array kRanges{
    Range{0x21, 0x21, MathAtom::Close},   Range{0x28, 0x28, MathAtom::Open},
    Range{0x29, 0x29, MathAtom::Close},   Range{0x2A, 0x2B, MathAtom::Bin},
    Range{0x2C, 0x2C, MathAtom::Punct},   Range{0x2D, 0x2D, MathAtom::Bin},
    Range{0x3A, 0x3A, MathAtom::Rel},     Range{0x3B, 0x3B, MathAtom::Punct},
    Range{0x3C, 0x3E, MathAtom::Rel},     Range{0x3F, 0x3F, MathAtom::Close},
    Range{0x5B, 0x5B, MathAtom::Open},    Range{0x5D, 0x5D, MathAtom::Close},
    Range{0x7B, 0x7B, MathAtom::Open},    Range{0x7D, 0x7D, MathAtom::Close},
    Range{0xB1, 0xB1, MathAtom::Bin},     Range{0xB7, 0xB7, MathAtom::Bin},
    Range{0xD7, 0xD7, MathAtom::Bin},     Range{0xF7, 0xF7, MathAtom::Bin},
    Range{0x2020, 0x2021, MathAtom::Bin}, Range{0x2190, 0x21FF, MathAtom::Rel},
    Range{0x2208, 0x220D, MathAtom::Rel}, Range{0x220F, 0x2211, MathAtom::LargeOp},
    Range{0x2212, 0x2213, MathAtom::Bin}, Range{0x2216, 0x2219, MathAtom::Bin},
    Range{0x221D, 0x221D, MathAtom::Rel}, Range{0x2223, 0x2226, MathAtom::Rel},
    Range{0x2227, 0x222A, MathAtom::Bin}, Range{0x222B, 0x2233, MathAtom::LargeOp},
    Range{0x2236, 0x2237, MathAtom::Rel}, Range{0x2238, 0x2238, MathAtom::Bin},
    Range{0x2239, 0x223F, MathAtom::Rel}, Range{0x2240, 0x2240, MathAtom::Bin},
    Range{0x2241, 0x228B, MathAtom::Rel}, Range{0x228E, 0x228E, MathAtom::Bin},
    Range{0x228F, 0x2292, MathAtom::Rel}, Range{0x2293, 0x22A1, MathAtom::Bin},
    Range{0x22A2, 0x22A3, MathAtom::Rel}, Range{0x22A5, 0x22B8, MathAtom::Rel},
    Range{0x22BA, 0x22BB, MathAtom::Bin}, Range{0x22C0, 0x22C3, MathAtom::LargeOp},
    Range{0x22C4, 0x22CC, MathAtom::Bin}, Range{0x22CE, 0x22CF, MathAtom::Bin},
    Range{0x22D0, 0x22D1, MathAtom::Rel}, Range{0x22D2, 0x22D3, MathAtom::Bin},
    Range{0x22D4, 0x22ED, MathAtom::Rel}, Range{0x2308, 0x2308, MathAtom::Open},
    Range{0x2309, 0x2309, MathAtom::Close}, Range{0x230A, 0x230A, MathAtom::Open},
    Range{0x230B, 0x230B, MathAtom::Close}, Range{0x2322, 0x2323, MathAtom::Rel},
    Range{0x2329, 0x2329, MathAtom::Open}, Range{0x232A, 0x232A, MathAtom::Close},
    Range{0x25B3, 0x25B3, MathAtom::Bin}, Range{0x25B9, 0x25B9, MathAtom::Bin},
    Range{0x25BD, 0x25BD, MathAtom::Bin}, Range{0x25C3, 0x25C3, MathAtom::Bin},
    Range{0x25CB, 0x25CB, MathAtom::Bin}, Range{0x27E6, 0x27E6, MathAtom::Open},
    Range{0x27E7, 0x27E7, MathAtom::Close}, Range{0x27E8, 0x27E8, MathAtom::Open},
    Range{0x27E9, 0x27E9, MathAtom::Close}, Range{0x27F0, 0x27FF, MathAtom::Rel},
    Range{0x2900, 0x297F, MathAtom::Rel}, Range{0x2A00, 0x2A06, MathAtom::LargeOp},
    Range{0x2A09, 0x2A1C, MathAtom::LargeOp}, Range{0x2A3F, 0x2A3F, MathAtom::Bin},
    Range{0x2A66, 0x2AFA, MathAtom::Rel},
};

}  // namespace

// Classifies one code point. Spaces are tested by hand, the table covers the listed symbols, and
// whatever neither of them names, such as letters and digits, is Ord.
MathAtom mathAtomOf(char32_t c) {
  // These spaces are not in kRanges, so without this test they would come out as Ord. Tab and line
  // feed are not tested here and do end up as Ord.
  if (c == U' ' || c == 0x00A0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000)
    return MathAtom::Space;
  // Finds the first range that starts after c. Because the ranges are sorted and disjoint, the one
  // just before it is the only one that can hold c; an entry added out of order would break the
  // search.
  auto it = std::upper_bound(kRanges.begin(), kRanges.end(), c, [](char32_t v, const Range& r) { return v < r.first; });
  // c lies below the first range (0x21), as control characters do, and there is no earlier entry
  // to step back to.
  if (it == kRanges.begin())
    return MathAtom::Ord;
  --it;
  // c may still fall in the gap after the range. 0x2212 is inside 0x2212 to 0x2213 and gives Bin,
  // while 0x2215 lands on the same range, is past its end and gives Ord. In the same way '|'
  // (0x7C) falls between the two braces and is Ord.
  return c <= it->last ? it->atom : MathAtom::Ord;
}

#include "editor/view/MathSpacing.h"

#include <optional>

namespace {

// 0 none, 1 thin, 2 medium, 3 thick, by left and right atom; large
// operators space as ordinary atoms here.
constexpr int kOrd = 0, kBin = 1, kRel = 2, kOpen = 3, kClose = 4, kPunct = 5;
constexpr int kTable[6][6] = {
    // Ord Bin Rel Open Close Punct
    {0, 2, 3, 0, 0, 0},  // Ord
    {2, 0, 0, 2, 0, 0},  // Bin
    {3, 0, 0, 3, 0, 0},  // Rel
    {0, 0, 0, 0, 0, 0},  // Open
    {0, 2, 3, 0, 0, 0},  // Close
    {1, 0, 1, 1, 1, 1},  // Punct
};

int column(MathAtom a) {
  switch (a) {
  case MathAtom::Bin: return kBin;
  case MathAtom::Rel: return kRel;
  case MathAtom::Open: return kOpen;
  case MathAtom::Close: return kClose;
  case MathAtom::Punct: return kPunct;
  default: return kOrd;
  }
}

double amount(int code, const MathSpaces& s) {
  return code == 1 ? s.thin : code == 2 ? s.medium : code == 3 ? s.thick : 0.0;
}

// The room goes to the operator's side of the pair, so that it stays with
// the character that asks for it.
bool leftHolds(MathAtom left) { return left == MathAtom::Bin || left == MathAtom::Rel || left == MathAtom::Punct; }

}  // namespace

std::vector<AtomGap> mathGaps(const std::vector<MathAtom>& input, RunEdges edges, bool scriptSize,
                              const MathSpaces& spaces) {
  std::vector<AtomGap> gaps(input.size());
  if (scriptSize || input.empty())
    return gaps;
  std::vector<MathAtom> atoms = input;

  // A binary operator with nothing to bind on its left is ordinary; so is
  // one right before a relation, a closing fence, punctuation or the end.
  std::optional<size_t> previous;
  for (size_t i = 0; i < atoms.size(); ++i) {
    MathAtom& a = atoms[i];
    if (a == MathAtom::Space)
      continue;
    if (a == MathAtom::Bin) {
      const bool unbound = previous ? (atoms[*previous] == MathAtom::Bin || atoms[*previous] == MathAtom::LargeOp ||
                                       atoms[*previous] == MathAtom::Rel || atoms[*previous] == MathAtom::Open ||
                                       atoms[*previous] == MathAtom::Punct)
                                    : edges.startOfSlot;
      if (unbound)
        a = MathAtom::Ord;
    } else if (previous && atoms[*previous] == MathAtom::Bin &&
               (a == MathAtom::Rel || a == MathAtom::Close || a == MathAtom::Punct)) {
      atoms[*previous] = MathAtom::Ord;
    }
    previous = i;
  }
  if (previous && atoms[*previous] == MathAtom::Bin && edges.endOfSlot)
    atoms[*previous] = MathAtom::Ord;

  // Room between neighbours; a typed space between them stands in for it.
  for (size_t i = 0; i <= atoms.size(); ++i) {
    const bool hasLeft = i > 0 || !edges.startOfSlot;
    const bool hasRight = i < atoms.size() || !edges.endOfSlot;
    if (!hasLeft || !hasRight)
      continue;
    const MathAtom left = i > 0 ? atoms[i - 1] : MathAtom::Ord;
    const MathAtom right = i < atoms.size() ? atoms[i] : MathAtom::Ord;
    if (left == MathAtom::Space || right == MathAtom::Space)
      continue;
    const double room = amount(kTable[column(left)][column(right)], spaces);
    if (room <= 0)
      continue;
    if (leftHolds(left)) {
      if (i > 0)
        gaps[i - 1].after = room;
    } else if (i < atoms.size()) {
      gaps[i].before = room;
    }
  }
  return gaps;
}

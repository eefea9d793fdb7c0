// The room a Text leaves around the operators and punctuation it holds in
// math. Runs with a font of their own are text and get none; their
// characters count as ordinary atoms for their neighbours. A character whose
// font is the one the editor's own fonts give it there is math all the same:
// a range copied in the editor carries the fonts its layout chose.
#include "editor/view/AttributeString.h"
#include "editor/view/MathSpacing.h"
#include "editor/view/Text.h"
#include "editor/view/TextAttribute.h"
#include "editor/view/TextFontPass.h"
#include "editor/view/TypesetScene.h"

#include <algorithm>

namespace {

// The document's spacing entries that hold the three amounts.
constexpr size_t kThinSpaceEntry = 13;
constexpr size_t kMediumSpaceEntry = 18;
constexpr size_t kThickSpaceEntry = 24;

char32_t firstCodePoint(const std::u16string& s) {
  if (s.empty())
    return 0;
  const char16_t u = s[0];
  if (s.size() >= 2 && u >= 0xD800 && u < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000)
    return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(s[1]) - 0xDC00);
  return u;
}

// Subscript, sub-subscript and sub-symbol sizes set scripts and limits.
bool inScriptSize(const TextAttribute& a) {
  if (!a.size || a.size->usePointSize)
    return false;
  const int t = a.size->typeSize;
  return t == 1 || t == 2 || t == 4;
}

// Appends the atoms of f's characters: as math where f names no font, or
// names the one the editor's own fonts would give the character; as
// ordinary atoms where it is text or marked.
void appendAtoms(TypesetScene& scene, const Fragment& f, std::vector<MathAtom>& atoms) {
  const size_t first = atoms.size();
  const size_t n = f.text.count();
  for (size_t i = 0; i < n; ++i)
    atoms.push_back(f.embellishments.empty() ? mathAtomOf(firstCodePoint(f.text.cluster(i))) : MathAtom::Ord);
  const auto mine = atoms.begin() + std::ptrdiff_t(first);
  if (!f.attribute.hasFont || std::all_of(mine, atoms.end(), [](MathAtom a) { return a == MathAtom::Ord; }))
    return;
  const auto own = ownFontsOf(scene, f);
  for (size_t i = 0; i < n; ++i)
    if (own.size() != n || !fontsEqual(own[i], f.attribute.font))
      mine[std::ptrdiff_t(i)] = MathAtom::Ord;
}

}  // namespace

MathSpaces mathSpacesOf(const TypographySettings& typography) {
  return {typography.spacings[kThinSpaceEntry], typography.spacings[kMediumSpaceEntry],
          typography.spacings[kThickSpaceEntry]};
}

RunEdges runEdgesOf(const Text& text) { return RunEdges{!text.previousConstruct(), !text.nextConstruct()}; }

void refreshRunEdges(Text& text) {
  // A run without characters has no room to change (a replayed run keeps
  // its recorded box this way).
  const auto& fragments = text.fragmentList();
  if (std::none_of(fragments.begin(), fragments.end(), [](const Fragment& f) { return f.text.count() > 0; }))
    return;
  if (runEdgesOf(text) != text.layoutString().runEdges())
    text.reshape();
}

std::vector<AtomGap> operatorRooms(const Text& text, TypesetScene& scene) {
  std::vector<MathAtom> atoms;
  for (const auto& f : text.fragmentList())
    appendAtoms(scene, f, atoms);
  std::vector<AtomGap> rooms =
      mathGaps(atoms, runEdgesOf(text), inScriptSize(text.attribute), mathSpacesOf(scene.typographySettings()));
  if (std::all_of(rooms.begin(), rooms.end(), [](const AtomGap& g) { return g == AtomGap{}; }))
    rooms.clear();
  return rooms;
}

void appendWithRooms(AttributeString& out, const std::vector<Fragment>& fragments, const std::vector<AtomGap>& rooms) {
  size_t total = 0;
  for (const auto& f : fragments)
    total += f.text.count();
  // Passes that join clusters across fragments leave the rooms unplaced.
  const bool placed = !rooms.empty() && rooms.size() == total;
  size_t k = 0;
  for (const auto& f : fragments) {
    const size_t n = f.text.count();
    if (!placed || !f.embellishments.empty()) {
      out.append(f.text.tail(0), f.attribute, f.embellishments);
      k += n;
      continue;
    }
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
      const AtomGap& g = rooms[k + i];
      if (g == AtomGap{})
        continue;
      if (i > start)
        out.append(f.text.substring(start, i - start), f.attribute);
      out.appendSpaced(f.text.substring(i, 1), f.attribute, g.before, g.after);
      start = i + 1;
    }
    if (start < n)
      out.append(f.text.substring(start, n - start), f.attribute);
    k += n;
  }
}

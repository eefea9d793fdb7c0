// Laying out a long Text in pieces: the characters are cut before
// characters that no function name holds, each piece keeps its fonts and
// its shaped line, and a reshape lays out again only the pieces whose
// characters changed, found by comparing the run with the pieces from the
// start and from the end.
#include <algorithm>
#include <string_view>

#include "editor/view/AttributeString.h"
#include "editor/view/ItalicCorrection.h"
#include "editor/view/MathSpacing.h"
#include "editor/view/Text.h"
#include "editor/view/TextFontPass.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Font.h"

namespace {

// Below this many characters a run is laid out whole.
constexpr int32_t kPiecedRunLength = 512;
// Characters per piece before a cut is looked for.
constexpr int32_t kPieceLength = 64;

bool italic(const Fragment& f) { return f.attribute.font && fontIsItalic(*f.attribute.font); }

bool rightToLeft(char16_t u) {
  return (u >= 0x0590 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF) ||
         (u >= 0xD802 && u <= 0xD803) || u == 0xD83A || u == 0x200F || u == 0x202B || u == 0x202E;
}

bool sameSize(const std::shared_ptr<SizeInfo>& a, const std::shared_ptr<SizeInfo>& b) {
  return a == b || (a && b && *a == *b);
}

// The run's characters by cluster index, over its non-empty fragments.
class RunCharacters {
public:
  explicit RunCharacters(const std::list<Fragment>& fragments) {
    for (const auto& f : fragments) {
      if (f.text.count() == 0)
        continue;
      fragments_.push_back(&f);
      starts_.push_back(count_);
      count_ += int32_t(f.text.count());
    }
  }
  int32_t count() const { return count_; }
  bool hasRightToLeft() const {
    for (const Fragment* f : fragments_)
      for (char16_t u : f->text.text())
        if (rightToLeft(u))
          return true;
    return false;
  }
  size_t fragmentAt(int32_t cluster) const {
    auto it = std::upper_bound(starts_.begin(), starts_.end(), cluster);
    return size_t(it - starts_.begin() - 1);
  }
  // A cut before a character that is not an ASCII letter ends no function
  // name and starts none.
  bool cutBefore(int32_t cluster) const {
    if (cluster <= 0 || cluster >= count_)
      return true;
    const size_t i = fragmentAt(cluster);
    const Fragment& f = *fragments_[i];
    const char16_t u = f.text.text()[f.text.clusterStarts()[size_t(cluster - starts_[i])]];
    return !((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'));
  }
  // Whether the characters from `at` on are those of `source`, with the
  // same attributes and marks (a marked fragment only as a whole).
  bool holds(const std::vector<Fragment>& source, int32_t at) const {
    int32_t pos = at;
    for (const Fragment& s : source) {
      const int32_t m = int32_t(s.text.count());
      int32_t done = 0;
      while (done < m) {
        if (pos >= count_)
          return false;
        const size_t i = fragmentAt(pos);
        const Fragment& f = *fragments_[i];
        const int32_t local = pos - starts_[i];
        const int32_t n = std::min(m - done, int32_t(f.text.count()) - local);
        if (!(f.attribute == s.attribute) || f.embellishments != s.embellishments)
          return false;
        if (!s.embellishments.empty() && (local != 0 || n != m))
          return false;
        if (units(s.text, done, n) != units(f.text, local, n))
          return false;
        done += n;
        pos += n;
      }
    }
    return true;
  }
  // The stored fragments' characters first .. last - 1, cut at the bounds.
  std::vector<Fragment> slice(int32_t first, int32_t last) const {
    std::vector<Fragment> out;
    for (int32_t pos = first; pos < last;) {
      const size_t i = fragmentAt(pos);
      const Fragment& f = *fragments_[i];
      const int32_t local = pos - starts_[i];
      const int32_t n = std::min(last - pos, int32_t(f.text.count()) - local);
      out.push_back(Fragment{GraphemeString(std::u16string(units(f.text, local, n))), f.attribute,
                             f.embellishments, false});
      pos += n;
    }
    return out;
  }

private:
  static std::u16string_view units(const GraphemeString& s, int32_t first, int32_t n) {
    const auto& starts = s.clusterStarts();
    const size_t from = starts[size_t(first)];
    const size_t to = size_t(first + n) < starts.size() ? starts[size_t(first + n)] : s.text().size();
    return std::u16string_view(s.text()).substr(from, to - from);
  }

  std::vector<const Fragment*> fragments_;
  std::vector<int32_t> starts_;
  int32_t count_ = 0;
};

}  // namespace

struct TextLayoutPieces {
  struct Piece {
    std::vector<Fragment> source;
    int32_t clusters = 0;
    std::vector<Fragment> laidOut;
    // The room around each character, as the piece was laid out with.
    std::vector<AtomGap> rooms;
    std::shared_ptr<AttributeString> layout;
  };
  std::vector<Piece> pieces;
  // What the pieces were laid out with.
  TextColor color;
  std::shared_ptr<SizeInfo> size;
  int32_t renderMode = 0;
};

namespace {

// The rooms of clusters first .. first + n - 1; empty when the run has none.
std::vector<AtomGap> roomSlice(const std::vector<AtomGap>& rooms, int32_t first, int32_t n) {
  if (rooms.empty() || first < 0 || size_t(first + n) > rooms.size())
    return {};
  return std::vector<AtomGap>(rooms.begin() + first, rooms.begin() + first + n);
}

}  // namespace

bool Text::reshapeInPieces(TypesetScene& scene) {
  const RunCharacters run(fragments);
  if (run.count() < kPiecedRunLength || run.hasRightToLeft()) {
    pieces.reset();
    return false;
  }
  const std::vector<AtomGap> rooms = operatorRooms(*this, scene);
  const TextColor runColor = color();
  if (pieces && !(pieces->color == runColor && sameSize(pieces->size, attribute.size) &&
                  pieces->renderMode == int32_t(scene.textRenderMode)))
    pieces.reset();
  auto next = std::make_shared<TextLayoutPieces>();
  next->color = runColor;
  next->size = attribute.size;
  next->renderMode = int32_t(scene.textRenderMode);
  std::vector<TextLayoutPieces::Piece> old = pieces ? std::move(pieces->pieces) : std::vector<TextLayoutPieces::Piece>{};

  // Pieces kept from the start, then from the end.
  size_t front = 0;
  int32_t first = 0;
  while (front < old.size() && first + old[front].clusters <= run.count() && run.holds(old[front].source, first) &&
         run.cutBefore(first + old[front].clusters) &&
         old[front].rooms == roomSlice(rooms, first, old[front].clusters)) {
    first += old[front].clusters;
    ++front;
  }
  size_t back = old.size();
  int32_t last = run.count();
  while (back > front && last - old[back - 1].clusters >= first &&
         run.cutBefore(last - old[back - 1].clusters) && run.holds(old[back - 1].source, last - old[back - 1].clusters) &&
         old[back - 1].rooms == roomSlice(rooms, last - old[back - 1].clusters, old[back - 1].clusters)) {
    last -= old[back - 1].clusters;
    --back;
  }

  for (size_t i = 0; i < front; ++i)
    next->pieces.push_back(std::move(old[i]));
  // New pieces between them, cut after kPieceLength characters where a cut may be.
  for (int32_t start = first; start < last;) {
    int32_t end = std::min(last, start + kPieceLength);
    while (end < last && !run.cutBefore(end))
      ++end;
    TextLayoutPieces::Piece piece;
    piece.source = run.slice(start, end);
    piece.clusters = end - start;
    piece.rooms = roomSlice(rooms, start, end - start);
    std::vector<Fragment> withFonts;
    for (const auto& f : piece.source)
      appendWithFonts(scene, f, withFonts);
    piece.laidOut = withColorsAndSizes(std::move(withFonts), runColor, attribute.size);
    next->pieces.push_back(std::move(piece));
    start = end;
  }
  for (size_t i = back; i < old.size(); ++i)
    next->pieces.push_back(std::move(old[i]));

  // A piece's last italic letter gets its correction room unless the next
  // piece starts italic, as in a line laid out whole.
  std::vector<std::shared_ptr<const AttributeString>> laidOut;
  for (size_t k = 0; k < next->pieces.size(); ++k) {
    auto& piece = next->pieces[k];
    const bool followed = k + 1 < next->pieces.size() && italic(next->pieces[k + 1].laidOut.front());
    if (!piece.layout || piece.layout->followedByItalic() != followed) {
      auto built = std::make_shared<AttributeString>(scene.textRenderMode);
      appendWithRooms(*built, piece.laidOut, piece.rooms);
      built->setFollowedByItalic(followed);
      built->build(scene);
      piece.layout = std::move(built);
    }
    laidOut.push_back(piece.layout);
  }
  pieces = std::move(next);
  auto whole = std::make_unique<AttributeString>(scene.textRenderMode);
  whole->assemble(std::move(laidOut));
  layout = std::move(whole);
  return true;
}

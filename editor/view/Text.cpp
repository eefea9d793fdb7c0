/*
 * Keeps the characters of a run as an ordered list of fragments, where one fragment has one
 * attribute and one set of embellishments, next to a laid-out form in layout. Edits work on the
 * fragments and end in changed(), which reshapes the run and then has the parent lay itself out.
 * The uniformity queries and textLength() read the layout, so they depend on that reshape, while
 * attributeAt() and the text getters walk the fragments. Positions count clusters, not UTF-16
 * units. A run must be owned by a shared_ptr and initialized before use, which makeText() takes
 * care of.
 */
#include "editor/view/Text.h"

#include "editor/view/AttributeString.h"

#include <algorithm>
#include <optional>

#include "editor/view/Construct.h"
#include "editor/view/Graphics.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Canvas.h"

namespace {

SizeInfo defaultSize() { return SizeInfo{}; }

int clusters(const Fragment& f) { return static_cast<int>(f.text.count()); }

// A marked fragment never counts as the same run: its marks belong to one character, and merging
// would spread them over others.
bool sameRun(const Fragment& a, const Fragment& b) {
  return a.embellishments.empty() && b.embellishments.empty() && a.attribute == b.attribute;
}

Fragment makeFragment(const std::u16string& text, const TextAttribute& attribute,
                      const std::vector<Embellishment>& marks) {
  return Fragment{GraphemeString(text), attribute, marks, false};
}

void appendText(Fragment& f, const std::u16string& more) {
  // Insertion takes a cluster index, so the count is the position just past the end.
  f.text.insert(f.text.count(), more);
}

// Combining marks at the start of `next` belong to the last character of
// `base`: in a fragment of their own they would be shaped apart from it.
// Moves them over; marked fragments (one character each) stay as they are.
void keepMarksWithBase(Fragment& base, Fragment& next) {
  if (base.text.count() == 0 || next.text.count() == 0 || !base.embellishments.empty() ||
      !next.embellishments.empty())
    return;
  const std::u16string last = base.text.cluster(base.text.count() - 1);
  // Joins the last character of base with the first of next and looks where the first cluster
  // ends. For "e" and a combining acute, last has size 1 and the joined cluster 2, so one unit
  // moves over; for "e" and "x" the cluster ends at 1 and nothing moves.
  const GraphemeString joined(last + next.text.cluster(0));
  const size_t firstLength = joined.count() > 1 ? joined.clusterStarts()[1] : joined.text().size();
  if (firstLength <= last.size())
    return;
  const std::u16string nextText = next.text.text();
  const size_t moved = firstLength - last.size();
  appendText(base, nextText.substr(0, moved));
  // This can leave next empty; insertModelText() runs tidyFragments() afterwards to drop such a
  // fragment.
  next.text = GraphemeString(nextText.substr(moved));
}

}  // namespace

// Even an empty text yields one fragment, which later carries the attribute for typed characters.
// Nothing is shaped until initialize().
Text::Text(std::shared_ptr<TypesetScene> scene, TextAttribute attribute_, std::u16string text,
           std::vector<Embellishment> marks)
    : View(std::move(scene), attribute_), layout(std::make_unique<AttributeString>(0)) {
  fragments.push_back(makeFragment(text, attribute_, marks));
}

Text::Text(std::shared_ptr<TypesetScene> scene, TextAttribute attribute_, const EquationModel::Text& model)
    : View(std::move(scene), std::move(attribute_)), layout(std::make_unique<AttributeString>(0)) {
  for (auto& f : textFragmentsFromModel(model))
    fragments.push_back(f);
}

Text::~Text() {
  // The raw pointer is passed because shared_from_this() can't be used during destruction. The
  // scene may already be gone.
  if (auto s = scene())
    s->unregisterText(this);
}

// The chain reuses the tree links of View: firstChild holds the construct after this Text, and
// nextSibling the one before it. Code that walks these links as an ordinary tree would misread
// them.
std::shared_ptr<EquationConstruct::Construct> Text::nextConstruct() const {
  return std::dynamic_pointer_cast<EquationConstruct::Construct>(firstChild());
}

std::shared_ptr<EquationConstruct::Construct> Text::previousConstruct() const {
  return std::dynamic_pointer_cast<EquationConstruct::Construct>(nextSibling());
}

std::shared_ptr<SubPhrase> Text::enclosingPhrase() const { return std::dynamic_pointer_cast<SubPhrase>(parent()); }

// A negative count is raised to 0 before the cast; -1 would otherwise turn into 4294967295.
uint32_t Text::textLength() const { return static_cast<uint32_t>(std::max(0, layout->clusterCount())); }

// Separate from the constructor because registration needs shared_from_this(), which works only
// once a shared_ptr owns the object. It fails without a scene or without a size in the run's
// attribute.
bool Text::initialize() {
  auto s = scene();
  if (!s)
    return false;
  s->registerText(shared_from_this());
  if (!attribute.size)
    return false;
  // The last fragment's colour takes precedence over the run's own as the colour for fragments
  // that have none.
  if (!fragments.empty() && fragments.back().attribute.hasColor)
    colorUncolored(fragments.back().attribute.color);
  else if (attribute.hasColor)
    colorUncolored(attribute.color);
  else
    reshape();
  return true;
}

// Unlike setColor(), this leaves fragments that already have a colour as they are.
void Text::colorUncolored(const TextColor& color) {
  // Fragments read from a document keep the colours they were saved with.
  View::setColor(color);
  for (auto& f : fragments)
    if (!f.attribute.hasColor)
      f.attribute.setColor(color);
  reshape();
}

void Text::changed() {
  // The run's new box must be ready before the parent reads it to place the row.
  reshape();
  if (auto p = parent())
    p->relayout();
}

// Applies to the whole run, and a null font clears the flag that says a font is set. Like
// setColor() and setSizeInfo(), it reshapes without telling the parent, so a caller has to start
// the relayout itself.
void Text::setFont(FontRef font) {
  View::setFont(font);
  for (auto& f : fragments) {
    f.attribute.font = font;
    f.attribute.hasFont = static_cast<bool>(font);
  }
  reshape();
}

void Text::setColor(TextColor color) {
  View::setColor(color);
  for (auto& f : fragments)
    f.attribute.setColor(color);
  reshape();
}

void Text::setSizeInfo(SizeInfo size) {
  View::setSizeInfo(size);
  for (auto& f : fragments)
    f.attribute.setSizeInfo(size);
  reshape();
}

void Text::contentChanged() {
  // Fonts, sizes or the render mode changed: no piece is current.
  pieces.reset();
  reshape();
  relayout();
}

void Text::relayout() {
  if (auto p = parent())
    p->relayout();
}

void Text::setParent(const std::shared_ptr<View>& p) { View::setParent(p); }

// Checks the laid-out fragments, not the stored ones, and is true when there are none.
bool Text::hasUniformFont(FontRef font) {
  for (auto& f : layout->fragments())
    if (!fontsEqual(f.attribute.font, font))
      return false;
  return true;
}

bool Text::hasUniformPointSize(float points) {
  auto s = scene();
  if (!s)
    return false;
  for (auto& f : layout->fragments()) {
    // A fragment without a size can't be compared, so the answer is no.
    if (!f.attribute.size)
      return false;
    if (s->typography.pointSize(*f.attribute.size) != static_cast<double>(points))
      return false;
  }
  return true;
}

bool Text::hasUniformColor(const TextColor& color) {
  for (auto& f : layout->fragments())
    if (!(f.attribute.color == color))
      return false;
  return true;
}

bool Text::hasUniformSizeInfo(const SizeInfo& size) {
  for (auto& f : layout->fragments()) {
    if (!f.attribute.size || !(*f.attribute.size == size))
      return false;
  }
  return true;
}

float Text::italicCorrection() const { return layout->trailingItalicCorrection(); }

// draw() turns this position into the x of the caret.
void Text::setCaretPosition(const TextCursor& cursor) { caretPosition = static_cast<int32_t>(cursor.position); }

int Text::xAfter(int start, int count) const { return layout->xAfter(start, count); }

// Maps a cluster index to a fragment and an offset inside it. With fragments of 3 and 2
// characters, index 3 gives the second at offset 0, and index 5 gives false, which the inserting
// methods treat as the end of the run. Empty fragments are passed over, and an index on a boundary
// belongs to the fragment that follows.
bool Text::locate(int index, FragmentIt& it, int& offset) {
  if (index < 0)
    return false;
  int before = 0;
  for (it = fragments.begin(); it != fragments.end(); ++it) {
    int n = clusters(*it);
    if (index < before + n) {
      offset = index - before;
      return true;
    }
    before += n;
  }
  return false;
}

// Applies change to the clusters from start up to, but not including, end. Each fragment touched
// is cut into a part before, a part inside and a part after; the inside part gets the new
// attribute, and equal unmarked neighbours are joined again. It depends on iterators to other
// fragments staying valid through inserts and erases. A bad or empty range does nothing.
template <class Change>
void Text::formatRange(int start, int end, Change change) {
  if (start < 0 || end - 1 < start)
    return;
  // Work on positions as they stood before: remember each original
  // fragment's first character and walk them in order.
  struct Original {
    FragmentIt it;
    int first;
  };
  std::vector<Original> originals;
  int before = 0;
  for (auto it = fragments.begin(); it != fragments.end(); ++it) {
    originals.push_back({it, before});
    before += clusters(*it);
  }
  std::vector<bool> done(originals.size(), false);
  for (size_t i = 0; i < originals.size(); ++i) {
    // This fragment was merged into its predecessor and erased, so its iterator is dead. Its
    // attribute already equalled the changed one, so nothing is left to apply.
    if (done[i])
      continue;
    int first = originals[i].first;
    FragmentIt f = originals[i].it;
    int n = clusters(*f);
    if (first >= end)
      break;
    if (first + n <= start || n == 0)
      continue;
    // Offsets inside this fragment. One that starts at 3 with 5 characters, under the range 5 to
    // 7, gets k 2 and g 4: two characters before, two inside, one after.
    int k = std::max(0, start - first);
    int g = std::min(n, end - first);
    Fragment inside = makeFragment(f->text.substring(k, g - k), f->attribute, f->embellishments);
    change(inside.attribute);
    Fragment after = makeFragment(f->text.tail(g), f->attribute, f->embellishments);
    // Cut f down to "before".
    f->text.remove(k, n - k);
    FragmentIt place;  // insert before this
    FragmentIt successor = std::next(f);
    std::optional<FragmentIt> p;
    if (clusters(*f) == 0) {
      // Nothing remains before the range, so the fragment goes, and the one ahead of it, if there
      // is one, becomes the candidate for joining.
      if (f != fragments.begin())
        p = std::prev(f);
      place = fragments.erase(f);
    } else {
      p = f;
      place = successor;
    }
    // Tracks the fragment that ends up directly ahead of place, which is the one the old successor
    // may join.
    std::optional<FragmentIt> last = p;
    if (clusters(inside) > 0) {
      if (p && sameRun(**p, inside))
        appendText(**p, inside.text.tail(0));
      else
        last = fragments.insert(place, inside);
    }
    if (clusters(after) > 0)
      last = fragments.insert(place, after);
    // Merge with the old successor when equal and unmarked.
    if (place != fragments.end() && last && sameRun(**last, *place)) {
      // Must happen before the erase, while place can still be compared with the stored iterators.
      for (size_t j = i + 1; j < originals.size(); ++j)
        if (originals[j].it == place)
          done[j] = true;
      appendText(**last, place->text.tail(0));
      fragments.erase(place);
    }
  }
  changed();
}

void Text::applyFont(int start, int end, FontRef font) {
  formatRange(start, end, [&](TextAttribute& a) {
    a.font = font;
    a.hasFont = static_cast<bool>(font);
  });
}

void Text::applyColor(int start, int end, const TextColor& color) {
  formatRange(start, end, [&](TextAttribute& a) { a.setColor(color); });
}

void Text::applySizeInfo(int start, int end, const SizeInfo& size) {
  formatRange(start, end, [&](TextAttribute& a) { a.setSizeInfo(size); });
}

void Text::applyDecoration(int start, int end, int32_t value) {
  formatRange(start, end, [&](TextAttribute& a) { a.decoration = value; });
}

// Deletes the clusters from start up to end across fragments. Fragments emptied on the way are
// noted and erased afterwards, so the loop doesn't lose its iterator.
void Text::removeRange(int start, int end) {
  if (start < 0 || end - 1 < start)
    return;
  std::vector<FragmentIt> noted;
  int before = 0;
  int next = start;
  for (auto it = fragments.begin(); it != fragments.end(); ++it) {
    int n = clusters(*it);
    if (next >= before + n) {
      before += n;
      continue;
    }
    int k = next - before;
    // Deleting a single marked character takes off its last mark first: an x with two marks keeps
    // the x and one mark, and it takes two more deletions to remove the x itself.
    if (end == start + 1 && !it->embellishments.empty()) {
      it->embellishments.pop_back();
      break;
    }
    // With fragments of 3 and 4 characters and the range 2 to 5, the first loses one character (k
    // 2, stop 3) and the second two (k 0, stop 2).
    int stop = std::min(n, end - before);
    it->text.remove(k, stop - k);
    noted.push_back(it);
    before += n;
    next = before;
    if (end <= before)
      break;
  }
  // A run emptied whole keeps one empty fragment, as a new run has one: the
  // native data of an emptied document is then that of a new document.
  for (auto n = noted.rbegin(); n != noted.rend(); ++n) {
    auto it = *n;
    if (clusters(*it) != 0)
      continue;
    // The last fragment stays in the list but gives up its marks, so new text doesn't inherit
    // them.
    if (fragments.size() == 1) {
      it->embellishments.clear();
      break;
    }
    fragments.erase(it);
  }
  changed();
}

// Splits a fragment so that f itself holds just cluster k: "abcd" with k 1 becomes "a", "b", "cd".
// The parts on either side keep the attribute and marks, and f still points at the isolated
// character for the caller to change.
void Text::isolate(FragmentIt f, int k) {
  int n = clusters(*f);
  if (n <= 1)
    return;
  if (k > 0)
    fragments.insert(f, makeFragment(f->text.substring(0, k), f->attribute, f->embellishments));
  if (k + 1 < n)
    fragments.insert(std::next(f), makeFragment(f->text.tail(k + 1), f->attribute, f->embellishments));
  // Comes last, because the pieces on both sides are read from the full text.
  f->text = GraphemeString(f->text.cluster(k));
}

// Joins leftwards first and then carries on from the surviving fragment, so three equal neighbours
// end up as one. The caller's iterator may be dead afterwards.
void Text::mergeWithNeighbours(FragmentIt f) {
  if (f != fragments.begin()) {
    auto p = std::prev(f);
    if (sameRun(*p, *f)) {
      appendText(*p, f->text.tail(0));
      fragments.erase(f);
      f = p;
    }
  }
  auto q = std::next(f);
  if (q != fragments.end() && sameRun(*f, *q)) {
    appendText(*f, q->text.tail(0));
    fragments.erase(q);
  }
}

void Text::clearEmbellishments(int index) {
  FragmentIt f;
  int k = 0;
  if (!locate(index, f, k) || f->embellishments.empty())
    return;
  int n = clusters(*f);
  if (n == 1) {
    f->embellishments.clear();
    // Without its marks the character may match its neighbours again; joining them keeps the run
    // from staying needlessly split.
    mergeWithNeighbours(f);
  } else {
    isolate(f, k);
    f->embellishments.clear();
  }
  changed();
}

// The value shared by the laid-out fragments over a range; false when they
// differ, when the range is bad or empty, or when read() refuses a fragment.
template <class T, class Read, class Equal>
static bool uniformOver(const std::vector<Fragment>& laidOut, int start, int end, T& out, Read read, Equal equal) {
  if (start < 0 || end - 1 < start)
    return false;
  std::vector<T> seen;
  int before = 0;
  for (auto& f : laidOut) {
    int n = clusters(f);
    // Overlap test: a fragment covering 3 to 5 counts for the range 5 to 7 (3 < 7 and 5 < 6) but
    // not for 6 to 8, since 6 < 6 fails.
    if (before < end && start < before + n) {
      T value{};
      if (!read(f, value))
        return false;
      seen.push_back(value);
    }
    before += n;
  }
  if (seen.empty())
    return false;
  for (auto& v : seen)
    if (!equal(v, seen.front()))
      return false;
  out = seen.front();
  return true;
}

// As in the two methods below, out is written only when the whole range agrees.
bool Text::uniformColor(TextColor& out, int start, int end) const {
  return uniformOver(
      layout->fragments(), start, end, out,
      [](const Fragment& f, TextColor& v) {
        v = f.attribute.color;
        return true;
      },
      [](const TextColor& a, const TextColor& b) { return a == b; });
}

bool Text::uniformFont(FontRef& out, int start, int end) const {
  return uniformOver(
      layout->fragments(), start, end, out,
      [](const Fragment& f, FontRef& v) {
        v = f.attribute.font;
        return true;
      },
      [](const FontRef& a, const FontRef& b) { return fontsEqual(a, b); });
}

bool Text::uniformSizeInfo(SizeInfo& out, int start, int end) const {
  return uniformOver(
      layout->fragments(), start, end, out,
      [](const Fragment& f, SizeInfo& v) {
        // Refusing here makes the whole answer false, even if the other fragments share a size.
        if (!f.attribute.size)
          return false;
        v = *f.attribute.size;
        return true;
      },
      [](const SizeInfo& a, const SizeInfo& b) { return a == b; });
}

// Position is a caret position, so the character in question is the one at position - 1; at 0
// there is none.
std::vector<Embellishment> Text::embellishmentsBefore(int position) const {
  if (position <= 0)
    return {};
  int before = 0;
  for (auto& f : fragments) {
    int n = clusters(f);
    if (position - 1 < before + n)
      return f.embellishments;
    before += n;
  }
  return {};
}

// Gives the attribute in force at a caret position: that of the character before it, or of the
// first character at position 0. A run without characters falls back to its own attribute, and a
// position past the end gives a blank one.
TextAttribute Text::attributeAt(int position) const {
  if (position > layout->clusterCount())
    return TextAttribute();
  int c = position == 0 ? 0 : position - 1;
  int before = 0;
  for (auto& f : fragments) {
    int n = clusters(f);
    if (c < before + n) {
      TextAttribute a = f.attribute;
      // Gaps in the fragment's attribute are filled from the run, so the caller gets a colour and
      // a size in either case.
      if (!a.hasColor)
        a.setColor(color());
      if (!a.size)
        a.setSizeInfo(attribute.size ? *attribute.size : defaultSize());
      return a;
    }
    before += n;
  }
  return attribute;
}

std::u16string Text::textOfRange(int start, int end) const {
  if (start < 0 || end - 1 < start)
    return {};
  std::u16string out;
  int before = 0;
  for (auto& f : fragments) {
    int n = clusters(f);
    // Clips the range to this fragment, so an end beyond the run just stops at the last character.
    int from = std::max(start, before), to = std::min(end, before + n);
    if (from < to)
      out += f.text.substring(from - before, to - from);
    before += n;
  }
  return out;
}

std::u16string Text::plainText() const {
  std::u16string out;
  for (auto& f : fragments)
    out += f.text.tail(0);
  return out;
}

// Sets a colour and a size but no font, which matches the test insertText() makes before adding to
// the last fragment.
TextAttribute Text::defaultFragmentAttribute() const {
  TextAttribute a;
  a.setColor(color());
  a.setSizeInfo(attribute.size ? *attribute.size : defaultSize());
  return a;
}

// Text inside the run takes the attribute of the fragment found at index, which on a boundary is
// the one that follows. An index that locate() rejects adds the text at the end.
void Text::insertText(const std::u16string& text, int index) {
  FragmentIt f;
  int k = 0;
  if (locate(index, f, k)) {
    if (f->embellishments.empty()) {
      f->text.insert(k, text);
    } else {
      // Text typed in front of a marked character gets a fragment of its own, so that the marks
      // don't spread to it.
      fragments.insert(f, makeFragment(text, f->attribute, {}));
    }
  } else if (!fragments.empty() && !fragments.back().attribute.hasFont && fragments.back().embellishments.empty()) {
    appendText(fragments.back(), text);
  } else {
    // The last fragment has a font or marks of its own, or there is none, so the new text starts
    // afresh with the run's defaults.
    fragments.push_back(makeFragment(text, defaultFragmentAttribute(), {}));
  }
  changed();
}

void Text::insertModelText(const EquationModel::Text& model, int index) {
  // Into a run without characters the model's fragments go as they are: an
  // empty fragment left in front would make a loaded document differ from
  // the one that was saved.
  const bool blank = std::all_of(fragments.begin(), fragments.end(),
                                 [](const Fragment& f) { return f.text.count() == 0 && f.embellishments.empty(); });
  // A model without characters doesn't take this path, so it can't replace the fragments.
  if (blank && Text::modelTextLength(model) > 0) {
    setContent(model);
    return;
  }
  FragmentIt f;
  int k = 0;
  if (locate(index, f, k)) {
    if (!f->embellishments.empty()) {
      f = fragments.insert(f, makeFragment(u"", f->attribute, {}));
      k = 0;
    }
  } else {
    fragments.push_back(makeFragment(u"", defaultFragmentAttribute(), {}));
    f = std::prev(fragments.end());
    k = 0;
  }
  std::vector<Fragment> incoming;
  for (auto& m : textFragmentsFromModel(model))
    incoming.push_back(m);
  if (incoming.empty())
    return;
  size_t next = 0;
  FragmentIt insertAfter;
  // The new tail carries no marks, which fits because f has none by this point.
  auto splitAt = [&](FragmentIt target, int offset) {
    // Characters from offset on leave target and follow it as a new fragment.
    std::u16string rest = target->text.tail(offset);
    int n = clusters(*target);
    target->text.remove(offset, n - offset);
    FragmentIt tailIt = std::next(target);
    if (!rest.empty())
      tailIt = fragments.insert(std::next(target), makeFragment(rest, target->attribute, {}));
    // New fragments inserted before this one land between the two halves.
    return tailIt;  // the fragment that follows the insertion
  };
  FragmentIt following;
  // When the attributes match, the first incoming fragment flows straight into f instead of
  // standing beside it.
  if (incoming[0].embellishments.empty() && incoming[0].attribute == f->attribute) {
    if (incoming.size() > 1) {
      // Counted on f itself: a leading combining mark joins the character
      // before it and adds no character of its own.
      const int before = clusters(*f);
      f->text.insert(k, incoming[0].text.tail(0));
      // Inserting "xy" into "ab" at 1 raises the count from 2 to 4, so the split falls at 3: "axy"
      // and "b". A leading combining mark followed by "x" raises it by just one, and the split
      // falls at 2.
      following = splitAt(f, k + clusters(*f) - before);
    } else {
      f->text.insert(k, incoming[0].text.tail(0));
      tidyFragments();
      changed();
      return;
    }
    next = 1;
  } else {
    // With k 0 the whole text moves to the tail, and the emptied front is erased.
    following = splitAt(f, k);
    if (clusters(*f) == 0)
      fragments.erase(f);
  }
  for (; next < incoming.size(); ++next)
    fragments.insert(following, incoming[next]);
  (void)insertAfter;
  // Runs once everything is in place, since a mark may now follow a different character, and
  // before the tidying that removes any fragment it empties.
  for (auto it = fragments.begin(); it != fragments.end() && std::next(it) != fragments.end(); ++it)
    keepMarksWithBase(*it, *std::next(it));
  tidyFragments();
  changed();
}

// Keeps at least one fragment, even an empty one. After a join the iterator stays put, so the
// grown fragment is compared with its new neighbour as well.
void Text::tidyFragments() {
  // An empty unmarked fragment beside inserted text, or two equal unmarked
  // neighbours, would make the same characters serialise differently.
  for (auto it = fragments.begin(); it != fragments.end() && fragments.size() > 1;) {
    if (clusters(*it) == 0 && it->embellishments.empty()) {
      it = fragments.erase(it);
      continue;
    }
    auto next = std::next(it);
    if (next != fragments.end() && sameRun(*it, *next)) {
      appendText(*it, next->text.tail(0));
      fragments.erase(next);
      continue;
    }
    ++it;
  }
}

// Marks apply to a whole fragment, so the character is first cut out on its own. Repeated calls
// stack marks in order, and an index outside the run does nothing.
void Text::addEmbellishment(int code, int index) {
  FragmentIt f;
  int k = 0;
  if (!locate(index, f, k))
    return;
  isolate(f, k);
  f->embellishments.push_back(Embellishment{0, 0, static_cast<uint8_t>(code)});
  changed();
}

void Text::removeLastEmbellishment(int index) {
  FragmentIt f;
  int k = 0;
  if (!locate(index, f, k) || f->embellishments.empty())
    return;
  int n = clusters(*f);
  if (n == 1) {
    f->embellishments.pop_back();
    // Only a character that has lost its last mark may join its neighbours again.
    if (f->embellishments.empty())
      mergeWithNeighbours(f);
  } else {
    isolate(f, k);
    f->embellishments.pop_back();
  }
  changed();
}

// Counts clusters per fragment without building a run, so a combining mark that starts a fragment
// is counted there, even if it would join the character before it once inserted.
int Text::modelTextLength(const EquationModel::Text& text) {
  int n = 0;
  for (auto& f : fragmentsFromModel(text))
    n += clusters(f);
  return n;
}

void Text::draw(Graphics& graphics, bool drawCaret) {
  if (!scene())
    return;
  if (auto* canvas = graphics.canvas())
    layout->draw(graphics, *canvas, 0, 0);
  if (drawCaret && caretVisible) {
    // Measures from the start of the run to the caret position; the caret is then a bar 2 wide
    // over the full height of the run.
    double cx = xAfter(0, caretPosition);
    gfx::Paint paint;
    paint.setStyle(gfx::PaintStyle::Fill);
    paint.setAntiAlias(false);
    paint.setColor(0xff000000u);
    if (auto* c = graphics.canvas())
      c->drawRect(gfx::RectF{static_cast<float>(cx), 0, static_cast<float>(cx + 2),
                             static_cast<float>(ascent + descent)},
                  paint);
  }
}

void Text::populateMenu(Menu& menu) {
  // The request goes from the run to its row, which passes it on to the enclosing construct.
  if (auto phrase = enclosingPhrase())
    phrase->populateMenu(menu);
}

std::shared_ptr<Text> makeText(std::shared_ptr<TypesetScene> scene, std::u16string text, TextAttribute attribute) {
  // initialize() rejects a run without a size, so a default is supplied first. A null result then
  // means that there is no scene.
  if (!attribute.size)
    attribute.setSizeInfo(SizeInfo{});
  auto t = std::make_shared<Text>(std::move(scene), attribute, std::move(text), std::vector<Embellishment>{});
  // Called only after make_shared, because registration needs an owning shared_ptr.
  if (!t->initialize())
    return nullptr;
  return t;
}

std::shared_ptr<Text> makeText(std::shared_ptr<TypesetScene> scene, const EquationModel::Text& model,
                               TextAttribute attribute) {
  if (!attribute.size)
    attribute.setSizeInfo(SizeInfo{});
  auto t = std::make_shared<Text>(std::move(scene), attribute, model);
  if (!t->initialize())
    return nullptr;
  return t;
}

// A view that is not a Text, or a null one, gives a default cursor.
TextCursor makeTextCursor(const std::shared_ptr<View>& view) {
  auto text = std::dynamic_pointer_cast<Text>(view);
  return text ? TextCursor(text) : TextCursor();
}

TextCursor textCursorAtStart(const std::shared_ptr<View>& view) {
  auto c = makeTextCursor(view);
  c.setPosition(0, false);
  return c;
}

TextCursor textCursorAtEnd(const std::shared_ptr<View>& view) {
  auto c = makeTextCursor(view);
  c.moveToEnd(false);
  return c;
}

void Text::setContent(const EquationModel::Text& model) {
  // The old fragments are gone after this, along with any iterators into them, which is why
  // insertModelText() returns right after calling it.
  fragments = textFragmentsFromModel(model);
  changed();
}

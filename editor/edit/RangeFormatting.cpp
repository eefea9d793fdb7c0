/*
 * Walks the view tree between two carets, either to set one font, colour or size on it or to find
 * out whether it has a single one. The public functions choose a kind struct, and rangeEnds sorts
 * the range into one run, one phrase, or rows of one pile, each with its own walk. The walks
 * follow the chain in which runs and constructs alternate: a run cut by a caret is handled through
 * a selecting cursor, and what lies wholly between the ends is handled as whole views. Setting
 * wraps the longer walks in one deferred layout, while asking stops at the first part that
 * differs.
 */
#include "editor/edit/RangeFormatting.h"

#include "editor/edit/RangeLevel.h"
#include "editor/view/Construct.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewTreeLayout.h"

namespace {

// What differs between font, colour and size: the run-level setter and
// query, the whole-view setter and uniformity, equality, and the value an
// attribute carries.
struct FontKind {
  using Value = FontRef;
  static void applyToRun(TextCursor& c, const Value& v) { c.applyFont(v); }
  static bool runValue(const TextCursor& c, Value& v) { return c.selectionFont(v); }
  static void setWhole(View& view, const Value& v) { view.setFont(v); }
  static bool uniform(View& view, const Value& v) { return view.hasUniformFont(v); }
  static bool equal(const Value& a, const Value& b) { return fontsEqual(a, b); }
  // An attribute may have no font of its own; v is then left as it was and the result is false.
  static bool fromAttribute(const TextAttribute& a, Value& v) {
    if (!a.hasFont)
      return false;
    v = a.font;
    return true;
  }
  // Only a font can be null, and the queries treat a null one as no common value. Colour and size
  // are plain values, so their versions answer false.
  static bool isNull(const Value& v) { return !v; }
};

struct ColorKind {
  using Value = TextColor;
  static void applyToRun(TextCursor& c, const Value& v) { c.applyColor(v); }
  static bool runValue(const TextCursor& c, Value& v) { return c.selectionColor(v); }
  static void setWhole(View& view, const Value& v) { view.setColor(v); }
  static bool uniform(View& view, const Value& v) { return view.hasUniformColor(v); }
  static bool equal(const Value& a, const Value& b) { return a == b; }
  static bool fromAttribute(const TextAttribute& a, Value& v) {
    if (!a.hasColor)
      return false;
    v = a.color;
    return true;
  }
  static bool isNull(const Value&) { return false; }
};

struct SizeKind {
  using Value = SizeInfo;
  static void applyToRun(TextCursor& c, const Value& v) { c.applySizeInfo(v); }
  static bool runValue(const TextCursor& c, Value& v) { return c.selectionSizeInfo(v); }
  static void setWhole(View& view, const Value& v) { view.setSizeInfo(v); }
  static bool uniform(View& view, const Value& v) { return view.hasUniformSizeInfo(v); }
  static bool equal(const Value& a, const Value& b) { return a == b; }
  static bool fromAttribute(const TextAttribute& a, Value& v) {
    if (!a.size)
      return false;
    v = *a.size;
    return true;
  }
  static bool isNull(const Value&) { return false; }
};

// The part of a run from the caret to its end, or from its start to the caret.
TextCursor runTail(const TextCursor& caret) {
  // The caret is copied and the copy is moved with its selection kept open, so the caller's cursor
  // stays put. With the caret at 3 in a run of 8, the part covers characters 3 to 8.
  TextCursor part = caret;
  part.moveToEnd(true);
  return part;
}

TextCursor runHead(const TextCursor& caret) {
  TextCursor part = caret;
  part.moveToStart(true);
  return part;
}

// A neighbour reached through the chain's links counts only if its parent is this very phrase.
// Null fails too, so the walks need no separate null test before using the view.
bool inPhrase(const std::shared_ptr<View>& v, const SubPhrase& phrase) {
  return v && v->parent().get() == &phrase;
}

// Whole-view changes only reshape the runs; the layout is redone once, from
// the leaves of the tree up, when the whole range is formatted.
class DeferredLayout {
public:
  explicit DeferredLayout(const std::shared_ptr<Text>& anyRun)
      : scene(anyRun->scene()), top(anyRun) {
    // The climb to the root happens here because the destructor lays out from the top of the tree,
    // not from the run that was passed in.
    while (auto p = top->parent())
      top = p;
    if (scene) {
      // The earlier flag is remembered rather than assumed to be false, so a deferral that was
      // already in force outside this one stays in force afterwards.
      wasDeferred = scene->relayoutDeferred;
      scene->relayoutDeferred = true;
    }
  }
  // Runs on each way out of a walk, including an early return at a broken chain, so views changed
  // before the break are still laid out.
  ~DeferredLayout() {
    if (scene)
      scene->relayoutDeferred = wasDeferred;
    relayoutViewTree(*top);
  }
  // A copy would restore the flag and lay out the tree a second time.
  DeferredLayout(const DeferredLayout&) = delete;
  DeferredLayout& operator=(const DeferredLayout&) = delete;

private:
  std::shared_ptr<TypesetScene> scene;
  std::shared_ptr<View> top;
  bool wasDeferred = false;
};

template <class Kind>
struct Apply {
  using Value = typename Kind::Value;
  // Only a reference is held, so the value must outlive this object; applyToRange's own parameter
  // does.
  const Value& value;

  void run(TextCursor part) const { Kind::applyToRun(part, value); }

  // From the caret's run to the end of its phrase; false at a broken chain.
  bool phraseTail(const TextCursor& caret, const SubPhrase& phrase) const {
    run(runTail(caret));
    for (auto t = caret.lockText();;) {
      // A run with no construct after it is the normal end of the phrase and counts as success. A
      // construct with no run after it is a broken chain and gives false.
      auto c = t->nextConstruct();
      if (!c)
        return true;
      if (!inPhrase(c, phrase))
        return false;
      Kind::setWhole(*c, value);
      t = c->nextText();
      if (!inPhrase(t, phrase))
        return false;
      Kind::setWhole(*t, value);
    }
  }

  // From the start of the caret's phrase to the caret.
  bool phraseHead(const TextCursor& caret, const SubPhrase& phrase) const {
    const auto end = caret.lockText();
    // When the caret is in the phrase's first run the loop body is skipped and only the part
    // before the caret is set. A null link fails inPhrase, so a chain that never reaches the
    // caret's run ends with false.
    for (auto t = phrase.firstText(); t != end;) {
      if (!inPhrase(t, phrase))
        return false;
      Kind::setWhole(*t, value);
      auto c = t->nextConstruct();
      if (!inPhrase(c, phrase))
        return false;
      Kind::setWhole(*c, value);
      t = c->nextText();
    }
    run(runHead(caret));
    return true;
  }

  void phraseLevel(const TextCursor& first, const TextCursor& last, const RangeEnds& e) const {
    // Within a phrase x gives the order of the runs; ends in the wrong order change nothing.
    if (e.last->x <= e.first->x)
      return;
    run(runTail(first));
    for (auto t = e.first;;) {
      auto c = t->nextConstruct();
      if (!inPhrase(c, *e.firstPhrase))
        return;
      Kind::setWhole(*c, value);
      t = c->nextText();
      // Tested before the run is set whole, because only the part of the last run up to the caret
      // belongs to the range.
      if (t == e.last) {
        run(runHead(last));
        return;
      }
      if (!inPhrase(t, *e.firstPhrase))
        return;
      Kind::setWhole(*t, value);
    }
  }

  void rowsLevel(const TextCursor& first, const TextCursor& last, const RangeEnds& e) const {
    // Slot indices are the row numbers in the pile, so the first end must be in a higher row than
    // the last.
    if (e.firstPhrase->slotIndex >= e.lastPhrase->slotIndex)
      return;
    if (!phraseTail(first, *e.firstPhrase))
      return;
    // Rows strictly between the ends are set whole: with the ends in rows 1 and 4, these are rows
    // 2 and 3. A missing row stops the walk, and what was set before it stays set.
    for (int i = e.firstPhrase->slotIndex + 1; i < e.lastPhrase->slotIndex; ++i) {
      auto row = e.pile->row(i);
      if (!row || row->enclosingPile() != e.pile)
        return;
      Kind::setWhole(*row, value);
    }
    phraseHead(last, *e.lastPhrase);
  }
};

template <class Kind>
void applyToRange(const TextCursor& first, const TextCursor& last, const typename Kind::Value& value) {
  const RangeEnds e = rangeEnds(first, last);
  const Apply<Kind> apply{value};
  switch (e.level) {
  case RangeLevel::None:
    return;
  case RangeLevel::Run: {
    // Both ends share a run, so the first caret becomes the anchor and the last one's position the
    // other end of a single selection.
    TextCursor one = first;
    one.setPosition(last.position, true);
    apply.run(one);
    return;
  }
  case RangeLevel::Phrase: {
    // The named object has to live across the walk: its destructor does the one layout when this
    // case returns. It needs a non-null run, which any level but None provides.
    DeferredLayout layout(e.first);
    apply.phraseLevel(first, last, e);
    return;
  }
  case RangeLevel::Rows: {
    DeferredLayout layout(e.first);
    apply.rowsLevel(first, last, e);
    return;
  }
  }
}

template <class Kind>
struct Query {
  using Value = typename Kind::Value;

  // The run part's common value; false when it is empty, mixed or null.
  static bool runPart(const TextCursor& part, Value& out) {
    // The value goes through a local, so out is untouched when the part has no usable value.
    Value v{};
    if (!Kind::runValue(part, v) || Kind::isNull(v))
      return false;
    out = v;
    return true;
  }

  static bool phraseTail(const TextCursor& caret, const SubPhrase& phrase, Value& out) {
    // The part after the caret supplies the value that the rest of the phrase is then compared
    // with.
    if (!runPart(runTail(caret), out))
      return false;
    auto t = caret.lockText();
    if (!t->nextConstruct())
      return true;
    for (auto c = t->nextConstruct(); c; c = t->nextConstruct()) {
      if (!inPhrase(c, phrase))
        return false;
      // A real difference resets out, so a font query leaves null there; a broken chain returns
      // false without the reset.
      if (!Kind::uniform(*c, out)) {
        out = Value{};
        return false;
      }
      t = c->nextText();
      if (!inPhrase(t, phrase))
        return false;
      if (!Kind::uniform(*t, out)) {
        out = Value{};
        return false;
      }
    }
    // The chain must stop at the phrase's own last run; stopping elsewhere gives no common value.
    if (t != phrase.lastText()) {
      out = Value{};
      return false;
    }
    return true;
  }

  static bool phraseHead(const TextCursor& caret, const SubPhrase& phrase, Value& out) {
    // The value is taken from the part just before the caret, although the walk that checks the
    // other views starts at the front of the phrase.
    if (!runPart(runHead(caret), out))
      return false;
    const auto end = caret.lockText();
    for (auto t = phrase.firstText(); t != end;) {
      if (!t)
        return false;
      if (!inPhrase(t, phrase) || !Kind::uniform(*t, out)) {
        out = Value{};
        return false;
      }
      auto c = t->nextConstruct();
      if (!inPhrase(c, phrase) || !Kind::uniform(*c, out)) {
        out = Value{};
        return false;
      }
      t = c->nextText();
    }
    return true;
  }

  // The value the range is compared with when its first run has no part in
  // it: the first character of the next construct's first slot, or the
  // construct's own attribute.
  static bool referenceAfterRun(const Text& run, const SubPhrase& phrase, Value& out) {
    auto c = run.nextConstruct();
    if (!inPhrase(c, phrase))
      return false;
    TextAttribute attribute;
    if (auto slot = c->firstSlot()) {
      auto start = slot->firstText();
      if (!start)
        return false;
      attribute = textCursorAtStart(start).attributeAtCursor();
    } else {
      attribute = c->attribute;
    }
    return Kind::fromAttribute(attribute, out);
  }

  static bool phraseLevel(const TextCursor& first, const TextCursor& last, const RangeEnds& e, Value& out) {
    if (e.last->x <= e.first->x)
      return false;
    const SubPhrase& phrase = *e.firstPhrase;
    Value reference{};
    if (first.atEnd()) {
      if (!referenceAfterRun(*e.first, phrase, reference))
        return false;
    } else if (!Kind::runValue(runTail(first), reference)) {
      return false;
    }
    // Written before the walk, so out keeps the reference if the chain is broken or the last part
    // has no value; only a found difference clears it.
    out = reference;
    if (Kind::isNull(reference))
      return false;
    for (auto t = e.first;;) {
      auto c = t->nextConstruct();
      if (!inPhrase(c, phrase))
        return false;
      if (!Kind::uniform(*c, reference)) {
        out = Value{};
        return false;
      }
      t = c->nextText();
      if (!inPhrase(t, phrase))
        return false;
      // The last run leaves the loop before the uniformity test, since characters after the last
      // caret must not affect the answer.
      if (t == e.last)
        break;
      if (!Kind::uniform(*t, reference)) {
        out = Value{};
        return false;
      }
    }
    // A caret at the start of its run adds no characters, so everything in the range has been
    // compared by now.
    if (last.atStart())
      return true;
    // Read into its own variable, so that a last part without a value leaves the reference in out.
    Value tail{};
    if (!Kind::runValue(runHead(last), tail))
      return false;
    if (!Kind::equal(tail, reference)) {
      out = Value{};
      return false;
    }
    return true;
  }

  static bool rowsLevel(const TextCursor& first, const TextCursor& last, const RangeEnds& e, Value& out) {
    if (e.firstPhrase->slotIndex >= e.lastPhrase->slotIndex)
      return false;
    if (!phraseTail(first, *e.firstPhrase, out) || Kind::isNull(out))
      return false;
    for (int i = e.firstPhrase->slotIndex + 1; i < e.lastPhrase->slotIndex; ++i) {
      auto row = e.pile->row(i);
      if (!row || row->enclosingPile() != e.pile)
        return false;
      if (!Kind::uniform(*row, out)) {
        out = Value{};
        return false;
      }
    }
    // The last row is asked separately and compared at the end. If it yields no value, out still
    // holds what the rows above it share.
    Value head{};
    if (!phraseHead(last, *e.lastPhrase, head))
      return false;
    if (!Kind::equal(head, out)) {
      out = Value{};
      return false;
    }
    return true;
  }
};

template <class Kind>
bool queryRange(const TextCursor& first, const TextCursor& last, typename Kind::Value& out) {
  const RangeEnds e = rangeEnds(first, last);
  switch (e.level) {
  case RangeLevel::None:
    return false;
  case RangeLevel::Run: {
    TextCursor one = first;
    one.setPosition(last.position, true);
    // Within one run the answer is passed on as the run gives it, with no null test as in the
    // longer walks; out is written only on success.
    typename Kind::Value v{};
    if (!Kind::runValue(one, v))
      return false;
    out = v;
    return true;
  }
  case RangeLevel::Phrase:
    return Query<Kind>::phraseLevel(first, last, e, out);
  case RangeLevel::Rows:
    return Query<Kind>::rowsLevel(first, last, e, out);
  }
  // Each level returns in the switch, so this is reached only with a value outside the enum.
  return false;
}

}  // namespace

void applyFontToRange(TextCursor first, TextCursor last, FontRef font) {
  applyToRange<FontKind>(first, last, font);
}

void applyColorToRange(TextCursor first, TextCursor last, TextColor color) {
  applyToRange<ColorKind>(first, last, color);
}

void applySizeInfoToRange(TextCursor first, TextCursor last, SizeInfo size) {
  applyToRange<SizeKind>(first, last, size);
}

bool rangeFont(TextCursor first, TextCursor last, FontRef& out) { return queryRange<FontKind>(first, last, out); }

bool rangeColor(TextCursor first, TextCursor last, TextColor& out) {
  return queryRange<ColorKind>(first, last, out);
}

bool rangeSizeInfo(TextCursor first, TextCursor last, SizeInfo& out) {
  return queryRange<SizeKind>(first, last, out);
}

// Row layout: Texts and constructs side by side on one baseline; an empty
// row measures as the letter "X" and shows a dashed frame inside constructs.
#include <algorithm>

#include "editor/view/Construct.h"
#include "editor/view/GraphemeString.h"
#include "editor/view/Graphics.h"
#include "editor/view/MathSpacing.h"
#include "editor/view/Placeholder.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Canvas.h"

namespace {

// Texts whose neighbours changed lay themselves out again.
void refreshTextEdges(const SubPhrase& row) {
  // The walk follows the links Text, construct, Text and ends at the first one missing, so a chain
  // with no trailing Text is handled too.
  for (auto t = row.firstText(); t;) {
    refreshRunEdges(*t);
    auto c = t->nextConstruct();
    t = c ? c->nextText() : nullptr;
  }
}

}  // namespace

// Sets the row's width, ascent and descent, and leaves the positions of the children to arrange().
// A row with content gets the sum of its children's widths and the largest ascent and descent
// among them. The pull-back of a tucked subscript is not part of this sum; it affects positions
// alone.
void SubPhrase::measure() {
  auto first = firstText();
  // Has to come before any width is read, since laying a Text out again can change its box.
  refreshTextEdges(*this);
  if (isEmpty()) {
    // The scene's fontValues are asked first; when they supply a box, the font is not consulted at
    // all.
    auto s = scene();
    if (s && s->fontValues->emptyRowBox(*this, width, ascent, descent))
      return;
    gfx::Font font;
    if (s && s->sceneMathFont())
      font = s->sceneMathFont()->textFont();
    float size = 12;
    // The size comes from the first Text, else from the row's own attribute, else from the
    // typography's size 0. The 12 stands when there is neither a Text nor a scene.
    if (first)
      size = first->pointSize();
    else if (s)
      size = static_cast<float>(attribute.size ? s->typography.pointSize(*attribute.size)
                                               : s->typography.typeSizePoints(0));
    font.setSize(size);
    uint16_t glyph = font.unicharToGlyph(U'X');
    float advance = font.glyphAdvance(glyph);
    gfx::RectF bounds = font.glyphBounds(glyph);
    // Widens the advance by whatever ink sticks out to its right: advance 8 with a right edge of
    // 8.6 gives 8.6, while a right edge of 7.5 leaves 8.
    double glyphWidth = advance + std::max(0.0f, bounds.right - advance);
    // An empty Text keeps its own ascent and descent and lends the row at least the width of the
    // letter.
    if (first) {
      width = std::max(first->width, glyphWidth);
      ascent = first->ascent;
      descent = first->descent;
    } else {
      width = glyphWidth;
      // Glyph bounds are measured downwards from the baseline, so the top is negative: a top of
      // -8.2 becomes an ascent of 8.2.
      ascent = -bounds.top;
      descent = bounds.bottom;
    }
    return;
  }
  width = first->width;
  ascent = first->ascent;
  descent = first->descent;
  for (auto c = first->nextConstruct(); c; ) {
    // A construct must settle its own box before the next lines read it; the Texts were already
    // refreshed above.
    c->updateLayout();
    width += c->width;
    ascent = std::max(ascent, c->ascent);
    descent = std::max(descent, c->descent);
    auto t = c->nextText();
    if (!t)
      break;
    width += t->width;
    ascent = std::max(ascent, t->ascent);
    descent = std::max(descent, t->descent);
    c = t->nextConstruct();
  }
}

namespace {

// How far a subscript tucks back under the italic overhang of what stands
// before it: the Text before, or, when that Text is empty and follows a
// Placeholder, the last Text inside the Placeholder's slot. Other
// constructs (superscripts included) keep their place.
double scriptPullBack(const EquationConstruct::Construct& c) {
  // The result is a distance that arrange() subtracts from the running x, so 0 means the construct
  // stays put.
  if (!c.tucksUnderItalic())
    return 0;
  auto before = c.previousText();
  if (!before)
    return 0;
  if (before->isEmptyText()) {
    // The cast gives null for a missing construct or one of another kind, and the pull-back is
    // then 0.
    auto p = std::dynamic_pointer_cast<EquationConstruct::Placeholder>(before->previousConstruct());
    auto inner = p && p->slot ? p->slot->lastText() : nullptr;
    return inner ? inner->italicCorrection() : 0;
  }
  return before->italicCorrection();
}

}  // namespace

// Places the children from left to right in row coordinates. It measures first because the row's
// ascent is the baseline that every y below is worked out from.
void SubPhrase::arrange() {
  measure();
  auto first = firstText();
  if (!first)
    return;
  first->x = 0;
  // Lines the baselines up: with a row ascent of 12, a child whose ascent is 9 gets y 3, and its
  // baseline falls at 12.
  first->y = ascent - first->ascent;
  double runX = first->width;
  for (auto c = first->nextConstruct(); c; ) {
    // Moves the construct and all that follows it. After a Text 10 wide with an overhang of 2, a
    // construct 5 wide sits at 8 and the next Text at 13.
    runX -= scriptPullBack(*c);
    c->x = runX;
    c->y = ascent - c->ascent;
    runX += c->width;
    auto t = c->nextText();
    if (!t)
      break;
    t->x = runX;
    t->y = ascent - t->ascent;
    runX += t->width;
    c = t->nextConstruct();
  }
}

// The row settles its own box before the parent lays itself out, because the parent's layout
// depends on that box.
void SubPhrase::relayout() {
  arrange();
  if (auto p = parent())
    p->relayout();
}

// Paints just the frame of an empty slot; the children are not drawn from here.
void SubPhrase::draw(Graphics& graphics, bool showPlaceholders) {
  if (isLine() || !showPlaceholders || !isEmpty())
    return;
  auto* canvas = graphics.canvas();
  if (!canvas)
    return;
  gfx::Paint paint;
  paint.setStyle(gfx::PaintStyle::Stroke);
  paint.setStrokeWidth(1);
  paint.setColor(0xff000000u);
  paint.setDash({2, 2}, 0);
  canvas->drawRect(gfx::RectF{0, 0, static_cast<float>(width), static_cast<float>(ascent + descent)}, paint);
}

float SubPhrase::firstTextPointSize() const {
  auto first = firstText();
  return first ? first->pointSize() : 0;
}

namespace {

// The x of the cluster at index inside a Text, in whole points.
double clusterX(const std::shared_ptr<Text>& t, uint32_t index) {
  // The result is in row coordinates and rests on the x that arrange() gave the Text.
  TextCursor c = makeTextCursor(t);
  c.setPosition(index, false);
  return t->x + c.caretX();
}

// Leaves index untouched when nothing is found.
bool findIn(const std::shared_ptr<Text>& t, const std::u16string& s, bool last, uint32_t& index) {
  GraphemeString g(t->plainText());
  size_t found = 0;
  bool ok = last ? g.findLast(s, found) : g.find(s, found);
  if (ok)
    index = static_cast<uint32_t>(found);
  return ok;
}

}  // namespace

// Searches one Text at a time from the left, so a string that would run across a construct is not
// found. On false, outX keeps its old value.
bool SubPhrase::firstOccurrenceX(const std::u16string& s, double& outX) const {
  auto self = shared_from_this();
  for (auto t = firstText(); t;) {
    // A Text that names another parent means the chain is not intact, and the search gives up.
    if (t->parent() != self)
      return false;
    uint32_t i = 0;
    if (findIn(t, s, false, i)) {
      outX = clusterX(t, i);
      return true;
    }
    auto c = t->nextConstruct();
    if (!c)
      break;
    if (c->parent() != self)
      return false;
    t = c->nextText();
  }
  return false;
}

// Mirror of firstOccurrenceX(): walks back from the last Text and takes the last match inside
// each, which yields the rightmost one in the row.
bool SubPhrase::lastOccurrenceX(const std::u16string& s, double& outX) const {
  auto self = shared_from_this();
  for (auto t = lastText(); t;) {
    if (t->parent() != self)
      return false;
    uint32_t i = 0;
    if (findIn(t, s, true, i)) {
      outX = clusterX(t, i);
      return true;
    }
    auto c = t->previousConstruct();
    if (!c)
      break;
    if (c->parent() != self)
      return false;
    t = c->previousText();
  }
  return false;
}

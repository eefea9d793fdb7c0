/*
 * Keeps a row as a chain of alternating Texts and constructs that begins and ends with a Text. The
 * chain lives in links between neighbours, apart from the row's set of children, so an edit has to
 * update the links, the parents and the row's two end Texts together. Pieces of a chain can be cut
 * off, joined to another row or merged into the middle of one, after which the row is arranged and
 * its parent laid out again. Uniformity checks and model writing follow the chain, so children
 * outside it, such as selection masks, do not appear there.
 */
#include "editor/view/SubPhrase.h"

#include "editor/view/Construct.h"
#include "editor/view/Pile.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace {

// Sets both directions, since the chain is walked forwards and backwards.
void link(const std::shared_ptr<View>& left, const std::shared_ptr<View>& right) {
  // Text then construct: Text.nextConstruct / construct.previousText (first
  // links). Construct then Text: construct.nextText / Text.previousConstruct
  // (second links).
  if (std::dynamic_pointer_cast<Text>(left)) {
    left->setFirstChild(right);
    right->setFirstChild(left);
  } else {
    left->setNextSibling(right);
    right->setNextSibling(left);
  }
}

}  // namespace

SubPhrase::SubPhrase(std::shared_ptr<TypesetScene> scene, TextAttribute attribute)
    : View(std::move(scene), std::move(attribute)) {}

SubPhrase::~SubPhrase() = default;

std::shared_ptr<SubPhrase> SubPhrase::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                             std::vector<std::shared_ptr<View>> children) {
  auto row = std::make_shared<SubPhrase>(std::move(scene), std::move(attribute));
  // The two checks complete each other: setChildren tests the alternation, initialize that the
  // finished chain runs from the first Text to the last within this row.
  if (!row->setChildren(std::move(children)) || !row->initialize())
    return nullptr;
  return row;
}

// The row's own first-child and next-sibling links hold its end Texts, not a list of children; a
// missing end gives null.
std::shared_ptr<Text> SubPhrase::firstText() const { return std::dynamic_pointer_cast<Text>(firstChild()); }
std::shared_ptr<Text> SubPhrase::lastText() const { return std::dynamic_pointer_cast<Text>(nextSibling()); }

bool SubPhrase::setChildren(std::vector<std::shared_ptr<View>> list) {
  // Works once per row: with an end already set the call is refused.
  if (firstChild() || nextSibling())
    return false;
  // An empty list becomes one empty Text with the row's attribute, which needs a living scene.
  if (list.empty()) {
    auto s = scene();
    if (!s)
      return false;
    auto t = makeText(s, u"", attribute);
    if (!t)
      return false;
    list.push_back(t);
  }
  // The whole list is checked before anything is adopted, so a refused list leaves the row
  // unchanged. Text, construct, Text passes; Text, Text fails at index 1.
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i])
      return false;
    bool isText = std::dynamic_pointer_cast<Text>(list[i]) != nullptr;
    bool isConstruct = std::dynamic_pointer_cast<EquationConstruct::Construct>(list[i]) != nullptr;
    if ((i % 2 == 0 && !isText) || (i % 2 == 1 && !isConstruct))
      return false;
  }
  for (auto& v : list)
    adopt(v);
  setFirstText(list.front());
  // A list that ends in a construct leaves the last Text unset, and initialize then rejects the
  // row.
  if (std::dynamic_pointer_cast<Text>(list.back()))
    setLastText(list.back());
  for (size_t i = 0; i + 1 < list.size(); ++i)
    link(list[i], list[i + 1]);
  arrange();
  return true;
}

bool SubPhrase::initialize() {
  auto first = firstText();
  auto last = lastText();
  if (!first || !last)
    return false;
  auto self = shared_from_this();
  auto current = first;
  // Reaching the last Text ends the walk; a broken link or a member with another parent on the way
  // fails it.
  while (current != last) {
    if (current->enclosingPhrase() != self)
      return false;
    auto c = current->nextConstruct();
    if (!c || c->parent() != self)
      return false;
    current = c->nextText();
    if (!current)
      return false;
  }
  return current->enclosingPhrase() == self;
}

bool SubPhrase::isEmpty() const {
  auto first = firstText();
  // A row without a first Text also counts as empty, so an empty row does not guarantee that
  // firstText() is non-null.
  if (!first)
    return true;
  return first == lastText() && first->textLength() == 0;
}

bool SubPhrase::isLine() const {
  auto pile = enclosingPile();
  return pile && pile->documentRoot;
}

std::vector<std::shared_ptr<View>> SubPhrase::chain() const {
  std::vector<std::shared_ptr<View>> out;
  auto t = firstText();
  // Bounds the walk should the links form a loop: 5 children allow at most 6 rounds, each adding
  // up to two views.
  size_t guard = children.size() + 1;
  while (t && guard-- > 0) {
    out.push_back(t);
    auto c = t->nextConstruct();
    if (!c)
      break;
    out.push_back(c);
    t = c->nextText();
  }
  return out;
}

// Merges the other phrase into this row right after the given Text and returns the Text where the
// inserted content ends. The other's first Text is copied in as content, while the rest of its
// chain moves over as the same objects. Putting B c C after A in the row A d D gives AB c C d D
// and returns C.
std::shared_ptr<Text> SubPhrase::insertPhraseAfter(const std::shared_ptr<Text>& text,
                                                   const std::shared_ptr<SubPhrase>& other) {
  if (!text || !childSet.count(text))
    return nullptr;
  auto otherFirst = other ? other->firstText() : nullptr;
  if (!otherFirst)
    return text;
  auto content = otherFirst->fragmentsToModel();
  TextCursor at = makeTextCursor(text);
  at.moveToEnd(false);
  at.insertModelText(content);
  // The content now lives in this row, so the other phrase's first Text is emptied and remains as
  // its single Text.
  if (otherFirst->textLength() > 0) {
    TextCursor all = makeTextCursor(otherFirst);
    all.setPosition(0, false);
    all.moveToEnd(true);
    all.removeSelectedText();
  }
  auto c = otherFirst->nextConstruct();
  if (!c)
    return text;
  otherFirst->setNextConstruct(nullptr);
  c->setPreviousText(nullptr);
  // Must be read before the link below overwrites it; it is the construct that followed the
  // insertion point.
  auto r = text->nextConstruct();
  link(text, c);
  std::shared_ptr<View> v = c;
  // The old right neighbour is not linked yet, so the walk ends with the last moved view.
  while (v) {
    adopt(v);
    if (auto construct = std::dynamic_pointer_cast<EquationConstruct::Construct>(v))
      v = construct->nextText();
    else
      v = std::static_pointer_cast<Text>(v)->nextConstruct();
  }
  // Read before the other phrase's last Text is reset below.
  auto l = other->lastText();
  if (r && l)
    link(l, r);
  if (lastText() == text)
    setLastText(l);
  other->setLastText(otherFirst);
  arrange();
  if (auto p = parent())
    p->relayout();
  return l;
}

// Joins a loose chain, given by the construct at its near end, to the end or the front of this
// row. It fits what detachFrom cuts off: with atEnd, joining c B to the row D gives D c B.
void SubPhrase::attachChain(const std::shared_ptr<EquationConstruct::Construct>& construct, bool atEnd) {
  if (!construct)
    return;
  if (atEnd) {
    auto t = lastText();
    if (!t)
      return;
    link(t, construct);
    std::shared_ptr<EquationConstruct::Construct> c = construct;
    while (c) {
      adopt(c);
      auto next = c->nextText();
      if (!next)
        break;
      adopt(next);
      // The row's end moves along with the walk, so it finishes on the last Text of the joined
      // chain.
      setLastText(next);
      c = next->nextConstruct();
    }
  } else {
    auto t = firstText();
    if (!t)
      return;
    // The mirror case walks backwards from the construct and moves the row's first Text along.
    link(construct, t);
    std::shared_ptr<EquationConstruct::Construct> c = construct;
    while (c) {
      adopt(c);
      auto prev = c->previousText();
      if (!prev)
        break;
      adopt(prev);
      setFirstText(prev);
      c = prev->previousConstruct();
    }
  }
  relayout();
}

// Cuts the construct and everything after it, or before it, out of the row. From A c B d C,
// cutting at c towards the end keeps A; cutting towards the front keeps B d C.
void SubPhrase::detachFrom(const std::shared_ptr<EquationConstruct::Construct>& construct, bool toEnd) {
  if (!construct || !childSet.count(construct))
    return;
  if (toEnd) {
    auto p = construct->previousText();
    if (!p)
      return;
    // The cut is made on both sides before the walk. Links inside the removed part stay, so
    // attachChain can follow them later.
    p->setNextConstruct(nullptr);
    construct->setPreviousText(nullptr);
    std::shared_ptr<EquationConstruct::Construct> c = construct;
    while (c) {
      removeChild(c);
      auto t = c->nextText();
      if (!t)
        break;
      removeChild(t);
      c = t->nextConstruct();
    }
    // The Text next to the cut becomes the new end, so the row still ends with a Text.
    setLastText(p);
  } else {
    auto n = construct->nextText();
    if (!n)
      return;
    construct->setNextText(nullptr);
    n->setPreviousConstruct(nullptr);
    std::shared_ptr<EquationConstruct::Construct> c = construct;
    while (c) {
      removeChild(c);
      auto t = c->previousText();
      if (!t)
        break;
      removeChild(t);
      c = t->previousConstruct();
    }
    // Likewise at the front, where the Text after the construct now begins the row.
    setFirstText(n);
  }
  arrange();
  if (auto p = parent())
    p->relayout();
}

bool SubPhrase::hasUniformFont(FontRef font) {
  for (auto& v : chain())
    if (!v->hasUniformFont(font))
      return false;
  return true;
}

bool SubPhrase::hasUniformPointSize(float points) {
  for (auto& v : chain())
    if (!v->hasUniformPointSize(points))
      return false;
  return true;
}

bool SubPhrase::hasUniformColor(const TextColor& color) {
  for (auto& v : chain())
    if (!v->hasUniformColor(color))
      return false;
  return true;
}

bool SubPhrase::hasUniformSizeInfo(const SizeInfo& size) {
  // Unlike the other checks this one also tests the row's own attribute, by value; a row without a
  // size fails.
  if (!attribute.size || !(*attribute.size == size))
    return false;
  for (auto& v : chain())
    if (!v->hasUniformSizeInfo(size))
      return false;
  return true;
}

EquationModel::View& SubPhrase::toModel(EquationModel::View& out) {
  // Rows of the document's root pile are written as lines, others as sub-phrases; the slot index
  // becomes the line number or the child id.
  if (isLine()) {
    out.set_view_type(EquationModel::ViewType_Line);
    out.mutable_content()->PackFrom(lineToModel());
  } else {
    out.set_view_type(EquationModel::ViewType_SubPhrase);
    out.mutable_content()->PackFrom(phraseToModel());
  }
  return out;
}

EquationModel::SubPhrase SubPhrase::phraseToModel() const {
  EquationModel::SubPhrase m;
  for (auto& v : chain())
    v->toModel(*m.add_child());
  m.set_child_id(slotIndex);
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
  m.set_nudgex(nudgeX);
  m.set_nudgey(nudgeY);
  return m;
}

EquationModel::Line SubPhrase::lineToModel() const {
  EquationModel::Line m;
  for (auto& v : chain())
    v->toModel(*m.add_child());
  m.set_line_number(slotIndex);
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
  m.set_nudgex(nudgeX);
  m.set_nudgey(nudgeY);
  return m;
}

// Builds a phrase model straight from view models, without a live row, so its id and nudges are
// zero.
EquationModel::SubPhrase makePhraseModel(const std::vector<EquationModel::View>& children) {
  EquationModel::SubPhrase m;
  for (auto& c : children)
    *m.add_child() = c;
  m.set_child_id(0);
  m.set_nudgex(0);
  m.set_nudgey(0);
  // The phrase takes the attribute of the last fragment in a closing Text. If that fragment has
  // none, an empty attribute is set; with no closing Text or no fragments the field stays unset.
  if (!children.empty() && children.back().view_type() == EquationModel::ViewType_Text) {
    EquationModel::Text text;
    if (children.back().content().UnpackTo(&text) && text.fragmentlist_size() > 0) {
      const auto& last = text.fragmentlist(text.fragmentlist_size() - 1);
      *m.mutable_attribute() = last.has_attribute() ? last.attribute() : EquationModel::TextAttribute();
    }
  }
  return m;
}

EquationModel::View makePhraseModelView(const std::vector<EquationModel::View>& children) {
  EquationModel::View v;
  v.set_view_type(EquationModel::ViewType_SubPhrase);
  v.mutable_content()->PackFrom(makePhraseModel(children));
  return v;
}

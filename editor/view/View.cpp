/*
 * Keeps the view tree consistent and supplies the default behaviour of its nodes. Children move
 * through insertChild and removeChild, which change the ordered list, the lookup set and the
 * child's parent link together. Font, colour and size flow downwards: a setter stores the value,
 * then each child inherits it through its own setter. Positions are relative to the parent, so hit
 * testing first sums them up the parent chain.
 */
#include "editor/view/View.h"

#include <algorithm>

#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"

View::View(std::shared_ptr<TypesetScene> scene, TextAttribute attribute_)
    : attribute(std::move(attribute_)), sceneLink(scene) {}

View::~View() = default;

bool View::initialize() { return scene() != nullptr; }

void View::adopt(std::shared_ptr<View> child) { insertChild(std::move(child), false); }

void View::adoptAtFront(std::shared_ptr<View> child) { insertChild(std::move(child), true); }

void View::insertChild(std::shared_ptr<View> child, bool atFront) {
  if (!child)
    return;
  // Detaching first keeps a child under a single parent; if this view already holds it, the child
  // moves to the requested end.
  if (auto old = child->parent())
    old->removeChild(child);
  if (childSet.count(child))
    return;
  children.insert(atFront ? children.begin() : children.end(), child);
  childSet.insert(child);
  // shared_from_this needs a view already owned by a shared_ptr, so a constructor cannot adopt
  // children.
  child->setParent(shared_from_this());
}

void View::removeChild(const std::shared_ptr<View>& child) {
  if (!child || !childSet.count(child))
    return;
  childSet.erase(child);
  auto it = std::find(children.begin(), children.end(), child);
  if (it != children.end())
    children.erase(it);
  child->setParent(nullptr);
}

void View::removeFromParent() {
  if (auto p = parent())
    p->removeChild(shared_from_this());
}

std::shared_ptr<View> View::hitTest(double px, double py) {
  if (!visible || !hitTestable)
    return nullptr;
  auto [ox, oy] = origin();
  if (ox <= px && px <= ox + width && oy <= py && py <= oy + ascent + descent) {
    // Later children are tried first and win where boxes overlap; a child is reached only when the
    // point lies inside this view's box too.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (auto hit = (*it)->hitTest(px, py))
        return hit;
    }
    return shared_from_this();
  }
  return nullptr;
}

void View::draw(Graphics&, bool) {}

void View::setFont(FontRef font) {
  // Stored before the loop, because the children read it back through font().
  fontRef = font;
  for (auto& child : children)
    child->inheritFont();
}

FontRef View::font() const { return fontRef; }

TextColor View::color() const { return attribute.color; }

void View::setColor(TextColor color) {
  attribute.setColor(std::move(color));
  for (auto& child : children)
    child->inheritColor();
}

void View::childChanged() {}
void View::contentChanged() {}

void View::setSizeInfo(SizeInfo size) {
  attribute.setSizeInfo(size);
  for (auto& child : children)
    child->inheritSizeInfo();
}

void View::setParent(const std::shared_ptr<View>& p) { parentLink = p; }

void View::inheritFont() {
  if (auto p = parent())
    setFont(p->font());
}

void View::inheritColor() {
  if (auto p = parent())
    setColor(p->color());
}

void View::inheritSizeInfo() {
  auto p = parent();
  // A parent without a size leaves this view and its subtree unchanged.
  if (p && p->attribute.size)
    setSizeInfo(*p->attribute.size);
}

std::pair<double, double> View::origin() const {
  double ox = x, oy = y;
  for (auto p = parent(); p; p = p->parent()) {
    ox += p->x;
    oy += p->y;
  }
  return {ox, oy};
}

float View::pointSize() const {
  auto s = scene();
  // Gives 0 when the scene is gone or no size is set.
  if (!s || !attribute.size)
    return 0;
  return static_cast<float>(s->typography.pointSize(*attribute.size));
}

std::shared_ptr<EquationConstruct::Construct> View::enclosingConstruct() const {
  return std::dynamic_pointer_cast<EquationConstruct::Construct>(parent());
}

std::shared_ptr<EquationConstruct::Pile> View::enclosingPile() const {
  return std::dynamic_pointer_cast<EquationConstruct::Pile>(parent());
}

std::shared_ptr<SubPhrase> View::enclosingLinePhrase() const {
  // From a row, climb construct by construct until a row of the document.
  auto phrase = std::dynamic_pointer_cast<SubPhrase>(std::const_pointer_cast<View>(shared_from_this()));
  if (!phrase)
    phrase = std::dynamic_pointer_cast<SubPhrase>(parent());
  // A slot row goes to its construct, then to the row holding that construct, until a row's pile
  // is the document root.
  while (phrase) {
    auto pile = phrase->enclosingPile();
    if (pile && pile->documentRoot)
      return phrase;
    auto construct = phrase->enclosingConstruct();
    if (!construct)
      return nullptr;
    phrase = std::dynamic_pointer_cast<SubPhrase>(construct->parent());
  }
  return nullptr;
}

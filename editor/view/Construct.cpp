/*
 * Gives constructs with no, one, two or a list of slots their shared behaviour: taking in slots,
 * answering uniformity queries and finding the view before or after a slot. The constructors only
 * store the slots; initialize adopts them, so a construct is ready for use once initialize has
 * returned true. Layout changes travel outwards from a construct to its parents, and questions a
 * construct cannot answer itself, such as vertical steps or menu entries, go to the phrase around
 * it.
 */
#include "editor/view/Construct.h"

#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

Construct::Construct(std::shared_ptr<TypesetScene> scene, TextAttribute attribute_)
    : View(std::move(scene), std::move(attribute_)) {
  // The qualified call runs View's own setter, because the derived parts of the object do not
  // exist yet.
  if (attribute.hasColor)
    View::setColor(attribute.color);
}

Construct::~Construct() = default;

// The row links are plain views, so the cast gives null both for a missing neighbour and for one
// that is not a Text.
std::shared_ptr<Text> Construct::previousText() const { return std::dynamic_pointer_cast<Text>(firstChild()); }
std::shared_ptr<Text> Construct::nextText() const { return std::dynamic_pointer_cast<Text>(nextSibling()); }

void Construct::relayout() {
  // The construct's own layout comes first because the parent's layout, started below, builds on
  // it.
  updateLayout();
  // While the scene defers layout, this construct is still up to date but its ancestors are not.
  if (auto s = scene(); s && s->relayoutDeferred)
    return;
  if (auto p = parent())
    p->relayout();
}

// Adds no entries itself but hands the request to the next construct outwards, naming the phrase
// this one stands in as the slot. The climb ends at a line phrase or where there is no phrase. An
// override that does not call this version cuts the outer constructs off from the menu.
void Construct::populateMenu(Menu& menu, const SubPhrase&) {
  auto phrase = std::dynamic_pointer_cast<SubPhrase>(parent());
  if (!phrase || phrase->isLine())
    return;
  if (auto outer = phrase->enclosingConstruct())
    outer->populateMenu(menu, *phrase);
}

std::shared_ptr<SubPhrase> Construct::enclosingLinePhrase() const {
  auto phrase = std::dynamic_pointer_cast<SubPhrase>(parent());
  return phrase ? phrase->enclosingLinePhrase() : nullptr;
}

// A construct without its own size record matches no size, not even the one it is laid out at.
bool Construct::ownSizeEquals(const SizeInfo& size) const { return attribute.size && *attribute.size == size; }

std::shared_ptr<View> Construct::askEnclosingPhrase(bool above, double px) const {
  auto phrase = std::dynamic_pointer_cast<SubPhrase>(parent());
  if (!phrase)
    return nullptr;
  // The row decides: a row of a Pile steps to its neighbour row, a slot asks
  // its own construct.
  if (above)
    return phrase->textAbove(px);
  return phrase->textBelow(px);
}

bool Construct::slotsHaveUniformFont(const std::vector<std::shared_ptr<SubPhrase>>& slots, FontRef font) {
  // Missing slots are skipped, so an empty list counts as uniform for whatever font is asked. The
  // three queries below follow the same rule.
  for (auto& s : slots)
    if (s && !s->hasUniformFont(font))
      return false;
  return true;
}

bool Construct::slotsHaveUniformPointSize(const std::vector<std::shared_ptr<SubPhrase>>& slots, float points) {
  for (auto& s : slots)
    if (s && !s->hasUniformPointSize(points))
      return false;
  return true;
}

bool Construct::slotsHaveUniformColor(const std::vector<std::shared_ptr<SubPhrase>>& slots, const TextColor& c) {
  for (auto& s : slots)
    if (s && !s->hasUniformColor(c))
      return false;
  return true;
}

bool Construct::slotsHaveUniformSizeInfo(const std::vector<std::shared_ptr<SubPhrase>>& slots, const SizeInfo& size) {
  for (auto& s : slots)
    if (s && !s->hasUniformSizeInfo(size))
      return false;
  return true;
}

// With no slots to ask, the answer comes from the construct's own colour and size record.
bool TerminalConstruct::hasUniformColor(const TextColor& c) { return color() == c; }
bool TerminalConstruct::hasUniformSizeInfo(const SizeInfo& size) { return ownSizeEquals(size); }

namespace {

// A missing slot becomes a row holding one empty Text.
bool ensureSlot(std::shared_ptr<SubPhrase>& slot, const std::shared_ptr<TypesetScene>& scene,
                const TextAttribute& attribute) {
  // A slot passed to the constructor is kept as it is, and its attribute is not touched.
  if (slot)
    return true;
  auto text = makeText(scene, u"", attribute);
  if (!text)
    return false;
  slot = SubPhrase::create(scene, attribute, {text});
  return slot != nullptr;
}

}  // namespace

UnaryConstruct::UnaryConstruct(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                               std::shared_ptr<SubPhrase> slot_)
    : Construct(std::move(scene), std::move(attribute)), slot(std::move(slot_)) {}

UnaryConstruct::~UnaryConstruct() = default;

bool UnaryConstruct::initialize() {
  auto s = scene();
  // The new row takes the construct's own attribute, so it starts in the same size and colour.
  if (!s || !ensureSlot(slot, s, attribute))
    return false;
  adopt(slot);
  return true;
}

bool UnaryConstruct::hasUniformFont(FontRef font) { return slotsHaveUniformFont({slot}, font); }
bool UnaryConstruct::hasUniformPointSize(float p) { return slotsHaveUniformPointSize({slot}, p); }
// Colour and size record also belong to the construct itself and must match there too, while font
// and point size are asked of the slot alone.
bool UnaryConstruct::hasUniformColor(const TextColor& c) { return color() == c && slotsHaveUniformColor({slot}, c); }
bool UnaryConstruct::hasUniformSizeInfo(const SizeInfo& s) {
  return ownSizeEquals(s) && slotsHaveUniformSizeInfo({slot}, s);
}

BinaryConstruct::BinaryConstruct(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                 std::shared_ptr<SubPhrase> first_, std::shared_ptr<SubPhrase> second_)
    : Construct(std::move(scene), std::move(attribute)), first(std::move(first_)), second(std::move(second_)) {}

BinaryConstruct::~BinaryConstruct() = default;

bool BinaryConstruct::initialize() {
  auto s = scene();
  if (!s || !ensureSlot(first, s, attribute))
    return false;
  adopt(first);
  // The second slot is made only after the first is adopted, so a false result can leave the first
  // one attached.
  if (!ensureSlot(second, s, attribute))
    return false;
  adopt(second);
  return true;
}

bool BinaryConstruct::hasUniformFont(FontRef font) { return slotsHaveUniformFont({first, second}, font); }
bool BinaryConstruct::hasUniformPointSize(float p) { return slotsHaveUniformPointSize({first, second}, p); }
bool BinaryConstruct::hasUniformColor(const TextColor& c) {
  return color() == c && slotsHaveUniformColor({first, second}, c);
}
bool BinaryConstruct::hasUniformSizeInfo(const SizeInfo& s) {
  return ownSizeEquals(s) && slotsHaveUniformSizeInfo({first, second}, s);
}

std::shared_ptr<View> BinaryConstruct::positionAfterSlot(const View& slot) {
  // Slots are told apart by address. Leaving the first enters the second at its first link;
  // leaving the second, or passing a view that is neither, leads out to the construct's right
  // neighbour.
  if (&slot == first.get() && second)
    return second->firstChild();
  return nextSibling();
}

std::shared_ptr<View> BinaryConstruct::positionBeforeSlot(const View& slot) {
  // The mirror image of positionAfterSlot: the first slot is entered through its second link, that
  // is, from its far end.
  if (&slot == second.get() && first)
    return first->nextSibling();
  return firstChild();
}

NaryConstruct::NaryConstruct(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                             std::vector<std::shared_ptr<SubPhrase>> slots_)
    : Construct(std::move(scene), std::move(attribute)), slotList(std::move(slots_)) {}

NaryConstruct::~NaryConstruct() = default;

bool NaryConstruct::initialize() {
  for (size_t i = 0; i < slotList.size(); ++i) {
    // A missing slot is not filled in here as it is in the unary and binary kinds, so the list has
    // to be complete beforehand, for instance through fillMissingSlots.
    if (!slotList[i])
      return false;
    adopt(slotList[i]);
    slotList[i]->slotIndex = static_cast<uint16_t>(i);
  }
  return true;
}

bool NaryConstruct::hasUniformFont(FontRef font) { return slotsHaveUniformFont(slotList, font); }
bool NaryConstruct::hasUniformPointSize(float p) { return slotsHaveUniformPointSize(slotList, p); }
bool NaryConstruct::hasUniformColor(const TextColor& c) { return color() == c && slotsHaveUniformColor(slotList, c); }
bool NaryConstruct::hasUniformSizeInfo(const SizeInfo& s) {
  return ownSizeEquals(s) && slotsHaveUniformSizeInfo(slotList, s);
}

std::shared_ptr<SubPhrase> NaryConstruct::firstSlot() const { return slotList.empty() ? nullptr : slotList.front(); }
std::shared_ptr<SubPhrase> NaryConstruct::lastSlot() const { return slotList.empty() ? nullptr : slotList.back(); }

std::shared_ptr<View> NaryConstruct::positionAfterSlot(const View& slot) {
  // With three slots, leaving slot 0 enters slot 1, while leaving slot 2 gives i = 3, which is
  // past the end and leads out of the construct.
  uint16_t i = static_cast<uint16_t>(slot.slotIndex + 1);
  if (i >= slotList.size() || !slotList[i])
    return nextSibling();
  return slotList[i]->firstChild();
}

std::shared_ptr<View> NaryConstruct::positionBeforeSlot(const View& slot) {
  uint16_t i = slot.slotIndex;
  // The element read is i - 1, so the upper test is i > size and not i >= size, and 0 has to be
  // caught before the subtraction. With three slots, leaving slot 2 enters slot 1 and leaving slot
  // 0 leads out to the left.
  if (i == 0 || i > slotList.size() || !slotList[i - 1])
    return firstChild();
  return slotList[i - 1]->nextSibling();
}

}  // namespace EquationConstruct

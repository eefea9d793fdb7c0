// Small constructs for the navigation and structure tests: a two-slot stack
// (first slot above the second, like a fraction) and a slotless block.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/view/Construct.h"

namespace vnav_test {

// Builds lines of runs and constructs directly in a scene, places the caret in them and flattens
// the result to a string or to serialized bytes for comparison. Text becomes a run, a run becomes
// a slot, and slots go into constructs that are initialized and laid out before a test receives
// them. A finished chain then replaces a line of the root pile. Reading goes the other way,
// following the links from run to construct to run and recursing into slots and pile rows, so
// expectations can be short strings.
class Stack : public EquationConstruct::BinaryConstruct {
public:
  using BinaryConstruct::BinaryConstruct;
  EquationModel::View& toModel(EquationModel::View& out) override {
    // Enough to tell the construct and its slots apart in copied data.
    EquationModel::SubPhrase both;
    EquationModel::View top, bottom;
    *both.add_child() = first->toModel(top);
    *both.add_child() = second->toModel(bottom);
    out.set_view_type(EquationModel::ViewType_Binomial);
    out.mutable_content()->PackFrom(both);
    return out;
  }
  bool viewState(ViewStateWriter&) override { return false; }
  void updateLayout() override {
    if (!first || !second)
      return;
    // The wider slot gets 2 units on each side and the other is centred: slots 10 and 6 wide give
    // a width of 14, with x at 2 and 4.
    width = std::max(first->width, second->width) + 4;
    first->x = (width - first->width) / 2;
    second->x = (width - second->width) / 2;
    first->y = 0;
    // The slots are 2 units apart and the baseline runs through the middle of that gap. With both
    // slots 10 high, the second starts at 12, and ascent and descent are 11 each.
    second->y = first->ascent + first->descent + 2;
    ascent = first->ascent + first->descent + 1;
    descent = second->ascent + second->descent + 1;
  }
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override {
    // Slots are told apart by address. Only the second has a neighbour above it here; from the
    // first, the move is handed to the enclosing phrase.
    if (&slot == second.get())
      return first->textAtX(x);
    return askEnclosingPhrase(true, x);
  }
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override {
    if (&slot == first.get())
      return second->textAtX(x);
    return askEnclosingPhrase(false, x);
  }
};

class Block : public EquationConstruct::TerminalConstruct {
public:
  using TerminalConstruct::TerminalConstruct;
  EquationModel::View& toModel(EquationModel::View& out) override {
    out.set_view_type(EquationModel::ViewType_Character);
    return out;
  }
  bool viewState(ViewStateWriter&) override { return false; }
  void updateLayout() override {
    // The size is fixed, so a test can aim the mouse at a point inside the 6 by 10 box.
    width = 6;
    ascent = 8;
    descent = 2;
  }
};

class ConstructTest : public vtree_test::SceneTest {
protected:
  std::shared_ptr<Text> run(const std::u16string& s) const { return makeText(scene, s, TypesetScene::defaultAttribute()); }
  std::shared_ptr<SubPhrase> slot(const std::u16string& s) const {
    return SubPhrase::create(scene, TypesetScene::defaultAttribute(), {run(s)});
  }
  std::shared_ptr<Stack> stack(const std::u16string& top, const std::u16string& bottom) const {
    auto c = std::make_shared<Stack>(scene, TypesetScene::defaultAttribute(), slot(top), slot(bottom));
    // Initialization waits until a shared_ptr owns the object, and layout follows so that the
    // sizes are set before the construct joins a line.
    c->initialize();
    c->updateLayout();
    return c;
  }
  std::shared_ptr<Block> block() const {
    auto c = std::make_shared<Block>(scene, TypesetScene::defaultAttribute());
    c->initialize();
    c->updateLayout();
    return c;
  }
  // Replaces line i with the given chain (runs and constructs alternating).
  std::shared_ptr<SubPhrase> setLine(int i, std::vector<std::shared_ptr<View>> chain) const {
    auto row = SubPhrase::create(scene, TypesetScene::defaultAttribute(), std::move(chain));
    auto pile = scene->rootPile;
    // Where line i does not exist yet, nothing is removed and the row is simply inserted, so
    // filling lines in ascending order grows the document.
    if (pile->row(i))
      pile->removeRows(static_cast<uint16_t>(i));
    pile->insertRows(static_cast<uint16_t>(i), {row});
    return row;
  }
  // The caret in run r at position p.
  void caretAt(const std::shared_ptr<Text>& r, uint32_t p) const {
    TextCursor c = makeTextCursor(r);
    c.setPosition(p, false);
    cursor().setPosition(c);
  }
  std::shared_ptr<Text> caretRun() const { return cursor().activePosition().lockText(); }
  // Row chains read through the links: "ab[x|y]cd" for a stack, "[#]" for a block.
  static std::string read(const SubPhrase& r) {
    std::string out;
    for (auto t = r.firstText(); t;) {
      for (char16_t ch : t->plainText())
        out += static_cast<char>(ch);
      auto c = t->nextConstruct();
      if (!c)
        break;
      // A construct that is neither a Stack nor a Pile reads as "[#]", whatever it contains.
      if (auto s = std::dynamic_pointer_cast<Stack>(c))
        out += "[" + read(*s->first) + "|" + read(*s->second) + "]";
      else if (auto p = std::dynamic_pointer_cast<EquationConstruct::Pile>(c)) {
        out += "{";
        for (int i = 0; i < p->rowCount; ++i)
          out += (i ? "/" : "") + read(*p->row(i));
        out += "}";
      } else
        out += "[#]";
      t = c->nextText();
    }
    return out;
  }
  std::string document() const {
    std::string out;
    for (int i = 0; i < scene->rootPile->rowCount; ++i)
      out += (i ? "\n" : "") + read(*line(i));
    return out;
  }
  // Stricter than document(), which shows only text and the shape of constructs.
  std::string bytes() const { return scene->toModel().SerializeAsString(); }
};

}  // namespace vnav_test

// Rows as alternating chains of Texts and constructs: creation, the links,
// the splicing edits and the layout of a row inside the root Pile.
#include <gtest/gtest.h>

#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/view/Construct.h"

namespace {

using vtree_test::SceneTest;

// A construct without slots of a fixed size.
class Block : public EquationConstruct::TerminalConstruct {
public:
  using TerminalConstruct::TerminalConstruct;
  EquationModel::View& toModel(EquationModel::View& out) override { return out; }
  bool viewState(ViewStateWriter&) override { return false; }
  void updateLayout() override {
    width = 5;
    ascent = 30;
    descent = 1;
  }
};

class PhraseChain : public SceneTest {
protected:
  std::shared_ptr<Block> block() {
    auto b = std::make_shared<Block>(scene, TypesetScene::defaultAttribute());
    b->initialize();
    return b;
  }
  std::shared_ptr<SubPhrase> row(std::vector<std::shared_ptr<View>> children) {
    return SubPhrase::create(scene, TypesetScene::defaultAttribute(), std::move(children));
  }
  // The chain read through the links: "ab[]cd" for Text, construct, Text.
  static std::string read(const SubPhrase& r) {
    std::string out;
    for (auto t = r.firstText(); t;) {
      for (char16_t c : t->plainText())
        out += static_cast<char>(c);
      EXPECT_EQ(t->enclosingPhrase().get(), &r);
      auto c = t->nextConstruct();
      if (!c) {
        EXPECT_EQ(t, r.lastText());
        break;
      }
      EXPECT_EQ(c->previousText(), t);
      out += "[]";
      t = c->nextText();
      EXPECT_EQ(t->previousConstruct(), c);
    }
    return out;
  }
};

TEST_F(PhraseChain, CreationValidatesTheAlternation) {
  auto empty = row({});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->isEmpty());
  EXPECT_EQ(empty->firstText(), empty->lastText());

  auto t1 = makeRun(u"a"), t2 = makeRun(u"b");
  auto c1 = block();
  EXPECT_FALSE(row({c1}));
  EXPECT_FALSE(row({t1, t2}));
  EXPECT_FALSE(t1->nextConstruct());
  EXPECT_FALSE(t1->parent());
  EXPECT_FALSE(row({t1, c1}));  // even length: no last Text

  auto r = row({t1, c1, t2});
  ASSERT_TRUE(r);
  EXPECT_EQ(read(*r), "a[]b");
  EXPECT_FALSE(r->isEmpty());
  EXPECT_FALSE(r->setChildren({makeRun(u"z")}));
  // Side by side on one baseline.
  EXPECT_DOUBLE_EQ(c1->x, t1->width);
  EXPECT_DOUBLE_EQ(t2->x, t1->width + 5);
  EXPECT_DOUBLE_EQ(r->ascent, 30);
  EXPECT_DOUBLE_EQ(t1->y, r->ascent - t1->ascent);
}

TEST_F(PhraseChain, SplicingKeepsTheChain) {
  // Appending a single-Text row only moves its characters.
  auto a = makeRun(u"ab");
  auto r = row({a});
  auto other = row({makeRun(u"cd")});
  EXPECT_EQ(r->insertPhraseAfter(a, other), a);
  EXPECT_EQ(read(*r), "abcd");
  EXPECT_EQ(read(*other), "");

  // A whole chain after the last Text: its last Text becomes the row's.
  auto tail = makeRun(u"y");
  auto other2 = row({makeRun(u"x"), block(), tail});
  EXPECT_EQ(r->insertPhraseAfter(a, other2), tail);
  EXPECT_EQ(read(*r), "abcdx[]y");
  EXPECT_EQ(r->lastText(), tail);
  EXPECT_EQ(read(*other2), "");

  // Detach everything after the first construct, then attach it again.
  auto first = r->firstText()->nextConstruct();
  r->detachFrom(first, true);
  EXPECT_EQ(read(*r), "abcdx");
  r->attachChain(first, true);
  EXPECT_EQ(read(*r), "abcdx[]y");
  r->detachFrom(first, false);
  EXPECT_EQ(read(*r), "y");
  r->attachChain(first, false);
  EXPECT_EQ(read(*r), "abcdx[]y");
}

TEST_F(PhraseChain, TheSceneHoldsItsTextsWithoutOwningThem) {
  const size_t before = scene->registeredTextCount();
  auto t = makeRun(u"tmp");
  EXPECT_EQ(scene->registeredTextCount(), before + 1);
  {
    auto r = row({t});
    ASSERT_TRUE(r);
  }
  // The row is gone; the Text lives on only through this pointer and still
  // hears the scene's changes without a parent to pass them to.
  scene->setTextRenderMode(0);
  t.reset();
  EXPECT_EQ(scene->registeredTextCount(), before);
  scene->setTextRenderMode(0);
}

TEST_F(PhraseChain, ViewTreeAdoptionAndHitTesting) {
  auto parent1 = row({});
  auto parent2 = row({});
  auto child = block();
  parent1->adopt(child);
  parent2->adopt(child);
  EXPECT_EQ(child->parent(), parent2);
  EXPECT_EQ(std::count(parent1->children.begin(), parent1->children.end(), child), 0);
  parent2->removeChild(child);
  parent2->removeChild(child);  // not a child any more: nothing
  EXPECT_FALSE(child->parent());

  // The line of the scene: its Text is hit inside, right edge included.
  type(u"ab");
  auto t = firstText();
  auto [ox, oy] = t->origin();
  EXPECT_EQ(scene->rootPile->hitTest(ox + t->width, oy + 1), t);
  EXPECT_FALSE(scene->rootPile->hitTest(ox - 100, oy));
  t->visible = false;
  EXPECT_NE(scene->rootPile->hitTest(ox + 1, oy + 1), t);
}

}  // namespace

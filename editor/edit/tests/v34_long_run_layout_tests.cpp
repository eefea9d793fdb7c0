// A long run is laid out in pieces that later edits lay out again one by
// one: the result must be the run laid out afresh, and the caret places and
// fonts those of the run laid out whole.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/view/AttributeString.h"
#include "editor/view/MathSpacing.h"
#include "editor/view/TextFontPass.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Font.h"

namespace {

class LongRun : public vtree_test::SceneTest {
protected:
  static std::u16string longText(size_t n) {
    const std::u16string pattern = u"f(x)=2x+1, sin y\u2212ab ";
    std::u16string s;
    while (s.size() < n)
      s += pattern;
    s.resize(n);
    return s;
  }

  // The same characters and attributes in a new run, laid out from nothing.
  std::shared_ptr<Text> afresh(const Text& run) const {
    return makeText(scene, run.fragmentsToModel(), TypesetScene::defaultAttribute());
  }

  static std::string fonts(const AttributeString& layout) {
    std::string out;
    for (const auto& f : layout.fragments()) {
      out += std::to_string(f.text.count());
      out += f.attribute.font && f.attribute.font->typeface() ? f.attribute.font->typeface()->familyName() : "-";
      out += f.italicCorrectionAdded ? "/" : "|";
    }
    return out;
  }

  // The first difference of two descriptions, with what follows it.
  static std::string difference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
      ++i;
    if (i == a.size() && i == b.size())
      return {};
    const size_t from = i < 40 ? 0 : i - 40;
    return a.substr(from, 80) + "  <>  " + b.substr(from, 80);
  }

  // Pieces cut elsewhere sum their widths in another order: a caret place
  // may move by the rounding of one unit.
  static void expectSameLayout(const Text& edited, const Text& fresh) {
    EXPECT_EQ(difference(fonts(edited.layoutString()), fonts(fresh.layoutString())), "");
    ASSERT_EQ(edited.textLength(), fresh.textLength());
    EXPECT_NEAR(edited.width, fresh.width, 0.01);
    EXPECT_DOUBLE_EQ(edited.ascent, fresh.ascent);
    EXPECT_DOUBLE_EQ(edited.descent, fresh.descent);
    for (int p = 1; p <= int(fresh.textLength()); p += 7)
      ASSERT_NEAR(edited.xAfter(0, p), fresh.xAfter(0, p), 1) << "caret " << p;
  }
};

TEST_F(LongRun, EditsLayOutAsTheRunLaidOutAfresh) {
  auto run = makeRun(longText(3000));
  ASSERT_TRUE(run);
  ASSERT_TRUE(run->layoutString().inPieces());
  const struct {
    const char* name;
    std::function<void(Text&)> edit;
  } cases[] = {
      {"typing in the middle", [](Text& t) { t.insertText(u"x", 1500); }},
      {"typing at the start", [](Text& t) { t.insertText(u"q", 0); }},
      {"typing at the end", [](Text& t) { t.insertText(u"zz", int(t.textLength())); }},
      // Letters that make a function name with the ones around them.
      {"a function name across a cut", [](Text& t) { t.insertText(u"si", 64); t.insertText(u"n", 66); }},
      {"a letter put before a cut", [](Text& t) { t.insertText(u"a", 128); }},
      {"deleting across pieces", [](Text& t) { t.removeRange(700, 900); }},
      {"deleting one character", [](Text& t) { t.removeRange(20, 21); }},
      {"colouring a range", [](Text& t) { t.applyColor(1000, 1100, TextColor(0, "", 800, 0, 0)); }},
      {"an italic letter before a cut", [](Text& t) { t.insertText(u"aaaa", 1800); t.removeRange(1795, 1800); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.edit(*run);
    ASSERT_TRUE(run->layoutString().inPieces());
    expectSameLayout(*run, *afresh(*run));
  }
}

TEST_F(LongRun, PiecesPlaceCaretsAsTheWholeLine) {
  auto run = makeRun(longText(600));
  ASSERT_TRUE(run && run->layoutString().inPieces());
  // The same laid-out fragments shaped as one line, with the same room
  // around the operators.
  AttributeString whole(0);
  appendWithRooms(whole, run->layoutString().fragments(), operatorRooms(*run, *scene));
  whole.build(*scene);
  EXPECT_EQ(difference(fonts(run->layoutString()), fonts(whole)), "");
  EXPECT_EQ(run->textLength(), uint32_t(whole.clusterCount()));
  EXPECT_NEAR(run->width, whole.width(), 0.5);
  EXPECT_FLOAT_EQ(float(run->ascent), whole.ascent());
  EXPECT_FLOAT_EQ(float(run->descent), whole.descent());
  for (int p = 1; p <= whole.clusterCount(); ++p)
    ASSERT_NEAR(run->xAfter(0, p), whole.xAfter(0, p), 1) << "caret " << p;
  // A click anywhere lands on the caret place nearest to it.
  for (int p = 0; p <= whole.clusterCount(); p += 13) {
    const double x = run->origin().first + (p == 0 ? 0 : run->xAfter(0, p));
    EXPECT_NEAR(int(run->cursorAtX(x).position), p, 1) << "click at caret " << p;
  }
  // Short runs are laid out whole.
  EXPECT_FALSE(makeRun(longText(100))->layoutString().inPieces());
}

}  // namespace

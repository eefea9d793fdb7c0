// Text: range formatting, removal and mark clearing (fragment lists), and
// the layout with the installed fonts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/view/AttributeString.h"
#include "editor/view/EditorFontSet.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Font.h"
#include "vtree_scene_fixture.h"

namespace {

using vtree_test::SceneTest;

const TextColor kRed(0, "", 1000, 0, 0);
// Equals the colour that makeRun gives a coloured run, so recolouring with it restores the
// original attribute and lets fragments merge again.
const TextColor kBlack;

// Maps each UTF-16 unit outside ASCII to '?', so a surrogate pair shows as two question marks.
std::string narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s)
    out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// "ab|cd(red)|e*" : fragments, red ones marked, one * per mark.
std::string describe(const Text& t) {
  std::string out;
  for (const auto& f : t.fragmentList()) {
    // The bar goes in front of each fragment after the first, which makes fragment boundaries part
    // of the compared string: "ab|ef" and "abef" differ.
    if (!out.empty())
      out += '|';
    out += narrow(f.text.text());
    if (f.attribute.hasColor && f.attribute.color == kRed)
      out += "(red)";
    out += std::string(f.embellishments.size(), '*');
  }
  return out;
}

class TextFormatting : public SceneTest {};

// Each case starts from a fresh "abcdef" and compares the fragment list after its steps. Ranges
// are half-open, so 2 to 4 means "cd", and addEmbellishment takes the mark's code first and the
// character's index second.
TEST_F(TextFormatting, RangeOperationsGiveTheExpectedFragments) {
  struct Case {
    const char* name;
    bool colored;
    std::function<void(Text&)> steps;
    const char* expected;
  } cases[] = {
      {"recolour the middle", true, [](Text& t) { t.applyColor(2, 4, kRed); }, "ab|cd(red)|ef"},
      {"recolour back merges", true,
       [](Text& t) {
         t.applyColor(2, 4, kRed);
         t.applyColor(2, 4, kBlack);
       },
       "abcdef"},
      {"without an explicit colour the piece stays apart", false,
       [](Text& t) {
         // The run has no explicit colour, so even black leaves "cd" with an attribute its
         // neighbours lack, and the pieces cannot merge.
         t.applyColor(2, 4, kRed);
         t.applyColor(2, 4, kBlack);
       },
       "ab|cd|ef"},
      {"joins the equal neighbour", true,
       [](Text& t) {
         t.applyColor(2, 4, kRed);
         // The range covers b and c. As c is red already, b joins it and the red piece grows from
         // "cd" to "bcd".
         t.applyColor(1, 3, kRed);
       },
       "a|bcd(red)|ef"},
      {"range past the end", true, [](Text& t) { t.applyColor(4, 100, kRed); }, "abcd|ef(red)"},
      {"bad ranges change nothing", true,
       [](Text& t) {
         t.applyColor(-1, 3, kRed);
         t.applyColor(3, 3, kRed);
         t.applyColor(4, 2, kRed);
       },
       "abcdef"},
      {"marked character keeps its mark and stays alone", true,
       [](Text& t) {
         t.addEmbellishment(5, 2);
         // A fragment's marks belong to its text as a whole, so c stays alone even though its
         // colour now equals that of both neighbours.
         t.applyColor(0, 6, kRed);
       },
       "ab(red)|c(red)*|def(red)"},
      {"removal peels marks first, newest first", true,
       [](Text& t) {
         t.addEmbellishment(5, 0);
         t.addEmbellishment(6, 0);
         // The range covers a, but a has two marks: this call takes one mark and leaves the
         // letter.
         t.removeRange(0, 1);
       },
       "a*|bcdef"},
      {"removal of the character after its marks", true,
       [](Text& t) {
         t.addEmbellishment(5, 0);
         t.removeRange(0, 1);
         // The first call used up the mark, so the same range now removes the letter.
         t.removeRange(0, 1);
       },
       "bcdef"},
      {"removing a middle fragment leaves the neighbours apart", true,
       [](Text& t) {
         t.applyColor(2, 4, kRed);
         t.removeRange(2, 4);
       },
       "ab|ef"},
      {"removal across fragments", true,
       [](Text& t) {
         t.applyColor(2, 4, kRed);
         t.removeRange(1, 5);
       },
       "a|f"},
      {"clearing a mark merges back", true,
       [](Text& t) {
         t.addEmbellishment(5, 2);
         t.clearEmbellishments(2);
       },
       "abcdef"},
      {"clearing unmarked does nothing", true, [](Text& t) { t.clearEmbellishments(1); }, "abcdef"},
  };
  for (const auto& c : cases) {
    auto t = makeRun(u"abcdef", c.colored);
    ASSERT_TRUE(t);
    c.steps(*t);
    EXPECT_EQ(describe(*t), c.expected) << c.name;
    // textLength counts whole characters and plainText holds UTF-16 units. They agree here because
    // the letters are ASCII and embellishments are not part of the text.
    EXPECT_EQ(t->textLength(), t->plainText().size()) << c.name;
  }
}

// Pastes model fragments at a caret and checks that a combining mark joins the character before
// it, even when the mark arrives in a fragment with another colour.
TEST_F(TextFormatting, InsertedCombiningMarksStayWithTheirBase) {
  // Model fragments in the run's own style (plain) or recoloured.
  auto modelOf = [](const Text& run, std::vector<std::pair<std::string, bool>> pieces) {
    // Copying the run's own attribute leaves the recolouring as the one difference between a
    // pasted piece and the run.
    const EquationModel::TextAttribute own = run.fragmentsToModel().fragmentlist(0).attribute();
    EquationModel::Text m;
    for (const auto& [content, recoloured] : pieces) {
      auto* f = m.add_fragmentlist();
      f->set_content(content);
      *f->mutable_attribute() = own;
      if (recoloured) {
        auto* colour = f->mutable_attribute()->mutable_forcegroundcolor();
        colour->set_alpha(255);
        colour->set_red(200);
        colour->set_green(0);
        colour->set_blue(0);
        // The style's colour is cleared so that the explicit foreground colour stands alone in the
        // attribute.
        f->mutable_attribute()->mutable_style()->clear_color();
      }
    }
    return m;
  };
  struct Case {
    const char* name;
    std::u16string run;
    uint32_t at;
    std::vector<std::pair<std::string, bool>> pieces;
    std::u16string text;
    std::u16string firstFragment;
    uint32_t caretAfter;
  } cases[] = {
      {"a plain mark, then more", u"ab", 1, {{"\u0301", false}, {"X", true}}, u"a\u0301Xb", u"a\u0301", 2},
      {"a recoloured mark at the end", u"e", 1, {{"\u0301", true}}, u"e\u0301", u"e\u0301", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = makeRun(c.run);
    TextCursor caret = makeTextCursor(run);
    caret.setPosition(c.at, false);
    caret.insertModelText(modelOf(*run, c.pieces));
    EXPECT_EQ(run->plainText(), c.text);
    EXPECT_EQ(run->fragmentList().front().text.text(), c.firstFragment);
    for (const auto& f : run->fragmentList())
      EXPECT_NE(f.text.text().substr(0, 1), u"\u0301") << "a mark apart from its base";
    // The caret counts whole characters. In the first case the mark merges into a and X adds one,
    // so 1 becomes 2; in the second the mark merges into e and the caret stays at 1.
    EXPECT_EQ(caret.position, c.caretAfter);
  }
}

// The model gives one mark to a fragment of three characters, whereas addEmbellishment isolates a
// single one. Clearing at index 1 has to split the fragment, and x and z each keep the mark.
TEST_F(TextFormatting, ClearingInsideAMarkedFragmentSplitsIt) {
  EquationModel::Text model;
  auto* f = model.add_fragmentlist();
  f->set_content("xyz");
  f->add_embellishment()->set_type(static_cast<EquationModel::EmbellishmentType>(3));
  auto t = makeText(scene, model, TypesetScene::defaultAttribute());
  ASSERT_TRUE(t);
  t->clearEmbellishments(1);
  EXPECT_EQ(describe(*t), "x*|y|z*");
}

// A colour query fails on a mixed range such as "bcd" and on an empty one. embellishmentsBefore(p)
// looks at the character left of p, so a mark on index 0 is found at 1 and position 0 has none.
TEST_F(TextFormatting, QueriesOverRanges) {
  auto t = makeRun(u"abcdef");
  t->applyColor(2, 4, kRed);
  TextColor c;
  EXPECT_TRUE(t->uniformColor(c, 2, 4));
  EXPECT_EQ(c, kRed);
  EXPECT_FALSE(t->uniformColor(c, 1, 4));
  EXPECT_FALSE(t->uniformColor(c, 3, 3));
  EXPECT_TRUE(t->embellishmentsBefore(0).empty());
  t->addEmbellishment(7, 0);
  EXPECT_EQ(t->embellishmentsBefore(1).size(), 1u);
  EXPECT_EQ(t->textOfRange(1, 3), u"bc");
  EXPECT_EQ(t->textOfRange(3, 3), u"");
}

class TextLayout : public SceneTest {
protected:
  // The family of the font each character was laid out with.
  std::vector<std::string> familiesOf(const std::u16string& typed) {
    // The text is typed into what the line already holds, so a test that calls this again empties
    // the run first.
    type(typed);
    std::vector<std::string> out;
    for (const auto& f : firstText()->layoutString().fragments()) {
      const auto& tf = f.attribute.font ? f.attribute.font->typeface() : nullptr;
      // One entry per character, not per fragment, so the expected lists don't depend on how the
      // layout groups its pieces. "/i" tells a slanted face from the upright one of the same
      // family.
      for (size_t i = 0; i < f.text.count(); ++i)
        out.push_back(tf ? tf->familyName() + (tf->style().slant != gfx::Slant::Upright ? "/i" : "") : "-");
    }
    return out;
  }
};

TEST_F(TextLayout, FontsFollowTheCharacterClasses) {
  const auto& fonts = scene->editorFontSet();
  auto name = [](const FontRef& f) {
    return f->typeface()->familyName() +
           (f->typeface()->style().slant != gfx::Slant::Upright ? std::string("/i") : std::string());
  };
  const std::string upright = name(fonts.uprightFont()), italic = name(fonts.italicFont());
  const std::string math = name(fonts.mathFont()), cjk = name(fonts.cjkFont());
  // If two of these names were equal, the list below could not show which font was chosen.
  EXPECT_NE(upright, italic);
  EXPECT_NE(math, upright);
  EXPECT_NE(cjk, upright);
  // Variables are italic, digits upright, and brackets and operators come from the math font.
  EXPECT_EQ(familiesOf(u"f(x)=2x+1"),
            (std::vector<std::string>{italic, math, italic, math, math, upright, italic, math, upright}));
}

TEST_F(TextLayout, FunctionNamesAreUpright) {
  const auto& fonts = scene->editorFontSet();
  auto fam = [](const FontRef& f) {
    return f->typeface()->familyName() +
           (f->typeface()->style().slant != gfx::Slant::Upright ? std::string("/i") : std::string());
  };
  const std::string up = fam(fonts.uprightFont()), it = fam(fonts.italicFont()), cjk = fam(fonts.cjkFont());
  // The letters arrive one at a time, so s and i have to change from italic to upright once n
  // completes the name. The "si" check below shows the unfinished state.
  EXPECT_EQ(familiesOf(u"sin x"), (std::vector<std::string>{up, up, up, it, it}));
  auto t = firstText();
  t->removeRange(0, 5);
  EXPECT_EQ(familiesOf(u"sinh"), (std::vector<std::string>{up, up, up, up}));
  firstText()->removeRange(0, 4);
  EXPECT_EQ(familiesOf(u"si"), (std::vector<std::string>{it, it}));
  firstText()->removeRange(0, 2);
  EXPECT_EQ(familiesOf(u"\u4E2D"), (std::vector<std::string>{cjk}));
}

TEST_F(TextLayout, EmptyTextKeepsTheItalicHeight) {
  auto t = firstText();
  EXPECT_EQ(t->width, 0);
  EXPECT_GT(t->ascent, 0);
  EXPECT_GT(t->descent, 0);
  // A copy, so that setting the size leaves the scene's shared font alone.
  gfx::Font italic = *scene->editorFontSet().italicFont();
  italic.setSize(static_cast<float>(scene->typography.pointSize(*t->attribute.size)));
  // Font metrics measure the ascent as a negative value above the baseline, hence the sign change.
  EXPECT_FLOAT_EQ(static_cast<float>(t->ascent), -italic.metrics().ascent);
}

// Converts each caret position to an x and back. Positions step over whole characters, so the
// third string checks that no boundary falls inside a combining sequence or a surrogate pair.
TEST_F(TextLayout, CursorAtXAndXAfterAgreeAtEveryBoundary) {
  for (const std::u16string& s : {std::u16string(u"f(x)=2x+1"), std::u16string(u"sin x"),
                                  std::u16string(u"e\u0301a\U0001D465\u4E2D\U0001F469\u200D\U0001F4BBz")}) {
    auto t = firstText();
    t->removeRange(0, static_cast<int>(t->textLength()));
    type(s);
    t = firstText();
    const auto origin = t->origin();
    // Starts below 0 so that the first boundary, at x 0, passes the monotone check.
    int previous = -1;
    for (uint32_t p = 0; p <= t->textLength(); ++p) {
      // xAfter is relative to the Text, while cursorAtX expects scene coordinates, so the origin
      // is added on the way back.
      int x = t->xAfter(0, static_cast<int>(p));
      EXPECT_GE(x, previous) << "monotone at " << p;
      previous = x;
      // Half a point right of the boundary still snaps to it.
      EXPECT_EQ(t->cursorAtX(origin.first + x + 0.5).position, p) << narrow(s) << " at " << p;
    }
    // Points far outside the run snap to its nearest end.
    EXPECT_EQ(t->cursorAtX(origin.first - 50).position, 0u);
    EXPECT_EQ(t->cursorAtX(origin.first + t->width + 50).position, t->textLength());
  }
}

}  // namespace

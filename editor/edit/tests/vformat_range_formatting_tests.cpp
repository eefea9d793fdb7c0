// Formatting a selection and asking what it has: inside one run, across a
// phrase holding constructs, and over several lines.
#include "editor/edit/RangeFormatting.h"
#include "editor/edit/tests/vnav_construct_fixture.h"

#include "gfx/Font.h"
#include "gfx/FontManager.h"

#include <cmath>
#include <limits>

namespace {

using vnav_test::ConstructTest;

TextColor rgb(uint32_t r, uint32_t g, uint32_t b) { return TextColor(0, std::string(), r, g, b); }

TextCursor at(const std::shared_ptr<Text>& run, uint32_t p) {
  TextCursor c = makeTextCursor(run);
  c.setPosition(p, false);
  return c;
}

FontRef fontOf(gfx::FontStyle style) {
  auto face = gfx::FontManager::instance().matchFamilyStyle("DejaVu Sans", style);
  return face ? std::make_shared<gfx::Font>(face) : nullptr;
}

// Colours of every character of a run, "r" for red, "." for anything else.
std::string reds(const Text& t) {
  std::string out;
  for (int i = 0; i < int(t.textLength()); ++i)
    out += t.attributeAt(i + 1).color == rgb(1000, 0, 0) ? 'r' : '.';
  return out;
}

class RangeFormattingTest : public ConstructTest {
protected:
  // Line 0: "ab" [x|y] "cd" [#] "ef".
  void SetUp() override {
    ConstructTest::SetUp();
    if (IsSkipped())
      return;
    a = run(u"ab");
    s = stack(u"x", u"y");
    c = run(u"cd");
    b = block();
    e = run(u"ef");
    setLine(0, {a, s, c, b, e});
    scene->rootPile->relayout();
  }
  std::shared_ptr<Text> a, c, e;
  std::shared_ptr<vnav_test::Stack> s;
  std::shared_ptr<vnav_test::Block> b;
};

TEST_F(RangeFormattingTest, ColourInsideOneRunChangesOnlyTheSelectedCharacters) {
  applyColorToRange(at(a, 1), at(a, 2), rgb(1000, 0, 0));
  EXPECT_EQ(reds(*a), ".r");
  TextColor out;
  EXPECT_TRUE(rangeColor(at(a, 1), at(a, 2), out));
  EXPECT_EQ(out, rgb(1000, 0, 0));
  EXPECT_FALSE(rangeColor(at(a, 0), at(a, 2), out));
  // Two equal carets: nothing changes and nothing is uniform.
  applyColorToRange(at(a, 0), at(a, 0), rgb(1000, 0, 0));
  EXPECT_EQ(reds(*a), ".r");
  EXPECT_FALSE(rangeColor(at(a, 0), at(a, 0), out));
  SizeInfo size;
  EXPECT_FALSE(rangeSizeInfo(at(a, 1), at(a, 1), size));
}

TEST_F(RangeFormattingTest, PhraseSelectionFormatsConstructsWholeAndRunEndsInPart) {
  applyColorToRange(at(a, 1), at(e, 1), rgb(1000, 0, 0));
  EXPECT_EQ(reds(*a), ".r");
  EXPECT_EQ(reds(*s->first->firstText()), "r");
  EXPECT_EQ(reds(*s->second->firstText()), "r");
  EXPECT_EQ(reds(*c), "rr");
  EXPECT_EQ(reds(*e), "r.");
  EXPECT_TRUE(s->hasUniformColor(rgb(1000, 0, 0)));

  TextColor out;
  EXPECT_TRUE(rangeColor(at(a, 1), at(e, 1), out));
  EXPECT_EQ(out, rgb(1000, 0, 0));
  EXPECT_FALSE(rangeColor(at(a, 0), at(e, 1), out));
  EXPECT_FALSE(rangeColor(at(a, 1), at(e, 2), out));
  // Ends in the wrong order: nothing.
  EXPECT_FALSE(rangeColor(at(e, 1), at(a, 1), out));
}

TEST_F(RangeFormattingTest, PhraseSizeReachesEverySlotCharacter) {
  const SizeInfo big{0, 3, 0, false};
  applySizeInfoToRange(at(a, 2), at(c, 0), big);
  SizeInfo out;
  EXPECT_TRUE(s->hasUniformSizeInfo(big));
  EXPECT_TRUE(s->first->firstText()->hasUniformSizeInfo(big));
  // The selection starts at the end of a run and ends right after the
  // construct: the reference comes from the construct's first slot.
  EXPECT_TRUE(rangeSizeInfo(at(a, 2), at(c, 0), out));
  EXPECT_EQ(out, big);
  // The layout follows: the slot's run is laid out at the bigger size.
  EXPECT_GT(s->first->firstText()->pointSize(), a->pointSize());
}

TEST_F(RangeFormattingTest, FontQueryReportsNullWhenAMiddleRunDiffers) {
  FontRef regular = fontOf(gfx::FontStyle::normal());
  FontRef bold = fontOf(gfx::FontStyle::bold());
  ASSERT_TRUE(regular && bold);
  applyFontToRange(at(a, 0), at(e, 2), regular);
  FontRef out;
  EXPECT_TRUE(rangeFont(at(a, 0), at(e, 2), out));
  EXPECT_TRUE(fontsEqual(out, regular));

  applyFontToRange(at(c, 0), at(c, 1), bold);
  out = nullptr;
  EXPECT_FALSE(rangeFont(at(a, 0), at(e, 2), out));
  EXPECT_FALSE(out);
  // The last part alone differs: cleared as well.
  out = nullptr;
  EXPECT_FALSE(rangeFont(at(a, 0), at(c, 1), out));
  EXPECT_FALSE(out);
  // Ending at the start of a run leaves that run out of the question.
  out = nullptr;
  EXPECT_TRUE(rangeFont(at(a, 0), at(c, 0), out));
  EXPECT_TRUE(fontsEqual(out, regular));
}

TEST_F(RangeFormattingTest, NaNPointSizeIsNeverUniform) {
  const SizeInfo odd{0, 0, std::numeric_limits<double>::quiet_NaN(), true};
  applySizeInfoToRange(at(a, 0), at(a, 2), odd);
  SizeInfo out;
  EXPECT_FALSE(rangeSizeInfo(at(a, 0), at(a, 2), out));
}

class RowsFormattingTest : public ConstructTest {
protected:
  // Three lines: "ab" [x|y] "cd" / "gh" / "ij".
  void SetUp() override {
    ConstructTest::SetUp();
    if (IsSkipped())
      return;
    a = run(u"ab");
    s = stack(u"x", u"y");
    c = run(u"cd");
    setLine(0, {a, s, c});
    setLine(1, {run(u"gh")});
    setLine(2, {run(u"ij")});
    g = line(1)->firstText();
    i = line(2)->firstText();
    scene->rootPile->relayout();
  }
  std::shared_ptr<Text> a, c, g, i;
  std::shared_ptr<vnav_test::Stack> s;
};

TEST_F(RowsFormattingTest, LinesGetTheFirstTailTheMiddleWholeAndTheLastHead) {
  applyColorToRange(at(a, 1), at(i, 1), rgb(1000, 0, 0));
  EXPECT_EQ(reds(*a), ".r");
  EXPECT_TRUE(s->hasUniformColor(rgb(1000, 0, 0)));
  EXPECT_EQ(reds(*c), "rr");
  EXPECT_EQ(reds(*g), "rr");
  EXPECT_EQ(line(1)->color(), rgb(1000, 0, 0));
  EXPECT_EQ(reds(*i), "r.");

  TextColor out;
  EXPECT_TRUE(rangeColor(at(a, 1), at(i, 1), out));
  EXPECT_EQ(out, rgb(1000, 0, 0));
  EXPECT_FALSE(rangeColor(at(a, 0), at(i, 1), out));
  EXPECT_FALSE(rangeColor(at(a, 1), at(i, 2), out));
  EXPECT_FALSE(rangeColor(at(i, 1), at(a, 1), out));
}

TEST_F(RowsFormattingTest, FontOutputOfTwoLineSelectionsThatMissAPart) {
  FontRef regular = fontOf(gfx::FontStyle::normal());
  ASSERT_TRUE(regular);
  applyFontToRange(at(a, 0), at(i, 2), regular);
  // Starting at the end of the first line: no tail, the output stays null.
  FontRef out;
  EXPECT_FALSE(rangeFont(at(c, 2), at(g, 1), out));
  EXPECT_FALSE(out);
  // Ending at the start of the next line: false, but the tail's font is reported.
  EXPECT_FALSE(rangeFont(at(a, 0), at(g, 0), out));
  EXPECT_TRUE(fontsEqual(out, regular));
  out = nullptr;
  EXPECT_TRUE(rangeFont(at(a, 0), at(i, 1), out));
  EXPECT_TRUE(fontsEqual(out, regular));
}

TEST_F(RowsFormattingTest, CursorFormatsItsSelectionInEitherDirection) {
  cursor().setPosition(at(i, 1));
  cursor().setActive(at(a, 1));
  ASSERT_TRUE(cursor().hasSelection());
  cursor().setSelectionColor(rgb(0, 0, 1000));
  TextColor out;
  EXPECT_TRUE(cursor().selectionColor(out));
  EXPECT_EQ(out, rgb(0, 0, 1000));
  EXPECT_TRUE(g->hasUniformColor(rgb(0, 0, 1000)));
  // Formatting records no undo step and keeps the selection.
  EXPECT_FALSE(scene->commandStack().canUndo());
  EXPECT_EQ(cursor().activePosition().lockText(), a);
  EXPECT_EQ(cursor().anchorPosition().lockText(), i);
}

// Uniform and mixed colour, font and size over the three range levels: the
// whole document gets one value, then one character inside (or outside) the
// asked range another.
TEST_F(RowsFormattingTest, QueriesOverEachLevelAsATable) {
  FontRef regular = fontOf(gfx::FontStyle::normal());
  FontRef bold = fontOf(gfx::FontStyle::bold());
  ASSERT_TRUE(regular && bold);
  auto x = s->first->firstText();
  struct Case {
    const char* name;
    TextCursor first, last;
    // The character made different: run and position after it.
    std::shared_ptr<Text> odd;
    uint32_t oddEnd;
    bool uniform;
  };
  const Case cases[] = {
      {"run, uniform", at(a, 0), at(a, 2), c, 1, true},
      {"run, mixed", at(a, 0), at(a, 2), a, 2, false},
      {"phrase over a construct, uniform", at(a, 1), at(c, 1), c, 2, true},
      {"phrase, mixed inside the construct", at(a, 1), at(c, 1), x, 1, false},
      {"phrase, mixed in the last part", at(a, 1), at(c, 1), c, 1, false},
      {"lines, uniform", at(a, 1), at(i, 1), a, 1, true},
      {"lines, mixed in a middle line", at(a, 1), at(i, 1), g, 2, false},
      {"lines, mixed in the last head", at(a, 1), at(i, 1), i, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const TextCursor docStart = at(a, 0), docEnd = at(i, 2);
    applyColorToRange(docStart, docEnd, rgb(0, 1000, 0));
    applyFontToRange(docStart, docEnd, regular);
    applySizeInfoToRange(docStart, docEnd, SizeInfo{2, 0, 0, false});
    applyColorToRange(at(k.odd, k.oddEnd - 1), at(k.odd, k.oddEnd), rgb(1000, 0, 0));
    applyFontToRange(at(k.odd, k.oddEnd - 1), at(k.odd, k.oddEnd), bold);
    applySizeInfoToRange(at(k.odd, k.oddEnd - 1), at(k.odd, k.oddEnd), SizeInfo{0, 0, 30, true});

    TextColor color;
    FontRef font;
    SizeInfo size;
    EXPECT_EQ(rangeColor(k.first, k.last, color), k.uniform);
    EXPECT_EQ(rangeFont(k.first, k.last, font), k.uniform);
    EXPECT_EQ(rangeSizeInfo(k.first, k.last, size), k.uniform);
    if (k.uniform) {
      EXPECT_EQ(color, rgb(0, 1000, 0));
      EXPECT_TRUE(fontsEqual(font, regular));
      EXPECT_EQ(size, (SizeInfo{2, 0, 0, false}));
    } else {
      EXPECT_FALSE(font);  // parts differ: no font reported
    }
  }
}

}  // namespace

// Marked characters: how their stacks of boxes are laid out on the default
// math font, how a marked text read from a document keeps its caret maps,
// and what the stacks write into the view state.
#include "editor/edit/tests/vtree_scene_fixture.h"

#include <gtest/gtest.h>

#include "editor/view/AttributeString.h"
#include "editor/view/EmbellishmentPlaceholder.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/TextSpan.h"
#include "editor/view/ViewStateReader.h"
#include "editor/view/ViewStateWriter.h"
#include "proto/Schemas.h"

namespace {

using namespace TextBoxes;

constexpr double kTolerance = 1e-3;

// Mark codes.
constexpr int kDot = 2;
constexpr int kPrime = 5;
constexpr int kBackwardsPrime = 7;
constexpr int kHat = 9;
constexpr int kSlash = 10;
constexpr int kBothArrow = 13;
constexpr int kMidBar = 16;
constexpr int kUnderBar = 29;

class Marks : public vtree_test::SceneTest {
protected:
  // A run in line 0 holding `text`, its last character carrying `codes` in
  // the order given.
  std::shared_ptr<Text> marked(const std::u16string& text, const std::vector<int>& codes) {
    type(text);
    for (int code : codes)
      firstText()->addEmbellishment(code, int(text.size()) - 1);
    return firstText();
  }
  // The stack of the n-th placeholder that is a marked character.
  const EmbellishmentPlaceholder* stack(const Text& t, size_t n = 0) const {
    for (const auto& p : t.layoutString().placeholders())
      if (auto* e = dynamic_cast<const EmbellishmentPlaceholder*>(p.get()); e && n-- == 0)
        return e;
    return nullptr;
  }
  template <class B>
  static const B* outer(const EmbellishmentPlaceholder& p) {
    return dynamic_cast<const B*>(p.outermostBox().get());
  }
  // The y (up from the box's baseline) of the accent glyph's lowest ink.
  static double lowestInk(const AccentBox& a) { return a.raise - a.run.descent; }
};

TEST_F(Marks, AccentRestsOnTallBasesAndKeepsItsHeightOverShortOnes) {
  int32_t design = 0;
  ASSERT_TRUE(scene->mathFontTables()->mathConstant(6, design));
  struct Case {
    std::u16string base;
    int code;
  };
  const Case cases[] = {{u"A", kHat}, {u"l", kDot}, {u"x", kHat}, {u"x", kDot}, {u".", kHat}, {u"-", kDot},
                        {u"f", kBothArrow}};
  bool sawShort = false, sawTall = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base.begin(), c.base.end()) + " " + std::to_string(c.code));
    SetUp();
    auto t = marked(c.base, {c.code});
    const auto* hat = outer<AccentBox>(*stack(*t));
    ASSERT_TRUE(hat);
    const double top = hat->base->ascent();
    const double e = design * scene->mathFontTables()->scale(hat->pointSize);
    const bool restsOnTop = std::abs(lowestInk(*hat) - top) < kTolerance;
    // Never cuts into the base.
    EXPECT_GE(lowestInk(*hat), top - kTolerance);
    if (top <= e) {
      // Designed height, unless that would cut into the base.
      sawShort = true;
      EXPECT_TRUE(hat->raise == 0 || restsOnTop) << hat->raise;
    } else {
      // Raised by the excess over the accent base height, or onto the top.
      sawTall = true;
      EXPECT_TRUE(std::abs(hat->raise - (top - e)) < kTolerance || restsOnTop) << hat->raise;
      EXPECT_GE(hat->raise, top - e - kTolerance);
    }
    // The base keeps its baseline on the box's baseline.
    EXPECT_NEAR(hat->base->y + hat->base->ascent(), hat->ascent(), kTolerance);
  }
  EXPECT_TRUE(sawShort && sawTall);
}

TEST_F(Marks, AccentIsCentredOnTheAttachmentPointAndWidensANarrowBase) {
  // A prime moves the box's middle but not the attachment point, which stays
  // over the character itself.
  auto t = marked(u"x", {kPrime, kHat});
  const auto* p = stack(*t);
  ASSERT_TRUE(p);
  const auto* hat = outer<AccentBox>(*p);
  ASSERT_TRUE(hat);
  const auto* prime = dynamic_cast<const PrimeBox*>(hat->base.get());
  ASSERT_TRUE(prime);
  const auto* span = dynamic_cast<const TextSpan*>(prime->base.get());
  ASSERT_TRUE(span);
  EXPECT_NEAR(hat->attachX, span->width() * 0.5 + prime->x + hat->base->x, kTolerance);
  EXPECT_LT(hat->attachX, hat->width() * 0.5 - 0.5);

  SetUp();
  t = marked(u"i", {kBothArrow});
  const auto* arrow = outer<AccentBox>(*stack(*t));
  ASSERT_TRUE(arrow);
  ASSERT_GT(arrow->run.width, arrow->base->width());
  EXPECT_NEAR(arrow->width(), arrow->run.width, kTolerance);
  EXPECT_NEAR(arrow->base->x, (arrow->width() - arrow->base->width()) * 0.5, kTolerance);
  EXPECT_NEAR(t->width, arrow->width(), 1.0);
}

TEST_F(Marks, UnderAccentHangsBelowTheBase) {
  auto t = marked(u"g", {kUnderBar});
  const auto* bar = outer<AccentBox>(*stack(*t));
  ASSERT_TRUE(bar);
  // The bar's top lies at or below the base's descent line.
  EXPECT_LE(bar->raise + bar->run.ascent, -bar->base->descent() + kTolerance);
  EXPECT_GT(bar->descent(), bar->base->descent());
}

TEST_F(Marks, PrimesFollowTheItalicCorrectionAndEachOther) {
  auto t = marked(u"f", {kPrime, kPrime});
  const auto* second = outer<PrimeBox>(*stack(*t));
  ASSERT_TRUE(second);
  const auto* first = dynamic_cast<const PrimeBox*>(second->base.get());
  ASSERT_TRUE(first);
  const auto* span = dynamic_cast<const TextSpan*>(first->base.get());
  ASSERT_TRUE(span);
  // The letters are italic: the first prime starts after the overhang.
  ASSERT_GT(span->italicCorrection(), 0);
  EXPECT_NEAR(first->width(), span->width() + span->italicCorrection() + first->run.width, kTolerance);
  // The second starts right where the first ends.
  EXPECT_EQ(first->italicCorrection(), 0);
  EXPECT_NEAR(second->width(), first->width() + second->run.width, kTolerance);

  // A backwards prime stands before the character and skips its overhang.
  SetUp();
  t = marked(u"f", {kBackwardsPrime});
  const auto* back = outer<BackwardsPrimeBox>(*stack(*t));
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->base->x, back->run.width, kTolerance);
  EXPECT_NEAR(back->width(), back->base->width() + back->run.width, kTolerance);
}

TEST_F(Marks, StrokesStayOnTheCharacterWhateverTheOrderOfTheMarks) {
  // Accent first, then the strokes: the stack puts the strokes inside.
  auto t = marked(u"x", {kHat, kSlash, kMidBar});
  const auto* p = stack(*t);
  ASSERT_TRUE(p);
  const auto* hat = outer<AccentBox>(*p);
  ASSERT_TRUE(hat);
  const auto* bar = dynamic_cast<const MidHeightHorizontalBarBox*>(hat->base.get());
  ASSERT_TRUE(bar);
  const auto* slash = dynamic_cast<const DiagonalSlashBox*>(bar->base.get());
  ASSERT_TRUE(slash);
  const Box* span = slash->base.get();
  for (const Box* b : {static_cast<const Box*>(bar), static_cast<const Box*>(slash)}) {
    EXPECT_EQ(b->width(), span->width());
    EXPECT_EQ(b->ascent(), span->ascent());
    EXPECT_EQ(b->descent(), span->descent());
  }
  // The run keeps the order the marks were added in, and so does the document.
  const auto& marks = t->fragmentList().back().embellishments;
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].code, kHat);
  EXPECT_EQ(marks[1].code, kSlash);
  EXPECT_EQ(marks[2].code, kMidBar);
  EquationModel::View model;
  t->toModel(model);
  EquationModel::Text text;
  ASSERT_TRUE(model.content().UnpackTo(&text));
  const auto& saved = text.fragmentlist(text.fragmentlist_size() - 1).embellishment();
  ASSERT_EQ(saved.size(), 3);
  EXPECT_EQ(saved[0].type(), kHat - 2);
  EXPECT_EQ(saved[1].type(), kSlash - 2);
  EXPECT_EQ(saved[2].type(), kMidBar - 2);
}

TEST_F(Marks, MarkedFragmentsOfADocumentKeepOneUnitPerCharacter) {
  // A document fragment "abc" with a dot on every character, then "de".
  EquationModel::Text text;
  auto* marked = text.add_fragmentlist();
  marked->set_content("abc");
  marked->add_embellishment()->set_type(EquationModel::EmbellishmentType(kDot - 2));
  text.add_fragmentlist()->set_content("de");
  auto run = std::make_shared<Text>(scene, TypesetScene::defaultAttribute(), text);
  ASSERT_TRUE(run->initialize());

  EXPECT_EQ(run->fragmentList().size(), 4u);
  for (const Fragment& f : run->fragmentList())
    EXPECT_EQ(f.embellishments.empty(), f.text.text() == u"de");
  EXPECT_EQ(run->textLength(), 5u);
  // Every caret place lies further right than the one before, up to the end.
  int previous = -1;
  for (int i = 1; i <= 5; ++i) {
    const int x = run->xAfter(0, i);
    EXPECT_GT(x, previous) << i;
    previous = x;
  }
  EXPECT_NEAR(previous, run->width, 1.0);
  // Saving gives one marked fragment per character; the meaning is the same.
  EquationModel::View model;
  run->toModel(model);
  EquationModel::Text saved;
  ASSERT_TRUE(model.content().UnpackTo(&saved));
  ASSERT_EQ(saved.fragmentlist_size(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(saved.fragmentlist(i).content(), std::string(1, char('a' + i)));
    ASSERT_EQ(saved.fragmentlist(i).embellishment_size(), 1);
    EXPECT_EQ(saved.fragmentlist(i).embellishment(0).type(), kDot - 2);
  }
}

// The first text record with ink, depth first.
const ViewStateRecord* firstInkedText(const ViewStateRecord& r) {
  if (r.kind == 1 && !r.glyphs.empty())
    return &r;
  for (const auto& c : r.children)
    if (const auto* found = firstInkedText(c))
      return found;
  return nullptr;
}

TEST_F(Marks, ViewStateWritesTheCharacterThenEachMarkInStackingOrder) {
  auto t = marked(u"A", {kHat, kSlash});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  std::string error;
  const auto read = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(read) << error;
  const ViewStateRecord* text = firstInkedText(read->root);
  ASSERT_TRUE(text);
  // The character's glyph, then the hat above it; the slash as one line
  // record over the character's own box.
  ASSERT_EQ(text->glyphs.size(), 2u);
  ASSERT_EQ(text->lines.size(), 1u);
  EXPECT_EQ(text->lines[0].opcode, 4);
  const auto* hat = outer<AccentBox>(*stack(*t));
  ASSERT_TRUE(hat);
  EXPECT_NEAR(text->lines[0].width, hat->base->width(), kTolerance);
  EXPECT_NEAR(text->lines[0].height, hat->base->ascent() + hat->base->descent(), kTolerance);
  EXPECT_LT(text->glyphs[1].y, text->glyphs[0].y);
}

}  // namespace

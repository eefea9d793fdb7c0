// Binomials, limit stacks, underscripted words and padding: where their slots
// and fences stand in both layout modes, the caret's vertical moves, what
// they read from and write to the document, and their view-state records.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/construct/Binomial.h"
#include "editor/construct/Padding.h"
#include "editor/construct/UnderscriptedWord.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/edit/Cursor.h"
#include "editor/edit/tests/vroot_fixture.h"
#include "editor/view/Graphics.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/ViewStateReader.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/Surface.h"

namespace {

using namespace EquationConstruct;
using vroot_test::Block;
using vroot_test::ConstructTest;

// Absolute tolerance for lengths and point sizes, since the expected values are worked out in
// double while the constructs keep some of theirs as float.
constexpr double kTolerance = 1e-3;
// MATH constants of the stack spacing.
constexpr uint8_t kStackTopShiftUp = 22;
// The stack quantities come in pairs, the plain value and then its display-style one; the tests
// read the first in layout mode 0 and the second in mode 1.
constexpr uint8_t kStackTopDisplayStyleShiftUp = 23;
constexpr uint8_t kStackBottomShiftDown = 24;
constexpr uint8_t kStackBottomDisplayStyleShiftDown = 25;
constexpr uint8_t kStackGapMin = 26;
constexpr uint8_t kStackDisplayStyleGapMin = 27;

// Constructs are made either directly with create() or through the document loader, and are
// checked on the live object, on the message toModel() packs, or on the records of an exported
// view state.
class BinomialStacks : public ConstructTest {
protected:
  // The tests expect this attribute to be 12 points, so a size near 12 means full size and one
  // below 9 means a script level down.
  TextAttribute full() const { return TypesetScene::defaultAttribute(); }
  // The empty runs on both sides have extents of their own, so the slot can be taller than a and
  // d; a test that needs exact extents reads them back from the slot.
  std::shared_ptr<SubPhrase> block(double a, double d) const {
    return SubPhrase::create(scene, full(),
                             {makeText(scene, u"", full()), std::make_shared<Block>(scene, a, d), makeText(scene, u"", full())});
  }
  EquationModel::SubPhrase phrase(const std::u16string& s, const TextAttribute& a) const {
    return makePhraseModel({makeTextModel(*scene, s, a)});
  }
  // The construct of a node loaded the way a document loads it.
  template <class Kind>
  std::shared_ptr<Kind> load(const EquationModel::View& node) const {
    // The cast gives null when the loader builds another kind of construct, so callers assert on
    // the result before they use it.
    return std::dynamic_pointer_cast<Kind>(viewKindFromModel(scene, node));
  }
  // Unpacking fails when the construct packed another message type; that fails the test, and the
  // caller gets a message without the expected content.
  template <class Message>
  static Message saved(View& v) {
    EquationModel::View out;
    v.toModel(out);
    Message m;
    EXPECT_TRUE(out.content().UnpackTo(&m));
    return m;
  }
  // The records of line 0's constructs, read back from the scene's export.
  std::vector<ViewStateRecord> exported() const {
    std::vector<uint8_t> bytes;
    // EXPECT rather than ASSERT, because a function that returns a value can't use the fatal form;
    // hence also the check of doc before the loop below.
    EXPECT_TRUE(scene->exportViewState(bytes));
    std::string error;
    auto doc = ViewStateReader::read(bytes, &error);
    EXPECT_TRUE(doc) << error;
    std::vector<ViewStateRecord> out;
    // Records of kind 1 are dropped, so the "+" runs a test puts between constructs don't shift
    // the indexes: four constructs joined by runs give four records.
    if (doc)
      for (const auto& r : doc->root.children.at(0).children)
        if (r.kind != 1)
          out.push_back(r);
    return out;
  }
};

// The stack constants put the slots where the rule says, in both layout
// modes, and only a too-small gap is opened, symmetrically.
TEST_F(BinomialStacks, BinomialSlotsFollowTheStackConstantsOfTheLayoutMode) {
  // Ascent and descent asked for the upper slot, then for the lower one.
  struct Case {
    double au, du, al, dl;
  };
  // Small slots (the shifts rule) and tall ones (the gap rule).
  for (const Case c : {Case{1, 1, 1, 1}, Case{14, 9, 13, 8}}) {
    auto b = Binomial::create(scene, full(), block(c.au, c.du), block(c.al, c.dl));
    ASSERT_TRUE(b);
    append({b});
    // The same binomial is checked in both modes, so the second pass also shows that changing the
    // mode lays out an existing construct again.
    for (int mode : {0, 1}) {
      scene->setLayoutMode(mode);
      const float p = b->fencePointSize;
      // The constants below are taken at this size, so a wrong fence size would make every
      // expected position wrong.
      ASSERT_NEAR(p, 12, kTolerance);
      const double up = constant(mode ? kStackTopDisplayStyleShiftUp : kStackTopShiftUp, p);
      const double down = constant(mode ? kStackBottomDisplayStyleShiftDown : kStackBottomShiftDown, p);
      const double gapMin = constant(mode ? kStackDisplayStyleGapMin : kStackGapMin, p);
      ASSERT_GT(up, 0);
      // The slots' own extents (their empty runs count too).
      const double au = b->upperSlot()->ascent, du = b->upperSlot()->descent;
      const double al = b->lowerSlot()->ascent, dl = b->lowerSlot()->descent;
      // Height of the stack's top above the baseline. The upper slot is raised by at least its own
      // descent, so it doesn't reach below the binomial's baseline.
      double top = std::max(up, du) + au;
      // Depth of the lower slot's top below the baseline. It is never negative, because the slot
      // is lowered by at least its own ascent.
      double bottom = std::max(down, al) - al;
      // The gap is bottom plus the height of the upper slot's lower edge, top - (au + du). With
      // gapMin 4 and both edges 1 away from the baseline, the gap is 2, open is 2 and each slot
      // moves out by 1. When du exceeds up and al exceeds down, the gap starts at 0 and the whole
      // gapMin is split.
      const double open = gapMin - (bottom + top - (au + du));
      if (open > 0) {
        top += open / 2;
        bottom += open / 2;
      }
      SCOPED_TRACE(testing::Message() << "mode " << mode << " au " << c.au);
      EXPECT_NEAR(raise(*b, *b->upperSlot()), top - au, kTolerance);
      EXPECT_NEAR(baselineY(*b->lowerSlot()) - baselineY(*b), bottom + al, kTolerance);
      // Fences cover the stack, which sits in their middle.
      const double above = b->ascent - b->upperSlot()->y;
      // Depth of the stack's bottom below the baseline: a slot's y counts from the top of the
      // construct, so taking off the ascent turns it into a distance from the baseline.
      const double below = b->lowerSlot()->y + al + dl - b->ascent;
      EXPECT_GE(b->ascent + kTolerance, top);
      EXPECT_GE(b->descent + kTolerance, below);
      // The two differences are how far the fences reach past the stack at the top and at the
      // bottom; equal values mean it is centred.
      EXPECT_NEAR(b->ascent - above, b->descent - below, 0.01);
      EXPECT_NEAR(b->upperSlot()->x, b->leftFenceWidth, kTolerance);
      EXPECT_NEAR(b->width, b->leftFenceWidth + 5 + b->rightFenceWidth, kTolerance);
    }
  }
}

// The display constants are larger, and switching the mode relays out the
// binomials already in the document.
TEST_F(BinomialStacks, SwitchingToDisplayRelaysOutBinomialsInTheDocument) {
  auto b = Binomial::create(scene, full(), slotOf(u"n", false), slotOf(u"k", false));
  ASSERT_TRUE(b);
  append({b});
  const double inlineRaise = raise(*b, *b->upperSlot());
  // The lower slot's raise is negative, so subtracting it gives the distance between the two
  // baselines: raises of 5 and -4 are 9 apart.
  const double inlineSpread = inlineRaise - raise(*b, *b->lowerSlot());
  scene->setLayoutMode(1);
  EXPECT_GT(raise(*b, *b->upperSlot()), inlineRaise + 1);
  EXPECT_GT(raise(*b, *b->upperSlot()) - raise(*b, *b->lowerSlot()), inlineSpread + 1);
  // Going back must restore the first position, so the layout depends on the current mode and not
  // on the modes before it.
  scene->setLayoutMode(0);
  EXPECT_NEAR(raise(*b, *b->upperSlot()), inlineRaise, kTolerance);
}

// Checks the stretched fence twice: by its measured height, and by looking for dark pixels where
// the fences should have been drawn.
TEST_F(BinomialStacks, BinomialFencesStretchOverATallStackAndAreDrawn) {
  scene->typography.setBaseSize(30);
  auto tall = Binomial::create(scene, full(), block(40, 30), block(40, 30));
  auto small = Binomial::create(scene, full(), slotOf(u"n", false), slotOf(u"k", false));
  ASSERT_TRUE(tall && small);
  append({small, makeRun(u"+"), tall});
  // The two blocks alone are 40 + 30 + 40 + 30 = 140 high, so a fence that covers the stack can't
  // be shorter.
  EXPECT_GE(tall->leftFence.height(), 140);
  EXPECT_GT(tall->leftFence.height(), small->leftFence.height() * 2);
  EXPECT_GT(tall->leftFenceWidth, 0);
  // Ink in the left and right fence columns, halfway down the tall stack.
  auto surface = gfx::Surface::makeRaster(400, 300);
  gfx::Canvas canvas(*surface);
  // The white background makes the ink test below work: a pixel whose low byte is under 0x80 must
  // have been drawn on.
  canvas.clear(0xffffffffu);
  auto g = makeGraphicsForCairo(&canvas);
  scene->draw(*g, false);
  // The picture isn't compared with anything; the checks read the surface itself.
  surface->writePng(std::string(TQ_BINARY_DIR) + "/vbinom_binomials.png");
  auto [x, y] = tall->origin();
  // This is the binomial's baseline, which runs through the gap between the slots, so on this row
  // ink is expected in the fences only.
  const int middle = static_cast<int>(y + tall->ascent);
  auto inkIn = [&](double from, double to) {
    for (int px = static_cast<int>(from); px < static_cast<int>(to); ++px)
      if ((surface->pixel(px, middle) & 0xff) < 0x80)
        return true;
    return false;
  };
  EXPECT_TRUE(inkIn(x, x + tall->leftFenceWidth));
  EXPECT_TRUE(inkIn(x + tall->width - tall->rightFenceWidth, x + tall->width));
  // The range starts 6 pixels after the left fence and stops short of the right one, so ink at the
  // fences' inner edges doesn't count.
  EXPECT_FALSE(inkIn(x + tall->leftFenceWidth + 6, x + tall->width - tall->rightFenceWidth - 1));
}

// The two stacks cover both ways the width is chosen: the word is the wider slot in one and the
// limit in the other.
TEST_F(BinomialStacks, LimitStackPutsTheLimitRightUnderTheWord) {
  auto narrowLimit = LimitStack::create(scene, full(), slotOf(u"max", false), slotOf(u"x"));
  auto wideLimit = LimitStack::create(scene, full(), slotOf(u"min", false), slotOf(u"x+y+z+w"));
  ASSERT_TRUE(narrowLimit && wideLimit);
  append({narrowLimit, makeRun(u"+"), wideLimit});
  for (const auto& s : {narrowLimit, wideLimit}) {
    const SubPhrase& up = *s->upperSlot();
    const SubPhrase& low = *s->lowerSlot();
    EXPECT_NEAR(s->width, std::max(up.width, low.width), kTolerance);
    EXPECT_NEAR(topY(low), bottomY(up), kTolerance);  // no gap
    // The stack takes its baseline from the word, so "max" lines up with the text beside it and
    // the limit only adds depth below.
    EXPECT_NEAR(baselineY(up), baselineY(*s), kTolerance);
    EXPECT_NEAR(up.x + up.width / 2, s->width / 2, kTolerance);
    EXPECT_NEAR(low.x + low.width / 2, s->width / 2, kTolerance);
    EXPECT_NEAR(bottomY(low), bottomY(*s), kTolerance);
  }
  // These two checks make sure the samples really are one of each case; otherwise the width check
  // above could pass on one case alone.
  EXPECT_NEAR(narrowLimit->width, narrowLimit->upperSlot()->width, kTolerance);
  EXPECT_NEAR(wideLimit->width, wideLimit->lowerSlot()->width, kTolerance);
}

// What quick input builds for "max": the word at the caret's size, the limit
// one script level down; a document's slots without sizes of their own read
// one level down, and a slot the document lacks is made at full size.
TEST_F(BinomialStacks, LimitStackWordAndLimitSizes) {
  const TextAttribute small = scriptTextAttribute(full());
  auto made = load<LimitStack>(LimitStack::makeModel(*scene, phrase(u"max", full()), phrase(u"x", small), full()));
  ASSERT_TRUE(made);
  EXPECT_NEAR(made->upperSlot()->firstTextPointSize(), 12, kTolerance);
  EXPECT_LT(made->lowerSlot()->firstTextPointSize(), 9);
  // The stack keeps the full size as its own even though its limit is smaller.
  EXPECT_NEAR(made->stackPointSize, 12, kTolerance);

  EquationModel::LimitStack oneChild;
  // The added child is empty and has no size. It fills the upper slot, while the lower slot has
  // nothing to read from.
  oneChild.add_child();
  EquationModel::View node;
  node.set_view_type(EquationModel::ViewType_LimitStack);
  node.mutable_content()->PackFrom(oneChild);
  auto loaded = load<LimitStack>(node);
  ASSERT_TRUE(loaded);
  EXPECT_NEAR(loaded->upperSlot()->firstTextPointSize(), made->lowerSlot()->firstTextPointSize(), kTolerance);
  EXPECT_NEAR(loaded->lowerSlot()->firstTextPointSize(), 12, kTolerance);
  // The slot made on loading is saved too, so a document with one child comes back with two.
  EXPECT_EQ(saved<EquationModel::LimitStack>(*loaded).child_size(), 2);
}

// The loader is given bracket names and only one child. Saving must write parentheses and two
// children, with the first child's bytes unchanged.
TEST_F(BinomialStacks, BinomialAlwaysHasParenthesesWhateverTheDocumentNames) {
  EquationModel::View node = Binomial::makeModel(*scene, phrase(u"n", full()), phrase(u"k", full()), full());
  EquationModel::Binomial m;
  ASSERT_TRUE(node.content().UnpackTo(&m));
  EXPECT_EQ(m.left_glyph_name(), "parenleft");
  EXPECT_EQ(m.right_glyph_name(), "parenright");
  EXPECT_EQ(m.child_size(), 2);
  m.set_left_glyph_name("bracketleft");
  m.set_right_glyph_name("bracketright");
  m.mutable_child()->RemoveLast();
  node.mutable_content()->PackFrom(m);
  auto b = load<Binomial>(node);
  ASSERT_TRUE(b);
  const auto back = saved<EquationModel::Binomial>(*b);
  EXPECT_EQ(back.left_glyph_name(), "parenleft");
  EXPECT_EQ(back.right_glyph_name(), "parenright");
  ASSERT_EQ(back.child_size(), 2);
  EXPECT_EQ(back.child(0).SerializeAsString(), m.child(0).SerializeAsString());
  // The drawn glyph is a size of '(', not of '['.
  const gfx::Font* font = scene->mathDrawingFont();
  // The check for glyphs comes before front() below, which must not be called on an empty list.
  ASSERT_TRUE(font && !b->leftFence.glyphs.empty());
  const uint16_t paren = font->unicharToGlyph(U'(');
  std::vector<uint32_t> sizes = scene->mathFontTables()->verticalVariants(paren);
  // The plain glyph is added so that a fence drawn without stretching is accepted even if the list
  // of variants doesn't include it.
  sizes.push_back(paren);
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), b->leftFence.glyphs.front()), sizes.end());
  EXPECT_EQ(binomialFenceCharacter("parenright"), 0x29);
  // A name that isn't one of the binomial's fences gives 0 instead of a character.
  EXPECT_EQ(binomialFenceCharacter("bracketleft"), 0);
}

// Up from the upper slot leaves to the left, down from the lower slot to the
// right; between the slots the caret keeps its column.
TEST_F(BinomialStacks, VerticalMovesInBothStacks) {
  auto b = Binomial::create(scene, full(), slotOf(u"n", false), slotOf(u"k", false));
  auto s = LimitStack::create(scene, full(), slotOf(u"max", false), slotOf(u"x"));
  ASSERT_TRUE(b && s);
  append({b, makeRun(u"+"), s});
  // The casts give both constructs the common base type the list needs, so the same four moves are
  // checked on each.
  for (BinaryConstruct* c : {static_cast<BinaryConstruct*>(b.get()), static_cast<BinaryConstruct*>(s.get())}) {
    EXPECT_EQ(c->positionAboveSlot(*c->first, 0), c->firstChild());
    EXPECT_EQ(c->positionBelowSlot(*c->second, 0), c->nextSibling());
    // Between the slots, the position passed in is the left edge of the slot being entered, so the
    // caret should land in that slot's first run.
    EXPECT_EQ(c->positionBelowSlot(*c->first, c->second->origin().first), c->second->firstText());
    EXPECT_EQ(c->positionAboveSlot(*c->second, c->first->origin().first), c->first->firstText());
  }
}

// The three samples are a word wider than its slot, a slot wider than its word, and a slot much
// taller than its word.
TEST_F(BinomialStacks, UnderscriptedWordCentresWordAndSlot) {
  auto wordWide = UnderscriptedWord::create(scene, full(), u"arg\u00A0max", 0, slotOf(u"x"));
  auto slotWide = UnderscriptedWord::create(scene, full(), u"a", 0, slotOf(u"x+y+z+w+v"));
  auto tallSlot = UnderscriptedWord::create(scene, full(), u"a", 0, block(30, 20));
  ASSERT_TRUE(wordWide && slotWide && tallSlot);
  append({wordWide, makeRun(u"+"), slotWide, makeRun(u"+"), tallSlot});
  for (const auto& w : {wordWide, slotWide, tallSlot}) {
    EXPECT_NEAR(w->width, std::max<double>(w->wordWidth, w->slot->width), kTolerance);
    EXPECT_NEAR(w->wordX + w->wordWidth / 2, w->width / 2, kTolerance);
    EXPECT_NEAR(w->slot->x + w->slot->width / 2, w->width / 2, kTolerance);
    // The word is centred on the baseline and the slot hangs directly below it. A word 10 high
    // over a slot 8 high gives an ascent of 5, a slot y of 10 and a descent of 5 + 8 = 13.
    EXPECT_NEAR(w->ascent, w->wordHeight / 2, kTolerance);  // whatever the slot holds
    EXPECT_NEAR(w->slot->y, w->wordHeight, kTolerance);
    EXPECT_NEAR(w->descent, w->wordHeight / 2 + w->slot->ascent + w->slot->descent, kTolerance);
  }
  EXPECT_GT(wordWide->wordWidth, wordWide->slot->width);
  EXPECT_LT(slotWide->wordWidth, slotWide->slot->width);
  // Both constructs have the word "a", so equal ascents show that the tall block moved nothing
  // above the baseline.
  EXPECT_NEAR(tallSlot->ascent, slotWide->ascent, kTolerance);
}

TEST_F(BinomialStacks, UnderscriptedWordFromTheDocument) {
  EquationModel::UnderscriptedWord m;
  // In memory the word is 16-bit text, where this last character takes two units; saving must join
  // them again into the same four bytes.
  m.set_word("max\xF0\x9D\x90\x80");  // with a character beyond 16 bits
  m.set_symbol_code_point(0x12345);
  EquationModel::View node;
  node.set_view_type(EquationModel::ViewType_UnderscriptedWord);
  node.mutable_content()->PackFrom(m);
  auto bare = load<UnderscriptedWord>(node);
  ASSERT_TRUE(bare);
  EXPECT_NEAR(bare->slot->firstTextPointSize(), 12, kTolerance);  // made empty at full size
  // Only the low 16 bits of the code point are kept, so 0x12345 becomes 0x2345, and that shorter
  // value is also what gets saved.
  EXPECT_EQ(bare->symbolCodePoint, 0x2345);
  auto back = saved<EquationModel::UnderscriptedWord>(*bare);
  EXPECT_EQ(back.word(), m.word());
  EXPECT_EQ(back.symbol_code_point(), 0x2345u);
  EXPECT_TRUE(back.has_child());

  // Calling this is enough to mark the child as present. An absent child gives a full-size slot,
  // while a present one without a size is read a script level down.
  m.mutable_child();  // present, without a size of its own
  node.mutable_content()->PackFrom(m);
  auto withChild = load<UnderscriptedWord>(node);
  ASSERT_TRUE(withChild);
  EXPECT_LT(withChild->slot->firstTextPointSize(), 9);  // one script level down
}

// The length is an absolute width: 10 stays 10 at 36 points, and with no ascent or descent the
// padding can't make its line taller.
TEST_F(BinomialStacks, PaddingIsItsLengthWideAtAnySize) {
  TextAttribute big = full();
  big.setSizeInfo(SizeInfo{0, 0, 36, true});
  auto none = Padding::create(scene, full(), 0);
  auto ten = Padding::create(scene, big, 10);
  ASSERT_TRUE(none && ten);
  append({none, makeRun(u"x"), ten});
  EXPECT_EQ(none->width, 0);
  EXPECT_EQ(none->ascent + none->descent, 0);
  EXPECT_EQ(ten->width, 10);
  EXPECT_EQ(ten->ascent + ten->descent, 0);
  EXPECT_NEAR(none->paddingPointSize, 12, kTolerance);
  EXPECT_NEAR(ten->paddingPointSize, 36, kTolerance);
  EquationModel::View node;
  ten->toModel(node);
  auto again = load<Padding>(node);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->length, 10);
  // The record: kind 57, the state records, 'P', the length as 8 bytes.
  ViewStateWriter writer;
  ASSERT_TRUE(ten->viewState(writer));
  const std::vector<uint8_t>& bytes = writer.data();
  // The smallest record is the kind byte, the 'P' and 8 bytes of length, 10 in total; the check
  // also keeps the indexes from the end within the data.
  ASSERT_GE(bytes.size(), 10u);
  EXPECT_EQ(bytes.front(), 57);
  // The tail is found from the end, so the test doesn't depend on how long the state records
  // before it are.
  EXPECT_EQ(bytes[bytes.size() - 9], 'P');
  double length = 0;
  // Copied byte by byte because the length may start at an offset that isn't aligned for a double.
  std::memcpy(&length, bytes.data() + bytes.size() - 8, 8);
  EXPECT_EQ(length, 10);
}

// Each record reads back with its kind, its own bytes, its runs and slots.
TEST_F(BinomialStacks, ViewStateRecordsReadBack) {
  struct Case {
    std::shared_ptr<Construct> construct;
    uint8_t kind;
    // Expected payload size in bytes, number of glyph runs and number of child slots.
    size_t payload, runs, slots;
  };
  // The binomial's 8 bytes are two float widths and its two runs are the fences; the underscripted
  // word stores its width and height and has one run, the word. Padding stores its length as a
  // double and has no slots, and a limit stack has nothing of its own besides its two slots.
  const Case cases[] = {
      {Binomial::create(scene, full(), slotOf(u"n", false), slotOf(u"k", false)), 34, 8, 2, 2},
      {LimitStack::create(scene, full(), slotOf(u"max", false), slotOf(u"x")), 6, 0, 0, 2},
      {UnderscriptedWord::create(scene, full(), u"max", 0, slotOf(u"x")), 45, 8, 1, 1},
      {Padding::create(scene, full(), 4), 57, 8, 0, 0},
  };
  append({cases[0].construct, makeRun(u"+"), cases[1].construct, makeRun(u"+"), cases[2].construct,
          makeRun(u"+"), cases[3].construct});
  const std::vector<ViewStateRecord> records = exported();
  ASSERT_EQ(records.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    const ViewStateRecord& r = records[i];
    // Without the cast the kind would be printed as a character rather than a number.
    SCOPED_TRACE(int(c.kind));
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.payload.size(), c.payload);
    EXPECT_EQ(r.glyphRuns.size(), c.runs);
    EXPECT_EQ(r.children.size(), c.slots);
  }
  auto b = std::dynamic_pointer_cast<Binomial>(cases[0].construct);
  float widths[2];
  // Asserted before the copy, which would otherwise read past the end of a shorter payload.
  ASSERT_EQ(records[0].payload.size(), 8u);
  std::memcpy(widths, records[0].payload.data(), 8);
  // Compared exactly, because the record holds the float itself and no arithmetic is done on it.
  EXPECT_EQ(widths[0], b->leftFenceWidth);
  EXPECT_EQ(widths[1], b->rightFenceWidth);
  ASSERT_EQ(records[0].glyphRuns.size(), 2u);
  EXPECT_NEAR(records[0].glyphRuns[0].shift, b->leftFence.shift, 1e-4);
  auto w = std::dynamic_pointer_cast<UnderscriptedWord>(cases[2].construct);
  std::memcpy(widths, records[2].payload.data(), 8);
  EXPECT_EQ(widths[0], w->wordWidth);
  EXPECT_EQ(widths[1], w->wordHeight);
}

}  // namespace

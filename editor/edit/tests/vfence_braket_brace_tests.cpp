// Bra-kets and horizontal braces and brackets: the class each document node
// makes, where delimiters and slots stand, the caret's moves and the
// view-state records.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include "editor/construct/Braket.h"
#include "editor/construct/ConstructReaders.h"
#include "editor/construct/Fence.h"
#include "editor/construct/HorizontalBrace.h"
#include "editor/edit/tests/vfence_fixture.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/ViewStateReader.h"

namespace {

using namespace EquationConstruct;

// Layout positions are sums of floating-point widths and gaps, so they are compared within this
// margin.
constexpr double kTolerance = 1e-3;

// Height of the run's upper edge above the construct's baseline. A positive shift lowers the run:
// with ascent 8 and shift 3 the top is at 5.
double runTop(const GlyphRun& run) { return run.ascent - run.shift; }

// Builds bra-kets and horizontal delimiters directly from slots. The tests append them to the line
// before they read measures or neighbouring Texts.
class Brakets : public vfence_test::FenceTest {
protected:
  std::shared_ptr<BraketNotation> braket(std::shared_ptr<SubPhrase> l, std::shared_ptr<SubPhrase> r) {
    return BraketNotation::create(scene, TypesetScene::defaultAttribute(), l, r, {});
  }
  // Returns the common base, so one test can run over braces and brackets alike. The side of the
  // label is not an argument of create; it travels in the model message, whose type differs
  // between the two classes.
  std::shared_ptr<HorizontalDelimiter> brace(bool bracket, bool onTop, std::shared_ptr<SubPhrase> main,
                                             std::shared_ptr<SubPhrase> label) {
    if (bracket) {
      EquationModel::HorizontalBracket m;
      m.set_smallslotisontop(onTop);
      return HorizontalBracket::create(scene, TypesetScene::defaultAttribute(), main, label, m);
    }
    EquationModel::HorizontalBrace m;
    m.set_smallslotisontop(onTop);
    return HorizontalBrace::create(scene, TypesetScene::defaultAttribute(), main, label, m);
  }
};

// Three classes share one message type, so only the presence of the left and right slot fields can
// tell them apart. The test reads each model, checks the class, saves it and reads it again.
TEST_F(Brakets, ThePresentSlotFieldsChooseTheClassAndSaveTheSameFields) {
  const auto a = TypesetScene::defaultAttribute();
  struct Case {
    EquationModel::View model;
    const char* kind;
    bool left, right;
  };
  EquationModel::BraketNotation neither;
  EquationModel::View empty;
  // This node is built by hand so that neither slot field is present. It must read as the form
  // without a left part and, once saved, carry a right slot.
  empty.set_view_type(EquationModel::ViewType_BraketNotation);
  empty.mutable_content()->PackFrom(neither);
  const std::vector<Case> cases{
      {BraketNotation::makeModel(*scene, phraseOf(u"a"), phraseOf(u"b"), a), "BraketNotation", true, true},
      {BraketNotationWithoutRightPart::makeModel(*scene, phraseOf(u"a"), a), "WithoutRightPart", true, false},
      {BraketNotationWithoutLeftPart::makeModel(*scene, phraseOf(u"b"), a), "WithoutLeftPart", false, true},
      {empty, "WithoutLeftPart", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto read = readConstruct(scene, c.model);
    ASSERT_TRUE(read);
    // The name from typeid may be decorated by the compiler, so the class is looked for as a part
    // of it and not by equality.
    const std::string name = typeid(*read).name();
    EXPECT_NE(name.find(c.kind), std::string::npos) << name;
    // "BraketNotation" is also the beginning of the names of both halves, so finding it is not
    // enough; "Without" must be missing too.
    if (std::string(c.kind) == "BraketNotation") {
      EXPECT_EQ(name.find("Without"), std::string::npos);
    }
    EquationModel::BraketNotation m;
    ASSERT_TRUE(saved(*read).content().UnpackTo(&m));
    EXPECT_EQ(m.has_leftslot(), c.left);
    EXPECT_EQ(m.has_rightslot(), c.right);
    // Read again, the saved node makes the same class.
    auto again = readConstruct(scene, saved(*read));
    ASSERT_TRUE(again);
    // The node that had no slots gains a right slot on saving, and this shows that the choice of
    // class is stable from then on.
    EXPECT_EQ(typeid(*again), typeid(*read));
  }
}

TEST_F(Brakets, AllThreeDelimitersStretchToTheTallerPartWithEqualGaps) {
  auto bk = braket(tall(40, 4), slotOf(u"x", false));
  auto bra = BraketNotationWithoutRightPart::create(scene, TypesetScene::defaultAttribute(), tall(20, 10), {});
  auto ket = BraketNotationWithoutLeftPart::create(scene, TypesetScene::defaultAttribute(), slotOf(u"", false), {});
  append({bk, makeRun(u"+"), bra, makeRun(u"+"), ket});
  // pad is added above and below the contents when the delimiters are stretched; gap is the
  // horizontal room on each side of a slot.
  const double pad = spacing(15), gap = spacing(19);
  const SubPhrase& l = *bk->leftPart();
  const SubPhrase& r = *bk->rightPart();
  // The largest ascent and the largest descent are taken separately and may come from different
  // parts. Parts of 40 over 4 and 8 over 10 with a pad of 1 need 40 + 10 + 2 = 52, more than
  // either part alone.
  const double target = std::max(l.ascent, r.ascent) + std::max(l.descent, r.descent) + 2 * pad;
  for (const GlyphRun* run : {&bk->leftRun, &bk->barRun, &bk->rightRun}) {
    ASSERT_GT(run->count, 0);
    // Only a lower bound: a delimiter may come out taller than asked for.
    EXPECT_GE(run->height() + kTolerance, target);
  }
  // ⟨ gap L gap | gap R gap ⟩ on one baseline.
  EXPECT_NEAR(l.x, bk->leftRun.width + gap, kTolerance);
  // With a left delimiter 5 wide, a gap of 2, a left part of 30 and a bar of 1, the left part
  // starts at 7 and the right part at 7 + 30 + 2 + 1 + 2 = 42. A right part of 10 and a last
  // delimiter of 5 make the whole 42 + 10 + 2 + 5 = 59 wide.
  EXPECT_NEAR(r.x, l.x + l.width + gap + bk->barRun.width + gap, kTolerance);
  EXPECT_NEAR(bk->width, r.x + r.width + gap + bk->rightRun.width, kTolerance);
  // A slot's y is its upper edge, so y plus its ascent is its baseline, which must fall on the
  // construct's for both parts.
  EXPECT_NEAR(l.y + l.ascent, bk->ascent, kTolerance);
  EXPECT_NEAR(r.y + r.ascent, bk->ascent, kTolerance);
  // The right part is left out of the maximum because it is the lower one here.
  EXPECT_NEAR(bk->ascent, std::max({runTop(bk->leftRun), runTop(bk->barRun), runTop(bk->rightRun), l.ascent}),
              kTolerance);
  // The halves: first delimiter, gap, slot, gap, second delimiter, even
  // around an empty slot.
  for (BraketHalf* h : {static_cast<BraketHalf*>(bra.get()), static_cast<BraketHalf*>(ket.get())}) {
    const SubPhrase& s = *h->slot;
    EXPECT_NEAR(s.x, h->firstRun.width + gap, kTolerance);
    EXPECT_NEAR(h->width, s.x + s.width + gap + h->secondRun.width, kTolerance);
    // A half has one slot, so its delimiters are measured against that slot alone, with the same
    // padding as the full form.
    EXPECT_GE(h->firstRun.height() + kTolerance, s.ascent + s.descent + 2 * pad);
    EXPECT_GT(h->secondRun.width, 0);
  }
  // The bra is a left angle bracket and a bar, the ket a bar and a right angle bracket. Both
  // classes use first and second in reading order, so the bar changes places.
  EXPECT_EQ(bra->firstCode, 0x27E8u);
  EXPECT_EQ(bra->secondCode, 0x7Cu);
  EXPECT_EQ(ket->firstCode, 0x7Cu);
  EXPECT_EQ(ket->secondCode, 0x27E9u);
}

// The parts stand side by side, yet down leads from left to right and up from right to left. Up
// from the left part and down from the right part leave the construct, for the Text before it and
// the Text after it.
TEST_F(Brakets, UpAndDownMoveBetweenTheParts) {
  auto bk = braket(slotOf(u"a", false), slotOf(u"b", false));
  append({bk});
  EXPECT_EQ(bk->positionBelowSlot(*bk->leftPart(), 0), bk->rightPart()->firstText());
  EXPECT_EQ(bk->positionAboveSlot(*bk->rightPart(), 0), bk->leftPart()->firstText());
  EXPECT_EQ(bk->positionAboveSlot(*bk->leftPart(), 0), bk->previousText());
  EXPECT_EQ(bk->positionBelowSlot(*bk->rightPart(), 0), bk->nextText());
  EXPECT_EQ(bk->positionAfterSlot(*bk->leftPart()), bk->rightPart()->firstText());
}

TEST_F(Brakets, HorizontalDelimitersSpanTheMainSlotWithTheLabelOnItsSide) {
  const double gap = spacing(19);
  // Filled in pairs, the narrow label at even places and the wide one at odd places. Eight
  // constructs result, and the last check relies on all[1] being one with a wide label.
  std::vector<std::shared_ptr<HorizontalDelimiter>> all;
  for (bool bracket : {false, true})
    for (bool onTop : {true, false}) {
      all.push_back(brace(bracket, onTop, slotOf(u"abcdef", false), slotOf(u"n")));
      // A label wider than the main slot widens the construct only.
      all.push_back(brace(bracket, onTop, slotOf(u"x", false), slotOf(u"a very long label")));
    }
  std::vector<std::shared_ptr<View>> views;
  for (auto& b : all) {
    if (!views.empty())
      views.push_back(makeRun(u"+"));
    views.push_back(b);
  }
  append(views);
  // Keyed by {bracket, label on top}. The delimiter lies on the same side as the label: the top
  // curly bracket U+23DE goes with a label above, the bottom one U+23DF with a label below, and
  // likewise for the square pair.
  const std::map<std::pair<bool, bool>, uint32_t> codes{
      {{false, true}, 0x23DE}, {{false, false}, 0x23DF}, {{true, true}, 0x23B4}, {{true, false}, 0x23B5}};
  for (auto& b : all) {
    const bool bracket = dynamic_cast<HorizontalBracket*>(b.get()) != nullptr;
    SCOPED_TRACE(std::to_string(bracket) + std::to_string(b->smallSlotIsOnTop));
    EXPECT_EQ(b->delimiterCode(), codes.at({bracket, b->smallSlotIsOnTop}));
    uint16_t glyph = 0;
    // The font must have the character at all, or the glyph run checked next could not show it.
    ASSERT_TRUE(scene->mathFontTables()->glyphIndex(b->delimiterCode(), glyph));
    ASSERT_GT(b->glyphRun.count, 0);
    const SubPhrase& m = *b->mainSlot();
    const SubPhrase& s = *b->smallSlot();
    const double h = b->glyphRun.height();
    // This shift lifts the run by its descent, so its lower edge lies at zero. braceBottom is
    // therefore the delimiter's lower edge, and its upper edge is braceBottom - h.
    EXPECT_NEAR(b->glyphRun.shift, -b->glyphRun.descent, kTolerance);
    // The delimiter may fall short of the main slot by up to half a unit: for a slot 40 wide, 39.5
    // is enough.
    EXPECT_GE(b->glyphRun.width + 0.5, m.width);
    EXPECT_NEAR(b->width, std::max({m.width, s.width, b->glyphRun.width}), kTolerance);
    // Main slot's baseline is the construct's; both slots centred.
    EXPECT_NEAR(m.y + m.ascent, b->ascent, kTolerance);
    // In a construct 60 wide, a main slot of 20 starts at 20. The wide label makes this offset
    // differ from zero.
    EXPECT_NEAR(m.x, (b->width - m.width) / 2, kTolerance);
    EXPECT_NEAR(s.x, (b->width - s.width) / 2, kTolerance);
    // From the top: label, gap, delimiter, gap, main slot. With a label 8 high, a gap of 2 and a
    // delimiter of 4, braceBottom is 8 + 2 + 4 = 14 and the main slot starts at 16. Nothing hangs
    // below the main slot, so the descent is its own.
    if (b->smallSlotIsOnTop) {
      EXPECT_NEAR(s.y, 0, kTolerance);
      EXPECT_NEAR(b->descent, m.descent, kTolerance);
      EXPECT_NEAR(b->braceBottom + gap, m.y, kTolerance);
      EXPECT_NEAR(b->braceBottom - h - gap, s.y + s.ascent + s.descent, kTolerance);
    } else {
      // The same stack the other way round. A main slot 12 high, a gap of 2 and a delimiter of 4
      // put braceBottom at 18 and the label at 20, and the label's lower edge is that of the
      // construct.
      EXPECT_NEAR(m.y, 0, kTolerance);
      EXPECT_NEAR(b->braceBottom - h - gap, m.y + m.ascent + m.descent, kTolerance);
      EXPECT_NEAR(b->braceBottom + gap, s.y, kTolerance);
      EXPECT_NEAR(s.y + s.ascent + s.descent, b->ascent + b->descent, kTolerance);
    }
  }
  // The wide label did not stretch the delimiter.
  EXPECT_LT(all[1]->glyphRun.width, all[1]->smallSlot()->width);
}

TEST_F(Brakets, HorizontalDelimitersReadTheLabelOneScriptLevelDown) {
  EquationModel::View model = HorizontalBracket::makeModel(*scene, phraseOf(u"x"), EquationModel::SubPhrase(), true,
                                                           TypesetScene::defaultAttribute());
  EquationModel::HorizontalBracket m;
  ASSERT_TRUE(model.content().UnpackTo(&m));
  // The model is altered after it is made: a nudge is set and the label field removed, to see what
  // reading and saving do with each.
  m.set_nudgex(4);
  m.clear_smallslot();
  model.mutable_content()->PackFrom(m);
  auto b = std::dynamic_pointer_cast<HorizontalBracket>(readConstruct(scene, model));
  ASSERT_TRUE(b);
  ASSERT_TRUE(b->smallSlot());
  // The missing label field is read as an empty slot, never as a null one, and saving writes the
  // field again.
  EXPECT_TRUE(b->smallSlot()->isEmpty());
  EXPECT_TRUE(b->smallSlotIsOnTop);
  // The smaller size must hold for the slot made in place of the missing field too.
  EXPECT_LT(b->smallSlot()->firstTextPointSize(), b->mainSlot()->firstTextPointSize());
  EquationModel::HorizontalBracket back;
  ASSERT_TRUE(saved(*b).content().UnpackTo(&back));
  // The nudge of 4 does not survive reading and saving.
  EXPECT_EQ(back.nudgex(), 0);
  EXPECT_TRUE(back.smallslotisontop());
  EXPECT_TRUE(back.has_smallslot() && back.has_mainslot());
}

// One construct has its label above and the other below, so the same key must lead to opposite
// slots. Leaving at the upper slot goes to the Text before the construct, and at the lower slot to
// the Text after it.
TEST_F(Brakets, UpAndDownFollowThePlacementOfTheLabel) {
  auto top = brace(false, true, slotOf(u"a", false), slotOf(u"t"));
  auto bottom = brace(true, false, slotOf(u"a", false), slotOf(u"b"));
  append({top, makeRun(u"+"), bottom});
  EXPECT_EQ(top->positionAboveSlot(*top->mainSlot(), 0), top->smallSlot()->firstText());
  EXPECT_EQ(top->positionBelowSlot(*top->smallSlot(), 0), top->mainSlot()->firstText());
  EXPECT_EQ(top->positionAboveSlot(*top->smallSlot(), 0), top->previousText());
  EXPECT_EQ(top->positionBelowSlot(*top->mainSlot(), 0), top->nextText());
  EXPECT_EQ(bottom->positionBelowSlot(*bottom->mainSlot(), 0), bottom->smallSlot()->firstText());
  EXPECT_EQ(bottom->positionAboveSlot(*bottom->smallSlot(), 0), bottom->mainSlot()->firstText());
  EXPECT_EQ(bottom->positionAboveSlot(*bottom->mainSlot(), 0), bottom->previousText());
  EXPECT_EQ(bottom->positionBelowSlot(*bottom->smallSlot(), 0), bottom->nextText());
}

TEST_F(Brakets, ViewStateRecords) {
  auto bk = braket(slotOf(u"a", false), slotOf(u"b", false));
  auto bra = BraketNotationWithoutRightPart::create(scene, TypesetScene::defaultAttribute(), slotOf(u"a", false), {});
  auto ket = BraketNotationWithoutLeftPart::create(scene, TypesetScene::defaultAttribute(), slotOf(u"b", false), {});
  auto top = brace(false, true, slotOf(u"a", false), slotOf(u"t"));
  auto bottom = brace(true, false, slotOf(u"a", false), slotOf(u"b"));
  append({bk, makeRun(u"+"), bra, makeRun(u"+"), ket, makeRun(u"+"), top, makeRun(u"+"), bottom});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  std::string error;
  auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  const auto& row = doc->root.children.at(0).children;
  // Five constructs, four Texts with a plus sign between them and a Text at each end make 11
  // children, so the constructs are at the odd places 1 to 9.
  ASSERT_EQ(row.size(), 11u);
  // What one construct's record must hold: its place in the row, its kind, its extra bytes, and
  // the numbers of delimiter runs and slots.
  struct Expect {
    size_t at;
    uint8_t kind;
    std::vector<uint8_t> payload;
    size_t runs, slots;
  };
  // The full bra-ket has three delimiters and two slots, each half two delimiters and one slot.
  // The brace and bracket have one run and two slots, and a payload byte that is 1 for the label
  // on top and 0 for the label below.
  for (const Expect& e : {Expect{1, 40, {}, 3, 2}, Expect{3, 33, {}, 2, 1}, Expect{5, 64, {}, 2, 1},
                          Expect{7, 28, {1}, 1, 2}, Expect{9, 37, {0}, 1, 2}}) {
    SCOPED_TRACE(int(e.kind));
    const auto& r = row[e.at];
    EXPECT_EQ(r.kind, e.kind);
    EXPECT_EQ(r.payload, e.payload);
    ASSERT_EQ(r.glyphRuns.size(), e.runs);
    for (const auto& run : r.glyphRuns)
      EXPECT_FALSE(run.outlineIds.empty());
    EXPECT_EQ(r.children.size(), e.slots);
  }
  // The brace is drawn along the line, so its run must not be marked vertical.
  EXPECT_FALSE(row[7].glyphRuns[0].vertical);
}

}  // namespace

// Arrows with slots: how far the arrows stretch over their slots, where the
// slots stand, the document messages and the view-state records, on the
// default math font and on one whose arrows stretch only by assembly.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/construct/ArrowWithSlots.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/edit/tests/vroot_fixture.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/GlyphRun.h"
#include "editor/view/ViewStateReader.h"

namespace {

using namespace EquationConstruct;
using vroot_test::Block;
using vroot_test::ConstructTest;

// Slack for sums and halves of layout lengths, used both for near-equality and for lower bounds.
constexpr double kTolerance = 1e-3;

// Arrows are made in two ways: load takes a document node through viewFromModel, while the
// geometry test calls each kind's create directly with live slots.
class Arrows : public ConstructTest {
protected:
  TextAttribute attribute() const { return TypesetScene::defaultAttribute(); }
  std::shared_ptr<SubPhrase> slot(const std::u16string& s) const { return slotOf(s, false); }
  // The message counterpart of slot: makeModel takes this one, create takes the live phrase.
  EquationModel::SubPhrase slotModel(const std::u16string& s) const {
    return makePhraseModel({makeTextModel(*scene, s, attribute())});
  }
  // A letter beside a box a above and d below the baseline.
  std::shared_ptr<SubPhrase> tall(double a, double d) const {
    // The box outreaches the letter, so its size decides the slot's: tall(30, 2) has an ascent of
    // 30.
    return SubPhrase::create(scene, attribute(),
                             {makeRun(u"x"), std::make_shared<Block>(scene, a, d), makeRun(u"")});
  }
  // The construct a node makes, standing in line 0.
  std::shared_ptr<Construct> load(const EquationModel::View& node) {
    // The node is set between two empty texts, so that it can be found as the construct after the
    // first text.
    auto phrase = viewFromModel(
        scene, attribute(),
        makePhraseModel({makeTextModel(*scene, u"", attribute()), node, makeTextModel(*scene, u"", attribute())}));
    // Null means that the model was refused or held no construct; callers assert on the result
    // before using it.
    if (!phrase)
      return nullptr;
    auto c = phrase->firstText()->nextConstruct();
    // Standing in a line gives the construct the texts before and after it that the movement test
    // compares with, and lets the cursor type into its slots.
    if (c)
      append({c});
    return c;
  }
  // Writes into a new message, so nothing of the node that the view was loaded from can show up in
  // the result.
  static EquationModel::View saved(View& v) {
    EquationModel::View out;
    v.toModel(out);
    return out;
  }
  // The node of one palette arrangement over the given slot texts.
  EquationModel::View node(int kind, const std::u16string& up, const std::u16string& bottom, bool a, bool b,
                           bool c = false) const {
    const TextAttribute t = attribute();
    // Kinds 0 to 2 are single arrows, 3 to 5 double ones, each in the order up, bottom, both. For
    // single arrows a and b are the left and right head and c is ignored; for double ones a, b and
    // c are harpoon, long over short and short over long. A one-slot kind ignores the other slot's
    // text.
    switch (kind) {
      case 0:
        return SingleArrowWithUpSlot::makeModel(*scene, slotModel(up), t, a, b);
      case 1:
        return SingleArrowWithBottomSlot::makeModel(*scene, slotModel(bottom), t, a, b);
      case 2:
        return SingleArrowWithUpAndBottomSlot::makeModel(*scene, slotModel(up), slotModel(bottom), t, a, b);
      case 3:
        return DoubleArrowWithUpSlot::makeModel(*scene, slotModel(up), t, a, b, c);
      case 4:
        return DoubleArrowWithBottomSlot::makeModel(*scene, slotModel(bottom), t, a, b, c);
      default:
        return DoubleArrowWithUpAndBottomSlot::makeModel(*scene, slotModel(up), slotModel(bottom), t, a, b, c);
    }
  }
};

// The slots of any of the six kinds (the one-slot kinds' slot either way).
std::pair<SubPhrase*, SubPhrase*> slotsOf(Construct& c) {
  // The one-slot kinds keep their slot in the same member whether it is above or below, so the
  // concrete type has to tell the side. The side without a slot is null.
  if (auto* u = dynamic_cast<UnaryConstruct*>(&c)) {
    const bool up = dynamic_cast<SingleArrowWithUpSlot*>(&c) || dynamic_cast<DoubleArrowWithUpSlot*>(&c);
    // A typed null pointer is needed here: a bare nullptr in the braces would deduce another pair
    // type, and the two branches of the conditional would not match.
    SubPhrase* none = nullptr;
    return up ? std::pair{u->slot.get(), none} : std::pair{none, u->slot.get()};
  }
  // The cast to a reference throws for a construct that is neither unary nor binary, so a wrong
  // kind cannot pass as one without slots. first is the upper slot, second the lower.
  auto& b = dynamic_cast<BinaryConstruct&>(c);
  return {b.first.get(), b.second.get()};
}

// Tries the three single kinds in turn and gives null for the double ones, which is how
// expectStretchedOver tells the two families apart. The pointer leads into the construct and is
// valid only as long as that lives.
const GlyphRun* singleRun(Construct& c) {
  if (auto* k = dynamic_cast<SingleArrowWithUpSlot*>(&c))
    return &k->arrow.glyphRun;
  if (auto* k = dynamic_cast<SingleArrowWithBottomSlot*>(&c))
    return &k->arrow.glyphRun;
  if (auto* k = dynamic_cast<SingleArrowWithUpAndBottomSlot*>(&c))
    return &k->arrow.glyphRun;
  return nullptr;
}

// The counterpart for the double kinds, null for a single arrow. The shape holds both runs and the
// rules for their lengths.
const DoubleArrowShape* doubleArrows(Construct& c) {
  if (auto* k = dynamic_cast<DoubleArrowWithUpSlot*>(&c))
    return &k->arrows;
  if (auto* k = dynamic_cast<DoubleArrowWithBottomSlot*>(&c))
    return &k->arrows;
  if (auto* k = dynamic_cast<DoubleArrowWithUpAndBottomSlot*>(&c))
    return &k->arrows;
  return nullptr;
}

// Every arrow reaches the wider slot plus its margin (s on each side; s/2 for
// the short arrow of a pair), the construct is at least that wide and every
// slot is centred on it; typing into a slot stretches the arrow again.
void expectStretchedOver(Construct& c, float s) {
  auto [up, bottom] = slotsOf(c);
  // A missing slot counts as width 0, so a one-slot arrow is measured by its only slot.
  const double w = std::max(up ? up->width : 0.0, bottom ? bottom->width : 0.0);
  // With a wider slot of 30 and s = 12, the construct must be at least 30 + 24 = 54 wide.
  EXPECT_GE(c.width, w + 2 * s - kTolerance);
  for (SubPhrase* p : {up, bottom}) {
    if (p) {
      // Each slot is centred on the construct, not on the other slot: in a width of 60, slots 36
      // and 10 wide start at 12 and 25.
      EXPECT_NEAR(p->x, (c.width - p->width) / 2, kTolerance);
    }
  }
  if (const GlyphRun* r = singleRun(c)) {
    // The glyph run may miss the target length by up to 0.5, a looser bound than the construct's
    // own width has to meet.
    EXPECT_GE(r->width, w + 2 * s - 0.5);
    return;
  }
  const DoubleArrowShape* d = doubleArrows(c);
  // A failed ASSERT returns from this helper only; the calling test goes on with its next check.
  ASSERT_TRUE(d);
  EXPECT_GE(d->upperRun.width, d->upperLength(w) - 0.5);
  EXPECT_GE(d->lowerRun.width, d->lowerLength(w) - 0.5);
  // pairKind 0 is long over short, 1 short over long and 2 two long arrows. For w = 40 and s = 12
  // a long arrow aims at 64 and a short one at 52.
  EXPECT_NEAR(d->upperLength(w), w + (d->pairKind == 1 ? s : 2 * s), kTolerance);
  EXPECT_NEAR(d->lowerLength(w), w + (d->pairKind == 0 ? s : 2 * s), kTolerance);
}

TEST_F(Arrows, EveryPaletteArrowStretchesOverItsWiderSlotPlusItsMargin) {
  struct Flags {
    bool a, b, c;
  };
  // The palette's single (left head, right head) and double (harpoon, long
  // over short, short over long) flags.
  const Flags single[] = {{false, true, false}, {true, false, false}, {true, true, false}};
  // Both head styles with each of the three length arrangements. The two length flags are not set
  // together here; the message test covers that case.
  const Flags pairs[] = {{false, false, false}, {false, true, false}, {false, false, true},
                         {true, false, false},  {true, true, false},  {true, false, true}};
  // The three pairs are both slots empty, the upper one wider and the lower one wider, so that
  // each side gets to decide the width.
  const std::pair<std::u16string, std::u16string> labels[] = {
      {u"", u""}, {u"k\u2192\u221E", u"n"}, {u"x", u"a+b+c+d+e+f+g+h"}};
  // 3 single kinds with 3 flag sets and 3 label pairs make 27 arrows, 3 double kinds with 6 flag
  // sets make 54. The flag sets are copied into vectors because arrays of 3 and 6 elements have no
  // common type for the conditional.
  for (int kind = 0; kind < 6; ++kind)
    for (const Flags& f : kind < 3 ? std::vector<Flags>(std::begin(single), std::end(single))
                                   : std::vector<Flags>(std::begin(pairs), std::end(pairs)))
      for (const auto& [up, bottom] : labels) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " flags " << f.a << f.b << f.c << " slots '"
                                        << std::string(up.begin(), up.end()) << "'");
        auto c = load(node(kind, up, bottom, f.a, f.b, f.c));
        ASSERT_TRUE(c);
        // The margin is the point size found for the first slot. It is checked to be 12 under the
        // default attribute, which is why later calls can pass 12.0f directly.
        const float s = constructPointSize(*c, *scene, *c->firstSlot());
        EXPECT_FLOAT_EQ(s, 12.0f);
        expectStretchedOver(*c, s);
      }

  // A key into the slot above a fresh arrow: the arrow grows with it.
  auto c = load(node(5, u"", u"", true, false, true));
  ASSERT_TRUE(c);
  // Taken before typing, because the same construct is laid out again in place.
  const double before = c->width;
  // The cursor must be inside the slot first; otherwise the text would go wherever the cursor
  // stood before.
  scene->cursor()->setPosition(TextCursor(c->firstSlot()->firstText()));
  type(u"k\u2192\u221E+m+n+p");
  // Nine characters go into a slot that was empty, so the width has to grow clearly and not just
  // by a rounding difference.
  EXPECT_GT(c->width, before + 20);
  expectStretchedOver(*c, 12.0f);
}

TEST_F(Arrows, SlotsStandAtTheGapsAboveAndBelowTheArrow) {
  // The first gap is used whole above the arrow, the second only by half below it.
  const double g9 = spacing(9), g10 = spacing(10);
  // Slot above a single arrow: its bottom g9 above the baseline.
  auto up = SingleArrowWithUpSlot::create(scene, attribute(), slot(u"k"), EquationModel::SingleArrowWithUpSlot());
  ASSERT_TRUE(up);
  // The arrow's own height plays no part here. If the slot had ascent 8 and descent 2 and the gap
  // were 3, the ascent would be 13.
  EXPECT_NEAR(up->ascent, up->slot->ascent + up->slot->descent + g9, kTolerance);
  EXPECT_NEAR(up->descent, runBottom(up->arrow.glyphRun), kTolerance);
  // y is measured down from the construct's top, so the upper slot starts at 0.
  EXPECT_NEAR(up->slot->y, 0, kTolerance);

  // Slot below: its baseline g10 / 2 under the construct's, unless it would
  // reach into the arrow; a tall slot's top then rests on the arrow's bottom.
  auto low = SingleArrowWithBottomSlot::create(scene, attribute(), slot(u"n"),
                                               EquationModel::SingleArrowWithBottomSlot());
  ASSERT_TRUE(low);
  // Makes sure that this slot is low enough for the plain rule: its top stays under the arrow's
  // bottom. Without this the next checks could run on the other case.
  ASSERT_GT(g10 * 0.5, low->slot->ascent + runBottom(low->arrow.glyphRun));
  EXPECT_NEAR(low->ascent, runTop(low->arrow.glyphRun), kTolerance);
  // raise is positive above the baseline, so a slot hanging below it gives a negative value.
  EXPECT_NEAR(raise(*low, *low->slot), -g10 * 0.5, kTolerance);
  auto tallLow =
      SingleArrowWithBottomSlot::create(scene, attribute(), tall(30, 2), EquationModel::SingleArrowWithBottomSlot());
  ASSERT_TRUE(tallLow);
  // Counted from the top, the arrow's bottom lies at the ascent plus the run's bottom, and the
  // slot starts right there without a gap.
  EXPECT_NEAR(tallLow->slot->y, tallLow->ascent + runBottom(tallLow->arrow.glyphRun), kTolerance);
  // The box of 30 and 2 adds 32 to the arrow's bottom.
  EXPECT_NEAR(tallLow->descent,
              runBottom(tallLow->arrow.glyphRun) + tallLow->slot->ascent + tallLow->slot->descent, kTolerance);
  EXPECT_NEAR(tallLow->slot->ascent, 30, kTolerance);

  // Both slots: the up slot's rule above, the bottom slot's rule below.
  auto both = SingleArrowWithUpAndBottomSlot::create(scene, attribute(), slot(u"k"), slot(u"n"),
                                                     EquationModel::SingleArrowWithUpAndBottomSlot());
  ASSERT_TRUE(both);
  EXPECT_NEAR(both->ascent, both->first->ascent + both->first->descent + g9, kTolerance);
  // This relies on the same short slot text as the bottom-slot case above, so the half gap applies
  // and not the rule for tall slots.
  EXPECT_NEAR(raise(*both, *both->second), -g10 * 0.5, kTolerance);

  // Double arrows: the lower arrow hangs e below the upper one; the slot of
  // the up-slot kind rests on the upper arrow, which rests on the baseline.
  EquationModel::DoubleArrowWithUpSlot pairUp;
  pairUp.set_harpoon(true);
  auto dUp = DoubleArrowWithUpSlot::create(scene, attribute(), slot(u"k"), pairUp);
  ASSERT_TRUE(dUp);
  const GlyphRun& U = dUp->arrows.upperRun;
  const GlyphRun& L = dUp->arrows.lowerRun;
  // The amount by which the lower run's top exceeds the upper run's bottom, and never less than 0:
  // a top of 5 and a bottom of 1 give 4, a top of 1 and a bottom of 5 give 0.
  const double e = runTop(L) - std::min(runTop(L), runBottom(U));
  EXPECT_NEAR(dUp->arrows.lowerOffset(), e, kTolerance);
  // With an offset of 0 the checks on it would prove little, so the case has to be one where the
  // lower arrow really is moved.
  EXPECT_GT(e, 0);
  // The larger of the slot's descent and the upper run's top counts, not their sum. With descent
  // 2, top 5, slot ascent 8 and run bottom 1, the ascent is 5 + 8 + 1 = 14.
  EXPECT_NEAR(dUp->ascent, std::max(dUp->slot->descent, runTop(U)) + dUp->slot->ascent + runBottom(U), kTolerance);
  EXPECT_NEAR(dUp->descent, runBottom(L) + e, kTolerance);

  auto dLow = DoubleArrowWithBottomSlot::create(scene, attribute(), tall(30, 2),
                                                EquationModel::DoubleArrowWithBottomSlot());
  ASSERT_TRUE(dLow);
  const DoubleArrowShape& p = dLow->arrows;
  EXPECT_NEAR(dLow->ascent, runTop(p.upperRun), kTolerance);
  // The tall slot rests on the lower arrow, so that arrow's offset is added to its bottom.
  EXPECT_NEAR(dLow->slot->y, dLow->ascent + runBottom(p.lowerRun) + p.lowerOffset(), kTolerance);
}

TEST_F(Arrows, MessagesMapOddValuesDropNudgesAndFillMissingSlots) {
  // Builders: the palette's flags become the message's values.
  struct SingleCase {
    bool left, right;
    EquationModel::SingleArrowType type;
  };
  // With neither head set the builder falls back to the left arrow; a right arrow needs the right
  // flag alone.
  for (const SingleCase& c : {SingleCase{false, true, EquationModel::SingleArrowTypeRight},
                              SingleCase{true, false, EquationModel::SingleArrowTypeLeft},
                              SingleCase{true, true, EquationModel::SingleArrowTypeLeftAndRight},
                              SingleCase{false, false, EquationModel::SingleArrowTypeLeft}}) {
    EquationModel::SingleArrowWithUpAndBottomSlot m;
    // UnpackTo fails when the content holds another message type, so this also checks that the
    // node carries the right kind.
    ASSERT_TRUE(node(2, u"a", u"b", c.left, c.right).content().UnpackTo(&m));
    EXPECT_EQ(m.arrowtype(), c.type);
    EXPECT_TRUE(m.has_upslot() && m.has_bottomslot());
    EXPECT_EQ(m.nudgex(), 0);
    EXPECT_TRUE(m.has_attribute());
  }
  struct DoubleCase {
    bool harpoon, longOverShort, shortOverLong;
    EquationModel::DoubleArrowType type;
  };
  // When both length flags are set, long over short wins, as the last case shows.
  for (const DoubleCase& c : {DoubleCase{false, false, false, EquationModel::DoubleArrowTypeNormal},
                              DoubleCase{false, true, false, EquationModel::DoubleArrowTypeLargeOverSmall},
                              DoubleCase{true, false, true, EquationModel::DoubleArrowTypeSmallOverLarge},
                              DoubleCase{true, true, true, EquationModel::DoubleArrowTypeLargeOverSmall}}) {
    EquationModel::DoubleArrowWithBottomSlot m;
    ASSERT_TRUE(node(4, u"", u"b", c.harpoon, c.longOverShort, c.shortOverLong).content().UnpackTo(&m));
    EXPECT_EQ(m.arrowtype(), c.type);
    EXPECT_EQ(m.harpoon(), c.harpoon);
  }

  // Values outside the enumerations read as a right arrow and as two long
  // arrows, and are written back so; nudges are not read.
  EquationModel::SingleArrowWithUpSlot single;
  // The builders only produce declared values, so the message and its node are put together by
  // hand to carry an odd one.
  single.set_arrowtype(static_cast<EquationModel::SingleArrowType>(7));
  single.set_nudgex(-3);
  single.set_nudgey(4);
  EquationModel::View in;
  // The view type and the packed message are set separately and have to name the same kind.
  in.set_view_type(EquationModel::ViewType_SingleArrowWithUpSlot);
  in.mutable_content()->PackFrom(single);
  auto right = std::dynamic_pointer_cast<SingleArrowWithUpSlot>(load(in));
  ASSERT_TRUE(right);
  EXPECT_EQ(right->arrow.arrowType, 1);
  ASSERT_TRUE(right->slot);  // the absent slot is an empty phrase
  EXPECT_EQ(right->slot->firstText()->plainText(), u"");
  // Even with an empty slot the two margins of 12 remain, so the width is about 24 or more.
  EXPECT_GT(right->width, 2 * 12.0 - kTolerance);  // a new arrow shows at once
  EquationModel::SingleArrowWithUpSlot back;
  ASSERT_TRUE(saved(*right).content().UnpackTo(&back));
  EXPECT_EQ(back.arrowtype(), EquationModel::SingleArrowTypeRight);
  // The message was given nudges of -3 and 4; zeros here show that they were dropped on the way
  // in.
  EXPECT_EQ(back.nudgex(), 0);
  EXPECT_EQ(back.nudgey(), 0);
  EXPECT_TRUE(back.has_upslot());

  EquationModel::DoubleArrowWithUpAndBottomSlot pair;
  pair.set_arrowtype(static_cast<EquationModel::DoubleArrowType>(7));
  pair.set_harpoon(true);
  *pair.mutable_bottomslot() = slotModel(u"b");
  // The node is used again: both its type and its content are replaced, so nothing of the single
  // arrow remains. Only the bottom slot is filled in this message.
  in.set_view_type(EquationModel::ViewType_DoubleArrowWithUpAndBottomSlot);
  in.mutable_content()->PackFrom(pair);
  auto two = std::dynamic_pointer_cast<DoubleArrowWithUpAndBottomSlot>(load(in));
  ASSERT_TRUE(two);
  // 2 is the arrangement of two long arrows, the value that the undeclared 7 is read as.
  EXPECT_EQ(two->arrows.pairKind, 2);
  EXPECT_TRUE(two->arrows.harpoon);
  EXPECT_EQ(two->second->firstText()->plainText(), u"b");
  EquationModel::DoubleArrowWithUpAndBottomSlot pairBack;
  ASSERT_TRUE(saved(*two).content().UnpackTo(&pairBack));
  EXPECT_EQ(pairBack.arrowtype(), EquationModel::DoubleArrowTypeNormal);
  EXPECT_TRUE(pairBack.harpoon());

  // Every kind written and read again gives the same message.
  for (int kind = 0; kind < 6; ++kind) {
    SCOPED_TRACE(kind);
    // These flags make the single kinds left arrows and the double kinds harpoons with long over
    // short, since that wins over the third flag. No case is left at its default values.
    auto c = load(node(kind, u"k\u2192\u221E", u"n", true, kind >= 3, true));
    ASSERT_TRUE(c);
    const EquationModel::View first = saved(*c);
    auto again = load(first);
    ASSERT_TRUE(again);
    // typeid on the dereferenced pointers compares the concrete classes, not the common Construct
    // type.
    EXPECT_EQ(typeid(*again), typeid(*c));
    // The saved form is compared with what saving its reloaded copy gives, so a field lost or
    // changed on reading shows up as different bytes.
    EXPECT_EQ(saved(*again).SerializeAsString(), first.SerializeAsString());
  }
}

TEST_F(Arrows, UpAndDownMoveBetweenTheTwoSlots) {
  // 2 and 5 are the kinds with two slots; the others have nothing to move between.
  for (int kind : {2, 5}) {
    SCOPED_TRACE(kind);
    auto c = std::dynamic_pointer_cast<BinaryConstruct>(load(node(kind, u"up", u"low", false, true)));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->positionBelowSlot(*c->first, 0), c->second->firstText());
    EXPECT_EQ(c->positionAboveSlot(*c->second, 0), c->first->firstText());
    // Moving up out of the upper slot leads to the text before the construct, moving down out of
    // the lower one to the text after it.
    EXPECT_EQ(c->positionAboveSlot(*c->first, 0), c->previousText());
    EXPECT_EQ(c->positionBelowSlot(*c->second, 0), c->nextText());
    // Moving sideways, the upper slot comes first: from its end the caret goes on to the lower
    // slot, from its start it leaves to the text before.
    EXPECT_EQ(c->positionAfterSlot(*c->first), c->second->firstText());
    EXPECT_EQ(c->positionBeforeSlot(*c->first), c->previousText());
  }
}

// The view state of a line of the six kinds on every font that we ship:
// kind bytes, the arrow bytes, one run or two, the slots.
class ArrowsOnEveryFont : public ::testing::TestWithParam<const char*> {};

TEST_P(ArrowsOnEveryFont, ArrowsStretchAndExportRecordsTheReaderAccepts) {
  const std::string font = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/" + GetParam();
  auto scene = createHostlessTypesetScene(installedEditorFontSet(font));
  // Without a scene for this font the case is skipped and not failed.
  if (!scene)
    GTEST_SKIP() << "no font " << font;
  const TextAttribute a = TypesetScene::defaultAttribute();
  // This suite is not based on the Arrows fixture, so it needs a slot helper of its own, bound to
  // the scene of the font under test.
  auto slot = [&](const std::u16string& s) { return SubPhrase::create(scene, a, {makeText(scene, s, a)}); };
  const std::u16string label = u"k\u2192\u221E+n+m";
  EquationModel::SingleArrowWithUpAndBottomSlot both;
  both.set_arrowtype(EquationModel::SingleArrowTypeLeftAndRight);
  EquationModel::DoubleArrowWithUpSlot harpoons;
  harpoons.set_harpoon(true);
  harpoons.set_arrowtype(EquationModel::DoubleArrowTypeSmallOverLarge);
  EquationModel::DoubleArrowWithBottomSlot longOverShort;
  longOverShort.set_arrowtype(EquationModel::DoubleArrowTypeLargeOverSmall);
  // The order here has to match the table of expected records below. The last construct gets no
  // bottom slot, yet two slots are expected in its record.
  std::vector<std::shared_ptr<Construct>> constructs{
      SingleArrowWithUpSlot::create(scene, a, slot(label), EquationModel::SingleArrowWithUpSlot()),
      SingleArrowWithBottomSlot::create(scene, a, slot(label), EquationModel::SingleArrowWithBottomSlot()),
      SingleArrowWithUpAndBottomSlot::create(scene, a, slot(u"k"), slot(label), both),
      DoubleArrowWithUpSlot::create(scene, a, slot(label), harpoons),
      DoubleArrowWithBottomSlot::create(scene, a, slot(label), longOverShort),
      DoubleArrowWithUpAndBottomSlot::create(scene, a, slot(label), nullptr,
                                             EquationModel::DoubleArrowWithUpAndBottomSlot())};
  // Texts and constructs alternate, starting and ending with a text: 1 + 2 * 6 = 13 views.
  std::vector<std::shared_ptr<View>> chain{makeText(scene, u"", a)};
  for (auto& c : constructs) {
    ASSERT_TRUE(c);
    expectStretchedOver(*c, 12.0f);
    chain.push_back(c);
    chain.push_back(makeText(scene, u"+", a));
  }
  auto line = scene->rootPile->row(0);
  // The line already has a text of its own, yet 13 children are expected below, so the chain's
  // empty first text must not add another record.
  line->insertPhraseAfter(line->lastText(), SubPhrase::create(scene, a, chain));

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  std::string error;
  auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  // The first child of the root is the line just filled; at() throws if there is none.
  const auto& row = doc->root.children.at(0).children;
  struct Expected {
    uint8_t kind;
    std::vector<uint8_t> payload;
    size_t runs, slots;
  };
  // A single arrow's payload is its arrow type. A double arrow's is the pair kind, then the
  // harpoon flag: short over long with harpoons gives {1, 1}, long over short without them {0, 0},
  // the default message {2, 0}.
  const Expected expected[] = {{69, {0}, 1, 1},    {19, {0}, 1, 1},    {20, {2}, 1, 2},
                               {30, {1, 1}, 2, 1}, {59, {0, 0}, 2, 1}, {24, {2, 0}, 2, 2}};
  // Checked before the loop, because a shorter row would make the indexing below run past its end.
  ASSERT_EQ(row.size(), 1 + 2 * std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    // The constructs are at the odd places, 1 to 11, with the texts between them at the even ones.
    const ViewStateRecord& r = row[1 + 2 * i];
    EXPECT_EQ(r.kind, expected[i].kind);
    EXPECT_EQ(r.payload, expected[i].payload);
    EXPECT_EQ(r.glyphRuns.size(), expected[i].runs);
    ASSERT_EQ(r.children.size(), expected[i].slots);
    for (const auto& slot : r.children)
      EXPECT_EQ(slot.kind, 2);
  }
}

// The names are files in the fonts directory that the test body puts before them. A font added
// here must also pass the fixed margin of 12 and the same expected records.
INSTANTIATE_TEST_SUITE_P(ShippedFonts, ArrowsOnEveryFont,
                         ::testing::Values("texgyretermes-math.otf", "STIXMath-Regular.otf", "latinmodern-math.otf"));

}  // namespace

// The limit "lim" over its arrow row and the limit-style stacks: where the
// word, the arrow and the slots stand, the caret's moves and the native data.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include "editor/construct/ConstructReaders.h"
#include "editor/construct/Limit.h"
#include "editor/edit/tests/vroot_fixture.h"

namespace {

using namespace EquationConstruct;
using vroot_test::Block;
using vroot_test::ConstructTest;

// Slack for positions that are sums of floats. Checks that depend on glyph measurements use the
// looser 0.5, 0.05 or 1e-4 times the point size instead.
constexpr double kTolerance = 1e-3;
// Like the two values after it, 18 is the first argument of constant(), which returns the length
// for a given point size. It is not a length itself.
constexpr uint8_t kUpperLimitGapMin = 18;
constexpr uint8_t kLowerLimitGapMin = 20;
constexpr uint8_t kSpaceAfterScript = 17;

class Limits : public ConstructTest {
protected:
  TextAttribute full() const { return TypesetScene::defaultAttribute(); }
  TextAttribute small() const { return scriptTextAttribute(full()); }
  // A slot whose height a test can dictate: the Block carries the given ascent and descent, and
  // the empty texts on both sides keep the text, construct, text order of a phrase. block(20, 10)
  // makes a tall slot, block(3, 12) one with a deep descent.
  std::shared_ptr<SubPhrase> block(double a, double d) const {
    return SubPhrase::create(scene, small(), {makeText(scene, u"", small()), std::make_shared<Block>(scene, a, d),
                                              makeText(scene, u"", small())});
  }
  // Takes over both slots, so a caller reaches them afterwards through variable() and target().
  // Without a third argument the construct has the default attribute.
  std::shared_ptr<Limit> limit(std::shared_ptr<SubPhrase> var, std::shared_ptr<SubPhrase> to,
                               TextAttribute a = TypesetScene::defaultAttribute()) const {
    return Limit::create(scene, a, std::move(var), std::move(to));
  }
  // View::x counts from the parent's left edge, so two centres can be compared only when both
  // views are slots of the same construct.
  static double centre(const View& v) { return v.x + v.width / 2; }
};

// Three limits share one line, so each is measured relative to itself: x values are read inside
// the construct, while topY, bottomY and origin() give positions that can be compared across
// nesting levels.
TEST_F(Limits, LimSitsOverTheArrowRowAndMovesRightForAWideVariable) {
  TextAttribute big = full();
  big.setSizeInfo(SizeInfo{0, 0, 24, true});
  auto narrow = limit(slotOf(u""), slotOf(u""), big);
  auto wide = limit(slotOf(u"x+y+z+w"), slotOf(u"a+b+c+d+e+f"));
  auto tall = limit(block(20, 10), slotOf(u"a"));
  ASSERT_TRUE(narrow && wide && tall);
  append({narrow, makeRun(u"+"), wide, makeRun(u"+"), tall});
  // Narrow slots: exactly as wide as "lim", the arrow centred under it.
  EXPECT_NEAR(narrow->limX, 0, kTolerance);
  // With empty slots nothing reaches past the word, so its advance alone decides the width.
  EXPECT_NEAR(narrow->width, narrow->limAdvance, kTolerance);
  EXPECT_NEAR(narrow->arrowX + narrow->arrowAdvance / 2, narrow->limAdvance / 2, 0.5);
  EXPECT_GT(narrow->limAdvance, 20);
  // A wide variable pushes "lim" right so the variable starts at 0; a wide
  // target grows the construct to the right.
  EXPECT_GT(wide->limX, 0);
  // The variable stays at 0 and the word gives way. Centring the variable under an unmoved "lim"
  // would give it a negative x, outside the construct's box.
  EXPECT_NEAR(wide->variable()->x, 0, kTolerance);
  EXPECT_NEAR(wide->target()->x + wide->target()->width, wide->width, 0.5);
  EXPECT_GT(wide->width, wide->limX + wide->limAdvance);
  // A tall variable makes the row taller; target and arrow centred on it.
  const SubPhrase& v = *tall->variable();
  const SubPhrase& t = *tall->target();
  // Y grows downwards, so half the slot's height is added to its top. With ascent 20 and descent
  // 10 the middle lies 15 below the top.
  const double rowMiddle = topY(v) + (v.ascent + v.descent) / 2;
  EXPECT_NEAR(topY(t) + (t.ascent + t.descent) / 2, rowMiddle, kTolerance);
  // The two bounds are vertical ink edges measured from the arrow's own baseline, so their mean is
  // the ink's middle. Bounds of -8 and -2, for example, put it 5 above that baseline. The
  // construct's origin and arrowBaseline then turn it into the same coordinates as rowMiddle.
  const double arrowMiddle = tall->origin().second + tall->arrowBaseline + (tall->arrowBounds[0] + tall->arrowBounds[1]) / 2;
  EXPECT_NEAR(arrowMiddle, rowMiddle, kTolerance);
  // The variable is the lowest part here, so the construct's box must end exactly where the slot
  // ends.
  EXPECT_NEAR(bottomY(v), bottomY(*tall), kTolerance);
}

// The same limit at three sizes. The slots stay empty so that they cannot influence the word or
// the arrow, and the advances can be compared as plain ratios.
TEST_F(Limits, LimTakesTheConstructsOwnSize) {
  auto atFull = limit(slotOf(u""), slotOf(u""));
  TextAttribute big = full();
  big.setSizeInfo(SizeInfo{0, 0, 24, true});
  auto at24 = limit(slotOf(u""), slotOf(u""), big);
  auto inScript = limit(slotOf(u""), slotOf(u""), small());
  ASSERT_TRUE(atFull && at24 && inScript);
  append({atFull, makeRun(u""), at24, makeRun(u""), inScript});
  // Measured where it is drawn: "lim" scales with the construct, so its
  // box never overlaps what stands next to it.
  EXPECT_NEAR(at24->limAdvance, 2 * atFull->limAdvance, 0.05);
  // The ink bounds have to scale along with the advance. If one of them kept the default size, the
  // drawn word and the space reserved for it would disagree.
  EXPECT_NEAR(at24->limGlyphBounds[0], 2 * atFull->limGlyphBounds[0], 0.05);
  EXPECT_LT(inScript->limAdvance, atFull->limAdvance);
  // Script size divided by full size, taken from the scene's typography so that the check follows
  // its settings. With sizes of 12 and 7 points, the word would shrink to 7/12 of its full
  // advance.
  const double ratio = scene->typography.typeSizePoints(1) / scene->typography.typeSizePoints(0);
  EXPECT_NEAR(inScript->limAdvance, ratio * atFull->limAdvance, 0.05);
  EXPECT_NEAR(at24->arrowAdvance, 2 * atFull->arrowAdvance, 0.05);
}

// The three stacks cover a limit above, a limit below and both together. The one with both gets a
// deep upper slot, so that the minimum gap and not the baseline distance decides its position.
TEST_F(Limits, StacksCentreTheirSmallSlotsAtTheLimitDistances) {
  auto over = LimitStyleStackWithSuper::create(scene, full(), slotOf(u"xyzw", false), slotOf(u"n"), true);
  auto under = LimitStyleStackWithSub::create(scene, full(), slotOf(u"x", false), slotOf(u"k=1,2,3"), true);
  auto both = LimitStyleStackWithSubAndSuper::create(scene, full(), slotOf(u"A", false), slotOf(u"0"), block(3, 12));
  ASSERT_TRUE(over && under && both);
  append({over, makeRun(u"+"), under, makeRun(u"+"), both});
  const float p = over->layoutPointSize;
  EXPECT_NEAR(p, scene->typography.typeSizePoints(0), kTolerance);
  // spacing(17) acts as a factor on the font's constant, and the product is added once to the
  // right of the slots. If the widest slot is 30 and the product 0.5, the stack is 30.5 wide.
  const double after = spacing(17) * constant(kSpaceAfterScript, p);
  // The width rule is the same for the three kinds, so it is checked through the base class, with
  // the child views standing for the slots.
  for (const Construct* c : std::vector<const Construct*>{over.get(), under.get(), both.get()}) {
    double widest = 0;
    for (const auto& v : c->childViews())
      widest = std::max(widest, v->width);
    EXPECT_NEAR(c->width, widest + after, kTolerance);
  }
  // Each slot centred in the widest.
  EXPECT_NEAR(centre(*over->upperSlot()), centre(*over->mainSlot()), kTolerance);
  EXPECT_NEAR(centre(*under->lowerSlot()), centre(*under->mainSlot()), kTolerance);
  EXPECT_NEAR(centre(*both->upperSlot()), centre(*both->lowerSlot()), kTolerance);
  // Upper baseline at least spacing 6 above the main slot's top, and at
  // least upperLimitGapMin between its bottom and that top.
  const SubPhrase& main = *over->mainSlot();
  const SubPhrase& upper = *over->upperSlot();
  // Two minimum distances apply to the upper slot and the larger demand wins. Which one that is
  // depends on the font and the slot's descent, so both are tested as lower bounds.
  EXPECT_GE(topY(main) - baselineY(upper), spacing(6) - kTolerance);
  EXPECT_GE(topY(main) - bottomY(upper), constant(kUpperLimitGapMin, p) - kTolerance);
  // The main slot shares the stack's baseline, which keeps it level with the text beside the
  // construct whatever stands above it.
  EXPECT_NEAR(baselineY(main), baselineY(*over), kTolerance);
  // The lower slot's baseline at least spacing 7 below the main slot's bottom.
  EXPECT_NEAR(baselineY(*under->lowerSlot()) - bottomY(*under->mainSlot()),
              std::max({spacing(7), under->lowerSlot()->ascent,
                        constant(kLowerLimitGapMin, p) + under->lowerSlot()->ascent}),
              1e-4 * p);
  // An upper slot with a large descent rises to keep the gap.
  const SubPhrase& deep = *both->upperSlot();
  // Here the descent of 12 makes the gap the deciding rule, so equality is expected where the
  // shallow slot above allowed a lower bound only.
  EXPECT_NEAR(topY(*both->mainSlot()) - bottomY(deep), constant(kUpperLimitGapMin, p), 1e-4 * p);
  // The box runs from the top of the upper slot to the bottom of the lower one, with no extra
  // height at either end.
  EXPECT_NEAR(both->ascent + both->descent, bottomY(*both->lowerSlot()) - topY(deep), kTolerance);
}

TEST_F(Limits, WithoutTheSpaceAfterScriptAStackIsAsWideAsItsWidestSlot) {
  // The setting is copied, changed in one entry and handed back whole, so the other spacings keep
  // their values.
  EquationModel::GlobalSetting setting = scene->typography.setting();
  setting.set_space(17, "0 percentage");
  scene->setGlobalSetting(setting);
  auto over = LimitStyleStackWithSuper::create(scene, full(), slotOf(u"x", false), slotOf(u"nnn"), true);
  ASSERT_TRUE(over);
  append({over, makeRun(u"")});
  // A factor of 0 removes the extra space on the right. "nnn" is wider than "x", so the upper slot
  // alone gives the width.
  EXPECT_NEAR(over->width, over->upperSlot()->width, kTolerance);
}

TEST_F(Limits, UpAndDownFollowTheStacksOrderAndLeaveTheLimit) {
  auto lim = limit(slotOf(u"x"), slotOf(u"a"));
  auto both = LimitStyleStackWithSubAndSuper::create(scene, full(), slotOf(u"A", false), slotOf(u"0"), slotOf(u"1"));
  ASSERT_TRUE(lim && both);
  append({lim, makeRun(u""), both});
  // The limit's two slots stand side by side, so up and down do not lead from one to the other.
  // They return firstChild() and nextSibling(), the same results a stack gives above its top slot
  // and below its bottom one.
  EXPECT_EQ(lim->positionAboveSlot(*lim->target(), 0), lim->firstChild());
  EXPECT_EQ(lim->positionBelowSlot(*lim->variable(), 0), lim->nextSibling());
  EXPECT_EQ(both->positionAboveSlot(*both->lowerSlot(), 0), both->mainSlot()->firstText());
  EXPECT_EQ(both->positionAboveSlot(*both->mainSlot(), 0), both->upperSlot()->firstText());
  EXPECT_EQ(both->positionAboveSlot(*both->upperSlot(), 0), both->firstChild());
  EXPECT_EQ(both->positionBelowSlot(*both->upperSlot(), 0), both->mainSlot()->firstText());
  EXPECT_EQ(both->positionBelowSlot(*both->lowerSlot(), 0), both->nextSibling());
  // Right goes main, lower, upper, then out.
  EXPECT_EQ(both->positionAfterSlot(*both->mainSlot()), both->lowerSlot()->firstText());
  // The upper slot comes last in the rightward order even though it is drawn first from the top,
  // so moving right from it leaves the stack.
  EXPECT_EQ(both->positionAfterSlot(*both->upperSlot()), both->nextSibling());
}

TEST_F(Limits, NativeDataKeepsFlagsAndFillsMissingSlots) {
  // The message has flags but no slots at all. Loading must still give a usable construct, so the
  // reader has to supply an empty lower slot.
  EquationModel::LimitStyleStackWithSub m;
  m.set_doubleunderbar(true);
  m.set_allow_superscript(false);
  EquationModel::View node;
  node.set_view_type(EquationModel::ViewType_LimitStyleStackWithSub);
  node.mutable_content()->PackFrom(m);
  auto loaded = std::dynamic_pointer_cast<LimitStyleStackWithSub>(readConstruct(scene, node));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->lowerSlot()->isEmpty());
  EXPECT_FALSE(loaded->allowSuperscript);
  EquationModel::View saved;
  loaded->toModel(saved);
  // Unpacking clears the message first, so the values set above cannot leak into the checks.
  // doubleunderbar went in as true and comes out as false, allow_superscript keeps its value, and
  // the supplied slot is written out.
  ASSERT_TRUE(saved.content().UnpackTo(&m));
  EXPECT_FALSE(m.doubleunderbar());
  EXPECT_FALSE(m.allow_superscript());
  EXPECT_TRUE(m.has_sub_script());

  // Every kind, filled, reads back as itself with the same bytes.
  std::vector<std::shared_ptr<Construct>> kinds{
      limit(slotOf(u"x"), slotOf(u"\u221E")),
      LimitStyleStackWithSuper::create(scene, full(), slotOf(u"A", false), slotOf(u"n"), false),
      LimitStyleStackWithSub::create(scene, full(), slotOf(u"B", false), slotOf(u"k"), true),
      LimitStyleStackWithSubAndSuper::create(scene, full(), slotOf(u"C", false), slotOf(u"0"), slotOf(u"1"))};
  // The second save is compared with the first, which shows that loading loses nothing that saving
  // writes. The typeid check dereferences the pointers and therefore compares the dynamic types,
  // so a stack read back as another kind is caught.
  for (auto& c : kinds) {
    ASSERT_TRUE(c);
    EquationModel::View out;
    c->toModel(out);
    auto again = readConstruct(scene, out);
    ASSERT_TRUE(again);
    EXPECT_EQ(typeid(*again), typeid(*c));
    EquationModel::View twice;
    again->toModel(twice);
    EXPECT_EQ(twice.SerializeAsString(), out.SerializeAsString());
  }
}

}  // namespace

// Integrals: the sign's size, where the limits and the integrand stand beside
// or under and over it, the caret's moves, the limit commands of the context
// menus with undo, the native data and the view-state records.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include "editor/construct/ConstructReaders.h"
#include "editor/construct/Integral.h"
#include "editor/edit/tests/vroot_fixture.h"
#include "editor/view/Menu.h"
#include "editor/view/ViewStateReader.h"

namespace {

using namespace EquationConstruct;
using vroot_test::Block;
using vroot_test::ConstructTest;

// Sign sizes are held as float here while most expected values are computed in double, so
// positions are compared within this absolute slack, and one-sided checks give it away on the
// bound.
constexpr double kTolerance = 1e-3;
constexpr uint32_t kIntegralSign = 0x222B;

// OpenType MATH constant indices.
constexpr uint8_t kSubscriptShiftDown = 8;
constexpr uint8_t kSubscriptTopMax = 9;
constexpr uint8_t kLowerLimitGapMin = 20;
constexpr uint8_t kUpperLimitGapMin = 18;

// Adds to the shared construct fixture what integrals need: attributes in text and script size, a
// limit of chosen height, and a way to run context-menu entries by label.
class Integrals : public ConstructTest {
protected:
  TextAttribute full() const { return TypesetScene::defaultAttribute(); }
  // Derived from full() rather than set by hand, so it follows the script rule; the menu test
  // compares the type size of a newly made limit with it.
  TextAttribute small() const { return scriptTextAttribute(full()); }
  std::shared_ptr<SubPhrase> integrand(const std::u16string& s = u"f") const { return slotOf(s, false); }
  // A limit whose height comes from a block of ascent a and descent d between two empty texts, for
  // forcing a limit out of its normal shift.
  std::shared_ptr<SubPhrase> tallLimit(double a, double d) const {
    return SubPhrase::create(scene, small(), {makeText(scene, u"", small()), std::make_shared<Block>(scene, a, d),
                                              makeText(scene, u"", small())});
  }
  // Entry 3 is the size a sign takes beside full-size text. Entry 0 is that text and entry 1 the
  // script size, so for other text the tests scale by symbolSize() / typeSizePoints(0).
  double symbolSize() const { return scene->typography.typeSizePoints(3); }

  // Types into the start of a slot.
  void typeInto(const std::shared_ptr<SubPhrase>& slot, const std::u16string& s) const {
    // Going through the cursor makes the typing an undo step of its own, which the undo test below
    // counts on.
    cursor().setPosition(textCursorAtStart(slot->firstText()));
    type(s);
  }
  // The one construct of line 0 that the chain passes through.
  std::shared_ptr<Construct> lineConstruct() const { return line()->firstText()->nextConstruct(); }
  // Runs the menu entry with this label.
  static bool runEntry(Construct& c, const SubPhrase& slot, const std::string& label) {
    Menu menu("Menu");
    c.populateMenu(menu, slot);
    // Takes the first entry that has both this label and an action. The false at the end means the
    // entry is not offered, which tests also use to check that a command is absent.
    for (auto& item : menu.items)
      if (item->label == label && item->action) {
        item->action(*item);
        return true;
      }
    return false;
  }
  // Separators come out as "|", so a comparison covers the order of the entries and where the
  // separator stands, not just which commands exist.
  static std::vector<std::string> labels(Construct& c, const SubPhrase& slot) {
    Menu menu("Menu");
    c.populateMenu(menu, slot);
    std::vector<std::string> out;
    for (auto& item : menu.items)
      out.push_back(std::dynamic_pointer_cast<MenuSeparatorItem>(item) ? "|" : item->label);
    return out;
  }
  // The whole document as bytes, so that two states can be compared in one go.
  std::string saved() const { return scene->toModel().SerializeAsString(); }
};

TEST_F(Integrals, TheSignStandsAtTheSymbolSizeAndFollowsItsTextSize) {
  auto plain = Integral::create(scene, full(), kIntegralSign, true);
  TextAttribute bigger = full();
  // An explicit size of 24 points in place of one of the type sizes; the sign has to scale from
  // it.
  bigger.setSizeInfo(SizeInfo{0, 0, 24, true});
  auto sized = Integral::create(scene, bigger, kIntegralSign, true);
  auto inScript = IntegralWithMainSlot::create(scene, small(), integrand(), kIntegralSign, true, false);
  ASSERT_TRUE(plain && sized && inScript);
  append({plain, makeRun(u"+"), sized, makeRun(u"+"), inScript});
  // From here on this local hides the full() helper, so every attribute has to be taken before
  // this line.
  const double full = scene->typography.typeSizePoints(0);
  EXPECT_NEAR(plain->sign.pointSize, symbolSize(), kTolerance);
  // Makes sure the ratio used below is above one; otherwise a sign left at text size would pass as
  // well.
  EXPECT_GT(symbolSize(), full);
  EXPECT_NEAR(sized->sign.pointSize, 24 * symbolSize() / full, kTolerance);
  EXPECT_NEAR(inScript->sign.pointSize, scene->typography.typeSizePoints(1) * symbolSize() / full, kTolerance);
  // The box is the sign's ink, the width its advance (no ink overhang here).
  EXPECT_NEAR(plain->ascent, -plain->sign.inkTop, kTolerance);
  // Ink positions run downwards from the baseline: the top is negative and is negated for the
  // ascent, while the bottom serves as the descent unchanged.
  EXPECT_NEAR(plain->descent, plain->sign.inkBottom, kTolerance);
  EXPECT_NEAR(plain->width, plain->sign.fullWidth(), kTolerance);
  EXPECT_GT(plain->ascent + plain->descent, 1.2 * full);

  // A bigger base size makes the sign bigger with it.
  const double before = plain->ascent;
  scene->typography.setBaseSize(24);
  // The test changes the typography object directly and then lays the sign out itself. The next
  // test goes through the scene's setters and makes no such call.
  plain->updateLayout();
  EXPECT_NEAR(plain->sign.pointSize, scene->typography.typeSizePoints(3), kTolerance);
  EXPECT_GT(plain->ascent, 1.5 * before);
}

// A bare sign has no slot whose relayout could carry the change up to it, so it must take the new
// size and glyph by itself.
TEST_F(Integrals, ABareSignFollowsAChangeOfMathFontOrEquationSize) {
  auto sign = Integral::create(scene, full(), kIntegralSign, true);
  ASSERT_TRUE(sign);
  append({sign, makeRun(u"")});
  const uint16_t termesGlyph = sign->sign.glyph;
  const float before = sign->sign.pointSize;
  EquationModel::GlobalSetting setting = scene->typography.setting();
  setting.set_typesize(0, "24 points");
  scene->setGlobalSetting(setting);
  EXPECT_NEAR(sign->sign.pointSize, 2 * before, kTolerance);
  EXPECT_NEAR(sign->ascent, -sign->sign.inkTop, kTolerance);
  // Another font numbers its glyphs otherwise: the sign takes the new font's.
  EditorFontSet stix = scene->editorFontSet();
  // Only the math font path changes in this set; the rest stays as the scene had it.
  stix.setMathFontPath(std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/STIXMath-Regular.otf");
  scene->setFontSet(stix);
  uint16_t expected = 0;
  ASSERT_TRUE(scene->mathFontTables()->glyphIndex(kIntegralSign, expected));
  // If both fonts used the same glyph number, the check after this one would pass even with a
  // stale glyph.
  EXPECT_NE(expected, termesGlyph);
  EXPECT_EQ(sign->sign.glyph, expected);
}

TEST_F(Integrals, LimitsBesideTheSignTakeTheScriptShifts) {
  auto lowerOnly = Integral_S::create(scene, full(), kIntegralSign, slotOf(u"0"), true);
  // The block's ascent of 30 is far more than the normal subscript shift, so the bound on the
  // limit's top decides where this one stands.
  auto pushed = Integral_S::create(scene, full(), kIntegralSign, tallLimit(30, 2), true);
  auto both = Integral_SN::create(scene, full(), kIntegralSign, slotOf(u"0"), slotOf(u"1"));
  ASSERT_TRUE(lowerOnly && pushed && both);
  append({lowerOnly, makeRun(u"+"), pushed, makeRun(u"+"), both});
  // The font's constants are scaled at the sign's size, not the text's. One value serves all three
  // constructs because they share the same attribute.
  const float p = lowerOnly->sign.pointSize;
  // The lower limit's baseline lies subscriptShiftDown below the baseline,
  // left of the sign's edge by its italic correction.
  EXPECT_NEAR(-raise(*lowerOnly, *lowerOnly->lowerLimit()), constant(kSubscriptShiftDown, p), kTolerance);
  EXPECT_NEAR(lowerOnly->lowerLimit()->x, lowerOnly->sign.fullWidth() - lowerOnly->italicCorrection, kTolerance);
  // With a correction of zero the check above could not tell a limit that is drawn in from one
  // that is not.
  EXPECT_GT(lowerOnly->italicCorrection, 0);
  // A tall lower limit goes down until its top is at subscriptTopMax.
  const SubPhrase& tall = *pushed->lowerLimit();
  EXPECT_NEAR(baselineY(*pushed) - topY(tall), constant(kSubscriptTopMax, p), kTolerance);
  // With both: the upper limit's top is the construct's top; the lower one
  // keeps at least its shift.
  EXPECT_NEAR(both->upperLimit()->y, 0, kTolerance);
  EXPECT_GE(-raise(*both, *both->lowerLimit()), constant(kSubscriptShiftDown, p) - kTolerance);
  EXPECT_NEAR(both->upperLimit()->x, both->sign.fullWidth(), kTolerance);
  // The sign leans to the right at its top, so only the lower limit is drawn in. With a width of
  // 10 and a correction of 3, the upper limit starts at 10 and the lower one at 7.
  EXPECT_NEAR(both->upperLimit()->x - both->lowerLimit()->x, both->italicCorrection, kTolerance);
}

TEST_F(Integrals, SumStyleCentresTheLimitsUnderAndOverTheSign) {
  // The long range is there to make the lower limit wider than the sign.
  auto wide = Integral_SWithMainSlot::create(scene, full(), integrand(), slotOf(u"x\u2208[0,100000]"), kIntegralSign,
                                             true, true);
  auto narrow = Integral_SNWithMainSlot::create(scene, full(), integrand(u"f(x)dx"), slotOf(u"0"), slotOf(u"1"),
                                                kIntegralSign, true);
  ASSERT_TRUE(wide && narrow);
  append({wide, makeRun(u"+"), narrow});
  const float p = wide->sign.pointSize;
  // A limit wider than the sign: the sign moves right by half the difference.
  const SubPhrase& l = *wide->lowerLimit();
  EXPECT_NEAR(l.x, 0, kTolerance);
  // For example, a limit 50 wide under a sign 20 wide moves the sign by 15, which leaves 15 on
  // each side of it.
  EXPECT_NEAR(wide->signOffset, (l.width - wide->sign.fullWidth()) / 2, kTolerance);
  // Narrow limits: centred under and over the sign, kept from its ink by the gaps.
  EXPECT_NEAR(narrow->signOffset, 0, kTolerance);
  const SubPhrase& lower = *narrow->lowerLimit();
  const SubPhrase& upper = *narrow->upperLimit();
  // Half of this is the sign's centre only because the offset was just found to be zero; with a
  // wide limit the offset would have to be added.
  const double e = narrow->sign.fullWidth();
  EXPECT_NEAR(lower.x + lower.width / 2, e / 2, kTolerance);
  EXPECT_NEAR(upper.x + upper.width / 2, e / 2, kTolerance);
  // The ascent is the baseline's distance from the construct's top, so adding it turns ink
  // positions into the coordinates of the slots. With an ascent of 20 and ink from -15 to 5, the
  // sign covers 5 to 25.
  const double signBottom = narrow->ascent + narrow->sign.inkBottom;
  const double signTop = narrow->ascent + narrow->sign.inkTop;
  // Two bounds hold at once on each side: the font's gap between the ink and the limit's near
  // edge, and a spacing entry between the ink and the limit's baseline. The larger demand decides.
  EXPECT_GE(lower.y - signBottom, constant(kLowerLimitGapMin, p) - kTolerance);
  EXPECT_GE(baselineY(lower) - signBottom, spacing(7) - kTolerance);
  EXPECT_GE(signTop - bottomY(upper), constant(kUpperLimitGapMin, p) - kTolerance);
  EXPECT_GE(signTop - baselineY(upper), spacing(6) - kTolerance);
  // The integrand stands at the right, on the baseline.
  const SubPhrase& i = *narrow->integrand();
  EXPECT_NEAR(i.x + i.width, narrow->width, kTolerance);
  EXPECT_NEAR(baselineY(i), baselineY(*narrow), kTolerance);
  // Spacing entry 17 acts as a factor on the font constant here, not as a distance of its own.
  EXPECT_GE(i.x, e + spacing(17) * constant(17, p) - kTolerance);
}

TEST_F(Integrals, UpAndDownThroughTheSlots) {
  auto sn = Integral_SN::create(scene, full(), kIntegralSign, slotOf(u"0"), slotOf(u"1"));
  auto s = Integral_SWithMainSlot::create(scene, full(), integrand(), slotOf(u"0"), kIntegralSign, true, false);
  auto n = Integral_SNWithMainSlot::create(scene, full(), integrand(), slotOf(u"0"), slotOf(u"1"), kIntegralSign,
                                           false);
  ASSERT_TRUE(sn && s && n);
  append({sn, makeRun(u"a"), s, makeRun(u"b"), n});
  EXPECT_EQ(sn->positionAboveSlot(*sn->lowerLimit(), 0), sn->upperLimit()->firstText());
  EXPECT_EQ(sn->positionAboveSlot(*sn->upperLimit(), 0), sn->firstChild());
  EXPECT_EQ(sn->positionBelowSlot(*sn->upperLimit(), 0), sn->lowerLimit()->firstText());
  EXPECT_EQ(sn->positionBelowSlot(*sn->lowerLimit(), 0), sn->nextSibling());
  // For these moves the lower limit counts as above the integrand, although it is the lower limit:
  // Up from the integrand enters it and Down from it comes back.
  EXPECT_EQ(s->positionAboveSlot(*s->integrand(), 0), s->lowerLimit()->firstText());
  EXPECT_EQ(s->positionAboveSlot(*s->lowerLimit(), 0), s->firstChild());
  EXPECT_EQ(s->positionBelowSlot(*s->lowerLimit(), 0), s->integrand()->firstText());
  EXPECT_EQ(s->positionBelowSlot(*s->integrand(), 0), s->nextSibling());
  // With three slots the moves are no plain walk from top to bottom. Up from the upper limit and
  // Down from the integrand lead to each other, while the lower limit goes to firstChild() on Up
  // and to nextSibling() on Down.
  EXPECT_EQ(n->positionAboveSlot(*n->upperLimit(), 0), n->integrand()->firstText());
  EXPECT_EQ(n->positionAboveSlot(*n->lowerLimit(), 0), n->firstChild());
  EXPECT_EQ(n->positionBelowSlot(*n->integrand(), 0), n->upperLimit()->firstText());
  EXPECT_EQ(n->positionBelowSlot(*n->lowerLimit(), 0), n->nextSibling());
  // Right from a slot goes on in slot order and leaves after the last.
  EXPECT_EQ(n->positionAfterSlot(*n->integrand()), n->lowerLimit()->firstText());
  // The slot order is integrand, lower limit, upper limit, so the upper one is where Right leaves
  // the construct.
  EXPECT_EQ(n->positionAfterSlot(*n->upperLimit()), n->nextSibling());
}

TEST_F(Integrals, MenusOfferWhatTheKindLacks) {
  auto withoutSuper = Integral_S::create(scene, full(), kIntegralSign, slotOf(u""), false);
  auto both = Integral_SN::create(scene, full(), kIntegralSign, slotOf(u""), slotOf(u""));
  auto withIntegrand = Integral_SWithMainSlot::create(scene, full(), integrand(), slotOf(u""), kIntegralSign, true,
                                                      true);
  ASSERT_TRUE(withoutSuper && both && withIntegrand);
  append({withoutSuper, makeRun(u""), both, makeRun(u""), withIntegrand});
  // Created with allowSuperscript false, so adding an upper limit is not offered; the third
  // construct has it true and does offer it.
  EXPECT_EQ(labels(*withoutSuper, *withoutSuper->lowerLimit()), (std::vector<std::string>{"|", "Remove subscript"}));
  // With both limits present only the upper one can be taken away. The kinds thus form a ladder of
  // no limit, lower, then lower and upper, and each command moves one step on it.
  EXPECT_EQ(labels(*both, *both->lowerLimit()), (std::vector<std::string>{"|", "Remove superscript"}));
  EXPECT_EQ(labels(*withIntegrand, *withIntegrand->integrand()),
            (std::vector<std::string>{"|", "Add superscript", "Remove subscript"}));
}

TEST_F(Integrals, AddingAndRemovingLimitsSwitchesTheKindAndKeepsTheLimitsThroughUndo) {
  type(u"a");
  auto sign = Integral::create(scene, full(), kIntegralSign, false);
  ASSERT_TRUE(sign);
  append({sign, makeRun(u"b")});
  // The sign has no slot, so the menu is filled for the line that holds it.
  ASSERT_TRUE(runEntry(*sign, *line(), "Add subscript"));
  auto s = std::dynamic_pointer_cast<Integral_S>(lineConstruct());
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->allowSuperscript);  // carried over from the sign
  // The replaced sign is hidden, not discarded: undo has to put this same object back, as the end
  // of the test checks.
  EXPECT_FALSE(sign->visible);
  EXPECT_TRUE(s->lowerLimit()->isEmpty());
  // A limit made by the command starts in script size, although the sign itself is in full size.
  EXPECT_EQ(s->lowerLimit()->firstText()->attributeAt(0).size->typeSize, small().size->typeSize);
  EXPECT_EQ(cursor().activePosition().lockText(), s->nextText());  // after the integral, not in the limit
  typeInto(s->lowerLimit(), u"0");

  // allowSuperscript false: no "Add superscript"; the flag survives Remove.
  EXPECT_FALSE(runEntry(*s, *s->lowerLimit(), "Add superscript"));
  ASSERT_TRUE(runEntry(*s, *s->lowerLimit(), "Remove subscript"));
  auto back = std::dynamic_pointer_cast<Integral>(lineConstruct());
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->allowSuperscript);
  scene->commandStack().undo();  // the removed limit is back with its "0"
  // Undo restores the same object rather than a copy, so pointers to it and to its limit can still
  // be used.
  ASSERT_EQ(lineConstruct(), s);
  EXPECT_EQ(s->lowerLimit()->firstText()->plainText(), u"0");

  // An Integral_SN, then "Remove superscript" gives a sign offering it again.
  auto fresh = Integral_S::create(scene, full(), kIntegralSign, slotOf(u"0"), true);
  append({fresh, makeRun(u"")});
  auto lower = fresh->lowerLimit();
  ASSERT_TRUE(runEntry(*fresh, *lower, "Add superscript"));
  // lineConstruct() gives the first construct of the line, but this one stands at the end. It is
  // found from the text after it, which stays in place when the construct is switched.
  auto sn = std::dynamic_pointer_cast<Integral_SN>(fresh->nextText()->previousConstruct());
  ASSERT_TRUE(sn);
  EXPECT_EQ(sn->lowerLimit(), lower);  // the same phrase object
  typeInto(sn->upperLimit(), u"1");
  scene->commandStack().undo();  // the typing
  scene->commandStack().undo();  // the switch
  // The limit is moved between the two constructs, so its parent tells which of them holds it at
  // each step.
  EXPECT_EQ(lower->parent(), fresh);
  EXPECT_EQ(fresh->lowerLimit()->firstText()->plainText(), u"0");
  scene->commandStack().redo();
  EXPECT_EQ(lower->parent(), sn);
  scene->commandStack().redo();
  EXPECT_EQ(sn->upperLimit()->firstText()->plainText(), u"1");
  ASSERT_TRUE(runEntry(*sn, *sn->upperLimit(), "Remove superscript"));
  auto again = std::dynamic_pointer_cast<Integral_S>(sn->nextText()->previousConstruct());
  ASSERT_TRUE(again);
  // Integral_SN is created without such a flag, so the value cannot be carried over as it was from
  // the bare sign; a construct that had an upper limit may get one again.
  EXPECT_TRUE(again->allowSuperscript);
  EXPECT_EQ(again->lowerLimit(), lower);

  // Walking all the way back restores the first document; forward again the
  // same constructs come back, none is made anew.
  while (scene->commandStack().canUndo())
    scene->commandStack().undo();
  // append() leaves nothing on the command stack, so undoing everything takes back the typing and
  // the switches but keeps the appended constructs in the line.
  EXPECT_EQ(lineConstruct(), sign);
  while (scene->commandStack().canRedo())
    scene->commandStack().redo();
  EXPECT_EQ(sn->nextText()->previousConstruct(), again);
  while (scene->commandStack().canUndo())
    scene->commandStack().undo();
  EXPECT_EQ(fresh->nextText()->previousConstruct(), fresh);
}

TEST_F(Integrals, TheKindsWithIntegrandSwitchTooAndKeepTheIntegrand) {
  // A sign other than the plain integral, with sum style on, so that a switch falling back to
  // defaults would show.
  auto one = IntegralWithMainSlot::create(scene, full(), integrand(u"f(x)"), 0x222E, true, true);
  ASSERT_TRUE(one);
  append({one, makeRun(u"")});
  auto kept = one->integrand();
  const std::string before = saved();

  ASSERT_TRUE(runEntry(*one, *kept, "Add subscript"));
  auto s = std::dynamic_pointer_cast<Integral_SWithMainSlot>(lineConstruct());
  ASSERT_TRUE(s);
  // The integrand is handed on from one construct to the next, not copied, so this one pointer can
  // be followed through all four switches and back.
  EXPECT_EQ(s->integrand(), kept);
  EXPECT_TRUE(s->useSumStyle);
  EXPECT_EQ(s->sign.codePoint, 0x222Eu);
  typeInto(s->lowerLimit(), u"C");
  ASSERT_TRUE(runEntry(*s, *kept, "Add superscript"));
  auto n = std::dynamic_pointer_cast<Integral_SNWithMainSlot>(lineConstruct());
  ASSERT_TRUE(n);
  EXPECT_EQ(n->integrand(), kept);
  EXPECT_EQ(n->lowerLimit(), s->lowerLimit());
  ASSERT_TRUE(runEntry(*n, *kept, "Remove superscript"));
  auto s2 = std::dynamic_pointer_cast<Integral_SWithMainSlot>(lineConstruct());
  ASSERT_TRUE(s2);
  EXPECT_EQ(s2->lowerLimit()->firstText()->plainText(), u"C");
  ASSERT_TRUE(runEntry(*s2, *kept, "Remove subscript"));
  auto one2 = std::dynamic_pointer_cast<IntegralWithMainSlot>(lineConstruct());
  ASSERT_TRUE(one2);
  EXPECT_EQ(one2->integrand(), kept);
  EXPECT_EQ(kept->parent(), one2);
  EXPECT_EQ(kept->firstText()->plainText(), u"f(x)");
  while (scene->commandStack().canUndo())
    scene->commandStack().undo();
  EXPECT_EQ(lineConstruct(), one);
  EXPECT_EQ(kept->parent(), one);
  // Comparing bytes also covers flags, attributes and the text around the construct, which the
  // pointer checks above do not see.
  EXPECT_EQ(saved(), before);
}

TEST_F(Integrals, AMenuActionOfAConstructOutsideTheDocumentDoesNothingOnceItIsGone) {
  Menu menu("Menu");
  {
    // The sign is never put into the line, so nothing but this block keeps it alive while the menu
    // outlives it.
    auto sign = Integral::create(scene, full(), kIntegralSign, true);
    ASSERT_TRUE(sign);
    sign->populateMenu(menu, *line());
  }
  // Item 0 is the separator and item 1 the first command. Run after the sign is gone, it must
  // return without recording anything to undo.
  menu.items.at(1)->action(*menu.items[1]);
  EXPECT_FALSE(scene->commandStack().canUndo());
}

// Every kind, filled, saved and read back through the reader table.
TEST_F(Integrals, EveryKindSurvivesSaveAndLoad) {
  // Signs, flags and slot texts differ between the kinds, so that a mixed-up field or a wrong
  // class shows after loading.
  std::vector<std::shared_ptr<Construct>> kinds{
      Integral::create(scene, full(), 0x222C, false),
      IntegralWithMainSlot::create(scene, full(), integrand(), 0x222D, true, true),
      Integral_S::create(scene, full(), 0x222E, slotOf(u"S"), false),
      Integral_SN::create(scene, full(), kIntegralSign, slotOf(u"0"), slotOf(u"1")),
      Integral_SWithMainSlot::create(scene, full(), integrand(), slotOf(u"V"), 0x2230, false, true),
      Integral_SNWithMainSlot::create(scene, full(), integrand(), slotOf(u"a"), slotOf(u"b"), 0x222F, false)};
  for (auto& c : kinds) {
    ASSERT_TRUE(c);
    EquationModel::View node;
    c->toModel(node);
    auto loaded = readConstruct(scene, node);
    ASSERT_TRUE(loaded);
    // Compares the exact class, which a cast would not: the kinds with and without an integrand
    // share one message type, and the reader has to choose between them.
    EXPECT_EQ(typeid(*loaded), typeid(*c));
    EquationModel::View again;
    loaded->toModel(again);
    // Saving the loaded construct again must give the same bytes, which exposes a field that is
    // written but not read.
    EXPECT_EQ(again.SerializeAsString(), node.SerializeAsString()) << typeid(*c).name();
  }
  // Flags as they were.
  EquationModel::Integral m;
  EquationModel::View node;
  kinds[0]->toModel(node);
  ASSERT_TRUE(node.content().UnpackTo(&m));
  EXPECT_FALSE(m.has_mainchild());
  // A false flag is written out rather than left off, so its presence is checked apart from its
  // value.
  EXPECT_TRUE(m.has_usesumstyle());
  EXPECT_FALSE(m.usesumstyle());
  EXPECT_FALSE(m.allow_superscript());
  kinds[1]->toModel(node);
  ASSERT_TRUE(node.content().UnpackTo(&m));
  EXPECT_TRUE(m.has_mainchild());
  EXPECT_TRUE(m.usesumstyle());
  // Integral_SN keeps each limit in its place.
  EquationModel::IntegralWithSubAndSuper sn;
  kinds[3]->toModel(node);
  ASSERT_TRUE(node.content().UnpackTo(&sn));
  // The text lies inside the child's packed bytes, so this only looks for the character there; the
  // reload below checks each limit exactly.
  EXPECT_EQ(sn.sub_script().child(0).content().value().find("0") != std::string::npos, true);
  auto loaded = std::dynamic_pointer_cast<Integral_SN>(readConstruct(scene, node));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->lowerLimit()->firstText()->plainText(), u"0");
  EXPECT_EQ(loaded->upperLimit()->firstText()->plainText(), u"1");
}

TEST_F(Integrals, MissingLimitsLoadEmpty) {
  EquationModel::IntegralWithSub m;
  m.set_code_point(kIntegralSign);
  EquationModel::View node;
  node.set_view_type(EquationModel::ViewType_IntegralWithSub);
  node.mutable_content()->PackFrom(m);
  auto bare = std::dynamic_pointer_cast<Integral_S>(readConstruct(scene, node));
  ASSERT_TRUE(bare);
  // Made by initialize in the construct's own attribute.
  EXPECT_EQ(bare->lowerLimit()->firstText()->attributeAt(0).size->typeSize, bare->attribute.size->typeSize);
  *m.mutable_mainchild() = EquationModel::SubPhrase();
  // The node holds a serialised copy, so the message must be packed again after the change. The
  // view type stays the same: the mere presence of a main child, even an empty one, makes the
  // reader choose the kind with an integrand.
  node.mutable_content()->PackFrom(m);
  auto withIntegrand = std::dynamic_pointer_cast<Integral_SWithMainSlot>(readConstruct(scene, node));
  ASSERT_TRUE(withIntegrand);
  EXPECT_TRUE(withIntegrand->lowerLimit()->isEmpty());
  // Here the missing limit is made in a smaller size than the integrand, whereas the kind without
  // one made it in the construct's own size.
  EXPECT_LT(withIntegrand->lowerLimit()->firstTextPointSize(), withIntegrand->integrand()->firstTextPointSize());
}

}  // namespace

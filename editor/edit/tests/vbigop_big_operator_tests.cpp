// Big operators: where glyph, limits and operand stand for the default math
// font, the native data of every kind (code points outside the Basic
// Multilingual Plane too), the menus' kind switches with undo, the caret's
// vertical moves and the view-state records.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <functional>

#include "editor/construct/BigOperator.h"
#include "editor/construct/ConstructReaders.h"
#include "editor/construct/Root.h"
#include "editor/edit/tests/vroot_fixture.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/Menu.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/ViewStateReader.h"
#include "editor/view/ViewTreeLayout.h"
#include "gfx/Font.h"

namespace {

using namespace EquationConstruct;
using vroot_test::ConstructTest;

// Comparisons that add up font bounds, constants and scene positions pass the wider 1e-2 instead.
constexpr double kTolerance = 1e-3;
constexpr uint32_t kSum = 0x2211;

// Constant indices.
constexpr uint8_t kSubscriptShiftDown = 8, kSuperscriptShiftUp = 11, kSuperscriptShiftUpCramped = 12,
                  kSpaceAfterScript = 17, kUpperLimitGapMin = 18, kUpperLimitBaselineRiseMin = 19,
                  kLowerLimitGapMin = 20, kLowerLimitBaselineDropMin = 21;

class BigOperators : public ConstructTest {
protected:
  TextAttribute attr() const { return TypesetScene::defaultAttribute(); }
  // With `script` set the run carries the script attribute derived from the default one, which is
  // what limits are built with; operands and typed operators keep the default attribute.
  EquationModel::View text(const std::u16string& s, bool script = false) const {
    return makeTextModel(*scene, s, script ? scriptTextAttribute(attr()) : attr());
  }
  EquationModel::SubPhrase letters(const std::u16string& s, bool script = false) const {
    return makePhraseModel({text(s, script)});
  }
  EquationModel::SubPhrase limit(const std::u16string& s) const { return letters(s, true); }

  // Puts the node into line 0 as the palette does and returns the construct.
  std::shared_ptr<Construct> insert(const EquationModel::View& node) const {
    // The empty texts on both sides keep the construct between two texts. The result is the
    // construct in front of the line's last text, so it is the new one only while the caret stands
    // at the end of the line. A failed insertion does not stop here, so callers check the returned
    // type themselves.
    EXPECT_TRUE(cursor().insertModel(makePhraseModelView({text(u""), node, text(u"")})));
    auto t = line()->lastText();
    return t ? t->previousConstruct() : nullptr;
  }

  float symbolSize() const { return float(scene->typography.typeSizePoints(EquationModel::TypeSize_Symbol)); }
  // Sets the size on a local font object, so one test can measure at several sizes while the scene
  // goes on drawing with its own.
  gfx::Font font(float size) const {
    gfx::Font f = *scene->mathDrawingFont();
    f.setSize(size);
    return f;
  }
  // Glyph bounds count y downwards from the baseline, so the top of the ink is negative and is
  // negated into a height: a top of -9 gives 9. The bottom needs no change of sign.
  double sumInkTop(float size) const { return -font(size).glyphBounds(font(size).unicharToGlyph(kSum)).top; }
  double sumInkBottom(float size) const { return font(size).glyphBounds(font(size).unicharToGlyph(kSum)).bottom; }
  // Distance between two views' baselines, in scene y.
  static double baselineGap(const View& upper, const View& lower) { return baselineY(lower) - baselineY(upper); }
};

TEST_F(BigOperators, LargeCharactersStandAtTheSymbolSizeWithTheFontsLimitMinima) {
  // The symbol size has to exceed 12, which keeps the values expected below apart from those of a
  // glyph measured at 12 points.
  const float p = symbolSize();
  ASSERT_GT(p, 12.0f);
  auto alone = insert(BigChar::makeModel(*scene, kSum, true, attr()));
  auto under = std::dynamic_pointer_cast<BigChar_S>(insert(BigChar_S::makeModel(*scene, kSum, true, limit(u"i"), attr())));
  auto both = std::dynamic_pointer_cast<BigChar_SN>(
      insert(BigChar_SN::makeModel(*scene, kSum, limit(u"n"), limit(u"i=1"), attr())));
  ASSERT_TRUE(std::dynamic_pointer_cast<BigChar>(alone) && under && both);

  const gfx::Font f = font(p);
  const uint16_t g = f.unicharToGlyph(kSum);
  const auto box = f.glyphBounds(g);
  // This is the larger of the advance and the ink's right edge: an advance of 10 with ink to 11
  // gives 11, with ink to 9 it stays 10.
  const double widened = f.glyphAdvance(g) + std::max(0.0f, box.right - f.glyphAdvance(g));
  EXPECT_NEAR(alone->width, widened, kTolerance);
  EXPECT_NEAR(alone->ascent, std::max(0.0f, -box.top), kTolerance);
  EXPECT_NEAR(alone->descent, std::max(0.0f, box.bottom), kTolerance);

  // Underscript: its baseline the larger of gap+ascent and the baseline drop below the ink.
  const SubPhrase& i = *under->underscript();
  // The last term matters when the gap is negative: a drop of at least the ascent keeps the
  // script's top from rising into the ink. With gap 2 and baseline drop 6, an ascent of 5 gives
  // max(7, 6, 5) = 7, while an ascent of 3 gives max(5, 6, 3) = 6.
  const double drop =
      std::max({constant(kLowerLimitGapMin, p) + i.ascent, constant(kLowerLimitBaselineDropMin, p), i.ascent});
  EXPECT_NEAR(baselineY(i) - baselineY(*under), box.bottom + drop, 1e-2);
  // Script and construct share their horizontal centre, whichever of them is wider.
  EXPECT_NEAR(i.origin().first + i.width / 2, under->origin().first + under->width / 2, kTolerance);

  const SubPhrase& n = *both->overscript();
  // The same rule upwards: the script's descent takes the place of the ascent, because its bottom
  // edge is the one that faces the glyph.
  const double rise =
      std::max({constant(kUpperLimitGapMin, p) + n.descent, constant(kUpperLimitBaselineRiseMin, p), n.descent});
  EXPECT_NEAR(baselineY(*both) - baselineY(n), -box.top + rise, 1e-2);
  // The construct's ascent reaches exactly to the top of the overscript, so a line makes room for
  // it.
  EXPECT_NEAR(topY(n), topY(*both), kTolerance);
  // No trailing space after a large character.
  EXPECT_NEAR(both->width, std::max({n.width, both->underscript()->width, widened}), kTolerance);
}

// Here the baseline minima come from the spacing settings 7 and 6, where the large characters take
// the font's own two constants; the gap minima are the font's in both.
TEST_F(BigOperators, SumStyleLimitsStandAtTheGapsAndSpacingsAndTheOperandFollows) {
  const float p = symbolSize();
  // Table: empty limits, one-letter limits, a tall lower limit.
  struct Case {
    // The fields run lower before upper, the opposite of the `makeModel` call below, which takes
    // the upper limit first.
    std::u16string lower, upper;
  } cases[] = {{u"", u""}, {u"i=1", u"n"}, {u"k\u2208K\u00d7L", u"\u221e"}};
  for (const auto& c : cases) {
    auto op = std::dynamic_pointer_cast<BigOperator_SNWithMainSlot>(insert(
        BigOperator_SNWithMainSlot::makeModel(*scene, kSum, letters(u"a"), limit(c.upper), limit(c.lower), attr(), true)));
    ASSERT_TRUE(op);
    // The width of the lower limit tells in a failure message which of the three cases was
    // running.
    SCOPED_TRACE(op->lowerLimit()->width);
    const SubPhrase& L = *op->lowerLimit();
    const SubPhrase& U = *op->upperLimit();
    const SubPhrase& main = *op->operand();
    // Empty limits go through the same formula, because an empty phrase is still placed by its
    // ascent and descent.
    const double drop = std::max({constant(kLowerLimitGapMin, p) + L.ascent, spacing(7), L.ascent});
    const double rise = std::max({constant(kUpperLimitGapMin, p) + U.descent, spacing(6), U.descent});
    EXPECT_NEAR(baselineY(L) - baselineY(*op), sumInkBottom(p) + drop, 1e-2);
    EXPECT_NEAR(baselineY(*op) - baselineY(U), sumInkTop(p) + rise, 1e-2);
    // Operand on the baseline after the widest of glyph and limits and the space after scripts.
    const double trailing = spacing(17) * constant(kSpaceAfterScript, p);
    // With a trailing space of zero the operand check below could not tell whether the space is
    // there.
    EXPECT_GT(trailing, 0);
    // With limits 20 and 8 wide, an advance of 15, a trailing space of 2 and an operand of 6, a
    // construct 28 wide gives max(20, 28 - 2 - 6) + 2 = 22 as the operand's start. The term taken
    // from `op->width` admits a column wider than `w`, as for a glyph whose ink passes its
    // advance.
    const double w = std::max({L.width, U.width, double(op->glyph.glyphAdvance)});
    EXPECT_NEAR(main.origin().first - op->origin().first, std::max(w, op->width - trailing - main.width) + trailing,
                1e-2);
    EXPECT_NEAR(baselineY(main), baselineY(*op), kTolerance);
    // Both limits are centred on the same axis, even where one is much wider than the other.
    EXPECT_NEAR(L.origin().first + L.width / 2, U.origin().first + U.width / 2, kTolerance);
  }
}

TEST_F(BigOperators, ScriptStyleLimitsStandBesideTheGlyphAfterItsItalicCorrection) {
  const float p = symbolSize();
  auto op = std::dynamic_pointer_cast<BigOperator_SNWithMainSlot>(insert(
      BigOperator_SNWithMainSlot::makeModel(*scene, kSum, letters(u"a"), limit(u"n"), limit(u"i"), attr(), false)));
  ASSERT_TRUE(op);
  const SubPhrase& L = *op->lowerLimit();
  const SubPhrase& U = *op->upperLimit();
  std::string name;
  // The stored name has to be the one the font gives for the chosen glyph, because the italic
  // correction is looked up by that name.
  ASSERT_TRUE(scene->mathFontTables()->glyphName(op->glyph.glyphId, name));
  EXPECT_EQ(op->glyphName, name);
  int32_t ic = 0;
  scene->mathFontTables()->italicsCorrection(name, ic);
  // The table holds the correction in font units, so it is scaled to the symbol size before it is
  // compared with scene distances.
  const double correction = ic * scene->mathFontTables()->scale(p);
  const double g = std::max(double(op->glyph.glyphAdvance), double(op->glyph.glyphBounds[3]));
  // The upper limit starts one gap after the glyph and the lower one is set back by the
  // correction. With g = 20, a gap of 1 and a correction of 3 they start at 21 and 18.
  EXPECT_NEAR(U.x, g + spacing(19), kTolerance);
  EXPECT_NEAR(U.x - L.x, correction, kTolerance);
  // The upper limit at least the superscript shift up, the lower one at least the shift down.
  EXPECT_GE(baselineY(*op) - baselineY(U) + 1e-6, constant(kSuperscriptShiftUp, p));
  // The added 1e-6 lets a limit that stands exactly at the minimum pass in spite of floating-point
  // rounding.
  EXPECT_GE(baselineY(L) - baselineY(*op) + 1e-6, constant(kSubscriptShiftDown, p));

  // An upper limit beside the operator takes the cramped shift inside a radicand.
  ASSERT_NE(constant(kSuperscriptShiftUp, p), constant(kSuperscriptShiftUpCramped, p));
  // Builds a new node for each use, so that the construct on the line and the one in the radicand
  // differ only in where they stand.
  const auto upperOnly = [&] {
    return IntegralStyleBigOperatorWithSuper::makeModel(*scene, letters(u"\u2A01"), limit(u"n"), attr());
  };
  auto outside = std::dynamic_pointer_cast<IntegralStyleBigOperatorWithSuper>(insert(upperOnly()));
  auto root = std::dynamic_pointer_cast<SquareRoot>(
      insert(SquareRoot::makeModel(*scene, makePhraseModel({text(u""), upperOnly(), text(u"")}), attr())));
  ASSERT_TRUE(outside && root);
  // The radicand was built as text, operator, text, so the operator follows its first text.
  auto inside = std::dynamic_pointer_cast<IntegralStyleBigOperatorWithSuper>(root->radicand()->firstText()->nextConstruct());
  ASSERT_TRUE(inside);
  // A construct read inside a phrase is laid out before the root adopts that
  // phrase; the next edit in it lays it out again, as here.
  inside->relayout();
  const double d = outside->limit()->descent;
  // A raise of at least this much keeps the limit's bottom edge the constant's distance above the
  // baseline: with a constant of 2 and a descent of 3 the raise is at least 5.
  const double bottomMin = constant(13, p) + d;
  // The two expectations differ only in the first term, which is why the two shift constants were
  // required to be unequal above.
  EXPECT_NEAR(raise(*outside, *outside->limit()), std::max({constant(kSuperscriptShiftUp, p), bottomMin, d}), 1e-2);
  EXPECT_NEAR(raise(*inside, *inside->limit()), std::max({constant(kSuperscriptShiftUpCramped, p), bottomMin, d}),
              1e-2);
}

// A size of 30 recorded on the attribute is used as it stands; a character whose attribute has no
// such record falls back to the scene's symbol size.
TEST_F(BigOperators, TheOwnSizeRecordDecidesTheGlyphSize) {
  TextAttribute big = attr();
  big.setSizeInfo(SizeInfo{0, 0, 30, true});
  auto sized = std::dynamic_pointer_cast<BigChar>(insert(BigChar::makeModel(*scene, kSum, true, big)));
  auto plain = std::dynamic_pointer_cast<BigChar>(insert(BigChar::makeModel(*scene, kSum, true, attr())));
  ASSERT_TRUE(sized && plain);
  EXPECT_FLOAT_EQ(sized->glyph.fontSize, 30.0f);
  EXPECT_FLOAT_EQ(plain->glyph.fontSize, symbolSize());
}

// The operator is text in an editable slot here, so the limits keep their distance from the slot's
// box and not from the ink of a glyph.
TEST_F(BigOperators, OperatorSlotKindsPlaceTheirLimitsAroundTheTypedOperator) {
  const float p = symbolSize();
  auto under = std::dynamic_pointer_cast<SumStyleBigOperatorWithSubAndSuper>(insert(
      SumStyleBigOperatorWithSubAndSuper::makeModel(*scene, letters(u"\u2A01"), limit(u"n"), limit(u"k"), attr())));
  auto beside = std::dynamic_pointer_cast<IntegralStyleBigOperatorWithSubAndSuper>(insert(
      IntegralStyleBigOperatorWithSubAndSuper::makeModel(*scene, letters(u"\u2A01"), limit(u"n"), limit(u"k"), attr())));
  ASSERT_TRUE(under && beside);
  const SubPhrase& op = *under->operatorSlot();
  const double drop = std::max({constant(kLowerLimitGapMin, p) + under->lowerLimit()->ascent, spacing(7),
                                under->lowerLimit()->ascent});
  // The limit's baseline lies `drop` below the slot and its top an ascent higher. As `drop` is at
  // least the ascent, the limit cannot reach into the slot: with drop 7 and ascent 5 its top
  // stands 2 below it.
  EXPECT_NEAR(topY(*under->lowerLimit()), bottomY(op) + drop - under->lowerLimit()->ascent, 1e-2);
  EXPECT_LT(bottomY(*under->upperLimit()), topY(op));
  EXPECT_NEAR(under->width, std::max({op.width, under->lowerLimit()->width, under->upperLimit()->width}) +
                                spacing(17) * constant(kSpaceAfterScript, p),
              kTolerance);
  // Beside: both limits start one gap after the operator slot.
  const SubPhrase& op2 = *beside->operatorSlot();
  // Unlike the glyph operators, these kinds shift neither limit by an italic correction, so both
  // share one x.
  EXPECT_NEAR(beside->lowerLimit()->x, op2.width + spacing(19), kTolerance);
  EXPECT_NEAR(beside->upperLimit()->x, op2.width + spacing(19), kTolerance);
  EXPECT_LT(baselineY(*beside->upperLimit()), baselineY(op2));
  EXPECT_GT(baselineY(*beside->lowerLimit()), baselineY(op2));
}

// Every kind read from its node and written back gives the same node; the
// whole code point survives.
TEST_F(BigOperators, EveryKindSurvivesSaveAndLoad) {
  // This code point needs a surrogate pair in UTF-16, so any step that keeps only 16 bits turns it
  // into 0xD6BA and is noticed below.
  const uint32_t boldSigma = 0x1D6BA;
  // The checks after the loop pick nodes 0, 3, 4 and 5 by index, so new kinds belong at the end of
  // the list.
  std::vector<EquationModel::View> nodes = {
      BigChar::makeModel(*scene, boldSigma, true, attr()),
      BigChar_S::makeModel(*scene, kSum, false, limit(u"i"), attr()),
      BigChar_SN::makeModel(*scene, 0x22C3, limit(u"n"), limit(u"i"), attr()),
      BigOperatorWithMainSlot::makeModel(*scene, boldSigma, letters(u"a"), attr(), false),
      BigOperator_SWithMainSlot::makeModel(*scene, 0x220F, letters(u"a"), limit(u"i"), attr(), true),
      BigOperator_SNWithMainSlot::makeModel(*scene, 0x2210, letters(u"a"), limit(u"n"), limit(u"i"), attr(), false),
      IntegralStyleBigOperatorWithSub::makeModel(*scene, letters(u"\u2A01"), limit(u"i"), attr()),
      IntegralStyleBigOperatorWithSuper::makeModel(*scene, letters(u"\u2A01"), limit(u"n"), attr()),
      IntegralStyleBigOperatorWithSubAndSuper::makeModel(*scene, letters(u"\u2A01"), limit(u"n"), limit(u"i"), attr()),
      SumStyleBigOperatorWithSub::makeModel(*scene, letters(u"\u2A02"), limit(u"i"), attr()),
      SumStyleBigOperatorWithSuper::makeModel(*scene, letters(u"\u2A02"), limit(u"n"), attr()),
      SumStyleBigOperatorWithSubAndSuper::makeModel(*scene, letters(u"\u2A02"), limit(u"n"), limit(u"i"), attr()),
  };
  for (const auto& node : nodes) {
    SCOPED_TRACE(node.view_type());
    auto c = readConstruct(scene, node);
    ASSERT_TRUE(c);
    EquationModel::View saved;
    // The node is read, saved, read and saved again. The second save has to match the first byte
    // for byte, while the node itself is compared with the first save only by its view type.
    c->toModel(saved);
    EXPECT_EQ(saved.view_type(), node.view_type());
    auto loaded = readConstruct(scene, saved);
    ASSERT_TRUE(loaded);
    // The view type alone does not prove the class, so the dynamic types of both constructs are
    // compared too.
    EXPECT_EQ(typeid(*loaded), typeid(*c));
    EquationModel::View again;
    loaded->toModel(again);
    EXPECT_EQ(again.SerializeAsString(), saved.SerializeAsString());
  }

  // The operator outside the Basic Multilingual Plane is measured as itself.
  auto big = std::dynamic_pointer_cast<BigChar>(readConstruct(scene, nodes[0]));
  auto op = std::dynamic_pointer_cast<BigOperatorWithMainSlot>(readConstruct(scene, nodes[3]));
  ASSERT_TRUE(big && op);
  // Glyph ids do not depend on the font size, so 12 serves as well as the symbol size.
  const uint16_t sigma = font(12).unicharToGlyph(boldSigma);
  // Glyph 0 stands for a missing character. If the font lacked this one, the comparisons below
  // would only match one missing glyph with another.
  ASSERT_NE(sigma, 0);
  EXPECT_EQ(big->glyph.glyphId, sigma);
  EXPECT_EQ(op->glyph.glyphId, sigma);
  EXPECT_NE(big->glyph.glyphId, font(12).unicharToGlyph(boldSigma & 0xFFFF));
  EquationModel::View saved;
  EquationModel::Character character;
  // Unpacking fails when the content holds another message type, so this also checks which message
  // was saved.
  ASSERT_TRUE(big->toModel(saved).content().UnpackTo(&character));
  EXPECT_EQ(character.code_point(), boldSigma);
  EquationModel::BigOperator bigOperator;
  ASSERT_TRUE(op->toModel(saved).content().UnpackTo(&bigOperator));
  EXPECT_EQ(bigOperator.code_point(), boldSigma);

  // Operator kinds keep their flags and the slot order operand, lower, upper.
  auto sn = std::dynamic_pointer_cast<BigOperator_SNWithMainSlot>(readConstruct(scene, nodes[5]));
  ASSERT_TRUE(sn);
  EXPECT_FALSE(sn->useSumStyle);
  // The node was built with the upper limit first; reading it back by name shows that the two were
  // not exchanged on the way.
  EXPECT_EQ(sn->lowerLimit()->firstText()->plainText(), u"i");
  EXPECT_EQ(sn->upperLimit()->firstText()->plainText(), u"n");
  EquationModel::BigOperatorWithSub sub;
  ASSERT_TRUE(nodes[4].content().UnpackTo(&sub));
  // The presence checks matter because a flag that is false, or a nudge of zero, has to be written
  // out and not merely left to its default.
  EXPECT_TRUE(sub.allow_superscript() && sub.has_usesumstyle() && sub.has_nudgex() && sub.has_nudgey());
  EquationModel::BigOperator plainOp;
  ASSERT_TRUE(nodes[3].content().UnpackTo(&plainOp));
  EXPECT_TRUE(plainOp.has_usesumstyle() && !plainOp.usesumstyle());
}

TEST_F(BigOperators, MissingPhrasesAndForeignNudgesReadAsSpecified) {
  // A large character without its script gets an empty one at its own size;
  // an operator without operand gets an empty operand; nudges are not read.
  EquationModel::CharacterWithSub bare;
  // Only the code point is set, so the reader finds neither a script phrase nor a size to take
  // over.
  bare.set_code_point(kSum);
  EquationModel::View node;
  node.set_view_type(EquationModel::ViewType_CharacterWithSub);
  node.mutable_content()->PackFrom(bare);
  auto s = std::dynamic_pointer_cast<BigChar_S>(readConstruct(scene, node));
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->underscript()->isEmpty());
  EXPECT_FLOAT_EQ(s->underscript()->firstTextPointSize(), 12.0f);

  EquationModel::BigOperator op;
  op.set_code_point(kSum);
  op.set_nudgex(7);
  node.set_view_type(EquationModel::ViewType_BigOperator);
  // Packing replaces the earlier content, so the view type has to change along with it for the
  // reader to choose the operator.
  node.mutable_content()->PackFrom(op);
  auto o = std::dynamic_pointer_cast<BigOperatorWithMainSlot>(readConstruct(scene, node));
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->operand()->isEmpty());
  EXPECT_EQ(o->nudgeX, 0);
}

// Works the menus as the user does: it fills a menu from the construct, runs an entry by its
// label, then looks up in the line what took the construct's place.
class BigOperatorMenus : public BigOperators {
protected:
  // Runs the entry with this label of the construct's menu; false without it.
  static bool choose(Construct& c, const std::string& label) {
    Menu menu("Menu");
    // A construct without slots, such as a plain large character, has no first slot; an empty
    // phrase then stands in, because `populateMenu` takes a reference.
    auto slot = c.firstSlot();
    auto dummy = SubPhrase::create(c.scene(), TypesetScene::defaultAttribute(), {});
    c.populateMenu(menu, slot ? *slot : *dummy);
    for (auto& item : menu.items)
      if (item->label == label && item->action) {
        // The action can replace `c` in its line, so callers have to fetch the construct anew
        // afterwards. The loop ends here, and at most one entry runs.
        item->action(*item);
        return true;
      }
    return false;
  }
  // Keeps the menu's order and its entries with empty labels, so the expected lists below start
  // with an empty string.
  static std::vector<std::string> labels(Construct& c) {
    Menu menu("Menu");
    auto slot = c.firstSlot();
    auto dummy = SubPhrase::create(c.scene(), TypesetScene::defaultAttribute(), {});
    c.populateMenu(menu, slot ? *slot : *dummy);
    std::vector<std::string> out;
    for (auto& item : menu.items)
      out.push_back(item->label);
    return out;
  }
  // Finds the construct after the line's first text, so it suits only tests whose construct under
  // test is the first on the line.
  std::shared_ptr<Construct> current() const { return line()->firstText()->nextConstruct(); }
  // A change of kind leaves the caret at offset 0 of the text behind the new construct, with
  // nothing selected.
  void expectCaretAfter(const Construct& c) const {
    EXPECT_EQ(cursor().activePosition().lockText(), c.nextText());
    EXPECT_EQ(caret(), 0u);
    EXPECT_FALSE(cursor().hasSelection());
  }
};

TEST_F(BigOperatorMenus, LargeCharactersGainAndLoseScriptsAsOneUndoStepEach) {
  // Loaded from native data, as documents and quick input bring them.
  type(u"a");
  auto big = insert(BigChar::makeModel(*scene, kSum, true, attr()));
  // With text behind the construct, offset 0 differs from the end of the line, and the last check
  // can show that the neighbour came through all changes.
  type(u"x");
  ASSERT_TRUE(std::dynamic_pointer_cast<BigChar>(big));
  EXPECT_EQ(labels(*big), (std::vector<std::string>{"", "Add underscript"}));

  ASSERT_TRUE(choose(*big, "Add underscript"));
  auto s = std::dynamic_pointer_cast<BigChar_S>(current());
  ASSERT_TRUE(s);
  expectCaretAfter(*s);
  EXPECT_FLOAT_EQ(s->underscript()->firstTextPointSize(),
                  float(scene->typography.typeSizePoints(EquationModel::TypeSize_Subscript)));
  EXPECT_EQ(labels(*s), (std::vector<std::string>{"", "Add overscript", "Remove underscript"}));
  // The typed letter shows whether the script's content is carried along when the kind changes
  // again.
  cursor().setPosition(textCursorAtStart(s->underscript()->firstText()));
  type(u"i");

  ASSERT_TRUE(choose(*s, "Add overscript"));
  auto sn = std::dynamic_pointer_cast<BigChar_SN>(current());
  ASSERT_TRUE(sn);
  expectCaretAfter(*sn);
  // The new construct takes over the very same phrase object, not one with equal text. Undo
  // therefore has to give the phrase its old parent back, which is checked below.
  EXPECT_EQ(sn->underscript(), s->underscript());
  EXPECT_EQ(sn->underscript()->firstText()->plainText(), u"i");
  EXPECT_TRUE(sn->overscript()->isEmpty());

  scene->commandStack().undo();
  // Undo and redo put the original objects back into the line and do not build new ones, so
  // pointers held across them stay comparable.
  EXPECT_EQ(current(), s);
  EXPECT_EQ(s->underscript()->parent(), s);
  EXPECT_EQ(s->underscript()->firstText()->plainText(), u"i");
  expectCaretAfter(*s);
  scene->commandStack().redo();
  EXPECT_EQ(current(), sn);
  expectCaretAfter(*sn);

  // Remove overscript: an underscripted character that offers the overscript again.
  ASSERT_TRUE(choose(*sn, "Remove overscript"));
  auto back = std::dynamic_pointer_cast<BigChar_S>(current());
  // Removing a script builds a new construct; it is not a way back to the earlier `s`.
  ASSERT_TRUE(back && back != s);
  EXPECT_TRUE(back->allowOverscript);
  EXPECT_EQ(back->underscript()->firstText()->plainText(), u"i");

  // Remove underscript drops the script's text from the saved document; undo brings it back.
  ASSERT_TRUE(choose(*back, "Remove underscript"));
  EXPECT_TRUE(std::dynamic_pointer_cast<BigChar>(current()));
  // The message name is searched as a substring, so no longer name that begins with it may remain
  // in the document either.
  EXPECT_EQ(scene->toModel().DebugString().find("CharacterWithSub"), std::string::npos);
  scene->commandStack().undo();
  EXPECT_EQ(current(), back);
  EXPECT_NE(scene->toModel().DebugString().find("CharacterWithSub"), std::string::npos);
  EXPECT_EQ(line()->lastText()->plainText(), u"x");
}

TEST_F(BigOperatorMenus, OperatorsWithAnOperandSwitchKindsKeepingOperandAndLimit) {
  auto op = insert(BigOperatorWithMainSlot::makeModel(*scene, kSum, letters(u"f"), attr(), true));
  ASSERT_TRUE(choose(*op, "Add underscript"));
  auto s = std::dynamic_pointer_cast<BigOperator_SWithMainSlot>(current());
  ASSERT_TRUE(s);
  // The new kind takes over the style flag along with the operand.
  EXPECT_TRUE(s->useSumStyle);
  EXPECT_EQ(s->operand()->firstText()->plainText(), u"f");
  expectCaretAfter(*s);
  cursor().setPosition(textCursorAtStart(s->lowerLimit()->firstText()));
  type(u"i");

  ASSERT_EQ(labels(*s), (std::vector<std::string>{"", "Add overscript", "Remove underscript"}));
  ASSERT_TRUE(choose(*s, "Add overscript"));
  auto sn = std::dynamic_pointer_cast<BigOperator_SNWithMainSlot>(current());
  ASSERT_TRUE(sn);
  EXPECT_EQ(sn->operand(), s->operand());
  EXPECT_EQ(sn->lowerLimit()->firstText()->plainText(), u"i");
  // The indices follow the slot order, with the operand in front: the lower limit is 1 and the
  // upper limit 2.
  EXPECT_EQ(sn->lowerLimit()->slotIndex, 1);
  EXPECT_EQ(sn->upperLimit()->slotIndex, 2);
  const size_t steps = scene->commandStack().undoCount();
  ASSERT_TRUE(choose(*sn, "Remove overscript"));
  // Taking out the old construct and putting in the new one has to count as a single undo step.
  EXPECT_EQ(scene->commandStack().undoCount(), steps + 1);
  auto again = std::dynamic_pointer_cast<BigOperator_SWithMainSlot>(current());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->lowerLimit()->firstText()->plainText(), u"i");
  ASSERT_TRUE(choose(*again, "Remove underscript"));
  auto plain = std::dynamic_pointer_cast<BigOperatorWithMainSlot>(current());
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->operand()->firstText()->plainText(), u"f");
  expectCaretAfter(*plain);
  // The three undos take back, in turn, the removal of the underscript, the removal of the
  // overscript and the adding of the overscript, which ends at `s` with its typed limit.
  scene->commandStack().undo();
  scene->commandStack().undo();
  scene->commandStack().undo();
  EXPECT_EQ(current(), s);
  EXPECT_EQ(s->operand()->parent(), s);
  EXPECT_EQ(s->lowerLimit()->firstText()->plainText(), u"i");
}

TEST_F(BigOperatorMenus, OperatorSlotKindsOfferAnUnderscriptOnlyWhereTheyHaveNone) {
  auto over = insert(SumStyleBigOperatorWithSuper::makeModel(*scene, letters(u"\u2A01"), limit(u"n"), attr()));
  auto beside = insert(IntegralStyleBigOperatorWithSuper::makeModel(*scene, letters(u"\u2A01"), limit(u"n"), attr()));
  auto withSub = insert(SumStyleBigOperatorWithSub::makeModel(*scene, letters(u"\u2A01"), limit(u"i"), attr()));
  auto withBoth = insert(
      IntegralStyleBigOperatorWithSubAndSuper::makeModel(*scene, letters(u"\u2A01"), limit(u"n"), limit(u"i"), attr()));
  // The kinds with a lower limit have no entries of their own; at line level nothing is offered.
  EXPECT_TRUE(labels(*withSub).empty());
  EXPECT_TRUE(labels(*withBoth).empty());

  // Both constructs stand on one line with others, so `current()` would not find them. The
  // replaced `c` still leads to the text before it, and the construct after that text is the
  // replacement.
  for (auto& [c, sumStyle] : {std::pair{over, true}, std::pair{beside, false}}) {
    ASSERT_TRUE(choose(*c, "Add underscript"));
    auto made = std::dynamic_pointer_cast<OperatorSlotWithLimits>(c->previousText()->nextConstruct());
    ASSERT_TRUE(made);
    // The style has to survive the change: the cast succeeds for the sum-style construct and must
    // fail for the one with limits beside it.
    EXPECT_EQ(bool(std::dynamic_pointer_cast<SumStyleBigOperatorWithSubAndSuper>(made)), sumStyle);
    EXPECT_EQ(made->operatorSlot()->firstText()->plainText(), u"\u2A01");
    EXPECT_EQ(made->upperLimit()->firstText()->plainText(), u"n");
    EXPECT_TRUE(made->lowerLimit()->isEmpty());
    expectCaretAfter(*made);
  }
}

TEST_F(BigOperators, VerticalMovesFollowTheSlotOrder) {
  auto sn = std::dynamic_pointer_cast<BigOperator_SNWithMainSlot>(
      insert(BigOperator_SNWithMainSlot::makeModel(*scene, kSum, letters(u"a"), limit(u"n"), limit(u"i"), attr(), true)));
  auto chars = std::dynamic_pointer_cast<BigChar_SN>(
      insert(BigChar_SN::makeModel(*scene, kSum, limit(u"n"), limit(u"i"), attr())));
  ASSERT_TRUE(sn && chars);
  // The moves go by slot order and not by position: the upper limit stands above the glyph, yet it
  // is reached by moving down from the operand.
  EXPECT_EQ(sn->positionBelowSlot(*sn->operand(), 0), sn->upperLimit()->firstText());
  EXPECT_EQ(sn->positionAboveSlot(*sn->upperLimit(), 0), sn->operand()->firstText());
  // The lower limit is not chained to the other slots; moving up from it leaves the construct to
  // the text before, moving down to the text after.
  EXPECT_EQ(sn->positionAboveSlot(*sn->lowerLimit(), 0), sn->previousText());
  EXPECT_EQ(sn->positionBelowSlot(*sn->lowerLimit(), 0), sn->nextText());
  // For a large character the scripts follow their place on the page: overscript above
  // underscript, and up from the overscript leaves the construct.
  EXPECT_EQ(chars->positionAboveSlot(*chars->overscript(), 0), chars->previousText());
  EXPECT_EQ(chars->positionAboveSlot(*chars->underscript(), 0), chars->overscript()->firstText());
  EXPECT_EQ(chars->positionBelowSlot(*chars->overscript(), 0), chars->underscript()->firstText());
}

// The view state of every kind reads back, with every packaged math font:
// the glyph outline and the italic-correction record are written once.
TEST_F(BigOperators, EveryKindExportsItsViewStateWithEveryMathFont) {
  // The order of these insertions fixes the expected kinds and the child indices used below. The
  // first seven draw the summation glyph, the other six have an operator slot.
  insert(BigChar::makeModel(*scene, kSum, true, attr()));
  insert(BigChar_S::makeModel(*scene, kSum, true, limit(u"i"), attr()));
  insert(BigChar_SN::makeModel(*scene, kSum, limit(u"n"), limit(u"i"), attr()));
  insert(BigOperatorWithMainSlot::makeModel(*scene, kSum, letters(u"a"), attr(), true));
  insert(BigOperator_SWithMainSlot::makeModel(*scene, kSum, letters(u"a"), limit(u"i"), attr(), false));
  insert(BigOperator_SNWithMainSlot::makeModel(*scene, kSum, letters(u"a"), limit(u"n"), limit(u"i"), attr(), false));
  insert(BigOperator_SNWithMainSlot::makeModel(*scene, kSum, letters(u"a"), limit(u"n"), limit(u""), attr(), true));
  insert(IntegralStyleBigOperatorWithSub::makeModel(*scene, letters(u"\u2A01"), limit(u"i"), attr()));
  insert(IntegralStyleBigOperatorWithSuper::makeModel(*scene, letters(u"\u2A01"), limit(u"n"), attr()));
  insert(IntegralStyleBigOperatorWithSubAndSuper::makeModel(*scene, letters(u"\u2A01"), limit(u"n"), limit(u"i"), attr()));
  insert(SumStyleBigOperatorWithSub::makeModel(*scene, letters(u"\u2A02"), limit(u"i"), attr()));
  insert(SumStyleBigOperatorWithSuper::makeModel(*scene, letters(u"\u2A02"), limit(u"n"), attr()));
  insert(SumStyleBigOperatorWithSubAndSuper::makeModel(*scene, letters(u"\u2A02"), limit(u"n"), limit(u"i"), attr()));
  // One entry for each insertion; 31 appears twice because the operator with both limits has the
  // same kind in either style.
  const std::vector<uint8_t> expectedKinds{15, 16, 56, 49, 52, 31, 31, 32, 27, 66, 74, 48, 60};

  const std::string dir = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/";
  const char* fonts[] = {"texgyretermes-math.otf", "latinmodern-math.otf",    "STIXMath-Regular.otf",
                         "texgyrebonum-math.otf",  "texgyredejavu-math.otf",  "texgyrepagella-math.otf",
                         "texgyreschola-math.otf"};
  for (const char* file : fonts) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(scene->setMathFont(SceneMathFont::create(dir + file)));
    // The tree is laid out again between the font change and the export, so that the records
    // describe the font now set.
    relayoutViewTree(*scene->rootPile);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scene->exportViewState(bytes));
    std::string error;
    auto doc = ViewStateReader::read(bytes, &error);
    ASSERT_TRUE(doc) << error;
    const ViewStateRecord& row = doc->root.children.at(0);
    std::vector<uint8_t> kinds;
    // Skips the records of the texts that stand between the constructs.
    for (const auto& r : row.children)
      if (r.kind != 1)
        kinds.push_back(r.kind);
    EXPECT_EQ(kinds, expectedKinds);
    // One 'O' record for the summation of the two beside-forms, whatever its correction.
    ASSERT_EQ(doc->glyphNames.size(), 1u);
    std::string name;
    scene->mathFontTables()->glyphNameOfCharacter(kSum, name);
    EXPECT_EQ(doc->glyphNames[0].first, name);
    // The seven glyph records all refer to the one outline of the summation.
    ASSERT_EQ(doc->outlines.size() >= 1, true);
    // Texts and constructs alternate in the row, so construct k is child 2k + 1: the first is
    // child 1 and the seventh child 13.
    const uint32_t sumOutline = row.children.at(1).glyphOutlineId;
    for (size_t k = 0; k < 7; ++k)
      EXPECT_EQ(row.children.at(2 * k + 1).glyphOutlineId, sumOutline) << k;
    // The sum-style operator writes an empty glyph name, the beside one its name.
    EXPECT_TRUE(row.children.at(13).glyphName.empty());
    // Child 11 is the sixth construct, the operator with both limits beside it; child 13 is the
    // seventh, its sum-style counterpart.
    EXPECT_EQ(row.children.at(11).glyphName, name);
  }
}

}  // namespace

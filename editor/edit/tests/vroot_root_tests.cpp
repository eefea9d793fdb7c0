// Square and n-th roots: where the sign, the radicand and the index stand
// for the default math font, the caret's moves, the kind switch of the
// context menu with undo, and the view-state record.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include "editor/construct/ConstructReaders.h"
#include "editor/construct/Fraction.h"
#include "editor/construct/Root.h"
#include "editor/edit/tests/vroot_fixture.h"
#include "editor/view/GlyphRun.h"
#include "editor/view/Graphics.h"
#include "editor/view/Menu.h"
#include "editor/view/ViewStateReader.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"

namespace {

using namespace EquationConstruct;
using vroot_test::Block;
using vroot_test::ConstructTest;

// Slack for rounding in layout sums. The one-sided checks add it to the larger side, so a sign
// that only just fits still passes.
constexpr double kTolerance = 1e-3;

class Roots : public ConstructTest {
protected:
  // The root is created but not placed in the line; a test does that with append(). The radicand
  // may be null, in which case the root still has a radicand slot, as the removed-root test uses.
  std::shared_ptr<SquareRoot> squareRoot(std::shared_ptr<SubPhrase> radicand) {
    return SquareRoot::create(scene, TypesetScene::defaultAttribute(), std::move(radicand));
  }
  // slotOf() makes script-sized text unless told otherwise, which suits the index; callers pass
  // false to get a full-size radicand.
  std::shared_ptr<ScriptedRoot> nthRoot(const std::u16string& index, std::shared_ptr<SubPhrase> radicand) {
    return ScriptedRoot::create(scene, TypesetScene::defaultAttribute(), slotOf(index), std::move(radicand));
  }
  // The Block reports a fixed ascent and descent, which lets a test set the radicand's height by
  // number instead of building tall formulas.
  std::shared_ptr<SubPhrase> tall(double a, double d) {
    return SubPhrase::create(scene, TypesetScene::defaultAttribute(),
                             {makeRun(u"x"), std::make_shared<Block>(scene, a, d), makeRun(u"")});
  }
  // The sign stands between these heights above the baseline.
  static double signTop(const GlyphRun& run) { return run.ascent - run.shift; }
  // A positive shift lowers the sign. With ascent 10, descent 2 and shift 3 it runs from 7 above
  // the baseline to 5 below it; the shift moves both ends and leaves the distance of 12 between
  // them unchanged.
  static double signBottom(const GlyphRun& run) { return -(run.shift + run.descent); }

  // The chain of line 0 as "x[]y" with a construct's class initial.
  std::string chain() const {
    // Characters are narrowed to char, so this suits rows with ASCII text. The walk stops at the
    // text that no construct follows.
    std::string out;
    for (auto t = line()->firstText(); t;) {
      for (char16_t c : t->plainText())
        out += static_cast<char>(c);
      auto c = t->nextConstruct();
      if (!c)
        break;
      out += std::dynamic_pointer_cast<SquareRoot>(c) ? "[sqrt]" : std::dynamic_pointer_cast<ScriptedRoot>(c) ? "[nth]" : "[?]";
      t = c->nextText();
    }
    return out;
  }
};

TEST_F(Roots, TheSignCoversTheRadicandWithTheGapsAndTheSurplusSplitEvenly) {
  // Table of radicands: empty, one letter, tall ones that need bigger
  // variants or an assembly.
  std::vector<std::shared_ptr<SubPhrase>> radicands{slotOf(u"", false), slotOf(u"x", false), tall(14, 4),
                                                    tall(40, 30), tall(120, 100)};
  std::vector<std::shared_ptr<View>> views;
  std::vector<std::shared_ptr<SquareRoot>> roots;
  for (auto& r : radicands) {
    roots.push_back(squareRoot(r));
    ASSERT_TRUE(roots.back());
    // No run goes before the first root because append() supplies one. Five roots and four plus
    // signs make nine views, ten with the leading run, and append() then adds an empty run to end
    // the chain on text.
    if (!views.empty())
      views.push_back(makeRun(u"+"));
    views.push_back(roots.back());
  }
  append(views);
  const double above = spacing(20), below = spacing(15), rule = spacing(28), signGap = spacing(21);
  for (auto& root : roots) {
    SCOPED_TRACE(root->radicand()->ascent + root->radicand()->descent);
    const SubPhrase& r = *root->radicand();
    const GlyphRun& run = *root->glyphRun;
    ASSERT_GT(run.count, 0);
    // The height the sign has to cover: the radicand, the gaps above and below it, and the bar.
    // Signs come in steps of size, so the run may be taller than this, and the checks below deal
    // with that surplus.
    const double target = r.ascent + r.descent + above + below + rule;
    EXPECT_GE(run.height() + kTolerance, target);
    EXPECT_NEAR(root->ruleThickness, rule, kTolerance);
    // The radicand's baseline is the root's; it starts after the sign and the gap.
    EXPECT_NEAR(r.y + r.ascent, root->ascent, kTolerance);
    EXPECT_NEAR(root->width, r.x + r.width, kTolerance);
    // The radicand starts beyond the gap alone because the sign's own width comes before it.
    EXPECT_GT(r.x, signGap);
    // Room above the radicand (gap + rule) and below it, the surplus shared.
    const double roomAbove = signTop(run) - r.ascent - rule - above;
    const double roomBelow = -signBottom(run) - r.descent - below;
    EXPECT_NEAR(roomAbove, roomBelow, kTolerance);
    EXPECT_NEAR(roomAbove + roomBelow, run.height() - target, kTolerance);
    // With the surplus split evenly the top of the sign is normally the higher of the two; the
    // other term keeps the bar and its gap inside the root if the sign falls a trace short.
    EXPECT_NEAR(root->ascent, std::max(signTop(run), above + r.ascent + rule), kTolerance);
  }
  // Taller radicands get taller signs (the empty one measures as an "X").
  for (size_t i = 2; i < roots.size(); ++i)
    EXPECT_GE(roots[i]->glyphRun->height(), roots[i - 1]->glyphRun->height());
}

TEST_F(Roots, SignsAndBarsAreDrawnOverTheRadicand) {
  // Roots at several heights side by side; the picture is left in the build
  // folder to be looked at.
  std::vector<std::shared_ptr<View>> views;
  // Holds only the square roots, so the n-th root added further down appears in the picture but is
  // not probed.
  std::vector<std::shared_ptr<SquareRoot>> roots;
  for (auto r : {slotOf(u"x", false), tall(16, 6), tall(30, 20), tall(60, 45)}) {
    roots.push_back(squareRoot(r));
    if (!views.empty())
      views.push_back(makeRun(u" "));
    views.push_back(roots.back());
  }
  auto nth = nthRoot(u"3", slotOf(u"ab", false));
  views.push_back(makeRun(u" "));
  views.push_back(nth);
  append(views);
  const double zoom = 4;
  // The extra 4 units leave a margin of 2 on each side, matching the translation below.
  auto surface = gfx::Surface::makeRaster(static_cast<int>((line()->width + 4) * zoom),
                                          static_cast<int>((line()->ascent + line()->descent + 4) * zoom));
  gfx::Canvas canvas(*surface);
  canvas.clear(0xffffffffu);
  canvas.scale(static_cast<float>(zoom), static_cast<float>(zoom));
  // Translating after scaling makes the margin 2 layout units, which is 8 pixels at this zoom.
  canvas.translate(2, 2);
  auto graphics = makeGraphicsForCairo(&canvas);
  scene->draw(*graphics, false);
  surface->writePng(std::string(TQ_BINARY_DIR) + "/vroot-roots.png");
  // Maps a scene position to its pixel with the same margin and zoom as the canvas: x = 10 lands
  // in column 48. The background is white, so a low byte under 0x80 means ink.
  auto dark = [&](double x, double y) {
    return (surface->pixel(static_cast<int>((x + 2) * zoom), static_cast<int>((y + 2) * zoom)) & 0xff) < 0x80;
  };
  for (auto& root : roots) {
    SCOPED_TRACE(root->ascent);
    auto [ox, oy] = root->origin();
    // The bar runs over the radicand at the top of the sign's ink: dark on
    // its line, light just above the sign.
    const double barY = oy + root->ascent - (root->glyphRun->ascent - root->glyphRun->shift) + root->ruleThickness / 2;
    const double midX = ox + root->radicand()->x + root->radicand()->width / 2;
    EXPECT_TRUE(dark(midX, barY));
    EXPECT_FALSE(dark(midX, barY - 2 * root->ruleThickness - 1));
    // The sign's ink reaches the radicand's bottom.
    bool inkLow = false;
    // Steps of 0.25 units are one pixel at this zoom, so a thin stroke is not skipped. The scan
    // stays left of the radicand, whose own ink would otherwise count.
    for (double x = ox; x < ox + root->radicand()->x && !inkLow; x += 0.25)
      inkLow = dark(x, oy + root->ascent + root->radicand()->descent - 0.5);
    EXPECT_TRUE(inkLow);
  }
}

TEST_F(Roots, TheIndexSitsOnTheRaisedPointOfTheSign) {
  auto narrow = nthRoot(u"3", slotOf(u"x", false));
  auto wide = nthRoot(u"12345", slotOf(u"x", false));
  auto tallIndex = nthRoot(u"\u222B", slotOf(u"x", false));
  append({narrow, makeRun(u"+"), wide, makeRun(u"+"), tallIndex});
  int32_t before = 0, after = 0, percent = 0;
  const MathFontTables& tables = *scene->mathFontTables();
  // The constants are in font units and percent; the test takes them from the font so that its
  // formulas hold without fixed numbers.
  ASSERT_TRUE(tables.mathConstant(53, before) && tables.mathConstant(54, after) && tables.mathConstant(55, percent));
  for (auto& root : {narrow, wide, tallIndex}) {
    const SubPhrase& index = *root->index();
    const SubPhrase& r = *root->radicand();
    const GlyphRun& run = *root->glyphRun;
    const double scale = tables.scale(root->layoutPointSize);
    // Say before is 3 and after is -6 once scaled. An index 2 wide gives -1: the sign stays at 0
    // and the index moves right to 4. An index 5 wide gives 2: the sign moves by 2 and the index
    // stays at 3. Either way the right end of the index lies 6 past the sign's left edge.
    const double offset = (before + after) * scale + index.width;
    EXPECT_NEAR(root->radicalOffset, std::max(0.0, offset), kTolerance);
    EXPECT_NEAR(index.x, before * scale + std::max(0.0, -offset), kTolerance);
    // The raise is a share of the sign's height counted from its bottom, then turned into a height
    // above the baseline. A run 20 high with 60 percent, reaching 4 below the baseline, puts the
    // bottom of the index at 12 - 4 = 8.
    const double raise = run.height() * percent / 100 - (run.shift + run.descent);
    EXPECT_NEAR(root->ascent - (index.y + index.ascent + index.descent), raise, kTolerance);
    EXPECT_NEAR(r.y + r.ascent, root->ascent, kTolerance);
    // The top of the index must not stick out above the root, or the line would reserve too little
    // height for it.
    EXPECT_GE(root->ascent + kTolerance, index.ascent + index.descent + raise);
  }
  // The index is small and narrow: the sign moves left over it only when it
  // is wide enough; a tall index raises the root but never deepens it.
  EXPECT_EQ(narrow->radicalOffset, 0);
  EXPECT_GT(wide->radicalOffset, 0);
  EXPECT_GT(tallIndex->ascent, narrow->ascent);
  EXPECT_NEAR(tallIndex->descent, narrow->descent, kTolerance);
}

TEST_F(Roots, ALayoutModeSwitchRelaysOutRootsAroundFractions) {
  // A root over a fraction inside a root: the display mode makes the fraction
  // taller and both signs grow with it, without any edit.
  auto fraction = Fraction::create(scene, TypesetScene::defaultAttribute(), slotOf(u"1", false),
                                   slotOf(u"2", false), EquationModel::Fraction());
  // Two roots lie around the fraction so that the switch has to reach a construct two levels down
  // and carry its new size outwards through both signs.
  auto inner = squareRoot(SubPhrase::create(scene, TypesetScene::defaultAttribute(),
                                            {makeRun(u""), fraction, makeRun(u"")}));
  auto outer = nthRoot(u"3", SubPhrase::create(scene, TypesetScene::defaultAttribute(),
                                               {makeRun(u"a"), inner, makeRun(u"")}));
  append({outer});
  // Reads the glyph runs anew at each call, because a relayout may give a root a different sign.
  auto check = [&] {
    for (const View* root : {static_cast<const View*>(inner.get()), static_cast<const View*>(outer.get())}) {
      const SubPhrase& r = root == inner.get() ? *inner->radicand() : *outer->radicand();
      const GlyphRun& run = root == inner.get() ? *inner->glyphRun : *outer->glyphRun;
      EXPECT_GE(run.height() + kTolerance, r.ascent + r.descent + spacing(20) + spacing(15) + spacing(28));
      EXPECT_NEAR(r.y + r.ascent, root->ascent, kTolerance);
    }
    // The line's own ascent has to follow too; a stale value would mean that the relayout stopped
    // at the outer root.
    EXPECT_NEAR(line()->ascent, std::max(outer->ascent, firstText()->ascent), kTolerance);
  };
  check();
  // Taken before the switch, as the layout changes these same objects in place.
  const double inlineHeight = fraction->ascent + fraction->descent;
  const double inlineOuter = outer->ascent + outer->descent;
  scene->setLayoutMode(1);
  EXPECT_GT(fraction->ascent + fraction->descent, inlineHeight);
  EXPECT_GT(outer->ascent + outer->descent, inlineOuter);
  check();
  scene->setLayoutMode(0);
  // Returning to the first mode has to restore the first height, which shows that layout does not
  // depend on the sizes it had before.
  EXPECT_NEAR(outer->ascent + outer->descent, inlineOuter, kTolerance);
  check();
}

TEST_F(Roots, TheCaretMovesThroughIndexAndRadicand) {
  type(u"a");
  auto root = nthRoot(u"3", slotOf(u"x", false));
  append({root});
  cursor().setPosition(textCursorAtEnd(firstText()));
  auto at = [&] { return cursor().activePosition().lockText(); };
  // Five moves to the right cross the root: into the index, past the 3, into the radicand, past
  // the x, and out to the following text. One move to the left from there enters the radicand at
  // its end.
  cursor().moveRight();
  EXPECT_EQ(at(), root->index()->firstText());
  cursor().moveRight();
  cursor().moveRight();
  EXPECT_EQ(at(), root->radicand()->firstText());
  cursor().moveRight();
  cursor().moveRight();
  EXPECT_EQ(at(), root->nextText());
  cursor().moveLeft();
  EXPECT_EQ(at(), root->radicand()->lastText());

  // Up from the radicand leads to the index. From the index both up and down leave the root for
  // the text before it.
  EXPECT_EQ(root->positionAboveSlot(*root->radicand(), 0), root->index()->lastText());
  EXPECT_EQ(root->positionAboveSlot(*root->index(), 0), root->previousText());
  EXPECT_EQ(root->positionBelowSlot(*root->index(), 0), root->previousText());
}

TEST_F(Roots, AddAndRemovePowerScriptKeepTheRadicandThroughUndoAndRedo) {
  type(u"a");
  auto radicand = slotOf(u"xy", false);
  auto root = squareRoot(radicand);
  append({root});
  // The caret still stands where the a was typed, so it has to be moved behind the root before
  // typing b.
  cursor().setPosition(textCursorAtEnd(line()->lastText()));
  type(u"b");

  Menu menu("Menu");
  // The menu is filled for the slot that was clicked, here the radicand. A separator comes first,
  // so the switch is item 1.
  root->populateMenu(menu, *radicand);
  ASSERT_EQ(menu.items.size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<MenuSeparatorItem>(menu.items[0]));
  EXPECT_EQ(menu.items[1]->label, "Add Power Script");
  menu.items[1]->action(*menu.items[1]);

  EXPECT_EQ(chain(), "a[nth]b");
  auto nth = std::dynamic_pointer_cast<ScriptedRoot>(line()->firstText()->nextConstruct());
  ASSERT_TRUE(nth);
  // Pointer equality shows that the switch moves the radicand object into the new root instead of
  // copying it. Its parent has to change along with it, or later edits inside would reach the
  // wrong construct.
  EXPECT_EQ(nth->radicand(), radicand);
  EXPECT_EQ(radicand->parent(), nth);
  EXPECT_TRUE(nth->index()->isEmpty());
  // The caret ends behind the new root, at offset 0 of the text that holds b, and undo puts it
  // behind the restored root in the same way.
  EXPECT_EQ(cursor().activePosition().lockText(), nth->nextText());
  EXPECT_EQ(caret(), 0u);
  // The replaced root is hidden and not destroyed: the undo below brings back this very object.
  EXPECT_FALSE(root->visible);
  EXPECT_GT(nth->width, root->width);

  // Type an index, then undo: the square root is back with the same radicand.
  cursor().setPosition(textCursorAtStart(nth->index()->firstText()));
  cursor().insertString(u"3");
  scene->commandStack().undo();  // the typing
  scene->commandStack().undo();  // the switch
  EXPECT_EQ(chain(), "a[sqrt]b");
  EXPECT_EQ(radicand->parent(), root);
  EXPECT_TRUE(root->visible);
  EXPECT_EQ(radicand->firstText()->plainText(), u"xy");
  EXPECT_EQ(cursor().activePosition().lockText(), root->nextText());
  EquationModel::View model = scene->toModel();
  // The name ScriptedRoot does not contain SquareRoot, so a match proves that the saved model has
  // switched back as well.
  EXPECT_NE(model.DebugString().find("SquareRoot"), std::string::npos);

  // Redo runs in the opposite order, first the switch and then the typing. The typed 3 has to land
  // in the index of the same nth object, so the switch must reinstate that object and not build
  // another.
  scene->commandStack().redo();
  scene->commandStack().redo();
  EXPECT_EQ(chain(), "a[nth]b");
  EXPECT_EQ(nth->index()->firstText()->plainText(), u"3");
  EXPECT_EQ(radicand->parent(), nth);

  // And back: "Remove Power Script" keeps the radicand; undo brings the index.
  Menu second("Menu");
  nth->populateMenu(second, *radicand);
  ASSERT_EQ(second.items.size(), 2u);
  EXPECT_EQ(second.items[1]->label, "Remove Power Script");
  second.items[1]->action(*second.items[1]);
  EXPECT_EQ(chain(), "a[sqrt]b");
  auto square = std::dynamic_pointer_cast<SquareRoot>(line()->firstText()->nextConstruct());
  ASSERT_TRUE(square);
  // Removing the power creates a fresh square root around the shared radicand; the first one is
  // not reused. A single undo then restores nth with its index text.
  EXPECT_NE(square, root);
  EXPECT_EQ(square->radicand(), radicand);
  scene->commandStack().undo();
  EXPECT_EQ(chain(), "a[nth]b");
  EXPECT_EQ(nth->index()->firstText()->plainText(), u"3");
  EXPECT_EQ(radicand->parent(), nth);
}

TEST_F(Roots, AMenuActionOfARemovedRootDoesNothing) {
  auto root = squareRoot(nullptr);
  Menu menu("Menu");
  root->populateMenu(menu, *root->radicand());
  // Copies the action while the root exists. The root was never put into the line, so the reset
  // below releases the test's hold on it, and the action has to notice this and leave the undo
  // stack empty.
  auto action = menu.items[1]->action;
  const auto item = menu.items[1];
  root.reset();
  action(*item);
  EXPECT_EQ(scene->commandStack().undoCount(), 0u);
}

TEST_F(Roots, NativeDataReadsBackThroughTheReaderTable) {
  auto square = squareRoot(slotOf(u"x", false));
  auto nth = nthRoot(u"3", slotOf(u"y", false));
  append({square, makeRun(u"+"), nth});
  for (const std::shared_ptr<Construct>& c : {std::static_pointer_cast<Construct>(square), std::static_pointer_cast<Construct>(nth)}) {
    EquationModel::View saved;
    c->toModel(saved);
    auto loaded = readConstruct(scene, saved);
    ASSERT_TRUE(loaded);
    // Comparing typeid demands the exact class, where a dynamic cast would also accept a derived
    // one.
    EXPECT_EQ(typeid(*loaded), typeid(*c));
    EquationModel::View again;
    loaded->toModel(again);
    EXPECT_EQ(again.SerializeAsString(), saved.SerializeAsString());
  }
  // A message without slots gives empty ones.
  EquationModel::View node = ScriptedRoot::makeModel(*scene, EquationModel::SubPhrase(), EquationModel::SubPhrase(),
                                                     TypesetScene::defaultAttribute());
  EquationModel::ScriptedRoot m;
  ASSERT_TRUE(node.content().UnpackTo(&m));
  // Clearing the fields makes the slots absent from the message, which differs from the empty
  // phrases that makeModel was given. The reader must supply an empty slot for each missing one,
  // since the checks below dereference both.
  m.clear_child();
  m.clear_power();
  node.mutable_content()->PackFrom(m);
  auto loaded = std::dynamic_pointer_cast<ScriptedRoot>(readConstruct(scene, node));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->radicand()->isEmpty());
  EXPECT_TRUE(loaded->index()->isEmpty());
}

TEST_F(Roots, ViewStateRecordsCarryTheSignAndTheSlots) {
  type(u"a");
  auto inner = squareRoot(slotOf(u"y", false));
  auto outer = squareRoot(SubPhrase::create(scene, TypesetScene::defaultAttribute(),
                                            {makeRun(u"x"), inner, makeRun(u"")}));
  append({outer, makeRun(u"+"), nthRoot(u"3", slotOf(u"x", false))});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  std::string error;
  auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  const auto& row = doc->root.children.at(0).children;
  // The typed a and the empty run that append() puts first count as one text, so the row is text,
  // root, plus, root, text. The assertion also guards the fixed indexes 1 and 3.
  ASSERT_EQ(row.size(), 5u);
  const auto& square = row[1];
  const auto& nth = row[3];
  EXPECT_EQ(square.kind, 11);
  EXPECT_EQ(nth.kind, 21);
  for (const auto* r : {&square, &nth}) {
    ASSERT_EQ(r->glyphRuns.size(), 1u);
    const auto& run = r->glyphRuns[0];
    EXPECT_TRUE(run.vertical);
    EXPECT_FALSE(run.outlineIds.empty());
    // Each glyph of the sign has an outline id and an offset at the same index, and the id points
    // into the outline table shared by the whole document.
    EXPECT_EQ(run.offsets.size(), run.outlineIds.size());
    for (uint32_t id : run.outlineIds)
      EXPECT_LT(id, doc->outlines.size());
  }
  // The inner root belongs to the radicand's record, so the outer root has just that one child.
  // The n-th root has two, its index and its radicand, both with the slot kind.
  EXPECT_EQ(square.children.size(), 1u);
  ASSERT_EQ(nth.children.size(), 2u);
  EXPECT_EQ(nth.children[0].kind, 2);
  EXPECT_EQ(nth.children[1].kind, 2);
}

}  // namespace

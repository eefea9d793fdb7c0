// Fractions and the placeholder: layout in both layout modes, the relayout
// on a mode change, drawing, caret moves, the document model and the
// view-state records read back.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/construct/ConstructReaders.h"
#include "editor/construct/Fraction.h"
#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/GlyphRun.h"
#include "editor/view/Graphics.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/Placeholder.h"
#include "editor/view/ViewStateReader.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"

namespace {

using EquationConstruct::Fraction;
using EquationConstruct::Placeholder;
using EquationConstruct::SkewedFraction;
using vtree_test::SceneTest;

class VglyphFraction : public SceneTest {
protected:
  TextAttribute attr() const { return TypesetScene::defaultAttribute(); }
  std::shared_ptr<SubPhrase> slot(const std::u16string& s) const {
    return SubPhrase::create(scene, attr(), {makeRun(s)});
  }
  std::shared_ptr<Fraction> fraction(const std::u16string& num, const std::u16string& den, bool piece = false) {
    EquationModel::Fraction m;
    m.set_piecefraction(piece);
    return Fraction::create(scene, attr(), slot(num), slot(den), m);
  }
  std::shared_ptr<SkewedFraction> skewed(const std::u16string& num, const std::u16string& den, bool aligned) {
    EquationModel::SkewedFraction m;
    m.set_baselinealigned(aligned);
    return SkewedFraction::create(scene, attr(), slot(num), slot(den), m);
  }
  // The first line becomes before + construct + after.
  void place(const std::shared_ptr<EquationConstruct::Construct>& c, const std::u16string& before = u"",
             const std::u16string& after = u"") {
    auto row = SubPhrase::create(scene, attr(), {makeRun(u""), c, makeRun(after)});
    ASSERT_TRUE(row);
    ASSERT_TRUE(line()->insertPhraseAfter(firstText(), row));
    if (!before.empty()) {
      TextCursor at = textCursorAtStart(firstText());
      at.insertText(before);
    }
  }
  double constant(uint8_t index, double points) const {
    int32_t v = 0;
    const MathFontTables* t = scene->mathFontTables();
    return t && t->mathConstant(index, v) ? v * t->scale(points) : 0;
  }
  double spacing(int entry) const { return scene->typographySettings().spacings[static_cast<size_t>(entry)]; }
  std::u16string textOf(const std::shared_ptr<View>& v) const {
    auto t = std::dynamic_pointer_cast<Text>(v);
    return t ? t->plainText() : u"<none>";
  }
};

// The bar, the shifts and the gaps follow the rules in both modes and both
// forms, for short parts and for tall ones.
TEST_F(VglyphFraction, StackedLayoutRules) {
  struct Case {
    int mode;
    bool piece;
    std::u16string num, den;
  } cases[] = {
      {0, false, u"x", u"y"}, {1, false, u"x", u"y"}, {0, true, u"x", u"y"},
      {1, true, u"x", u"y"},  {0, false, u"gy", u"Ab"}, {1, false, u"Wide text", u"1"},
  };
  for (const auto& c : cases) {
    scene->setLayoutMode(c.mode);
    auto f = fraction(c.num, c.den, c.piece);
    ASSERT_TRUE(f);
    const auto& n = *f->numerator();
    const auto& d = *f->denominator();
    const double p = f->layoutPointSize;
    const double t = spacing(12);
    const double axis = constant(5, p);
    const std::string what = "mode " + std::to_string(c.mode) + (c.piece ? " piece" : "");
    EXPECT_GT(p, 0);
    EXPECT_DOUBLE_EQ(f->ruleThickness, static_cast<float>(t));
    EXPECT_FLOAT_EQ(f->barY, static_cast<float>(f->ascent - axis)) << what;  // centred on the axis
    // A tenth and a fiftieth of an em stays empty on each side.
    EXPECT_FLOAT_EQ(f->sideGap, static_cast<float>(0.12 * p)) << what;
    EXPECT_DOUBLE_EQ(f->width, std::max(n.width, d.width) + 2 * spacing(11) + 2 * double(f->sideGap)) << what;
    EXPECT_DOUBLE_EQ(n.x, (f->width - n.width) / 2);
    EXPECT_DOUBLE_EQ(d.x, (f->width - d.width) / 2);
    EXPECT_EQ(n.y, 0);
    // Numerator: raised at least by the font's shift, and at least the gap
    // (entry 9, none for the piece form) above the bar.
    const double shiftUp = f->ascent - n.ascent;
    EXPECT_GE(shiftUp + 1e-9, constant(c.mode == 1 ? 33 : 32, p)) << what;
    const double gapAbove = (f->barY - t / 2) - (n.ascent + n.descent);
    EXPECT_GE(gapAbove + 1e-6, c.piece ? 0 : spacing(9)) << what;
    // Denominator: lowered at least by entry 10 (none for the piece form),
    // and at least the font's gap below the bar.
    const double shiftDown = d.y + d.ascent - f->ascent;
    EXPECT_GE(shiftDown + 1e-9, c.piece ? 0 : spacing(10)) << what;
    EXPECT_GE(d.y - (f->barY + t / 2) + 1e-6, constant(c.mode == 1 ? 40 : 39, p)) << what;
    EXPECT_DOUBLE_EQ(f->descent, d.y + d.ascent + d.descent - f->ascent);
  }
}

// Measured with the default math font and settings; a change here is a
// change of what users see.
TEST_F(VglyphFraction, MeasuredPositionsWithTheDefaultFont) {
  struct Case {
    int mode;
    bool piece;
    double ascent, descent, barY, denominatorY;
  } cases[] = {
      {0, false, 16.214, 12.000, 13.214, 19.474},
      {1, false, 16.322, 12.000, 13.322, 19.582},
      {0, true, 13.874, 7.240, 10.874, 12.374},
      {1, true, 16.322, 7.720, 13.322, 15.302},
  };
  for (const auto& c : cases) {
    scene->setLayoutMode(c.mode);
    auto f = fraction(u"1", u"2", c.piece);
    ASSERT_TRUE(f);
    const std::string what = "mode " + std::to_string(c.mode) + (c.piece ? " piece" : "");
    EXPECT_NEAR(f->ascent, c.ascent, 5e-3) << what;
    EXPECT_NEAR(f->descent, c.descent, 5e-3) << what;
    EXPECT_NEAR(f->barY, c.barY, 5e-3) << what;
    EXPECT_NEAR(f->denominator()->y, c.denominatorY, 5e-3) << what;
  }
}

TEST_F(VglyphFraction, PieceFormIsNeverLargerThanThePlainForm) {
  for (int mode : {0, 1}) {
    scene->setLayoutMode(mode);
    for (auto [num, den] : {std::pair{u"x", u"y"}, std::pair{u"gjp", u"ABH"}}) {
      auto plain = fraction(num, den, false);
      auto piece = fraction(num, den, true);
      EXPECT_LE(piece->ascent, plain->ascent + 1e-9);
      EXPECT_LE(piece->descent, plain->descent + 1e-9);
    }
  }
}

TEST_F(VglyphFraction, ModeChangeRelayoutsWithoutAnEdit) {
  // Counts the fraction's layouts.
  class Counting : public Fraction {
  public:
    using Fraction::Fraction;
    void updateLayout() override {
      ++layouts;
      Fraction::updateLayout();
    }
    int layouts = 0;
  };
  auto f = std::make_shared<Counting>(scene, attr(), slot(u"1"), slot(u"2"), EquationModel::Fraction());
  ASSERT_TRUE(f->initialize());
  place(f);
  const double inlineHeight = f->ascent + f->descent;
  const double lineInline = line()->ascent + line()->descent;
  const int refreshes = scene->refreshCount;
  scene->setLayoutMode(1);
  EXPECT_GT(f->ascent + f->descent, inlineHeight);
  EXPECT_GT(line()->ascent + line()->descent, lineInline);  // the change reached the line
  EXPECT_GT(scene->refreshCount, refreshes);                 // and the host repaints
  const int layouts = f->layouts;
  scene->setLayoutMode(1);
  EXPECT_EQ(f->layouts, layouts);  // no change, no relayout
  scene->setLayoutMode(0);
  EXPECT_GT(f->layouts, layouts);
  EXPECT_DOUBLE_EQ(f->ascent + f->descent, inlineHeight);
  // A fraction that is gone is no longer told.
  auto other = fraction(u"a", u"b");
  other.reset();
  scene->setLayoutMode(1);
  EXPECT_GT(f->ascent + f->descent, inlineHeight);
}

TEST_F(VglyphFraction, SkewedLayout) {
  for (int mode : {0, 1}) {
    scene->setLayoutMode(mode);
    auto aligned = skewed(u"a", u"bc", true);
    const auto& n = *aligned->numerator();
    const auto& d = *aligned->denominator();
    EXPECT_EQ(aligned->slantAngle, 76);
    EXPECT_DOUBLE_EQ(n.y + n.ascent, aligned->ascent);  // both on the baseline
    EXPECT_DOUBLE_EQ(d.y + d.ascent, aligned->ascent);
    EXPECT_GE(aligned->width + 1e-9, 2 * spacing(14) + n.width + d.width);
    EXPECT_DOUBLE_EQ(d.x + d.width, aligned->width);

    auto raised = skewed(u"a", u"bc", false);
    EXPECT_EQ(raised->slantAngle, 45);
    EXPECT_DOUBLE_EQ(raised->width, 2 * spacing(14) + raised->numerator()->width + raised->denominator()->width);
    EXPECT_EQ(raised->numerator()->y, 0);
    EXPECT_GT(raised->denominator()->y + raised->denominator()->ascent, raised->ascent);  // lowered
    // The font has a skewed vertical gap: both gaps are at least half of it.
    const double half = constant(42, raised->layoutPointSize) / 2;
    const double mid = raised->ascent - constant(5, raised->layoutPointSize);
    const double t = spacing(12);
    EXPECT_GE(mid - t / 2 - (raised->numerator()->ascent + raised->numerator()->descent) + 1e-6, half);
    EXPECT_GE(raised->denominator()->y - (mid + t / 2) + 1e-6, half);
  }
}

bool dark(gfx::Surface& s, int x, int y) { return (s.pixel(x, y) & 0xff) < 0x80; }

// The bar spans the width but for the side gaps, on the axis; empty slots show dashed frames
// on screen only. The image is left in the build folder to be looked at.
TEST_F(VglyphFraction, DrawsTheBarAndFramesEmptySlots) {
  scene->typography.setBaseSize(40);
  auto filled = fraction(u"12", u"345");
  place(filled, u"a", u"b");
  auto empty = fraction(u"", u"");
  ASSERT_TRUE(line()->insertPhraseAfter(line()->lastText(),
                                        SubPhrase::create(scene, attr(), {makeRun(u" + "), empty, makeRun(u"")})));
  auto render = [&](bool onScreen) {
    auto surface = gfx::Surface::makeRaster(400, 200);
    gfx::Canvas canvas(*surface);
    canvas.clear(0xffffffffu);
    canvas.translate(10, 10);
    auto g = makeGraphicsForCairo(&canvas);
    scene->draw(*g, onScreen);
    return surface;
  };
  for (bool aligned : {false, true})
    ASSERT_TRUE(line()->insertPhraseAfter(
        line()->lastText(),
        SubPhrase::create(scene, attr(), {makeRun(u" + "), skewed(u"x", u"y", aligned), makeRun(u"")})));
  scene->setLayoutMode(1);
  render(true)->writePng(std::string(TQ_BINARY_DIR) + "/vglyph_fractions_display.png");
  scene->setLayoutMode(0);
  auto screen = render(true);
  screen->writePng(std::string(TQ_BINARY_DIR) + "/vglyph_fractions.png");
  auto [fx, fy] = filled->origin();
  const int barY = 10 + static_cast<int>(std::lround(fy + filled->barY));
  const double gap = filled->sideGap;
  EXPECT_TRUE(dark(*screen, 10 + static_cast<int>(fx + gap + 1), barY));
  EXPECT_TRUE(dark(*screen, 10 + static_cast<int>(fx + filled->width - gap - 1), barY));
  EXPECT_FALSE(dark(*screen, 10 + static_cast<int>(fx + gap / 2), barY));
  EXPECT_FALSE(dark(*screen, 10 + static_cast<int>(std::ceil(fx + filled->width - gap / 2)), barY));
  // The empty numerator's frame: dashes along its top edge.
  auto num = empty->numerator();
  auto [nx, ny] = num->origin();
  // Inked pixels of the row (of the three around the frame's top edge) with
  // the most of them.
  auto topEdgeInk = [&](gfx::Surface& s) {
    int best = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      int n = 0;
      for (int x = 2; x < static_cast<int>(num->width) - 2; ++x)
        n += (s.pixel(10 + static_cast<int>(nx) + x, 10 + static_cast<int>(std::lround(ny)) + dy) & 0xff) < 0xe0;
      best = std::max(best, n);
    }
    return best;
  };
  const int onScreenInk = topEdgeInk(*screen);
  EXPECT_GT(onScreenInk, 2);
  EXPECT_LT(onScreenInk, static_cast<int>(num->width) - 4);  // dashed, not solid
  EXPECT_EQ(topEdgeInk(*render(false)), 0);
}

TEST_F(VglyphFraction, CaretMovesThroughTheSlots) {
  auto f = fraction(u"12", u"3");
  place(f, u"a", u"b");
  cursor().setPosition(textCursorAtEnd(firstText()));
  // Right: into the numerator, through it, into the denominator, out.
  const std::u16string rightStops[] = {u"12", u"12", u"12", u"3", u"3", u"b"};
  const uint32_t rightPositions[] = {0, 1, 2, 0, 1, 0};
  for (size_t i = 0; i < 6; ++i) {
    cursor().moveRight();
    auto at = cursor().activePosition();
    EXPECT_EQ(at.lockText()->plainText(), rightStops[i]) << i;
    EXPECT_EQ(at.position, rightPositions[i]) << i;
  }
  // Left back out to "a".
  const std::u16string leftStops[] = {u"3", u"3", u"12", u"12", u"12", u"a"};
  const uint32_t leftPositions[] = {1, 0, 2, 1, 0, 1};
  for (size_t i = 0; i < 6; ++i) {
    cursor().moveLeft();
    auto at = cursor().activePosition();
    EXPECT_EQ(at.lockText()->plainText(), leftStops[i]) << i;
    EXPECT_EQ(at.position, leftPositions[i]) << i;
  }
  // Up and down: numerator and denominator, leaving left from the top and
  // right from the bottom.
  const double x = f->origin().first + 1;
  EXPECT_EQ(textOf(f->positionBelowSlot(*f->numerator(), x)), u"3");
  EXPECT_EQ(textOf(f->positionAboveSlot(*f->denominator(), x)), u"12");
  EXPECT_EQ(textOf(f->positionAboveSlot(*f->numerator(), x)), u"a");
  EXPECT_EQ(textOf(f->positionBelowSlot(*f->denominator(), x)), u"b");
  // The same through the cursor: Down into the denominator, Up back, Up
  // again out to the left, Down from the denominator out to the right.
  cursor().setPosition(textCursorAtStart(f->numerator()->firstText()));
  const std::u16string verticalStops[] = {u"3", u"12", u"a"};
  cursor().moveDown();
  EXPECT_EQ(cursor().activePosition().lockText()->plainText(), verticalStops[0]);
  cursor().moveUp();
  EXPECT_EQ(cursor().activePosition().lockText()->plainText(), verticalStops[1]);
  cursor().moveUp();
  EXPECT_EQ(cursor().activePosition().lockText()->plainText(), verticalStops[2]);
  cursor().setPosition(textCursorAtStart(f->denominator()->firstText()));
  cursor().moveDown();
  EXPECT_EQ(cursor().activePosition().lockText()->plainText(), u"b");
  auto s = skewed(u"p", u"q", false);
  EXPECT_EQ(textOf(s->positionBelowSlot(*s->numerator(), 0)), u"q");
  EXPECT_EQ(textOf(s->positionAboveSlot(*s->denominator(), 0)), u"p");
}

// Serialised bytes of a view, for comparing documents.
std::string bytesOf(const EquationModel::View& v) {
  std::string out;
  v.SerializeToString(&out);
  return out;
}

TEST_F(VglyphFraction, DocumentModelRoundTrip) {
  auto f = fraction(u"ab", u"c", true);
  f->nudgeX = 5;
  EquationModel::View written;
  f->toModel(written);
  EXPECT_EQ(written.view_type(), EquationModel::ViewType_Fraction);
  EquationModel::Fraction m;
  ASSERT_TRUE(written.content().UnpackTo(&m));
  EXPECT_EQ(m.child_size(), 2);
  EXPECT_TRUE(m.has_attribute());
  EXPECT_TRUE(m.has_piecefraction() && m.piecefraction());
  EXPECT_EQ(m.nudgex(), 5);
  auto back = Fraction::fromModel(scene, m);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->numerator()->firstText()->plainText(), u"ab");
  EXPECT_EQ(back->denominator()->firstText()->plainText(), u"c");
  EXPECT_TRUE(back->pieceFraction);
  EXPECT_EQ(back->nudgeX, 0);  // nudges are written, not read
  f->nudgeX = 0;
  EquationModel::View again;
  back->toModel(again);
  f->toModel(written);
  EXPECT_EQ(bytesOf(again), bytesOf(written));

  // No children: two empty slots.
  auto bare = Fraction::fromModel(scene, EquationModel::Fraction());
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->numerator()->isEmpty());
  EXPECT_TRUE(bare->denominator()->isEmpty());

  // The palette's builders give what the readers take.
  EquationModel::SubPhrase emptySlot = slot(u"")->phraseToModel();
  EquationModel::View made = SkewedFraction::makeModel(*scene, emptySlot, emptySlot, attr(), true, false);
  EXPECT_EQ(made.view_type(), EquationModel::ViewType_SkewedFraction);
  EquationModel::SkewedFraction sm;
  ASSERT_TRUE(made.content().UnpackTo(&sm));
  EXPECT_TRUE(sm.has_nudgex() && sm.has_baselinealigned() && sm.piecefraction());
  auto sk = SkewedFraction::fromModel(scene, sm);
  ASSERT_TRUE(sk);
  EXPECT_TRUE(sk->pieceFraction);
  EXPECT_FALSE(sk->baselineAligned);
  EquationModel::View fm = Fraction::makeModel(*scene, emptySlot, emptySlot, attr(), false);
  EquationModel::Fraction fmm;
  ASSERT_TRUE(fm.content().UnpackTo(&fmm));
  EXPECT_TRUE(Fraction::fromModel(scene, fmm));

  // The loaders find all three kinds in the construct reader table.
  EXPECT_TRUE(std::dynamic_pointer_cast<Fraction>(EquationConstruct::readConstruct(scene, written)));
  EXPECT_TRUE(std::dynamic_pointer_cast<SkewedFraction>(EquationConstruct::readConstruct(scene, made)));
  EquationModel::View placeholderNode;
  Placeholder::create(scene, attr(), slot(u"p"))->toModel(placeholderNode);
  EXPECT_TRUE(std::dynamic_pointer_cast<Placeholder>(EquationConstruct::readConstruct(scene, placeholderNode)));
}

// A fraction with a fraction and a placeholder in its numerator, inserted
// as the palette does (a phrase node through the cursor), saved, and loaded
// into a second scene: the second saves the same document.
TEST_F(VglyphFraction, NestedFractionsInsertSaveAndLoad) {
  EquationModel::Placeholder pm;
  *pm.mutable_content() = slot(u"p")->phraseToModel();
  EquationModel::View placeholderNode;
  placeholderNode.set_view_type(EquationModel::ViewType_Placeholder);
  placeholderNode.mutable_content()->PackFrom(pm);
  EquationModel::View inner = Fraction::makeModel(*scene, slot(u"1")->phraseToModel(), slot(u"2")->phraseToModel(),
                                                  attr(), true);
  EquationModel::SubPhrase numerator = makePhraseModel({makeTextModel(*scene, u"a", attr()), inner,
                                                        makeTextModel(*scene, u"", attr()), placeholderNode,
                                                        makeTextModel(*scene, u"b", attr())});
  EquationModel::View outer =
      Fraction::makeModel(*scene, numerator, slot(u"")->phraseToModel(), attr(), false);
  ASSERT_TRUE(cursor().insertModel(
      makePhraseModelView({makeTextModel(*scene, u"", attr()), outer, makeTextModel(*scene, u"", attr())})));
  auto f = std::dynamic_pointer_cast<Fraction>(firstText()->nextConstruct());
  ASSERT_TRUE(f);
  auto innerFraction = std::dynamic_pointer_cast<Fraction>(f->numerator()->firstText()->nextConstruct());
  ASSERT_TRUE(innerFraction);
  EXPECT_TRUE(innerFraction->pieceFraction);
  EXPECT_TRUE(std::dynamic_pointer_cast<Placeholder>(innerFraction->nextText()->nextConstruct()));
  EXPECT_TRUE(f->denominator()->isEmpty());

  const EquationModel::View saved = scene->toModel();
  auto second = createHostlessTypesetScene(installedEditorFontSet(vtree_test::defaultMathFontFile()));
  ASSERT_TRUE(second);
  ASSERT_TRUE(second->cursor()->insertModel(saved));
  EXPECT_EQ(bytesOf(second->toModel()), bytesOf(saved));

  // One undo takes the whole fraction out again.
  ASSERT_TRUE(scene->commandStack().canUndo());
  scene->commandStack().undo();
  EXPECT_FALSE(firstText()->nextConstruct());
}

// The records of a line's constructs, read back by the stream reader.
TEST_F(VglyphFraction, ViewStateRecordsReadBack) {
  auto f = fraction(u"1", u"2", true);
  place(f, u"a", u"b");
  EquationModel::SkewedFraction sm;
  sm.set_baselinealigned(true);
  auto s = SkewedFraction::create(scene, attr(), nullptr, slot(u"q"), sm);
  ASSERT_TRUE(line()->insertPhraseAfter(line()->lastText(),
                                        SubPhrase::create(scene, attr(), {makeRun(u""), s, makeRun(u"")})));
  EquationModel::Placeholder pm;
  auto ph = Placeholder::fromModel(scene, pm);
  ASSERT_TRUE(ph);
  ASSERT_TRUE(line()->insertPhraseAfter(line()->lastText(),
                                        SubPhrase::create(scene, attr(), {makeRun(u""), ph, makeRun(u"")})));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  std::string error;
  auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  const auto& row = doc->root.children.at(0);
  ASSERT_EQ(row.children.size(), 7u);  // Text, fraction, Text, skewed, Text, placeholder, Text
  const auto& fr = row.children[1];
  EXPECT_EQ(fr.kind, 12);
  EXPECT_EQ(fr.payload, std::vector<uint8_t>{1});
  ASSERT_EQ(fr.children.size(), 2u);
  EXPECT_EQ(fr.children[0].kind, 2);
  EXPECT_EQ(fr.children[1].kind, 2);
  // The fraction's own size record is its state.
  ASSERT_TRUE(f->attribute.size);
  EXPECT_EQ(fr.state.usePointSize, f->attribute.size->usePointSize);
  EXPECT_EQ(fr.state.typeSize, f->attribute.size->typeSize);
  const auto& sr = row.children[3];
  EXPECT_EQ(sr.kind, 13);
  EXPECT_EQ(sr.payload, (std::vector<uint8_t>{0, 1}));
  ASSERT_EQ(sr.children.size(), 2u);
  EXPECT_TRUE(sr.children[0].empty);  // the slot made for the missing numerator
  const auto& pr = row.children[5];
  EXPECT_EQ(pr.kind, 3);
  EXPECT_TRUE(pr.payload.empty());
  ASSERT_EQ(pr.children.size(), 1u);
  EXPECT_TRUE(pr.children[0].empty);

  // A truncated record is an error, not a crash.
  for (size_t cut : {bytes.size() - 1, bytes.size() / 2})
    EXPECT_FALSE(ViewStateReader::read(bytes.data(), cut));
}

// A construct with a glyph run between its own bytes and its slot, the
// shape of the roots' records: the reader takes the run apart.
TEST_F(VglyphFraction, GlyphRunRecordsReadBack) {
  class WithRun : public Placeholder {
  public:
    using Placeholder::Placeholder;
    bool viewState(ViewStateWriter& writer) override {
      auto s = scene();
      EquationConstruct::writeConstructPrologue(writer, 3, *this, layoutPointSize);
      return GlyphRun::writeViewState(run, writer, *s->mathDrawingFont()) &&
             GlyphRun::writeViewState(run, writer, *s->mathDrawingFont()) &&
             EquationConstruct::writeSlotRecord(writer, slot.get());
    }
    GlyphRun run;
  };
  auto c = std::make_shared<WithRun>(scene, attr(), slot(u"r"));
  ASSERT_TRUE(c->initialize());
  c->run = GlyphRun::stretchVertical(*scene->mathDrawingFont(), *scene->mathFontTables(), 0x221A, 80, 12);
  ASSERT_GT(c->run.count, 1);
  place(c);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  std::string error;
  auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  const auto& record = doc->root.children.at(0).children.at(1);
  ASSERT_EQ(record.glyphRuns.size(), 2u);
  for (const auto& run : record.glyphRuns) {
    EXPECT_TRUE(run.vertical);
    EXPECT_DOUBLE_EQ(run.ascent, c->run.ascent);
    EXPECT_DOUBLE_EQ(run.shift, c->run.shift);
    EXPECT_EQ(run.offsets, c->run.offsets);
    ASSERT_EQ(run.outlineIds.size(), static_cast<size_t>(c->run.count));
  }
  // The second run defines no outline again and names the same ones.
  EXPECT_EQ(record.glyphRuns[0].outlineIds, record.glyphRuns[1].outlineIds);
  ASSERT_EQ(record.children.size(), 1u);
  EXPECT_EQ(record.children[0].kind, 2);
}

TEST_F(VglyphFraction, PlaceholderIsExactlyItsSlot) {
  EquationModel::Placeholder m;
  m.set_nudgex(7);
  auto empty = Placeholder::fromModel(scene, m);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->slot->isEmpty());
  EXPECT_EQ(empty->width, empty->slot->width);
  EXPECT_EQ(empty->ascent, empty->slot->ascent);
  EXPECT_EQ(empty->descent, empty->slot->descent);
  EXPECT_EQ(empty->slot->x, 0);
  EXPECT_EQ(empty->slot->y, 0);
  EquationModel::View out;
  empty->toModel(out);
  EquationModel::Placeholder saved;
  ASSERT_TRUE(out.content().UnpackTo(&saved));
  EXPECT_EQ(out.view_type(), EquationModel::ViewType_Placeholder);
  EXPECT_TRUE(saved.has_content());
  EXPECT_TRUE(saved.has_nudgex());
  EXPECT_EQ(saved.nudgex(), 0);

  *m.mutable_content() = slot(u"xyz")->phraseToModel();
  auto full = Placeholder::fromModel(scene, m);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->slot->firstText()->plainText(), u"xyz");
  EXPECT_EQ(full->width, full->slot->width);
  EXPECT_GT(full->width, empty->width);
}

}  // namespace

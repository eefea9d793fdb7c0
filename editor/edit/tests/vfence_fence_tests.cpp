// Paired, interval and one-sided fences: where the delimiters and the
// content stand, which class a document node makes and what it writes back,
// the view-state records, and what is drawn.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include "editor/construct/ConstructReaders.h"
#include "editor/construct/Fence.h"
#include "editor/edit/tests/vfence_fixture.h"
#include "editor/view/Graphics.h"
#include "editor/view/ViewStateReader.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"

namespace {

using namespace EquationConstruct;

// Builds fences in a scene line and compares the geometry the layout leaves in their fields with
// sums worked out from the glyph runs and the slot. Most tests create their fences, put them into
// the line with one append, and read widths and edges after that. Others take a model node through
// the reader and back through saved, render the line to a raster and look for dark pixels, walk
// the caret, or decode the exported view state. Views measure y downward from the top of their
// box, so a baseline lies at the box's ascent below its top.
constexpr double kTolerance = 1e-3;

// A positive shift lowers the run. With ascent 10, descent 4 and shift 3 the top stands 7 above
// the baseline and the bottom 7 below it.
double runTop(const GlyphRun& run) { return run.ascent - run.shift; }
double runBottom(const GlyphRun& run) { return run.shift + run.descent; }

class Fences : public vfence_test::FenceTest {
protected:
  // The packed content carries the message's own type, and nothing here checks it against kind, so
  // the caller has to pass a pair that belongs together.
  template <class Message>
  EquationModel::View node(EquationModel::ViewType kind, const Message& m) {
    EquationModel::View v;
    v.set_view_type(kind);
    v.mutable_content()->PackFrom(m);
    return v;
  }
  // Returns the packed node. Tests that edit fields or call fromModel unpack it first.
  EquationModel::View group(const std::string& left, const std::string& right) {
    return PartitionBox::makeModel(*scene, left, right, phraseOf(u"x"), TypesetScene::defaultAttribute());
  }
  template <class Message>
  static Message unpacked(const EquationModel::View& v) {
    Message m;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. If
    // the packed type is a different one, the test is marked failed and goes on with a default
    // message.
    EXPECT_TRUE(v.content().UnpackTo(&m));
    return m;
  }
};

TEST_F(Fences, PairedFencesCoverTheirContentWithGapAndOvershoot) {
  const double gap = spacing(29), overshoot = spacing(15);
  std::vector<std::shared_ptr<PartitionBox>> fences;
  std::vector<std::shared_ptr<View>> views;
  const std::vector<std::string> lefts{"parenleft", "bracketleft", "uni27E6", "bar", "uni2016",
                                       "uni2308",   "uni230A",     "braceleft", "uni27E8"};
  // Every pair around a letter, and the parenthesis around contents that
  // need bigger variants and assemblies.
  for (const auto& left : lefts) {
    // The right name is left empty, so the closing runs checked below exist because the fence
    // finds its closing delimiter from the left name.
    EquationModel::Group m = unpacked<EquationModel::Group>(group(left, ""));
    fences.push_back(PartitionBox::fromModel(scene, m));
  }
  // The order matters: the blocks are 20, 70 and 220 points high, each fence is later compared
  // with the one before it, and the last must be the one that needs an assembly.
  for (auto content : {slotOf(u"", false), tall(14, 6), tall(40, 30), tall(120, 100)})
    fences.push_back(ParenGroup::create(scene, TypesetScene::defaultAttribute(), content));
  for (auto& f : fences) {
    // fromModel gives null for a left name it does not know, so this stops before a null view gets
    // into the line.
    ASSERT_TRUE(f);
    if (!views.empty())
      views.push_back(makeRun(u"+"));
    views.push_back(f);
  }
  append(views);
  for (auto& f : fences) {
    SCOPED_TRACE(f->leftGlyphName + " " + std::to_string(f->slot->ascent));
    const SubPhrase& s = *f->slot;
    ASSERT_GT(f->leftRun.count, 0);
    ASSERT_GT(f->rightRun.count, 0);
    // With runs 4 wide, a gap of 1 and content 10 wide the box is 4 + 1 + 10 + 1 + 4 = 20, and the
    // slot starts at 5.
    EXPECT_NEAR(f->width, f->leftRun.width + gap + s.width + gap + f->rightRun.width, kTolerance);
    EXPECT_NEAR(s.x, f->leftRun.width + gap, kTolerance);
    // The slot's y is its top edge, so adding its ascent gives its baseline, which must fall on
    // the fence's own baseline.
    EXPECT_NEAR(s.y + s.ascent, f->ascent, kTolerance);
    EXPECT_GE(f->ascent + kTolerance, s.ascent);
    EXPECT_GE(f->descent + kTolerance, s.descent);
    // Equality, where the checks above give only a lower bound: the box may not be taller than its
    // tallest part. Run tops of 12 and a slot ascent of 9 give 12.
    EXPECT_NEAR(f->ascent, std::max({runTop(f->leftRun), runTop(f->rightRun), s.ascent}), kTolerance);
    // The runs are stretched to the content plus the overshoot on both sides.
    for (const GlyphRun* run : {&f->leftRun, &f->rightRun})
      EXPECT_GE(run->height() + kTolerance, s.ascent + s.descent + 2 * overshoot);
  }
  // Taller contents, taller delimiters; an assembly for the tallest.
  for (size_t i = lefts.size() + 1; i < fences.size(); ++i)
    EXPECT_GT(fences[i]->leftRun.height(), fences[i - 1]->leftRun.height());
  EXPECT_GT(fences.back()->leftRun.count, 1);

  // Display style lays out alike.
  std::vector<std::pair<double, double>> inlineBoxes;
  // The sizes are copied out because the mode change lays out these same objects again and
  // overwrites their fields.
  for (auto& f : fences)
    inlineBoxes.emplace_back(f->width, f->ascent + f->descent);
  scene->setLayoutMode(1);
  for (size_t i = 0; i < fences.size(); ++i) {
    EXPECT_NEAR(fences[i]->width, inlineBoxes[i].first, kTolerance);
    EXPECT_NEAR(fences[i]->ascent + fences[i]->descent, inlineBoxes[i].second, kTolerance);
  }
}

// The left name must match exactly, and the right name has no say: "bar" with "parenright" becomes
// a BarGroup that saves "bar" on both sides. Characters such as "(", a different case, or a
// closing name on the left make no construct.
TEST_F(Fences, AGroupIsChosenByItsLeftNameAlone) {
  struct Case {
    std::string left, right;
    const char* kind;  // null: no construct
    std::string savedRight;
  };
  const std::vector<Case> cases{
      {"parenleft", "parenright", "ParenGroup", "parenright"},
      {"bar", "parenright", "BarGroup", "bar"},
      {"uni27E6", "", "DoubleBracketGroup", "uni27E7"},
      {"uni2308", "uni230B", "CeilGroup", "uni2309"},
      {"Parenleft", "parenright", nullptr, ""},
      {"(", ")", nullptr, ""},
      {"", "", nullptr, ""},
      {"parenright", "parenleft", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    const EquationModel::View model = group(c.left, c.right);
    auto direct = PartitionBox::fromModel(scene, unpacked<EquationModel::Group>(model));
    // The general reader has to agree with the direct factory, both in what it builds and in what
    // it refuses.
    auto read = readConstruct(scene, model);
    if (!c.kind) {
      EXPECT_FALSE(direct);
      EXPECT_FALSE(read);
      continue;
    }
    ASSERT_TRUE(direct);
    ASSERT_TRUE(read);
    // Dereferencing gives the dynamic class. The text of a type name is up to the compiler and
    // usually carries the namespace and other marks, so it is searched and not compared whole.
    EXPECT_NE(std::string(typeid(*read).name()).find(c.kind), std::string::npos);
    const auto m = unpacked<EquationModel::Group>(saved(*read));
    EXPECT_EQ(m.left_glyph_name(), c.left);
    EXPECT_EQ(m.right_glyph_name(), c.savedRight);
  }
}

TEST_F(Fences, NudgesAreWrittenButNotReadAndAMissingChildIsAnEmptySlot) {
  EquationModel::Group m = unpacked<EquationModel::Group>(group("braceleft", "braceright"));
  // A new node carries both nudges, present and 0.
  EXPECT_TRUE(m.has_nudgex() && m.has_nudgey());
  EXPECT_EQ(m.nudgex(), 0);
  EXPECT_TRUE(m.has_attribute());
  // Values other than 0, so that a reader that kept them would show up in the node written back.
  m.set_nudgex(7);
  m.set_nudgey(-3);
  // makeModel filled the child with a letter. Clearing it gives the node without content that this
  // test needs.
  m.clear_child();
  auto fence = PartitionBox::fromModel(scene, m);
  ASSERT_TRUE(fence);
  ASSERT_TRUE(fence->slot);
  EXPECT_TRUE(fence->slot->isEmpty());
  EXPECT_GT(fence->width, 0);  // laid out at initialisation
  const auto back = unpacked<EquationModel::Group>(saved(*fence));
  EXPECT_TRUE(back.has_nudgex() && back.has_nudgey());
  EXPECT_EQ(back.nudgex(), 0);
  EXPECT_EQ(back.nudgey(), 0);
  // The empty slot is written as a present child, so the node written back differs from the one
  // read, which had none.
  EXPECT_TRUE(back.has_child());
}

// Unlike a pair, an interval accepts sides in reverse, a missing side and a name no glyph has, and
// it writes each name back unchanged.
TEST_F(Fences, IntervalsKeepTheirNamesAndWriteAnEmptySideAsAbsent) {
  struct Case {
    std::string left, right;
  };
  for (const Case& c : std::vector<Case>{{"bracketleft", "parenright"},
                                        {"bracketright", "bracketleft"},
                                        {"", "bracketright"},
                                        {"parenleft", ""},
                                        {"uni27E9", "notAGlyph"}}) {
    SCOPED_TRACE(c.left + "|" + c.right);
    EquationModel::Interval m;
    *m.mutable_child() = phraseOf(u"a,b");
    // An empty name leaves the field unset. Setting it to an empty string would make it present,
    // which is a different input.
    if (!c.left.empty())
      m.set_left_glyph_name(c.left);
    if (!c.right.empty())
      m.set_right_glyph_name(c.right);
    // The cast gives null both when the reader refuses the node and when it makes another class,
    // so the one assertion below covers both.
    auto interval = std::dynamic_pointer_cast<Interval>(readConstruct(scene, node(EquationModel::ViewType_Interval, m)));
    ASSERT_TRUE(interval);
    EXPECT_EQ(interval->leftGlyphName, c.left);
    EXPECT_EQ(interval->rightGlyphName, c.right);
    const auto back = unpacked<EquationModel::Interval>(saved(*interval));
    // Presence is checked apart from the value, because the getter of an unset string also returns
    // an empty one and could not tell absent from present but empty.
    EXPECT_EQ(back.has_left_glyph_name(), !c.left.empty());
    EXPECT_EQ(back.has_right_glyph_name(), !c.right.empty());
    EXPECT_EQ(back.left_glyph_name(), c.left);
    EXPECT_EQ(back.right_glyph_name(), c.right);
  }
  // A new interval carries both names, present.
  const auto fresh = unpacked<EquationModel::Interval>(
      Interval::makeModel(*scene, "parenleft", "bracketright", phraseOf(u""), TypesetScene::defaultAttribute()));
  EXPECT_TRUE(fresh.has_left_glyph_name() && fresh.has_right_glyph_name());
  EXPECT_TRUE(fresh.has_nudgex() && fresh.has_nudgey());
}

TEST_F(Fences, AnIntervalSideNoGlyphAnswersToTakesNoRoomAndDrawsNothing) {
  // The two intervals have equal contents, so they differ in their delimiters alone. The second
  // covers both ways to have none: an unknown name and an empty one.
  auto known = Interval::create(scene, TypesetScene::defaultAttribute(), "parenleft", "parenright", tall(20, 8));
  auto unknown = Interval::create(scene, TypesetScene::defaultAttribute(), "notAGlyph", "", tall(20, 8));
  append({known, makeRun(u" "), unknown});
  const double gap = spacing(29);
  for (const GlyphRun* run : {&unknown->leftRun, &unknown->rightRun}) {
    EXPECT_EQ(run->count, 0);
    EXPECT_EQ(run->width, 0);
  }
  // Both gaps stay although the runs are 0 wide. The strips searched for ink below are therefore a
  // gap wide and not empty.
  EXPECT_NEAR(unknown->width, gap + unknown->slot->width + gap, kTolerance);
  EXPECT_NEAR(unknown->slot->x, gap, kTolerance);
  EXPECT_GT(known->leftRun.width, 0);

  // Drawn: ink left of the known interval's content, none left of the other's.
  const double zoom = 4;
  auto surface = gfx::Surface::makeRaster(static_cast<int>((line()->width + 4) * zoom),
                                          static_cast<int>((line()->ascent + line()->descent + 4) * zoom));
  gfx::Canvas canvas(*surface);
  canvas.clear(0xffffffffu);
  // Scaling comes before translating, so the margin is in points and x lands on pixel (x + 2) *
  // zoom, the formula inkBetween uses. Point 3 lands on pixel 20. Change both together.
  canvas.scale(static_cast<float>(zoom), static_cast<float>(zoom));
  canvas.translate(2, 2);
  auto graphics = makeGraphicsForCairo(&canvas);
  scene->draw(*graphics, false);
  // The picture is for looking at; the checks read the surface itself.
  surface->writePng(std::string(TQ_BINARY_DIR) + "/vfence-intervals.png");
  // Counts dark samples over the full height of the view's box, between two offsets from its left
  // edge. A step of 0.25 at zoom 4 is one pixel, so no column or row is skipped. The lowest byte
  // of a white pixel is 0xff, so untouched background counts 0. A strip without width also counts
  // 0.
  auto inkBetween = [&](const View& v, double x0, double x1) {
    auto [ox, oy] = v.origin();
    int dark = 0;
    for (double x = ox + x0; x < ox + x1; x += 0.25)
      for (double y = oy; y < oy + v.ascent + v.descent; y += 0.25)
        if ((surface->pixel(static_cast<int>((x + 2) * zoom), static_cast<int>((y + 2) * zoom)) & 0xff) < 0x80)
          ++dark;
    return dark;
  };
  EXPECT_GT(inkBetween(*known, 0, known->slot->x), 0);
  EXPECT_GT(inkBetween(*known, known->slot->x + known->slot->width, known->width), 0);
  // The counterpart of the two checks above, which show that the same search does find delimiters
  // that are there.
  EXPECT_EQ(inkBetween(*unknown, 0, unknown->slot->x), 0);
  EXPECT_EQ(inkBetween(*unknown, unknown->slot->x + unknown->slot->width, unknown->width), 0);
}

TEST_F(Fences, DelimitersAreDrawnWithinTheBoxFromTopToBottom) {
  // Variants and assemblies: the ink of the delimiters stands where the
  // layout put the runs, inside the box.
  std::vector<std::shared_ptr<PartitionBox>> fences;
  std::vector<std::shared_ptr<View>> views;
  for (auto content : {tall(8, 3), tall(25, 12), tall(70, 50)}) {
    // The brace gets a slot of its own, built from the measured extent of the parenthesis's slot,
    // so the two fences do not share one view. The casts give the list a single element type.
    for (auto& f : {std::static_pointer_cast<PartitionBox>(ParenGroup::create(scene, TypesetScene::defaultAttribute(), content)),
                    std::static_pointer_cast<PartitionBox>(BraceGroup::create(
                        scene, TypesetScene::defaultAttribute(), tall(content->ascent, content->descent)))}) {
      fences.push_back(f);
      if (!views.empty())
        views.push_back(makeRun(u" "));
      views.push_back(f);
    }
  }
  append(views);
  // The margin is wide so that ink straying out of a box still lands on the raster, where the scan
  // below can find it.
  const double zoom = 4, margin = 10;
  auto surface = gfx::Surface::makeRaster(static_cast<int>((line()->width + 2 * margin) * zoom),
                                          static_cast<int>((line()->ascent + line()->descent + 2 * margin) * zoom));
  gfx::Canvas canvas(*surface);
  canvas.clear(0xffffffffu);
  canvas.scale(static_cast<float>(zoom), static_cast<float>(zoom));
  canvas.translate(static_cast<float>(margin), static_cast<float>(margin));
  auto graphics = makeGraphicsForCairo(&canvas);
  scene->draw(*graphics, false);
  surface->writePng(std::string(TQ_BINARY_DIR) + "/vfence-pairs.png");
  for (auto& f : fences) {
    SCOPED_TRACE(f->leftGlyphName + std::to_string(f->slot->ascent));
    auto [ox, oy] = f->origin();
    // Ink rows of the left delimiter's column, in points from the box's top.
    double inkTop = 1e9, inkBottom = -1e9;
    // The scan runs 9.5 points past the box above and below, half a point short of the margin to
    // stay on the raster. In x it stops at the left run's width, so content and closing delimiter
    // do not count. If nothing was drawn, both limits keep their start values and the last two
    // checks fail.
    for (double y = oy - margin + 0.5; y < oy + f->ascent + f->descent + margin - 0.5; y += 0.25)
      for (double x = ox; x < ox + f->leftRun.width; x += 0.25)
        if ((surface->pixel(static_cast<int>((x + margin) * zoom), static_cast<int>((y + margin) * zoom)) & 0xff) <
            0x80) {
          inkTop = std::min(inkTop, y - oy);
          inkBottom = std::max(inkBottom, y - oy);
        }
    // Half a point is two pixels at this zoom, room for smoothed edges and the sampling step.
    EXPECT_GE(inkTop, -0.5);
    EXPECT_LE(inkBottom, f->ascent + f->descent + 0.5);
    // Where the layout put the run.
    EXPECT_NEAR(inkTop, f->ascent - runTop(f->leftRun), 0.75);
    // Here y grows downward from the box's top, so the baseline is at the ascent and the run's
    // bottom is added to it; the top above is subtracted. With ascent 30 and a run top of 28, ink
    // starts 2 below the edge.
    EXPECT_NEAR(inkBottom, f->ascent + runBottom(f->leftRun), 0.75);
  }
}

TEST_F(Fences, TheBoxOfIntervalsAndOneSidedFencesIsTheDelimitersExtent) {
  // Content far above the axis sticks out of the box; a paired fence grows
  // to cover it.
  auto high = [&] { return tall(80, 0); };
  auto interval = Interval::create(scene, TypesetScene::defaultAttribute(), "bracketleft", "parenright", high());
  // Code 0 is the parenthesis, as the table of codes further down shows.
  auto left = LeftSingleGroup::create(scene, TypesetScene::defaultAttribute(), 0, high());
  auto pair = ParenGroup::create(scene, TypesetScene::defaultAttribute(), high());
  append({interval, makeRun(u" "), left, makeRun(u" "), pair});
  // The slot's ascent is at least 80. The delimiter's top stays lower and alone sets the box, so
  // code that needs the content's full extent must also look at the slot.
  EXPECT_LT(interval->ascent, interval->slot->ascent);
  EXPECT_NEAR(interval->ascent, std::max(runTop(interval->leftRun), runTop(interval->rightRun)), kTolerance);
  EXPECT_LT(left->ascent, left->slot->ascent);
  EXPECT_NEAR(left->ascent, runTop(left->glyphRun), kTolerance);
  // In the pair the slot is the largest of the three ascents, so the content decides the height of
  // the box.
  EXPECT_NEAR(pair->ascent, pair->slot->ascent, kTolerance);
}

TEST_F(Fences, OneSidedFencesHugTheirContent) {
  // A function and not a value, so that each fence gets a slot of its own with the same size.
  auto content = [&] { return tall(30, 12); };
  auto left = LeftSingleGroup::create(scene, TypesetScene::defaultAttribute(), 1, content());
  auto right = RightSingleGroup::create(scene, TypesetScene::defaultAttribute(), 1, content());
  append({left, makeRun(u" "), right});
  EXPECT_EQ(left->glyphName, "bracketleft");
  EXPECT_EQ(right->glyphName, "bracketright");
  for (SingleGroup* f : {static_cast<SingleGroup*>(left.get()), static_cast<SingleGroup*>(right.get())}) {
    const SubPhrase& s = *f->slot;
    // No overshoot: the run reaches the content's height (an assembly of
    // exactly that height when no variant fits), and no gap.
    EXPECT_GE(f->glyphRun.height() + kTolerance, s.ascent + s.descent);
    // A ready-made variant may be taller than the content, so only a run of several glyphs is held
    // to the exact height, with a wider tolerance than elsewhere.
    if (f->glyphRun.count > 1) {
      EXPECT_NEAR(f->glyphRun.height(), s.ascent + s.descent, 0.05);
    }
    EXPECT_NEAR(f->width, f->fenceWidth + s.width, kTolerance);
    // Measured again from the finished run, which shows that the stored width belongs to the run
    // and point size of the last layout.
    EXPECT_NEAR(f->fenceWidth, measureFenceWidth(*scene, f->glyphRun, f->layoutPointSize), kTolerance);
    EXPECT_NEAR(s.y + s.ascent, f->ascent, kTolerance);
    // The content's descent plays no part here, unlike in a paired fence.
    EXPECT_NEAR(f->descent, runBottom(f->glyphRun), kTolerance);
  }
  // The delimiter's width comes before the slot on the left side. On the right side the slot
  // starts the box and the delimiter follows it.
  EXPECT_NEAR(left->slot->x, left->fenceWidth, kTolerance);
  EXPECT_NEAR(right->slot->x, 0, kTolerance);
}

TEST_F(Fences, OneSidedFenceNamesAndCodes) {
  // Codes to names on each side, the white square bracket with a code per side.
  const std::vector<std::tuple<uint16_t, std::string, std::string>> codes{
      {0, "parenleft", "parenright"},   {1, "bracketleft", "bracketright"}, {2, "uni2308", "uni2309"},
      {3, "uni230A", "uni230B"},        {4, "bar", "bar"},                  {5, "uni2016", "uni2016"},
      {6, "braceleft", "braceright"},   {7, "uni27E8", "uni27E9"},          {10214, "uni27E6", "parenright"},
      {10215, "parenleft", "uni27E7"}, {99, "parenleft", "parenright"}};
  // 10214 and 10215 are 0x27E6 and 0x27E7, the numbers in the glyph names. Each is known on one
  // side and falls back to the parenthesis on the other, just as the unknown 99 does on both.
  for (const auto& [code, l, r] : codes) {
    EXPECT_EQ(leftFenceGlyphName(code), l) << code;
    EXPECT_EQ(rightFenceGlyphName(code), r) << code;
  }
  // Every accepted name loads and saves as itself; the other side's white
  // square bracket and unknown names load nothing.
  for (const auto& name : {"parenleft", "bracketleft", "uni2308", "uni230A", "bar", "uni2016", "braceleft",
                           "uni27E8", "uni27E6"}) {
    // These fences are made by name, where the table above starts from codes. An unknown code
    // falls back to a parenthesis, but an unknown name gives null.
    auto f = LeftSingleGroup::fromModel(
        scene, unpacked<EquationModel::LeftSingleGroup>(
                   LeftSingleGroup::makeModel(*scene, name, phraseOf(u"x"), TypesetScene::defaultAttribute())));
    ASSERT_TRUE(f) << name;
    EXPECT_EQ(unpacked<EquationModel::LeftSingleGroup>(saved(*f)).left_glyph_name(), name);
  }
  for (const auto& name : {"parenright", "bracketright", "uni2309", "uni230B", "bar", "uni2016", "braceright",
                           "uni27E9", "uni27E7"}) {
    auto f = RightSingleGroup::fromModel(
        scene, unpacked<EquationModel::RightSingleGroup>(
                   RightSingleGroup::makeModel(*scene, name, phraseOf(u"x"), TypesetScene::defaultAttribute())));
    ASSERT_TRUE(f) << name;
    EXPECT_EQ(unpacked<EquationModel::RightSingleGroup>(saved(*f)).right_glyph_name(), name);
  }
  for (const auto& name : {"uni27E7", "parenright", "", "Bar"})
    EXPECT_FALSE(readConstruct(scene, LeftSingleGroup::makeModel(*scene, name, phraseOf(u"x"),
                                                                 TypesetScene::defaultAttribute())))
        << name;
  for (const auto& name : {"uni27E6", "parenleft", ""})
    EXPECT_FALSE(readConstruct(scene, RightSingleGroup::makeModel(*scene, name, phraseOf(u"x"),
                                                                  TypesetScene::defaultAttribute())))
        << name;
}

TEST_F(Fences, TheCaretEntersAndLeavesTheSlot) {
  type(u"a");
  auto fence = BracketGroup::create(scene, TypesetScene::defaultAttribute(), slotOf(u"x", false));
  append({fence});
  // Start behind the typed letter, directly before the fence.
  cursor().setPosition(textCursorAtEnd(firstText()));
  auto at = [&] { return cursor().activePosition().lockText(); };
  // The first step enters the slot before its letter, the second passes the letter, and the third
  // leaves into the text after the fence.
  cursor().moveRight();
  EXPECT_EQ(at(), fence->slot->firstText());
  cursor().moveRight();
  cursor().moveRight();
  EXPECT_EQ(at(), fence->nextText());
  // The way back mirrors this: the first step enters the slot at its end, and two more pass the
  // letter and leave in front of the fence.
  cursor().moveLeft();
  EXPECT_EQ(at(), fence->slot->lastText());
  cursor().moveLeft();
  cursor().moveLeft();
  EXPECT_EQ(at(), fence->previousText());
}

TEST_F(Fences, ViewStateRecordsCarryTheClosingWidthTheRunsAndTheContent) {
  auto pair = AngleBracketGroup::create(scene, TypesetScene::defaultAttribute(), slotOf(u"x", false));
  auto interval = Interval::create(scene, TypesetScene::defaultAttribute(), "bracketright", "", slotOf(u"x", false));
  auto left = LeftSingleGroup::create(scene, TypesetScene::defaultAttribute(), 6, slotOf(u"x", false));
  auto right = RightSingleGroup::create(scene, TypesetScene::defaultAttribute(), 5, slotOf(u"x", false));
  append({pair, makeRun(u"+"), interval, makeRun(u"+"), left, makeRun(u"+"), right});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  std::string error;
  auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  const auto& row = doc->root.children.at(0).children;
  // Seven views were appended and the row has one more child at each end, so the four constructs
  // stand at the odd places 1, 3, 5 and 7.
  ASSERT_EQ(row.size(), 9u);
  struct Expect {
    // Refers into doc, which has to outlive the table.
    const ViewStateRecord& record;
    uint8_t kind;
    size_t runs;
    double closing;
  };
  // The pair records the width of its right run, a one-sided fence its fenceWidth, and this
  // interval 0. The interval still has two runs although its right side is absent.
  for (const Expect& e : {Expect{row[1], 35, 2, pair->rightRun.width}, Expect{row[3], 47, 2, 0.0},
                          Expect{row[5], 36, 1, left->fenceWidth}, Expect{row[7], 22, 1, right->fenceWidth}}) {
    SCOPED_TRACE(int(e.kind));
    EXPECT_EQ(e.record.kind, e.kind);
    // The payload is a single four-byte float. The size must be asserted before the copy below,
    // which reads four bytes whatever the payload holds.
    ASSERT_EQ(e.record.payload.size(), 4u);
    float closing = 0;
    std::memcpy(&closing, e.record.payload.data(), 4);
    EXPECT_NEAR(closing, e.closing, 1e-4);
    EXPECT_EQ(e.record.glyphRuns.size(), e.runs);
    // Asserted because the next line indexes the first child without a check.
    ASSERT_EQ(e.record.children.size(), 1u);
    EXPECT_EQ(e.record.children[0].kind, 2);
  }
  // The interval's absent right side is a run without glyphs.
  EXPECT_TRUE(row[3].glyphRuns[1].outlineIds.empty());
  // The left run comes first, so a reader can tell which side is absent by its place.
  EXPECT_FALSE(row[3].glyphRuns[0].outlineIds.empty());
}

}  // namespace

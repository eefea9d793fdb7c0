// Arrow stacks and the dual stack: which kind a document node makes, where
// the slots stand against the stretched symbol, what is drawn, caret moves,
// write-back and the view-state records.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "editor/construct/Accent.h"
#include "editor/construct/ArrowStack.h"
#include "editor/construct/ConstructReaders.h"
#include "editor/construct/DualStack.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/edit/tests/vfence_fixture.h"
#include "editor/view/Graphics.h"
#include "editor/view/ViewStateReader.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "proto/NativeDataPacking.h"

namespace {

using namespace EquationConstruct;

constexpr double kTolerance = 1e-3;
// OpenType MATH constants of stretch stacks.
constexpr uint8_t kTopShiftUp = 28, kBottomShiftDown = 29, kGapAboveMin = 30, kGapBelowMin = 31;

// A positive shift moves the glyphs down. With ascent 8, descent 2 and shift 3 the run reaches 5
// above the baseline and 5 below it, so the total height of 10 is unchanged.
double top(const GlyphRun& r) { return r.ascent - r.shift; }
double bottom(const GlyphRun& r) { return r.shift + r.descent; }

class Stacks : public vfence_test::FenceTest {
protected:
  TextAttribute attribute() const { return TypesetScene::defaultAttribute(); }

  // Packs the message into a node and sends it through readConstruct, so constructs made this way
  // take the same path as those of a loaded document. The result is null when the reader makes
  // nothing.
  template <class Message>
  std::shared_ptr<Construct> read(EquationModel::ViewType kind, const Message& m) const {
    EquationModel::View node;
    node.set_view_type(kind);
    node.mutable_content()->PackFrom(m);
    return readConstruct(scene, node);
  }
  // A null slot leaves the child field unset, which is different from a child that is present but
  // empty. The attribute is left out of the node in either case.
  std::shared_ptr<Construct> arrowStack(bool above, uint32_t symbol, const std::shared_ptr<SubPhrase>& slot) const {
    if (above) {
      EquationModel::AboveStack m;
      m.set_symbol_code_point(symbol);
      if (slot)
        *m.mutable_child() = slot->phraseToModel();
      return read(EquationModel::ViewType_AboveStack, m);
    }
    EquationModel::BelowStack m;
    m.set_symbol_code_point(symbol);
    if (slot)
      *m.mutable_child() = slot->phraseToModel();
    return read(EquationModel::ViewType_BelowStack, m);
  }
  // Either slot may be null, and its field then stays unset. The cast gives null both for a node
  // that makes nothing and for one that makes another kind.
  std::shared_ptr<DualStack> dualStack(uint32_t symbol, const std::shared_ptr<SubPhrase>& upper,
                                       const std::shared_ptr<SubPhrase>& lower) const {
    EquationModel::DualStack m;
    m.set_symbol_code_point(symbol);
    if (upper)
      *m.mutable_top() = upper->phraseToModel();
    if (lower)
      *m.mutable_bottom() = lower->phraseToModel();
    return std::dynamic_pointer_cast<DualStack>(read(EquationModel::ViewType_DualStack, m));
  }
  std::shared_ptr<SubPhrase> letters(const std::u16string& s) const { return slotOf(s, false); }
  // The ink width of the run's first glyph.
  double inkWidth(const GlyphRun& run, float p) const {
    // Measured from the ink's left edge to its right edge, which can differ from the glyph's
    // advance.
    const auto [left, right] = firstGlyphInk(*scene, run, p);
    return right - left;
  }
  // Draws line 0 at a zoom and gives the ink's extent inside a view's box
  // rows [y0, y1) (points from the box's top): left, right, top, bottom.
  struct Ink {
    // The limits start inside out, so the first dark sample sets all four. If nothing is dark they
    // stay that way, and the width comes out hugely negative and fails the comparison.
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  };
  Ink inkOf(const View& v, double y0, double y1) const {
    const double zoom = 4, margin = 10;
    auto surface = gfx::Surface::makeRaster(int((line()->width + 2 * margin) * zoom),
                                            int((line()->ascent + line()->descent + 2 * margin) * zoom));
    gfx::Canvas canvas(*surface);
    canvas.clear(0xffffffffu);
    // Scaling comes before translating, so the margin is in points and is scaled too: a point at x
    // lands on pixel (x + 10) * 4, which is the formula used when reading pixels back.
    canvas.scale(float(zoom), float(zoom));
    canvas.translate(float(margin), float(margin));
    auto graphics = makeGraphicsForCairo(&canvas);
    scene->draw(*graphics, false);
    const auto [ox, oy] = v.origin();
    Ink ink;
    // The window reaches 2 points past the box on both sides, so ink that starts too early or runs
    // over is measured instead of cut off. A pixel counts as ink when it is darker than about
    // half, which leaves out the faint edge of smoothed outlines.
    for (double y = y0; y < y1; y += 0.25)
      for (double x = -2; x < v.width + 2; x += 0.25)
        if ((surface->pixel(int((ox + x + margin) * zoom), int((oy + y + margin) * zoom)) & 0xff) < 0x80) {
          ink.left = std::min(ink.left, x);
          ink.right = std::max(ink.right, x);
          ink.top = std::min(ink.top, y);
          ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
  }
};

// The view type decides between above and below, and the symbol between left and right. A symbol
// that is neither arrow gives no construct at all, rather than a default one.
TEST_F(Stacks, TheArrowOfTheNodeChoosesTheKind) {
  struct Case {
    bool above;
    uint32_t symbol;
    const char* kind;  // null: no construct
  };
  const Case cases[] = {
      {true, 0x2192, "AboveRightArrowStack"}, {true, 0x2190, "AboveLeftArrowStack"},
      {true, 0x52192, "AboveRightArrowStack"},  // only the low 16 bits count
      {true, 0x2194, nullptr},                  {true, 0, nullptr},
      {false, 0x2190, "BelowLeftArrowStack"},   {false, 0x12192, "BelowRightArrowStack"},
      {false, 0x2194, nullptr},                 {false, 0x2192 + 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.above) + " " + std::to_string(c.symbol));
    // No child: one empty slot, laid out around the arrow.
    auto made = arrowStack(c.above, c.symbol, nullptr);
    if (!c.kind) {
      EXPECT_FALSE(made);
      continue;
    }
    ASSERT_TRUE(made);
    // The text of typeid names depends on the compiler and may carry extra characters, so the
    // class name is searched for inside it and not compared as a whole.
    EXPECT_NE(std::string(typeid(*made).name()).find(c.kind), std::string::npos);
    auto stack = std::dynamic_pointer_cast<ArrowStack>(made);
    ASSERT_TRUE(stack && stack->slot);
    EXPECT_EQ(stack->slot->firstText()->plainText(), u"");
    // 0x52192 & 0xFFFF is 0x2192, so the higher bits are gone from the construct and not merely
    // ignored when choosing the kind.
    EXPECT_EQ(stack->symbolCode, c.symbol & 0xFFFF);
    EXPECT_GT(stack->width, 0);
    EXPECT_GT(stack->ascent + stack->descent, 0);
    // Saved with the 16-bit symbol.
    EquationModel::View out = saved(*stack);
    EXPECT_EQ(out.view_type(), c.above ? EquationModel::ViewType_AboveStack : EquationModel::ViewType_BelowStack);
  }
}

TEST_F(Stacks, TheSlotKeepsTheStretchStackDistanceAndGapFromTheArrow) {
  struct Case {
    const char* name;
    std::shared_ptr<SubPhrase> slot;
  };
  // The slots are built anew for each side, because a stack takes its slot over and places it
  // inside itself.
  for (bool above : {true, false}) {
    const Case cases[] = {{"letter", letters(u"x")},
                          {"wide", letters(u"k\u2192\u221E, n+1+2+3")},
                          {"deep", tall(6, 40)},
                          {"high", tall(40, 6)}};
    // Counts the slots that were pushed further out than the font's shift asks for.
    int raised = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(above ? "above " : "below ") + c.name);
      std::shared_ptr<ArrowStack> stack;
      if (above)
        stack = AboveRightArrowStack::create(scene, attribute(), c.slot);
      else
        stack = BelowRightArrowStack::create(scene, attribute(), c.slot);
      ASSERT_TRUE(stack);
      const SubPhrase& s = *stack->slot;
      const GlyphRun& r = stack->glyphRun;
      const float p = stack->layoutPointSize;
      // The arrow reaches across the slot, or keeps its own ink width.
      EXPECT_NEAR(stack->width, std::max(s.width, r.width), kTolerance);
      // A run of several glyphs is an assembled arrow, and the ink of its first piece says nothing
      // about the full width, so the equality is checked for single glyphs.
      if (r.count == 1) {
        EXPECT_NEAR(r.width, inkWidth(r, p), kTolerance);
      }
      // A weaker bound that covers both forms: the run spans the slot, or else is no narrower than
      // the ink of its first glyph.
      EXPECT_GE(r.width, std::min(s.width, inkWidth(r, p)) - kTolerance);
      EXPECT_NEAR(s.x, (stack->width - s.width) / 2, kTolerance);
      // How far the slot's baseline stands from the arrow's, and the gap
      // left between them: the font's shift unless the gap needs more (on
      // this font's small shifts, most slots need more).
      const double slotBaseline = s.y + s.ascent;
      double shift, gap, shiftMin, gapMin;
      if (above) {
        // The arrow's baseline lies at the stack's ascent, measured from the top of the box. With
        // a shift of 12, a slot descent of 3 and an arrow reaching 5 up, the gap is 12 - 3 - 5 =
        // 4.
        shift = stack->ascent - slotBaseline;
        gap = shift - s.descent - top(r);
        shiftMin = constant(kTopShiftUp, p);
        gapMin = constant(kGapAboveMin, p);
        // The slot touches the top of the box, and below the baseline there is nothing but the
        // arrow.
        EXPECT_NEAR(s.y, 0, kTolerance);
        EXPECT_NEAR(stack->descent, bottom(r), kTolerance);
      } else {
        // The mirror image: now the slot's ascent and the arrow's lower extent take up part of the
        // shift, and the box ends at the slot's bottom.
        shift = slotBaseline - stack->ascent;
        gap = shift - s.ascent - bottom(r);
        shiftMin = constant(kBottomShiftDown, p);
        gapMin = constant(kGapBelowMin, p);
        EXPECT_NEAR(stack->ascent, top(r), kTolerance);
        EXPECT_NEAR(stack->ascent + stack->descent, s.y + s.ascent + s.descent, kTolerance);
      }
      EXPECT_GE(shift, shiftMin - kTolerance);
      EXPECT_GE(gap, gapMin - kTolerance);
      // One of the two limits must be met exactly, or the slot would stand further away than
      // needed. A shift of 9 against a minimum of 4 is right if the gap of 2 equals its own
      // minimum: min(5, 0) = 0.
      EXPECT_NEAR(std::min(shift - shiftMin, gap - gapMin), 0, kTolerance);
      raised += shift > shiftMin + kTolerance;
    }
    // Without a slot that was pushed out, the gap rule would not have been put to the test on this
    // side.
    EXPECT_GT(raised, 0);
  }
}

TEST_F(Stacks, AWideSlotStretchesTheArrowOfAFontWithOnlyAnAssembly) {
  const std::string stix = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/STIXMath-Regular.otf";
  // The font belongs to the scene, so this test needs a scene of its own; the text, the phrase and
  // the stack below are all created in it and not in the fixture's.
  auto stixScene = createHostlessTypesetScene(installedEditorFontSet(stix));
  ASSERT_TRUE(stixScene);
  const TextAttribute a = TypesetScene::defaultAttribute();
  auto wide = SubPhrase::create(stixScene, a, {makeText(stixScene, u"a+b+c+d+e+f+g", a)});
  auto stack = BelowLeftArrowStack::create(stixScene, a, wide);
  ASSERT_TRUE(stack);
  // More than one glyph means the arrow was put together from parts.
  EXPECT_GT(stack->glyphRun.count, 1);
  EXPECT_GE(stack->glyphRun.width, wide->width - kTolerance);
  // The assembled arrow is at least as wide as the slot, so it alone sets the width of the stack.
  EXPECT_NEAR(stack->width, stack->glyphRun.width, kTolerance);
}

TEST_F(Stacks, ArrowInkIsCentredOnTheSlotAndDualStackInkStartsAtTheLeftEdge) {
  auto narrow = AboveRightArrowStack::create(scene, attribute(), letters(u"ab"));
  auto wide = BelowLeftArrowStack::create(scene, attribute(), letters(u"a+b+c+d+e+f+g+h"));
  auto dual = dualStack(0x2192, letters(u""), letters(u""));
  ASSERT_TRUE(narrow && wide && dual);
  // Far apart, so that only a construct's own ink lies near its box.
  append({narrow, makeRun(u"\u2003\u2003"), wide, makeRun(u"\u2003\u2003"), dual});
  struct Case {
    const char* name;
    const Construct* c;
    const GlyphRun* run;
    // Counted from the left edge of the construct's own box, as inkOf counts.
    double expectedLeft;
  };
  // In the first case attachmentX is counted from the slot's left edge to the arrow's centre. With
  // the slot at 3, an attachment of 5 and an arrow 16 wide, the ink starts at 3 + 5 - 8 = 0. The
  // other two symbols fill their box from the left edge.
  const Case cases[] = {
      {"centred on the slot", narrow.get(), &narrow->glyphRun,
       narrow->slot->x + narrow->attachmentX - narrow->glyphRun.width / 2},
      {"stretched", wide.get(), &wide->glyphRun, 0},
      {"dual", dual.get(), &dual->glyphRun, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The symbol's rows only: between the slots.
    const double y0 = k.c->ascent - top(*k.run) - 0.5, y1 = k.c->ascent + bottom(*k.run) + 0.5;
    // The rows reach half a point past the symbol at both ends, so its real top falls inside the
    // window and can be compared below. The tolerances of 0.5 and 0.75 are two and three sampling
    // steps.
    const Ink ink = inkOf(*k.c, y0, y1);
    EXPECT_NEAR(ink.left, k.expectedLeft, 0.5);
    EXPECT_NEAR(ink.right - ink.left, k.run->width, 0.75);
    EXPECT_NEAR(ink.top, k.c->ascent - top(*k.run), 0.75);
  }
}

TEST_F(Stacks, TheDualStackStretchesToTheWiderSlotAndCentresBoth) {
  // Only the symbol: two empty slots around it.
  auto empty = dualStack(0x21CC, nullptr, nullptr);
  // Slots that the node does not have are created empty, so callers can rely on both being there.
  ASSERT_TRUE(empty && empty->topSlot() && empty->bottomSlot());
  EXPECT_EQ(empty->topSlot()->firstText()->plainText(), u"");
  EXPECT_GT(empty->width, 0);
  // Empty slots ask for no stretching, so the symbol keeps the ink width of its plain glyph.
  EXPECT_NEAR(empty->width, inkWidth(empty->glyphRun, empty->layoutPointSize), kTolerance);

  // The wide slot is tried on both sides, since looking at one slot alone would pass half of the
  // cases.
  for (bool wideOnTop : {true, false}) {
    SCOPED_TRACE(wideOnTop);
    auto wideSlot = letters(u"x+y+z+w+v+u+t"), narrowSlot = letters(u"n");
    auto d = wideOnTop ? dualStack(0x2192, wideSlot, narrowSlot) : dualStack(0x2192, narrowSlot, wideSlot);
    ASSERT_TRUE(d);
    const SubPhrase &t = *d->topSlot(), &b = *d->bottomSlot();
    const double wider = std::max(t.width, b.width);
    EXPECT_GE(d->glyphRun.width, wider - kTolerance);
    EXPECT_NEAR(d->width, std::max(wider, d->glyphRun.width), kTolerance);
    EXPECT_NEAR(t.x, (d->width - t.width) / 2, kTolerance);
    EXPECT_NEAR(b.x, (d->width - b.width) / 2, kTolerance);
    const float p = d->layoutPointSize;
    // Both distances are taken from the symbol's baseline at the construct's ascent and are
    // positive away from it. With an ascent of 20 and an upper slot at y = 0 with ascent 8, up is
    // 12.
    const double up = d->ascent - (t.y + t.ascent), down = b.y + b.ascent - d->ascent;
    // The two sides are settled separately: on each, either the font's shift or the minimum gap is
    // met exactly, whatever the other slot needs.
    EXPECT_NEAR(std::min(up - constant(kTopShiftUp, p), up - t.descent - top(d->glyphRun) - constant(kGapAboveMin, p)),
                0, kTolerance);
    EXPECT_NEAR(
        std::min(down - constant(kBottomShiftDown, p), down - b.ascent - bottom(d->glyphRun) - constant(kGapBelowMin, p)),
        0, kTolerance);
    EXPECT_NEAR(d->ascent + d->descent, b.y + b.ascent + b.descent, kTolerance);
  }

  // A symbol the font lacks: made, but never laid out.
  auto unmapped = dualStack(0xE000, letters(u"a"), letters(u"b"));
  // The construct and its slots still exist, so the node's content is not lost; its measures stay
  // zero and its run has no glyphs.
  ASSERT_TRUE(unmapped);
  EXPECT_EQ(unmapped->width, 0);
  EXPECT_EQ(unmapped->ascent + unmapped->descent, 0);
  EXPECT_EQ(unmapped->glyphRun.count, 0);
}

TEST_F(Stacks, UpAndDownMoveBetweenTheDualStackSlotsAndLeaveIt) {
  auto d = dualStack(0x2192, letters(u"ab"), letters(u"cd"));
  ASSERT_TRUE(d);
  // The stack has to stand in a line, because leaving it leads to the text runs beside it.
  append({d});
  const SubPhrase &t = *d->topSlot(), &b = *d->bottomSlot();
  EXPECT_EQ(d->positionBelowSlot(t, 0), b.firstText());
  EXPECT_EQ(d->positionAboveSlot(b, 0), t.firstText());
  // Upwards out of the top slot leads to the text before the stack, downwards out of the bottom
  // slot to the text after it.
  EXPECT_EQ(d->positionAboveSlot(t, 0), d->previousText());
  EXPECT_EQ(d->positionBelowSlot(b, 0), d->nextText());
  // Moving forward or back treats the top slot as the first: forward lands on the first text of
  // the next slot, back on the last text of the one before.
  EXPECT_EQ(d->positionAfterSlot(t), b.firstText());
  EXPECT_EQ(d->positionBeforeSlot(b), t.lastText());
}

TEST_F(Stacks, NodesSaveWhatTheyWereReadFrom) {
  // A colour other than the default, so that losing the attribute on the way through the reader
  // would be noticed.
  TextAttribute red = attribute();
  red.setColor(TextColor(0, "", 800, 0, 0));
  const EquationModel::SubPhrase k = phraseOf(u"k\u2192\u221E"), n = phraseOf(u"n");
  const EquationModel::View nodes[] = {
      AboveStack::makeModel(*scene, u'\u2190', k, red),
      BelowStack::makeModel(*scene, u'\u2192', n, attribute()),
      DualStack::makeModel(*scene, u'\u21CC', k, n, red),
  };
  for (const EquationModel::View& node : nodes) {
    SCOPED_TRACE(node.view_type());
    auto c = readConstruct(scene, node);
    ASSERT_TRUE(c);
    const EquationModel::View once = saved(*c);
    // Symbol and slots as they were; the attribute keeps its colour.
    auto fields = [](const EquationModel::View& v) {
      // The three nodes hold different message types, so the attribute is reached by its name
      // through reflection. It is copied out and then cleared, in that order, because clearing
      // empties the original. What remains is compared byte for byte, while of the attribute just
      // the colour is compared.
      auto m = NativeData::unpack(v);
      const auto* field = m->GetDescriptor()->FindFieldByName("attribute");
      EquationModel::TextAttribute a;
      a.CopyFrom(m->GetReflection()->GetMessage(*m, field));
      m->GetReflection()->ClearField(m.get(), field);
      return m->SerializeAsString() + "|" + a.forcegroundcolor().SerializeAsString();
    };
    EXPECT_EQ(fields(once), fields(node));
    // What was saved reads back to the same bytes.
    auto again = readConstruct(scene, once);
    ASSERT_TRUE(again);
    // The first save may fill in parts of the attribute that the node had differently. From then
    // on, reading and saving must change nothing, attribute included.
    EXPECT_EQ(saved(*again).SerializeAsString(), once.SerializeAsString());
  }
  // Slots missing from the node are written once they exist.
  auto d = dualStack(0x2192, nullptr, nullptr);
  EquationModel::DualStack back;
  // The node had neither slots nor an attribute, yet the saved message has all three.
  ASSERT_TRUE(saved(*d).content().UnpackTo(&back));
  EXPECT_TRUE(back.has_top() && back.has_bottom() && back.has_attribute());
}

TEST_F(Stacks, ViewStateRecordsReadBack) {
  auto above = AboveLeftArrowStack::create(scene, attribute(), letters(u"x"));
  auto below = BelowRightArrowStack::create(scene, attribute(), letters(u"a+b+c+d+e+f+g+h"));
  auto dual = dualStack(0x2192, letters(u"u"), letters(u"v"));
  ASSERT_TRUE(above && below && dual);
  append({above, makeRun(u" "), below, makeRun(u" "), dual});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  std::string error;
  const auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  const ViewStateRecord* row = &doc->root;
  // Follows the first child downwards until it meets a record of kind 2, the row of the line. It
  // also stops at a record without children, so that front() is not called on an empty list.
  while (row && row->kind != 2 && !row->children.empty())
    row = &row->children.front();
  std::vector<const ViewStateRecord*> records;
  // The runs between the constructs have kind 1 and are skipped, which leaves the three stacks in
  // the order they were appended.
  for (const auto& r : row->children)
    if (r.kind != 1)
      records.push_back(&r);
  ASSERT_EQ(records.size(), 3u);
  const ArrowStack* arrows[] = {above.get(), below.get()};
  // The above-left stack is written as 23 and the below-right one as 17.
  const uint8_t kinds[] = {23, 17};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const ViewStateRecord& r = *records[i];
    EXPECT_EQ(r.kind, kinds[i]);
    ASSERT_EQ(r.payload.size(), 4u);
    float attachment = 0;
    // The payload is a plain run of bytes, so the float is copied out instead of read through a
    // cast pointer. The same bits come back, which is why the comparison below is exact.
    std::memcpy(&attachment, r.payload.data(), 4);
    EXPECT_EQ(attachment, arrows[i]->attachmentX);
    ASSERT_EQ(r.glyphRuns.size(), 1u);
    EXPECT_NEAR(r.glyphRuns[0].width, arrows[i]->glyphRun.width, kTolerance);
    // There is one outline per glyph, so a stretched arrow made of several parts lists them all in
    // its single run.
    EXPECT_EQ(r.glyphRuns[0].outlineIds.size(), size_t(arrows[i]->glyphRun.count));
    ASSERT_EQ(r.children.size(), 1u);
    EXPECT_EQ(r.children[0].kind, 2);
  }
  // With no glyphs at all, the comparison of counts above would hold as 0 == 0.
  EXPECT_GT(below->glyphRun.count, 0);
  const ViewStateRecord& d = *records[2];
  EXPECT_EQ(d.kind, 8);
  // The dual stack has no attachment to store, so its payload is empty; its single run is the
  // symbol, and its two children are the slots.
  EXPECT_TRUE(d.payload.empty());
  EXPECT_EQ(d.glyphRuns.size(), 1u);
  ASSERT_EQ(d.children.size(), 2u);
  EXPECT_EQ(d.children[0].kind, 2);
  EXPECT_EQ(d.children[1].kind, 2);
}

}  // namespace

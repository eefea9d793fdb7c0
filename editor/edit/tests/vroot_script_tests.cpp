// Scripts: where their slots stand for the default math font, how the caret
// moves through them, and what they write to native data and the view state.
#include <gtest/gtest.h>

#include "editor/construct/ConstructReaders.h"
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"
#include "editor/edit/tests/vroot_fixture.h"
#include "editor/view/Menu.h"
#include "editor/view/Placeholder.h"
#include "editor/view/ViewStateReader.h"

namespace {

using namespace EquationConstruct;
using vroot_test::Block;
using vroot_test::ConstructTest;

// These five-to-seventeen numbers are selectors, not lengths. The tests pass them to constant()
// with a point size and compare the result with measured positions, so a wrong selector shows up
// as a wrong expected distance.
constexpr uint8_t kSubscriptTopMax = 9;
constexpr uint8_t kSuperscriptShiftUp = 11;
constexpr uint8_t kSuperscriptShiftUpCramped = 12;
constexpr uint8_t kSuperscriptBaselineDropMax = 14;
constexpr uint8_t kSubSuperscriptGapMin = 15;
constexpr uint8_t kSpaceAfterScript = 17;
constexpr double kTolerance = 1e-3;

// The builders return a construct that stands in no line yet. A test hands it to append and then
// reads the positions that layout gave it, which is why layoutPointSize is read after append and
// not before.
class Scripts : public ConstructTest {
protected:
  // With precede set, the script belongs to the element after it instead of the one before it.
  std::shared_ptr<Superscript> sup(const std::u16string& s, bool precede = false) {
    return Superscript::create(scene, TypesetScene::defaultAttribute(), slotOf(s), precede);
  }
  std::shared_ptr<Subscript> sub(const std::u16string& s) {
    return Subscript::create(scene, TypesetScene::defaultAttribute(), slotOf(s));
  }
  std::shared_ptr<Dualscript> dual(const std::u16string& lower, const std::u16string& upper) {
    return Dualscript::create(scene, TypesetScene::defaultAttribute(), slotOf(lower), slotOf(upper));
  }
};

// A text base lends no height: the rise is the font's shift-up, or spacing(3) plus the slot's
// descent where that is larger. With a shift-up of 5 and spacing(3) of 1, a descent of 2 leaves
// the rise at 5, while a descent of 6 lifts it to 7.
TEST_F(Scripts, SuperscriptAfterTextRisesByTheShiftUpOrItsOwnDepth) {
  type(u"x");
  auto a = sup(u"2");
  auto b = sup(u"g");  // a descender: the floor rise + depth may win
  append({a});
  // Typing happens at the caret, so it goes to the run behind the first script; the "y" typed
  // there becomes the base of the second one.
  cursor().setPosition(textCursorAtEnd(line()->lastText()));
  type(u"y");
  append({b});
  for (auto& s : {a, b}) {
    const float p = s->layoutPointSize;
    ASSERT_GT(p, 0);
    const double expected = std::max(constant(kSuperscriptShiftUp, p), spacing(3) + s->slot->descent);
    EXPECT_NEAR(raise(*s, *s->slot), expected, kTolerance);
    // Since the rise is at least spacing(3) plus the slot's descent, the slot's bottom stays above
    // the baseline and the construct needs no descent of its own.
    EXPECT_EQ(s->descent, 0);
    // Horizontally the construct is a lead of spacing(5), the slot, and the font's space after a
    // script, which together give its width.
    EXPECT_NEAR(s->slot->x, spacing(5), kTolerance);
    EXPECT_NEAR(s->width, spacing(5) + s->slot->width + constant(kSpaceAfterScript, p), kTolerance);
  }
}

// A construct as base does lend its height. The blocks have fixed measures, so the expected shifts
// can be worked out without reading them from a glyph.
TEST_F(Scripts, ShiftsFollowATallBaseAcrossAnEmptyRun) {
  // Table: base ascent and descent against the superscript's and the
  // subscript's measured positions.
  struct Case {
    double ascent, descent;
  };
  for (Case c : {Case{30, 12}, Case{8, 1}, Case{60, 25}}) {
    SCOPED_TRACE(c.ascent);
    auto base1 = std::make_shared<Block>(scene, c.ascent, c.descent);
    auto base2 = std::make_shared<Block>(scene, c.ascent, c.descent);
    auto s = sup(u"2");
    auto d = sub(u"i");
    // Runs and constructs alternate in a row, so an empty run stands between a block and its
    // script; the search for the base has to look past it. The "+" keeps the two halves apart, so
    // that the second block does not touch the superscript.
    append({base1, makeRun(u""), s, makeRun(u"+"), base2, makeRun(u""), d});
    const float p = s->layoutPointSize;
    // For the base of 60 this is 60 minus the drop constant. A low base such as 8 gives a small
    // value, and then the floor in the next check can win.
    const double u = c.ascent - constant(kSuperscriptBaselineDropMax, p);
    EXPECT_NEAR(raise(*s, *s->slot), std::max(u, spacing(3) + s->slot->descent), kTolerance);
    // The subscript's top lies at least base descent - subscriptTopMax below
    // the baseline, and its baseline at least the drop.
    const double top = topY(*d->slot) - baselineY(*d);
    // raise() counts upwards, so it is negated here to get a distance below the baseline.
    const double drop = -raise(*d, *d->slot);
    EXPECT_GE(top + kTolerance, c.descent - constant(kSubscriptTopMax, d->layoutPointSize));
    EXPECT_GE(drop + kTolerance, spacing(4));
    // The two inequalities alone would accept a subscript pushed too far down. The smaller of the
    // two slacks must be zero, so one limit is met exactly: slacks of 0 and 2.5 pass, slacks of 1
    // and 2.5 do not.
    EXPECT_NEAR(std::min(drop - spacing(4), top - (c.descent - constant(kSubscriptTopMax, d->layoutPointSize))),
                0, kTolerance);
    // The subscript's box ends where its slot ends, with no extra room below.
    EXPECT_NEAR(bottomY(*d->slot), bottomY(*d), kTolerance);
  }
}

// One block serves two scripts, one on either side. Both slots hold "2" and so share the same
// floor, which means that equal rises show both scripts found the same base.
TEST_F(Scripts, APrescriptTakesItsBaseFromTheElementAfterIt) {
  auto pre = sup(u"2", true);
  auto post = sup(u"2");
  auto base = std::make_shared<Block>(scene, 40, 5);
  append({pre, makeRun(u""), base, makeRun(u""), post});
  // The 40 is the block's ascent. Had the prescript looked backwards, it would have met the line's
  // leading text and taken the plain shift-up instead.
  const double u = 40 - constant(kSuperscriptBaselineDropMax, pre->layoutPointSize);
  EXPECT_NEAR(raise(*pre, *pre->slot), std::max(u, spacing(3) + pre->slot->descent), kTolerance);
  EXPECT_NEAR(raise(*post, *post->slot), raise(*pre, *pre->slot), kTolerance);
}

TEST_F(Scripts, ASuperscriptInsideARootIsCramped) {
  auto inner = sup(u"2");
  // The phrase is built by hand with a run on both sides of the script, since a row begins and
  // ends with text. The "x" is a text base, so the shift constant applies and not the height rule
  // for blocks.
  auto radicand = SubPhrase::create(scene, TypesetScene::defaultAttribute(),
                                    {makeRun(u"x"), inner, makeRun(u"")});
  auto root = SquareRoot::create(scene, TypesetScene::defaultAttribute(), radicand);
  ASSERT_TRUE(root);
  append({root});
  const float p = inner->layoutPointSize;
  // If the font had equal values for both constants, the check below could not tell a cramped
  // script from an ordinary one.
  ASSERT_NE(constant(kSuperscriptShiftUpCramped, p), constant(kSuperscriptShiftUp, p));
  EXPECT_NEAR(raise(*inner, *inner->slot),
              std::max(constant(kSuperscriptShiftUpCramped, p), spacing(3) + inner->slot->descent), kTolerance);
}

TEST_F(Scripts, ADualscriptKeepsTheMinimumGapBetweenItsScripts) {
  type(u"x");
  auto tall = dual(u"\u222B", u"\u222B");  // tall slots that would collide
  auto small = dual(u"i", u"2");
  append({tall, makeRun(u"+"), small});
  for (auto& d : {tall, small}) {
    const float p = d->layoutPointSize;
    // Both coordinates grow downwards, so the subscript's top minus the superscript's bottom is
    // positive when there is clear space between them. Overlapping slots would give a negative
    // gap.
    const double gap = topY(*d->subscriptSlot()) - bottomY(*d->superscriptSlot());
    EXPECT_GE(gap + kTolerance, constant(kSubSuperscriptGapMin, p));
    // The superscript touches the top of the construct's box, while the subscript need only stay
    // inside its bottom edge.
    EXPECT_NEAR(topY(*d->superscriptSlot()), topY(*d), kTolerance);
    EXPECT_LE(bottomY(*d->subscriptSlot()), bottomY(*d) + kTolerance);
    // The superscript may stand further right than the subscript but not further left, because the
    // subscript alone tucks under a leaning base.
    EXPECT_GE(d->superscriptSlot()->x, d->subscriptSlot()->x);
  }
}

// The caret order is text, superscript, subscript, text. Crossing a one-letter slot takes two
// moves: one past the letter and one out of the slot.
TEST_F(Scripts, TheCaretEntersAndLeavesTheSlots) {
  type(u"x");
  auto d = dual(u"i", u"2");
  append({d});
  type(u"y");
  cursor().setPosition(textCursorAtEnd(firstText()));
  auto at = [&] { return cursor().activePosition().lockText(); };
  cursor().moveRight();
  EXPECT_EQ(at(), d->superscriptSlot()->firstText());
  EXPECT_EQ(caret(), 0u);
  // The first move goes past the "2", the second enters the subscript.
  cursor().moveRight();
  cursor().moveRight();
  EXPECT_EQ(at(), d->subscriptSlot()->firstText());
  cursor().moveRight();
  cursor().moveRight();
  EXPECT_EQ(at(), d->nextText());
  // One step back from the text after the construct enters the subscript at its end, behind the
  // "i", hence offset 1.
  cursor().moveLeft();
  EXPECT_EQ(at(), d->subscriptSlot()->lastText());
  EXPECT_EQ(caret(), 1u);

  // Up and down between the two slots; out of the superscript to the place
  // before the construct.
  const double x = d->subscriptSlot()->origin().first;
  // The x handed over comes from origin() and not from the slot's own x, which is relative to the
  // construct.
  EXPECT_EQ(d->positionAboveSlot(*d->subscriptSlot(), x), d->superscriptSlot()->firstText());
  EXPECT_EQ(d->positionBelowSlot(*d->superscriptSlot(), x), d->subscriptSlot()->firstText());
  EXPECT_EQ(d->positionAboveSlot(*d->superscriptSlot(), x), d->previousText());
}

TEST_F(Scripts, NativeDataCarriesSlotsFlagsAndNudges) {
  auto s = sup(u"2", true);
  auto d = dual(u"i", u"n");
  append({s, makeRun(u"x"), d});
  // The nudge is set straight on the construct after layout; toModel reads it when it writes.
  d->nudgeX = -3;

  EquationModel::View v;
  s->toModel(v);
  EXPECT_EQ(v.view_type(), EquationModel::ViewType_Superscript);
  EquationModel::Superscript m;
  // UnpackTo fails when the packed message has another type, so this also checks that the content
  // agrees with the view type.
  ASSERT_TRUE(v.content().UnpackTo(&m));
  // The has_ test tells a stored value from an absent one, which would read as false too. It
  // matters most for the dual script below, where precede is false but must still be written.
  EXPECT_TRUE(m.has_precede() && m.precede());
  EXPECT_TRUE(m.has_attribute());
  // Nudges are written even though nothing set them on this script.
  EXPECT_TRUE(m.has_nudgex() && m.has_nudgey());
  EXPECT_EQ(m.child().child_size(), 1);

  d->toModel(v);
  EXPECT_EQ(v.view_type(), EquationModel::ViewType_Dualscript);
  EquationModel::Dualscript dm;
  ASSERT_TRUE(v.content().UnpackTo(&dm));
  EXPECT_FALSE(dm.eval());
  EXPECT_EQ(dm.nudgex(), -3);
  EXPECT_TRUE(dm.has_precede() && !dm.precede());
  EquationModel::Text lower;
  ASSERT_TRUE(dm.subscript().child(0).content().UnpackTo(&lower));
  ASSERT_EQ(lower.fragmentlist_size(), 1);
  EXPECT_EQ(lower.fragmentlist(0).content(), "i");

  // makeModel builds a node from two saved phrases without a construct. The nudge of -3 is
  // therefore not carried over: the field is present but zero, and precede comes from the last
  // argument.
  const auto fresh = Dualscript::makeModel(*scene, dm.subscript(), dm.superscript(),
                                           TypesetScene::defaultAttribute(), true);
  ASSERT_TRUE(fresh.content().UnpackTo(&dm));
  EXPECT_TRUE(dm.precede());
  EXPECT_EQ(dm.nudgex(), 0);
  EXPECT_TRUE(dm.has_nudgey());
}

// The Placeholder does not count as a base for height, so the script after it rises as after text.
// Its last run still matters sideways, for the italic correction.
TEST_F(Scripts, APlaceholderIsNoBaseButLendsItsLastRunToADualscript) {
  auto placeholder = Placeholder::create(scene, TypesetScene::defaultAttribute(), slotOf(u"f", false));
  auto tallBase = std::make_shared<Block>(scene, 60, 20);
  auto afterPlaceholder = sup(u"2");
  auto d = dual(u"i", u"2");
  // The second Placeholder has no variable of its own; it is found again below by walking back
  // from the dual script.
  append({placeholder, makeRun(u""), afterPlaceholder, makeRun(u"+"), tallBase, makeRun(u""), placeholder->slot ? Placeholder::create(scene, TypesetScene::defaultAttribute(), slotOf(u"f", false)) : nullptr, makeRun(u""), d});
  const float p = afterPlaceholder->layoutPointSize;
  EXPECT_NEAR(raise(*afterPlaceholder, *afterPlaceholder->slot),
              std::max(constant(kSuperscriptShiftUp, p), spacing(3) + afterPlaceholder->slot->descent), kTolerance);
  auto second = std::dynamic_pointer_cast<Placeholder>(d->previousText()->previousConstruct());
  ASSERT_TRUE(second);
  // The distance between the two scripts equals the italic correction of the "f" inside the
  // Placeholder: the subscript moves left by it and the superscript stays put.
  EXPECT_NEAR(d->superscriptSlot()->x - d->subscriptSlot()->x, second->slot->lastText()->italicCorrection(),
              kTolerance);
}

TEST_F(Scripts, SubscriptsTuckUnderTheItalicOverhangBeforeThem) {
  // f_n, x^2, then a subscript after a Placeholder ending in f.
  type(u"f");
  auto lower = sub(u"n");
  auto upper = sup(u"2");
  auto both = dual(u"i", u"2");
  auto placeholder = Placeholder::create(scene, TypesetScene::defaultAttribute(), slotOf(u"f", false));
  auto afterPlaceholder = sub(u"n");
  append({lower, makeRun(u"f"), upper, makeRun(u"f"), both, makeRun(u"+"), placeholder, makeRun(u""),
          afterPlaceholder});
  const auto before = [](const Construct& c) { return c.previousText(); };
  const float k = before(*lower)->italicCorrection();
  // With a correction of zero the tucked and the untucked position would be the same, and the
  // checks below would prove nothing.
  ASSERT_GT(k, 0) << "an italic f leans past its advance";
  // A run at 10 with width 6 and a correction of 1 puts a subscript at 15, but a superscript at
  // 16.
  EXPECT_NEAR(lower->x, before(*lower)->x + before(*lower)->width - k, kTolerance);
  EXPECT_NEAR(both->x, before(*both)->x + before(*both)->width - before(*both)->italicCorrection(), kTolerance);
  EXPECT_NEAR(upper->x, before(*upper)->x + before(*upper)->width, kTolerance) << "superscripts stay";
  const float inner = placeholder->slot->lastText()->italicCorrection();
  ASSERT_GT(inner, 0);
  // The run in between is empty, so its own width does not enter; the correction comes from inside
  // the Placeholder.
  EXPECT_NEAR(afterPlaceholder->x, before(*afterPlaceholder)->x - inner, kTolerance);
  // The row keeps the width of all its children.
  double sum = 0;
  // Tucking moves a script over its neighbour but does not shorten the row, so the full widths are
  // added up without subtracting the overlap.
  for (auto t = line()->firstText(); t;) {
    sum += t->width;
    auto c = t->nextConstruct();
    if (!c)
      break;
    sum += c->width;
    t = c->nextText();
  }
  EXPECT_NEAR(line()->width, sum, kTolerance);
}

TEST_F(Scripts, NativeDataReadsBackThroughTheReaderTable) {
  auto s = sup(u"2", true);
  auto d = dual(u"i", u"n");
  append({s, makeRun(u"x"), d});
  d->nudgeY = 7;
  for (const std::shared_ptr<Construct>& c : {std::static_pointer_cast<Construct>(s), std::static_pointer_cast<Construct>(d)}) {
    EquationModel::View saved;
    c->toModel(saved);
    auto loaded = readConstruct(scene, saved);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(typeid(*loaded), typeid(*c));
    EXPECT_EQ(loaded->nudgeY, 0);  // nudges are written, never read
    EquationModel::View again;
    loaded->toModel(again);
    // The saved dual script holds a nudge of 7 while the reloaded one writes 0. The expected node
    // is patched to 0 so that the remaining bytes can be compared in one go.
    if (c == d) {
      EquationModel::Dualscript m;
      ASSERT_TRUE(saved.content().UnpackTo(&m));
      m.set_nudgey(0);
      saved.mutable_content()->PackFrom(m);
    }
    EXPECT_EQ(again.SerializeAsString(), saved.SerializeAsString());
  }
  // A dual script without its subscript gets an empty one; eval is dropped;
  // precede is read only when present.
  EquationModel::Dualscript m;
  *m.mutable_superscript() = s->slot->phraseToModel();
  // Set to true so that the false found after reading and writing must come from the writer.
  m.set_eval(true);
  EquationModel::View node;
  node.set_view_type(EquationModel::ViewType_Dualscript);
  node.mutable_content()->PackFrom(m);
  auto loaded = std::dynamic_pointer_cast<Dualscript>(readConstruct(scene, node));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->subscriptSlot()->isEmpty());
  EXPECT_FALSE(loaded->precede);
  EXPECT_EQ(loaded->superscriptSlot()->firstText()->plainText(), u"2");
  // The same node and message are filled again. Packing and unpacking replace the old content, so
  // the checks below see what toModel wrote and not leftovers.
  loaded->toModel(node);
  ASSERT_TRUE(node.content().UnpackTo(&m));
  EXPECT_FALSE(m.eval());
  EXPECT_TRUE(m.has_subscript());
}

TEST_F(Scripts, MenuConversionsKeepTheSlotContentAndUndo) {
  type(u"x");
  append({sup(u"2", true)});
  cursor().setPosition(textCursorAtEnd(line()->lastText()));
  type(u"y");
  // Lists the constructs of the line in order, with a space after each name, so one string
  // comparison checks both kind and count.
  auto kinds = [&] {
    std::string out;
    for (auto t = line()->firstText(); t;) {
      auto c = t->nextConstruct();
      if (!c)
        break;
      out += std::dynamic_pointer_cast<Superscript>(c) ? "sup " : std::dynamic_pointer_cast<Subscript>(c) ? "sub " : std::dynamic_pointer_cast<Dualscript>(c) ? "dual " : "? ";
      t = c->nextText();
    }
    return out;
  };
  // Looked up afresh at each use, because a conversion puts a different object into the row.
  auto only = [&] { return line()->firstText()->nextConstruct(); };
  // ASSERT and FAIL return from this lambda and not from the test, so the comparison of kinds()
  // after a pick is what stops the test.
  auto pick = [&](const char* label) {
    auto c = only();
    ASSERT_TRUE(c && c->firstSlot());
    Menu menu("Menu");
    c->populateMenu(menu, *c->firstSlot());
    ASSERT_TRUE(std::dynamic_pointer_cast<MenuSeparatorItem>(menu.items.at(0)));
    for (auto& item : menu.items)
      if (item->label == label) {
        // The action replaces the construct in the row, so the search ends here and c is not used
        // again.
        item->action(*item);
        return;
      }
    FAIL() << "no entry " << label;
  };
  // Taken after the last typing and before the first conversion; undoing the four steps below must
  // lead back to exactly these bytes.
  const std::string before = scene->toModel().SerializeAsString();

  pick("Add subscript");
  ASSERT_EQ(kinds(), "dual ");
  auto d = std::dynamic_pointer_cast<Dualscript>(only());
  EXPECT_FALSE(d->precede);  // the replacement follows its base
  EXPECT_EQ(d->superscriptSlot()->firstText()->plainText(), u"2");
  EXPECT_TRUE(d->subscriptSlot()->isEmpty());
  EXPECT_EQ(line()->firstText()->plainText(), u"x");
  EXPECT_EQ(line()->lastText()->plainText(), u"y");

  // The typed "k" is an undo step of its own, between the first conversion and the second.
  cursor().setPosition(textCursorAtStart(d->subscriptSlot()->firstText()));
  type(u"k");
  pick("Remove superscript");
  ASSERT_EQ(kinds(), "sub ");
  EXPECT_EQ(std::dynamic_pointer_cast<Subscript>(only())->slot->firstText()->plainText(), u"k");
  pick("Add superscript");
  ASSERT_EQ(kinds(), "dual ");
  EXPECT_EQ(std::dynamic_pointer_cast<Dualscript>(only())->subscriptSlot()->firstText()->plainText(), u"k");

  // Each conversion is one undo step.
  scene->commandStack().undo();
  // The undo stack holds add subscript, typed "k", remove superscript, add superscript. Undoing
  // from the end gives sub, dual with "k", dual without it, and the first superscript.
  EXPECT_EQ(kinds(), "sub ");
  scene->commandStack().undo();
  EXPECT_EQ(kinds(), "dual ");
  scene->commandStack().undo();  // the typed "k"
  // The kind does not change in this step, so the empty subscript is what shows that it happened.
  auto empty = std::dynamic_pointer_cast<Dualscript>(only());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->subscriptSlot()->isEmpty());
  scene->commandStack().undo();
  EXPECT_EQ(kinds(), "sup ");
  // Equal bytes mean that precede is back as well, which kinds() would not show.
  EXPECT_EQ(scene->toModel().SerializeAsString(), before);
  scene->commandStack().redo();
  // Redo puts the very same object back instead of building a new one, so pointers to it stay
  // valid across undo and redo.
  EXPECT_EQ(only(), d);

  pick("Remove subscript");
  ASSERT_EQ(kinds(), "sup ");
  EXPECT_EQ(std::dynamic_pointer_cast<Superscript>(only())->slot->firstText()->plainText(), u"2");
}

TEST_F(Scripts, ViewStateRecordsReadBack) {
  type(u"x");
  auto s = sup(u"2", true);
  auto d = dual(u"i", u"n");
  auto b = sub(u"k");
  append({s, makeRun(u"y"), d, makeRun(u"z"), b});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  std::string error;
  auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  ASSERT_EQ(doc->root.children.size(), 1u);
  const auto& row = doc->root.children[0].children;
  // The seven are the typed "x", three constructs, the runs "y" and "z", and a closing run after
  // the last construct.
  ASSERT_EQ(row.size(), 7u);
  struct Expected {
    uint8_t kind;
    uint8_t precede;
    size_t slots;
  };
  // In row order: superscript, dual script, subscript. The superscript is the one made with
  // precede, so the other two carry 0.
  const Expected expected[] = {{9, 1, 1}, {58, 0, 2}, {29, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    // Text stands at the even places, so the constructs are at 1, 3 and 5.
    const auto& r = row[1 + 2 * i];
    EXPECT_EQ(r.kind, expected[i].kind);
    // Braces make a vector holding this one byte; with parentheses the value would be taken as a
    // length.
    EXPECT_EQ(r.payload, std::vector<uint8_t>{expected[i].precede});
    ASSERT_EQ(r.children.size(), expected[i].slots);
    for (const auto& slot : r.children)
      EXPECT_EQ(slot.kind, 2);
    EXPECT_EQ(r.state.typeSize, 0);
  }
}

}  // namespace

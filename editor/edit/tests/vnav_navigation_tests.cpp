// Caret moves through constructs and their slots: arrows, Tab and Shift+Tab,
// vertical moves out of slots, pile wrappers, and the mouse on constructs.
#include <gtest/gtest.h>

#include "editor/edit/StructureCommands.h"
#include "editor/edit/tests/vnav_construct_fixture.h"

namespace {

using vnav_test::ConstructTest;

class Navigation : public ConstructTest {
protected:
  // Line 0 "xyzw", line 1 "ab[cd|ef]gh[#]ij".
  void SetUp() override {
    ConstructTest::SetUp();
    if (!scene)
      return;
    line0 = setLine(0, {run(u"xyzw")});
    ab = run(u"ab");
    gh = run(u"gh");
    ij = run(u"ij");
    fraction = stack(u"cd", u"ef");
    box = block();
    line1 = setLine(1, {ab, fraction, gh, box, ij});
    cd = fraction->first->firstText();
    ef = fraction->second->firstText();
  }
  // Where the caret is, as "run:position".
  std::string where() const {
    auto r = caretRun();
    std::string out = r ? "" : "?";
    for (char16_t ch : r ? r->plainText() : std::u16string())
      out += static_cast<char>(ch);
    return out + ":" + std::to_string(cursor().activePosition().position);
  }

  std::shared_ptr<SubPhrase> line0, line1;
  std::shared_ptr<Text> ab, gh, ij, cd, ef;
  std::shared_ptr<vnav_test::Stack> fraction;
  std::shared_ptr<vnav_test::Block> box;
};

TEST_F(Navigation, ArrowsWalkThroughSlotsAndBack) {
  ASSERT_EQ(document(), "xyzw\nab[cd|ef]gh[#]ij");
  caretAt(ab, 2);
  std::vector<std::string> right;
  for (int i = 0; i < 11; ++i) {
    cursor().moveRight();
    right.push_back(where());
  }
  EXPECT_EQ(right, (std::vector<std::string>{"cd:0", "cd:1", "cd:2", "ef:0", "ef:1", "ef:2", "gh:0", "gh:1", "gh:2",
                                             "ij:0", "ij:1"}));
  std::vector<std::string> left;
  for (int i = 0; i < 10; ++i) {
    cursor().moveLeft();
    left.push_back(where());
  }
  EXPECT_EQ(left, (std::vector<std::string>{"ij:0", "gh:2", "gh:1", "gh:0", "ef:2", "ef:1", "ef:0", "cd:2", "cd:1",
                                            "cd:0"}));
  cursor().moveLeft();
  EXPECT_EQ(where(), "ab:2");
  // Line ends and the document's ends.
  caretAt(line0->lastText(), 4);
  cursor().moveRight();
  EXPECT_EQ(where(), "ab:0");
  cursor().moveLeft();
  EXPECT_EQ(where(), "xyzw:4");
  caretAt(ij, 2);
  cursor().moveRight();
  EXPECT_EQ(where(), "ij:2");
  caretAt(line0->firstText(), 0);
  cursor().moveLeft();
  EXPECT_EQ(where(), "xyzw:0");
}

TEST_F(Navigation, ExtendingTakesConstructsWholeAndNeverCrossesSlots) {
  caretAt(ab, 2);
  cursor().extendRight();
  EXPECT_EQ(where(), "gh:0");
  EXPECT_TRUE(cursor().hasSelection());
  cursor().moveLeft();  // collapses to the earlier end
  EXPECT_EQ(where(), "ab:2");
  EXPECT_FALSE(cursor().hasSelection());
  // From the end of the upper slot into the lower one: no selection remains.
  caretAt(cd, 1);
  cursor().extendRight();
  cursor().extendRight();
  EXPECT_EQ(where(), "ef:0");
  EXPECT_FALSE(cursor().hasSelection());
  // Shift+Down inside a slot collapses and moves nothing.
  caretAt(cd, 0);
  cursor().extendRight();
  cursor().extendDown();
  EXPECT_EQ(where(), "cd:1");
  EXPECT_FALSE(cursor().hasSelection());
}

TEST_F(Navigation, TabGoesFromSlotToSlotAndShiftTabBack) {
  std::vector<std::string> forward;
  caretAt(ab, 1);
  for (int i = 0; i < 4; ++i) {
    cursor().nextSlot();
    forward.push_back(where());
  }
  // Out of the last slot the run after the construct is passed when another
  // construct follows it (a slotless one is stepped over); the end stays put.
  EXPECT_EQ(forward, (std::vector<std::string>{"cd:0", "ef:0", "ij:0", "ij:0"}));
  std::vector<std::string> back;
  for (int i = 0; i < 4; ++i) {
    cursor().previousSlot();
    back.push_back(where());
  }
  EXPECT_EQ(back, (std::vector<std::string>{"gh:2", "ef:2", "cd:2", "ab:2"}));
  // With a selection Tab changes nothing.
  caretAt(ab, 0);
  cursor().extendRight();
  cursor().nextSlot();
  EXPECT_EQ(where(), "ab:1");
  EXPECT_TRUE(cursor().hasSelection());
}

TEST_F(Navigation, UpAndDownMoveBetweenSlotsAndLeaveThroughTheLine) {
  caretAt(cd, 1);
  const double x = cursor().caretPoint();
  cursor().moveDown();
  EXPECT_EQ(caretRun(), ef);
  EXPECT_NEAR(cursor().caretPoint(), x, 8);
  cursor().moveDown();  // below the lower slot: nothing on the last line
  EXPECT_EQ(caretRun(), ef);
  cursor().moveUp();
  EXPECT_EQ(caretRun(), cd);
  cursor().moveUp();  // above the upper slot: the line above
  EXPECT_EQ(caretRun(), line0->firstText());
  cursor().moveDown();  // a line's run, never a nested slot
  EXPECT_EQ(caretRun()->enclosingPhrase(), line1);
  // The phrase queries behind these moves.
  EXPECT_FALSE(line1->textBelow(0));
  EXPECT_FALSE(line0->textBefore());
  EXPECT_EQ(line1->textBefore(), line0->lastText());
  EXPECT_EQ(fraction->second->textBefore(), cd);
  EXPECT_EQ(fraction->second->textAfter(), gh);
  const double left = line1->origin().first;
  EXPECT_EQ(line1->textAt(left - 50), ab);
  EXPECT_EQ(line1->textAt(fraction->origin().first + 1), ab);  // over a construct: the run before it
  EXPECT_EQ(line1->textAt(left + line1->width + 50), ij);
  EXPECT_EQ(line1->viewAt(fraction->origin().first, true), ab);  // a shared edge: the earlier view
  EXPECT_EQ(line1->viewAt(fraction->origin().first + 1, true), fraction);
}

TEST_F(Navigation, ASlotHoldingOnlyAPileIsPassedThrough) {
  caretAt(cd, 1);
  auto convert = Command::makeConvertSlotToPileCommand(cursor().activePosition());
  convert->redo();
  ASSERT_EQ(document(), "xyzw\nab[{cd}|ef]gh[#]ij");
  EXPECT_TRUE(fraction->first->holdsOnlyPile());
  EXPECT_FALSE(cd->enclosingPhrase()->holdsOnlyPile());
  caretAt(ab, 2);
  cursor().moveRight();
  EXPECT_EQ(where(), "cd:0");
  cursor().moveLeft();
  EXPECT_EQ(where(), "ab:2");
  cursor().nextSlot();
  EXPECT_EQ(where(), "cd:0");
  caretAt(cd, 2);
  cursor().moveRight();
  EXPECT_EQ(where(), "ef:0");
  cursor().moveLeft();
  EXPECT_EQ(where(), "cd:2");
  // A line holding only a pile is still a line.
  convert->undo();
  EXPECT_EQ(document(), "xyzw\nab[cd|ef]gh[#]ij");
}

TEST_F(Navigation, PressesAndDragsOnConstructs) {
  // A press on a construct outside its slots selects it whole.
  auto [bx, by] = box->origin();
  scene->mousePress({bx + 3, by + 5}, {}, 0, 0);
  EXPECT_EQ(where(), "ij:0");
  EXPECT_EQ(cursor().anchorPosition().lockText(), gh);
  EXPECT_TRUE(cursor().hasSelection());
  // A press inside a slot's run puts the caret there.
  auto [ex, ey] = ef->origin();
  scene->mousePress({ex + ef->width, ey + 1}, {}, 0, 0);
  EXPECT_EQ(where(), "ef:2");
  // Dragging from a slot onto the line does not move the active end.
  auto [gx, gy] = gh->origin();
  scene->mouseMove({gx + 1, gy + gh->ascent}, {}, 0, 0);
  EXPECT_EQ(where(), "ef:2");
  // Dragging from the line over a construct selects up to beside it.
  caretAt(ab, 1);
  auto [fx, fy] = fraction->origin();
  scene->mouseMove({fx + fraction->width / 2, fy + fraction->ascent}, {}, 0, 0);
  EXPECT_EQ(where(), "gh:0");
  caretAt(gh, 1);
  scene->mouseMove({fx + fraction->width / 2, fy + fraction->ascent}, {}, 0, 0);
  EXPECT_EQ(where(), "ab:2");
}

}  // namespace

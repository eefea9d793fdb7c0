// The scene's selection formatting and its settings notifications.
#include <gtest/gtest.h>

#include "vtree_scene_fixture.h"

namespace {

using vtree_test::SceneTest;

class SceneFormatting : public SceneTest {
protected:
  // Expects the selection to report a size, so a failed query shows up as its own failure and not
  // just as a wrong value.
  SizeInfo selectedSize() {
    SizeInfo s;
    EXPECT_TRUE(scene->selectionSize(s));
    return s;
  }
};

// The caret ends behind "abc" and two steps left select "bc". With a type size, growing raises the
// second field and a reset returns it to 0. An explicit point size clears the type size and grows
// in the points themselves, 10 to 11, so the later reset has nothing to take back.
TEST_F(SceneFormatting, SizeStepsOnTheSelection) {
  type(u"abc");
  scene->growSize();  // no selection: nothing
  cursor().extendLeft();
  cursor().extendLeft();
  scene->applyTypeSize(1);
  EXPECT_EQ(selectedSize(), (SizeInfo{1, 0, 0, false}));
  scene->growSize();
  EXPECT_EQ(selectedSize(), (SizeInfo{1, 1, 0, false}));
  scene->resetSizeDelta();
  EXPECT_EQ(selectedSize(), (SizeInfo{1, 0, 0, false}));
  scene->applyPointSize(10);
  scene->growSize();
  EXPECT_EQ(selectedSize(), (SizeInfo{0, 0, 11, true}));
  scene->resetSizeDelta();
  EXPECT_EQ(selectedSize(), (SizeInfo{0, 0, 11, true}));
  // The unselected letter keeps the full size.
  SizeInfo first;
  ASSERT_TRUE(firstText()->uniformSizeInfo(first, 0, 1));
  EXPECT_EQ(first, (SizeInfo{}));

  const TextColor red(0, "", 1000, 0, 0);
  scene->applyColor(red);
  TextColor c;
  EXPECT_TRUE(scene->selectionColor(c));
  EXPECT_EQ(c, red);
  cursor().moveRight();
  scene->applyColor(TextColor());  // no selection: the text keeps its colours
  EXPECT_TRUE(firstText()->uniformColor(c, 1, 3));
  EXPECT_EQ(c, red);
}

TEST_F(SceneFormatting, SettingsRelayTheText) {
  type(u"x");
  const double width = firstText()->width;
  EquationModel::GlobalSetting setting = TypographySettings::defaultSetting();
  setting.set_typesize(0, "24pt");
  scene->setGlobalSetting(setting);
  // No edit happens after the width is stored, so the change has to come from the new setting, and
  // it has to reach the root's width as well.
  EXPECT_GT(firstText()->width, width * 1.5);
  EXPECT_DOUBLE_EQ(scene->rootPile->width, line()->width);
}

}  // namespace

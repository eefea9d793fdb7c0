// Quick input at the caret of a hostless scene: the cases a window cannot
// set up as easily (a construct inside the source, text pasted whole, the
// palette's insertion) and the undo steps.
#include <gtest/gtest.h>

#include "editor/edit/tests/vquick_model_description.h"
#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/view/CommandStack.h"

namespace {

class QuickInputAtCaret : public vtree_test::SceneTest {
protected:
  std::string lineModel() const {
    EquationModel::View v;
    line()->toModel(v);
    return vquick_test::describe(v);
  }
};

TEST_F(QuickInputAtCaret, ConversionIsOneUndoStepAfterTheTypedSpace) {
  type(u"x\\frac{1}{2}");
  const size_t before = scene->commandStack().undoCount();
  type(u" ");
  EXPECT_EQ(lineModel(), "['x' Fraction(child=['1'] child=['2']) '']");
  EXPECT_EQ(scene->commandStack().undoCount(), before + 2);
  scene->commandStack().undo();
  EXPECT_EQ(lineModel(), "['x\\frac{1}{2} ']");
  EXPECT_EQ(caret(), 13u);
  scene->commandStack().undo();
  EXPECT_EQ(lineModel(), "['x\\frac{1}{2}']");
  scene->commandStack().redo();
  scene->commandStack().redo();
  EXPECT_EQ(lineModel(), "['x' Fraction(child=['1'] child=['2']) '']");
}

TEST_F(QuickInputAtCaret, AConstructBetweenBackslashAndCaretStopsTheScan) {
  type(u"\\frac{\\sum ");
  ASSERT_EQ(lineModel(), "['\\frac{' Character(code_point=8721 allow_overscript=true) '']");
  type(u"}{2} ");
  EXPECT_EQ(lineModel(), "['\\frac{' Character(code_point=8721 allow_overscript=true) '}{2} ']");
  // Nor when the construct stands before a whole source with its keyword.
  type(u"\\sqrt{2} ");
  EXPECT_EQ(lineModel(),
            "['\\frac{' Character(code_point=8721 allow_overscript=true) '}{2} ' SquareRoot(child=['2']) '']");
}

TEST_F(QuickInputAtCaret, PastedDeepNestingIsRefusedAndPastedSpacesTrigger) {
  std::u16string deep;
  for (int i = 0; i < 2000; ++i)
    deep += u"\\frac{";
  deep += u"x";
  for (int i = 0; i < 2000; ++i)
    deep += u"}{2}";
  cursor().insertString(deep);
  cursor().insertString(u" ");
  EXPECT_EQ(lineText(), deep + u" ");
  // A pasted single space converts like a typed one; a pasted source with its
  // space does not (only a lone space triggers).
  cursor().insertString(u"\\alpha");
  cursor().insertString(u" ");
  EXPECT_EQ(lineText(), deep + u" \u03B1");
  cursor().insertString(u"\\beta ");
  EXPECT_EQ(lineText(), deep + u" \u03B1\\beta ");
}

TEST_F(QuickInputAtCaret, PaletteSpaceTriggersAndALeadingSpaceDoesNot) {
  type(u"\\pi");
  cursor().insertText(u" ");
  EXPECT_EQ(lineText(), u"\u03C0");
  scene->commandStack().undo();
  EXPECT_EQ(lineText(), u"\\pi ");
  cursor().moveToLineStart();
  type(u" ");
  EXPECT_EQ(lineText(), u" \\pi ");
  // Replacing a selection with a space is an insertion too.
  cursor().moveToLineEnd();
  type(u"\\mu!");
  cursor().extendLeft();
  cursor().insertString(u" ");
  EXPECT_EQ(lineText(), u" \\pi \u03BC");
}

}  // namespace

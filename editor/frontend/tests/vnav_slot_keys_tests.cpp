// Keys of the editor widget in a line holding a fraction: Tab and Shift+Tab
// between slots, Down into the denominator, Return in a slot, all with undo.
#include "TqTestPaths.h"

#include "editor/construct/Fraction.h"
#include "editor/edit/Cursor.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/frontend/TypesetSceneAdapterForQt.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Reuses the process's application object if there is one and otherwise creates it, without ever
// deleting it. Its arguments must outlive it, hence the statics.
QApplication &slotKeysApp()
{
    static int argc = 1;
    static char name[] = "editor_widget_tests";
    static char *argv[] = {name, nullptr};
    static auto *application = qApp ? static_cast<QApplication *>(qApp) : new QApplication(argc, argv);
    return *application;
}

// Builds the line in SetUp and keeps pointers to its parts, so a test can name the text where the
// caret should be.
class SlotKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        slotKeysApp();
        const std::string font = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf";
        // A missing font skips the test instead of failing it; the code below and the test body
        // are not reached.
        if (!std::filesystem::exists(font))
            GTEST_SKIP() << "no math font";
        scene = createQtTypesetScene(TypographySettings::defaultSetting(), installedEditorFontSet(font), 0);
        ASSERT_TRUE(scene);
        scene->inputEnabled = true;
        widget = std::make_unique<TypesetSceneQtWidget>(scene);
        attachSceneWidget(scene, widget.get());
        widget->resize(400, 160);
        widget->show();
        // The keys go to a real window, so wait until it is exposed before giving it the focus.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        widget->setFocus();
        // One line: "a", a fraction 1 over 2, "b".
        const TextAttribute attribute = TypesetScene::defaultAttribute();
        // A slot is a phrase of its own around one text; numerator and denominator each get a
        // separate one.
        auto slot = [&](const std::u16string &s) {
            return SubPhrase::create(scene, attribute, {makeText(scene, s, attribute)});
        };
        // The message passed last is left at its defaults; the slots come from the two phrases and
        // not from it.
        fraction = EquationConstruct::Fraction::create(scene, attribute, slot(u"1"), slot(u"2"),
                                                       EquationModel::Fraction());
        ASSERT_TRUE(fraction);
        before = makeText(scene, u"a", attribute);
        after = makeText(scene, u"b", attribute);
        auto row = SubPhrase::create(scene, attribute, {before, fraction, after});
        scene->rootPile->removeRows(0);
        scene->rootPile->insertRows(0, {row});
        // The caret starts in "a", outside the fraction, so that the first Tab has a slot to
        // enter.
        TextCursor start = makeTextCursor(before);
        scene->cursor()->setPosition(start);
        scene->syncSelection();
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(widget.get(), Qt::Key(k), m); }
    // The text object under the caret. Comparing pointers tells the slots apart whatever they
    // contain.
    std::shared_ptr<Text> caretRun() const { return scene->cursor()->activePosition().lockText(); }

    std::shared_ptr<TypesetScene> scene;
    std::unique_ptr<TypesetSceneQtWidget> widget;
    std::shared_ptr<EquationConstruct::Fraction> fraction;
    std::shared_ptr<Text> before, after;
};

// One continuous walk: each step begins where the one before it ended, so the order of the keys
// matters.
TEST_F(SlotKeys, TabShiftTabDownAndReturnInASlot)
{
    // Three Tabs lead from "a" through "1" and "2" to "b"; the last one leaves the fraction for
    // the text after it.
    key(Qt::Key_Tab);
    EXPECT_EQ(caretRun(), fraction->numerator()->firstText());
    key(Qt::Key_Tab);
    EXPECT_EQ(caretRun(), fraction->denominator()->firstText());
    key(Qt::Key_Tab);
    EXPECT_EQ(caretRun(), after);
    // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab with a modifier, so that is the key to
    // send.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(caretRun(), fraction->denominator()->firstText());
    key(Qt::Key_Up);
    EXPECT_EQ(caretRun(), fraction->numerator()->firstText());
    key(Qt::Key_Down);
    EXPECT_EQ(caretRun(), fraction->denominator()->firstText());
    // Return in the denominator: a two-row pile there, one undo step.
    const std::string bytes = scene->toModel().SerializeAsString();
    key(Qt::Key_End);
    key(Qt::Key_Right);  // the line's end is after "b": back into the slot by Left
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    // Return acts at the caret, so make sure first that it is back in the denominator; the exact
    // position inside the text is not checked.
    EXPECT_EQ(caretRun(), fraction->denominator()->lastText());
    key(Qt::Key_Return);
    // The break does not split the main line: the slot keeps its phrase, and the new pile stands
    // in it after the phrase's first text.
    auto pile = std::dynamic_pointer_cast<EquationConstruct::Pile>(fraction->denominator()->firstText()->nextConstruct());
    ASSERT_TRUE(pile);
    EXPECT_EQ(pile->rowCount, 2);
    // One Ctrl+Z must remove the pile with both rows and give back the old slot; equal bytes show
    // that nothing else in the line changed.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(scene->toModel().SerializeAsString(), bytes);
}

}  // namespace

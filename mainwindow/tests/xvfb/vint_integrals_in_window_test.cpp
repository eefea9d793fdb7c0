// Integrals, limits and limit-style stacks in the visual editor of the main
// window on a real X server: every item of the integral group and the three
// stacks of the script group inserted from the palette and filled with keys,
// the context-menu limit commands with undo and redo, and a line of every
// form beside a hand-written integral. With TQ_SCREENSHOT_DIR set it saves
// that line at the default and at a 24 pt equation size.
#include "cmake/TqQtWait.h"
#include "editor/construct/Integral.h"
#include "editor/construct/Limit.h"
#include "editor/construct/Script.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/view/Menu.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "mainwindow/EquationEditorWindow.h"
#include "mainwindow/tests/xvfb/PaletteWindowTest.h"
#include "templates/VisualTemplateContainerPanel.h"
#include "templates/VisualTemplateGroupButton.h"
#include "templates/VisualTemplateGroupPanel.h"

#include <QDir>
#include <QEnterEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace EquationConstruct;

// Groups are counted from zero while their names count from one, so group13 is place 12 and
// group15 is place 14. Item places inside a group are zero-based too.
constexpr int kScripts = 12;   // group13
constexpr int kIntegrals = 14; // group15

// The sign of an integral of a kind with integrand.
const IntegralSign &signOf(const std::shared_ptr<Construct> &c)
{
    // The function returns a reference, so the fallback has to outlive the call; a local object
    // would leave the caller with a dangling reference.
    static const IntegralSign none;
    if (auto k = std::dynamic_pointer_cast<IntegralWithMainSlot>(c))
        return k->sign;
    if (auto k = std::dynamic_pointer_cast<Integral_SWithMainSlot>(c))
        return k->sign;
    if (auto k = std::dynamic_pointer_cast<Integral_SNWithMainSlot>(c))
        return k->sign;
    // Reached for a null pointer as well, since a dynamic cast of null gives null.
    return none;
}

class IntegralsInWindowTest : public PaletteWindowTest
{
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the size is already set when the
    // base SetUp runs.
    IntegralsInWindowTest() { windowSize = QSize(1600, 700); }

    void SetUp() override
    {
        PaletteWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this check
        // the next line would go on to follow window pointers that may not be there.
        if (HasFatalFailure())
            return;
        core = window->visualPage()->visualEngine()->editorCore();
    }

    std::shared_ptr<Text> caretRun() const { return scene->cursor()->activePosition().lockText(); }
    // Gives null when the caret has no run or the run has no phrase, so callers assert the result
    // before they use it.
    std::shared_ptr<Construct> caretConstruct() const
    {
        auto phrase = caretRun() ? caretRun()->enclosingPhrase() : nullptr;
        return phrase ? phrase->enclosingConstruct() : nullptr;
    }
    std::shared_ptr<SubPhrase> line() const { return scene->rootPile->row(0); }

    // Inserts a construct node at the caret, as pasted native data would.
    void insertNode(const EquationModel::View &construct)
    {
        const TextAttribute a = TypesetScene::defaultAttribute();
        // A phrase alternates text runs and constructs and has a run at both ends, so a lone
        // construct is wrapped in two empty runs. The caret can then stand before and after it.
        EquationModel::SubPhrase phrase;
        *phrase.add_child() = makeTextModel(*scene, u"", a);
        *phrase.add_child() = construct;
        *phrase.add_child() = makeTextModel(*scene, u"", a);
        EquationModel::View node;
        node.set_view_type(EquationModel::ViewType_SubPhrase);
        node.mutable_content()->PackFrom(phrase);
        // ASSERT in a helper returns from the helper only. A failed insertion marks the test as
        // failed, but the calling test runs on to its next line.
        ASSERT_TRUE(scene->cursor()->insertModel(node));
        // The model went in through the scene's cursor and not through the widget's key handling,
        // so the widget is refreshed here.
        editor()->refresh();
    }

    static EquationModel::SubPhrase textSlot(const TypesetScene &s, const std::u16string &text, bool small)
    {
        const TextAttribute full = TypesetScene::defaultAttribute();
        // Limits are built with the script attribute derived from the full one, so that loaded
        // slots carry script-level text.
        EquationModel::SubPhrase phrase;
        *phrase.add_child() = makeTextModel(s, text, small ? scriptTextAttribute(full) : full);
        return phrase;
    }

    void saveScreenshot(const QString &name) { PaletteWindowTest::saveScreenshot(name, editor()); }

    // Null until SetUp has finished; the fixture only borrows it from the engine and never deletes
    // it.
    VisualEquationEditorCore *core = nullptr;
};

TEST_F(IntegralsInWindowTest, EveryIntegralItemInsertsItsIntegralAndKeysFillItsSlots)
{
    // The number of limits, 0 to 2, decides both the keys typed and the class expected. The sign
    // is a Unicode code point, and sumStyle is compared only for items that have limits.
    struct Item {
        int limits;
        bool sumStyle;
        uint32_t sign;
    };
    // group15_01 to group15_21; 01 and 04 are the same plain integral.
    const Item items[] = {
        {0, false, 0x222B}, {2, true, 0x222B}, {2, false, 0x222B}, {0, false, 0x222B}, {1, true, 0x222B},
        {1, false, 0x222B}, {0, false, 0x222C}, {1, true, 0x222C},  {1, false, 0x222C}, {0, false, 0x222D},
        {1, true, 0x222D},  {1, false, 0x222D}, {0, false, 0x222E}, {1, true, 0x222E},  {1, false, 0x222E},
        {0, false, 0x222F}, {1, true, 0x222F},  {1, false, 0x222F}, {0, false, 0x2230}, {1, true, 0x2230},
        {1, false, 0x2230},
    };
    // Keeps each integral so that the second loop can check it once the whole line is built, after
    // later insertions have had their chance to disturb it.
    std::vector<std::shared_ptr<Construct>> made;
    for (int place = 0; place < 21; ++place) {
        SCOPED_TRACE(place);
        const Item &item = items[place];
        pickItem(kIntegrals, place);
        auto integral = caretConstruct();
        ASSERT_TRUE(integral);
        EXPECT_EQ(caretRun(), integral->firstSlot()->firstText()); // in the integrand
        type(QStringLiteral("f"));
        // For place 1, with two limits, the keys are f, Right, 0, Tab, 1, Tab, +. For place 0,
        // with none, they are f, Tab, +.
        if (item.limits >= 1) {
            key(Qt::Key_Right); // from the integrand's end into the lower limit
            EXPECT_EQ(caretConstruct(), integral);
            type(QStringLiteral("0"));
        }
        if (item.limits == 2) {
            key(Qt::Key_Tab); // on to the upper limit
            type(QStringLiteral("1"));
        }
        // One Tab from the last slot leaves the integral, whichever slot that is. If the caret
        // stayed inside, the next item would be nested in this one and the child count below would
        // be too small.
        key(Qt::Key_Tab); // out of the integral
        EXPECT_EQ(caretRun(), integral->nextText());
        type(QStringLiteral("+"));
        made.push_back(integral);
    }
    EquationModel::LineList list;
    ASSERT_TRUE(scene->toModel().content().UnpackTo(&list));
    // 21 integrals with a text run before, between and after them make 21 + 22 = 43 children. Each
    // typed plus joins the run already there and adds no child.
    ASSERT_EQ(list.line(0).child_size(), 43);
    for (int place = 0; place < 21; ++place) {
        SCOPED_TRACE(place);
        const Item &item = items[place];
        // Even children are text runs and odd ones constructs, so place 0 is child 1 and place 20
        // is child 41.
        const EquationModel::View &node = list.line(0).child(1 + 2 * place);
        if (item.limits == 0) {
            auto c = std::dynamic_pointer_cast<IntegralWithMainSlot>(made[place]);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->sign.codePoint, item.sign);
            EXPECT_EQ(c->integrand()->firstText()->plainText(), u"f");
            EXPECT_EQ(node.view_type(), EquationModel::ViewType_Integral);
        } else if (item.limits == 1) {
            auto c = std::dynamic_pointer_cast<Integral_SWithMainSlot>(made[place]);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->sign.codePoint, item.sign);
            EXPECT_EQ(c->useSumStyle, item.sumStyle);
            EXPECT_EQ(c->integrand()->firstText()->plainText(), u"f");
            EXPECT_EQ(c->lowerLimit()->firstText()->plainText(), u"0");
        } else {
            auto c = std::dynamic_pointer_cast<Integral_SNWithMainSlot>(made[place]);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->useSumStyle, item.sumStyle);
            EXPECT_EQ(c->lowerLimit()->firstText()->plainText(), u"0");
            EXPECT_EQ(c->upperLimit()->firstText()->plainText(), u"1");
            // Up and down: Up from the upper limit goes to the integrand.
            scene->cursor()->setPosition(textCursorAtStart(c->upperLimit()->firstText()));
            // Moving the caret is harmless here because this loop types nothing more.
            key(Qt::Key_Up);
            EXPECT_EQ(caretRun(), c->integrand()->firstText());
            key(Qt::Key_Down);
            EXPECT_EQ(caretRun(), c->upperLimit()->firstText());
        }
        // The sign at the Symbol size, not stretched to what it holds.
        const IntegralSign &sign = signOf(made[place]);
        EXPECT_NEAR(sign.pointSize, scene->typography.typeSizePoints(3), 1e-3);
    }
}

TEST_F(IntegralsInWindowTest, StacksFromTheScriptGroupTakeKeysInEverySlot)
{
    pickItem(kScripts, 6);
    auto over = std::dynamic_pointer_cast<LimitStyleStackWithSuper>(caretConstruct());
    ASSERT_TRUE(over);
    type(QStringLiteral("X"));
    key(Qt::Key_Up);
    type(QStringLiteral("n"));
    EXPECT_EQ(over->mainSlot()->firstText()->plainText(), u"X");
    EXPECT_EQ(over->upperSlot()->firstText()->plainText(), u"n");
    // End takes the caret out of the slot, so that the next stack goes beside this one and not
    // into it.
    key(Qt::Key_End);
    pickItem(kScripts, 7);
    auto under = std::dynamic_pointer_cast<LimitStyleStackWithSub>(caretConstruct());
    ASSERT_TRUE(under);
    type(QStringLiteral("max"));
    key(Qt::Key_Down);
    type(QStringLiteral("k"));
    EXPECT_EQ(under->lowerSlot()->firstText()->plainText(), u"k");
    key(Qt::Key_End);
    pickItem(kScripts, 8);
    auto both = std::dynamic_pointer_cast<LimitStyleStackWithSubAndSuper>(caretConstruct());
    ASSERT_TRUE(both);
    type(QStringLiteral("A"));
    key(Qt::Key_Down);
    type(QStringLiteral("0"));
    // The first Up returns from the lower slot to the main one, the second goes on to the upper
    // slot.
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    type(QStringLiteral("1"));
    EXPECT_EQ(both->mainSlot()->firstText()->plainText(), u"A");
    EXPECT_EQ(both->lowerSlot()->firstText()->plainText(), u"0");
    EXPECT_EQ(both->upperSlot()->firstText()->plainText(), u"1");
}

TEST_F(IntegralsInWindowTest, MenuCommandsOnLoadedSignsUndoAndRedoWithTheKeys)
{
    insertNode(Integral::makeModel(*scene, 0x222B, true, TypesetScene::defaultAttribute()));
    auto sign = std::dynamic_pointer_cast<Integral>(line()->firstText()->nextConstruct());
    ASSERT_TRUE(sign);
    // Taken after the insertion and before any command, so the last comparison covers the menu
    // commands and typing but not the insertion itself.
    const std::vector<uint8_t> start = core->exportDocument();
    // Finds the item by its label and runs it as a click would, returning false if the menu lacks
    // it. It returns right after the action, which may have replaced the construct in the line.
    auto run = [](Construct &c, const SubPhrase &slot, const std::string &label) {
        Menu menu("Menu");
        c.populateMenu(menu, slot);
        for (auto &item : menu.items)
            if (item->label == label) {
                item->action(*item);
                return true;
            }
        return false;
    };
    // A bare sign has no slot of its own, so the line holding it is passed as the phrase.
    ASSERT_TRUE(run(*sign, *line(), "Add subscript"));
    // The command puts an object of another class in the line, so it is fetched again. The old
    // pointer keeps the replaced object alive for the identity checks after undo.
    auto s = std::dynamic_pointer_cast<Integral_S>(line()->firstText()->nextConstruct());
    ASSERT_TRUE(s);
    EXPECT_EQ(caretRun(), s->nextText());
    // The command left the caret after the construct, so it is placed in the new limit by hand.
    scene->cursor()->setPosition(textCursorAtStart(s->lowerLimit()->firstText()));
    type(QStringLiteral("0"));
    ASSERT_TRUE(run(*s, *s->lowerLimit(), "Add superscript"));
    auto sn = std::dynamic_pointer_cast<Integral_SN>(line()->firstText()->nextConstruct());
    ASSERT_TRUE(sn);
    key(Qt::Key_Z, Qt::ControlModifier);
    // Compares pointers: undo has to bring back the same object, not an equal copy, and redo
    // likewise.
    EXPECT_EQ(line()->firstText()->nextConstruct(), s);
    EXPECT_EQ(s->lowerLimit()->firstText()->plainText(), u"0");
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(line()->firstText()->nextConstruct(), sn);
    EXPECT_EQ(sn->lowerLimit()->firstText()->plainText(), u"0");
    // Three steps are undone: adding the superscript, typing the 0 and adding the subscript. The
    // inserted sign stays.
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(line()->firstText()->nextConstruct(), sign);
    EXPECT_EQ(core->exportDocument(), start);
}

TEST_F(IntegralsInWindowTest, ALineOfEveryFormBesideAHandWrittenIntegral)
{
    editor()->setZoom(2.0);
    // Zero stands for the default setting, left untouched.
    for (double size : {0.0, 24.0}) {
        SCOPED_TRACE(size);
        // Takes back what the previous pass built; otherwise the second pass would add to that
        // line and the count of 19 would fail.
        while (scene->commandStack().canUndo())
            scene->commandStack().undo();
        if (size > 0) {
            EquationModel::GlobalSetting setting = scene->typography.setting();
            setting.set_typesize(0, "24 points");
            scene->setGlobalSetting(setting);
        }
        const TextAttribute a = TypesetScene::defaultAttribute();
        const TypesetScene &s = *scene;
        // The three kinds without integrand, as documents carry them.
        insertNode(Integral::makeModel(s, 0x222B, true, a));
        insertNode(Integral_S::makeModel(s, 0x222E, true, textSlot(s, u"C", true), a, false));
        insertNode(Integral_SN::makeModel(s, 0x222B, textSlot(s, u"b", true), textSlot(s, u"a", true), a, false));
        type(QStringLiteral("+"));
        // The kinds with integrand from the palette: beside and under/over.
        pickItem(kIntegrals, 0);
        type(QStringLiteral("g"));
        key(Qt::Key_Tab);
        pickItem(kIntegrals, 1);
        type(QStringLiteral("h"));
        key(Qt::Key_Right);
        type(QStringLiteral("0"));
        key(Qt::Key_Tab);
        type(QStringLiteral("1"));
        key(Qt::Key_Tab);
        pickItem(kIntegrals, 5);
        type(QStringLiteral("k"));
        key(Qt::Key_Right);
        type(QStringLiteral("D"));
        key(Qt::Key_Tab);
        type(QStringLiteral("="));
        // By hand: the sign, a dual script, then f(x)dx.
        core->insertText("\u222B");
        pickItem(kScripts, 2); // the caret in the superscript
        type(QStringLiteral("1"));
        key(Qt::Key_Down);
        type(QStringLiteral("0"));
        // Leaves the script for the line. Otherwise the text and the constructs that follow would
        // land inside the subscript.
        key(Qt::Key_End);
        type(QStringLiteral("f(x)dx,"));
        // The limit, loaded, and a stack.
        insertNode(Limit::makeModel(s, textSlot(s, u"x", true), textSlot(s, u"a", true), a));
        type(QStringLiteral("f"));
        pickItem(kScripts, 7);
        type(QStringLiteral("max"));
        key(Qt::Key_Down);
        type(QStringLiteral("k"));

        EquationModel::LineList list;
        ASSERT_TRUE(scene->toModel().content().UnpackTo(&list));
        // Three loaded integrals, three from the palette, the dual script, the limit and the stack
        // make nine constructs, with ten text runs around them. The sign inserted by hand is plain
        // text and is not counted.
        EXPECT_EQ(list.line(0).child_size(), 19); // nine constructs
        auto first = std::dynamic_pointer_cast<Integral>(line()->firstText()->nextConstruct());
        ASSERT_TRUE(first);
        EXPECT_NEAR(first->sign.pointSize, scene->typography.typeSizePoints(3), 1e-3);
        if (size > 0) {
            // The Symbol size is one and a half times the full size here: 24 pt gives 36 pt.
            EXPECT_NEAR(first->sign.pointSize, 36, 1e-3);
        }
        std::vector<uint8_t> state;
        // Only the success of the export is checked, not the bytes it produces.
        EXPECT_TRUE(scene->exportViewState(state));

        // Each pass has its own file name, so the second picture does not overwrite the first.
        saveScreenshot(size > 0 ? QStringLiteral("integrals-24pt.png") : QStringLiteral("integrals-default.png"));
    }
}

} // namespace

// Big operators inserted from the palette inside the main window on a real X
// server: the summation and large-operator groups, the quick summation
// button and the operator-slot forms, filled by keys, walked with Tab and the
// arrow keys. With TQ_SCREENSHOT_DIR set it saves the line in both layouts.
#include "cmake/TqQtWait.h"
#include "editor/construct/BigOperator.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "mainwindow/EquationEditorWindow.h"
#include "mainwindow/tests/xvfb/PaletteWindowTest.h"
#include "templates/VisualTemplateContainerPanel.h"
#include "templates/VisualTemplateGroupButton.h"
#include "templates/VisualTemplateGroupPanel.h"
#include "ui/tests/TestApplication.h"

#include <QDir>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace EquationConstruct;

constexpr int kScripts = 12;   // group13
constexpr int kSums = 13;      // group14
constexpr int kOperators = 17; // group18

class BigOperatorsInWindowTest : public PaletteWindowTest
{
protected:
    BigOperatorsInWindowTest() { windowSize = QSize(1400, 800); }

    // The strip's buttons of one size in reading order.
    QList<VisualTemplateGroupButton *> stripButtonsInReadingOrder(QSize size) const
    {
        QList<VisualTemplateGroupButton *> found = stripButtons(size);
        std::sort(found.begin(), found.end(), [this](QWidget *a, QWidget *b) {
            const QPoint pa = a->mapTo(palette, QPoint()), pb = b->mapTo(palette, QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return found;
    }

    void pick(int group, int place) { pickItem(group, place); }

    // A character no key of the test's keyboard makes, as a key event with its text.
    void typeCharacter(char16_t c)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QCoreApplication::sendEvent(editor(), &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(QChar(c)));
        QCoreApplication::sendEvent(editor(), &release);
    }
    std::shared_ptr<Text> caretRun() const { return scene->cursor()->activePosition().lockText(); }
    std::shared_ptr<Text> lastRun() const { return scene->rootPile->row(0)->lastText(); }
    std::shared_ptr<Construct> lastConstruct() const { return lastRun()->previousConstruct(); }
};

// Fills the operand, then each limit, moving with Tab; leaves with Right.
TEST_F(BigOperatorsInWindowTest, FiveFormsOfEveryOperatorFilledByKeys)
{
    const struct {
        int group, firstPlace;
        char16_t glyph;
    } operators[] = {{kSums, 0, u'\u2211'}, {kOperators, 0, u'\u220F'}, {kOperators, 5, u'\u2210'},
                     {kOperators, 10, u'\u22C2'}, {kOperators, 15, u'\u22C3'}};
    int inserted = 0;
    for (const auto &op : operators)
        for (int form = 0; form < 5; ++form) {
            SCOPED_TRACE(inserted);
            pick(op.group, op.firstPlace + form);
            auto c = lastConstruct();
            ASSERT_TRUE(c);
            ++inserted;
            // The caret waits in the operand.
            ASSERT_EQ(caretRun(), c->firstSlot()->firstText());
            type(QStringLiteral("a"));
            EXPECT_EQ(c->firstSlot()->firstText()->plainText(), u"a");
            if (auto one = std::dynamic_pointer_cast<BigOperator_SWithMainSlot>(c)) {
                EXPECT_EQ(one->codePoint, uint32_t(op.glyph));
                EXPECT_EQ(one->useSumStyle, form == 1);
                key(Qt::Key_Tab);
                ASSERT_EQ(caretRun(), one->lowerLimit()->firstText());
                type(QStringLiteral("i"));
                key(Qt::Key_Up); // from the limit back to before the construct
                EXPECT_EQ(caretRun(), c->previousText());
                key(Qt::Key_End);
            } else if (auto two = std::dynamic_pointer_cast<BigOperator_SNWithMainSlot>(c)) {
                EXPECT_EQ(two->useSumStyle, form == 2);
                key(Qt::Key_Tab);
                ASSERT_EQ(caretRun(), two->lowerLimit()->firstText());
                type(QStringLiteral("i"));
                key(Qt::Key_Tab);
                ASSERT_EQ(caretRun(), two->upperLimit()->firstText());
                type(QStringLiteral("n"));
                // Back through the slots with the arrow keys.
                key(Qt::Key_Left);
                key(Qt::Key_Left);
                EXPECT_EQ(caretRun(), two->lowerLimit()->firstText());
                key(Qt::Key_End);
            } else {
                ASSERT_TRUE(std::dynamic_pointer_cast<BigOperatorWithMainSlot>(c));
                key(Qt::Key_Right);
            }
            EXPECT_EQ(caretRun(), c->nextText());
            type(QStringLiteral("+"));
        }
    EXPECT_EQ(inserted, 25);
    saveScreenshot(QStringLiteral("vbigop-window-operators.png"));
}

TEST_F(BigOperatorsInWindowTest, QuickSummationButtonInsertsTheFormWithBothLimits)
{
    const QList<VisualTemplateGroupButton *> quick = stripButtonsInReadingOrder(QSize(38, 42));
    ASSERT_EQ(quick.size(), 17);
    QTest::mouseClick(quick.at(12), Qt::LeftButton);
    auto sum = std::dynamic_pointer_cast<BigOperator_SNWithMainSlot>(lastConstruct());
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->codePoint, 0x2211u);
    EXPECT_TRUE(sum->useSumStyle);
    EXPECT_EQ(caretRun(), sum->operand()->firstText());
}

// Up and Down in the sums with limits, key by key in the editor: they follow
// the slots, not the drawing. With both limits Down from the operand enters
// the upper limit and Up comes back; the lower limit is reached by Tab (or
// Right from the operand's end) and left by either vertical key. With one limit
// Up from the operand enters it and Down comes back.
TEST_F(BigOperatorsInWindowTest, UpAndDownWalkTheLimitsOfASum)
{
    const QList<VisualTemplateGroupButton *> quick = stripButtonsInReadingOrder(QSize(38, 42));
    ASSERT_EQ(quick.size(), 17);
    type(QStringLiteral("y="));
    QTest::mouseClick(quick.at(12), Qt::LeftButton);
    auto sum = std::dynamic_pointer_cast<BigOperator_SNWithMainSlot>(lastConstruct());
    ASSERT_TRUE(sum);
    type(QStringLiteral("a"));
    key(Qt::Key_Down);
    EXPECT_EQ(caretRun(), sum->upperLimit()->firstText());
    type(QStringLiteral("n"));
    key(Qt::Key_Up);
    EXPECT_EQ(caretRun(), sum->operand()->firstText());
    key(Qt::Key_Tab);
    EXPECT_EQ(caretRun(), sum->lowerLimit()->firstText());
    type(QStringLiteral("i"));
    key(Qt::Key_Down);
    EXPECT_EQ(caretRun(), sum->nextText());
    key(Qt::Key_Left);
    EXPECT_EQ(caretRun(), sum->upperLimit()->firstText());
    key(Qt::Key_Down);
    EXPECT_EQ(caretRun(), sum->nextText());
    for (int i = 0; i < 5; ++i) // through the upper and the lower limit
        key(Qt::Key_Left);
    ASSERT_EQ(caretRun(), sum->operand()->firstText());
    key(Qt::Key_Up);
    EXPECT_EQ(caretRun(), sum->previousText());
    EXPECT_EQ(sum->operand()->firstText()->plainText(), u"a");
    EXPECT_EQ(sum->lowerLimit()->firstText()->plainText(), u"i");
    EXPECT_EQ(sum->upperLimit()->firstText()->plainText(), u"n");

    key(Qt::Key_End);
    pick(kSums, 1);
    auto one = std::dynamic_pointer_cast<BigOperator_SWithMainSlot>(lastConstruct());
    ASSERT_TRUE(one);
    type(QStringLiteral("b"));
    key(Qt::Key_Up);
    EXPECT_EQ(caretRun(), one->lowerLimit()->firstText());
    type(QStringLiteral("k"));
    key(Qt::Key_Down);
    EXPECT_EQ(caretRun(), one->operand()->firstText());
    key(Qt::Key_Down);
    EXPECT_EQ(caretRun(), one->nextText());
}

TEST_F(BigOperatorsInWindowTest, OperatorSlotFormsTakeATypedOperatorAndLimits)
{
    // Ids 264 to 269: the palette's items 10 to 15 of the script group.
    for (int place = 9; place < 15; ++place) {
        SCOPED_TRACE(place);
        pick(kScripts, place);
        auto c = lastConstruct();
        ASSERT_TRUE(c);
        ASSERT_EQ(caretRun(), c->firstSlot()->firstText());
        typeCharacter(u'\u2A01');
        EXPECT_EQ(c->firstSlot()->firstText()->plainText(), u"\u2A01");
        key(Qt::Key_Tab);
        type(QStringLiteral("k"));
        if (auto both = std::dynamic_pointer_cast<OperatorSlotWithLimits>(c)) {
            EXPECT_EQ(both->lowerLimit()->firstText()->plainText(), u"k");
            key(Qt::Key_Tab);
            type(QStringLiteral("n"));
            EXPECT_EQ(both->upperLimit()->firstText()->plainText(), u"n");
        } else {
            auto one = std::dynamic_pointer_cast<OperatorSlotWithLimit>(c);
            ASSERT_TRUE(one);
            EXPECT_EQ(one->limit()->firstText()->plainText(), u"k");
            // Down from the limit returns to the operator.
            key(Qt::Key_Down);
            EXPECT_EQ(caretRun(), one->operatorSlot()->firstText());
        }
        key(Qt::Key_End);
        EXPECT_EQ(caretRun(), c->nextText());
        type(QStringLiteral("x"));
    }
    saveScreenshot(QStringLiteral("vbigop-window-operator-slots.png"));
}

TEST_F(BigOperatorsInWindowTest, OneLineOfEveryFormInBothLayouts)
{
    VisualEquationEditorCore *core = window->visualPage()->visualEngine()->editorCore();
    const int ids[] = {270, 271, 272, 273, 274, 264, 265, 266, 267, 268, 269};
    for (int id : ids) {
        core->performAction(id);
        auto c = lastConstruct();
        ASSERT_TRUE(c) << id;
        // Fill every slot: Tab from slot to slot, a letter in each.
        const QString letters = QStringLiteral("xin");
        for (int i = 0; i < 3 && caretRun()->enclosingPhrase() != scene->rootPile->row(0); ++i) {
            if (i == 0 && id < 270)
                typeCharacter(u'\u2A01');
            else
                type(letters.mid(i, 1));
            key(Qt::Key_Tab);
        }
        key(Qt::Key_End);
        editor()->refresh();
    }
    const double inlineWidth = scene->rootPile->row(0)->width;
    editor()->setZoom(3);
    saveScreenshot(QStringLiteral("vbigop-line-inline.png"));
    core->setLayoutMode(true);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(scene->rootPile->row(0)->width, inlineWidth); // display style changes nothing here
    saveScreenshot(QStringLiteral("vbigop-line-display.png"));
}

} // namespace

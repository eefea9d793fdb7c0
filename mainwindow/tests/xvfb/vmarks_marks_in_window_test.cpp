// Marks on characters and the accent, line, vector, strike-out, long
// division and box constructs, picked from the visual palette inside the
// main window on a real X server. With TQ_SCREENSHOT_DIR set it saves the
// line holding every kind at zoom 1 and 2, and with text drawn as outlines.
#include "editor/construct/Accent.h"
#include "editor/construct/LongDivision.h"
#include "editor/construct/SlotDecorations.h"
#include "editor/edit/Cursor.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Construct.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "mainwindow/tests/xvfb/PaletteWindowTest.h"

#include <gtest/gtest.h>

namespace {

// Palette groups by their place in the strip.
constexpr int kMarks = 2;           // group03
constexpr int kFractionsRoots = 11; // group12
constexpr int kAccentsLines = 15;   // group16
constexpr int kBoxes = 19;          // group20

class MarksInWindowTest : public PaletteWindowTest
{
protected:
    size_t undoSteps() const { return scene->commandStack().undoCount(); }

    std::vector<int> marksBeforeCaret() const
    {
        const TextCursor &caret = scene->cursor()->activePosition();
        std::vector<int> codes;
        if (auto run = caret.lockText())
            for (const Embellishment &e : run->embellishmentsBefore(int(caret.position)))
                codes.push_back(e.code);
        return codes;
    }

    int constructsOnLine() const
    {
        int n = 0;
        for (auto t = scene->rootPile->row(0)->firstText(); t && t->nextConstruct(); t = t->nextConstruct()->nextText())
            ++n;
        return n;
    }
};

TEST_F(MarksInWindowTest, OneLineHoldsEveryMarkAndEveryDecoration)
{
    // group03 items (place in the pop-up) and the mark code each adds to a
    // fresh x: prime, double prime, dot, double dot, hat, tilde, vector
    // arrow, bar; then the slash, bar and double-bar strokes.
    const std::pair<int, int> marks[] = {{1, 5},  {2, 6},   {10, 2},  {11, 3}, {22, 9}, {19, 8},
                                         {27, 11}, {18, 17}, {5, 10}, {6, 16}, {7, 21}};
    for (const auto &[place, code] : marks) {
        SCOPED_TRACE(place);
        type(QStringLiteral("x"));
        const size_t before = undoSteps();
        pickItem(kMarks, place);
        EXPECT_EQ(marksBeforeCaret(), std::vector<int>{code});
        EXPECT_EQ(undoSteps(), before + 1);
    }

    // Every construct over a slot holding a+b, each one undo step.
    auto insert = [&](int group, int place, int slotCount) {
        SCOPED_TRACE(group * 100 + place);
        const int constructs = constructsOnLine();
        const size_t before = undoSteps();
        pickItem(group, place);
        EXPECT_EQ(undoSteps(), before + 1);
        EXPECT_EQ(constructsOnLine(), constructs + 1);
        for (int i = 0; i < slotCount; ++i) {
            type(QStringLiteral("a+b"));
            key(Qt::Key_Right);
        }
    };
    for (int place = 0; place < 20; ++place)
        insert(kAccentsLines, place, 1);
    insert(kFractionsRoots, 7, 1);
    insert(kFractionsRoots, 8, 2);
    for (int place = 0; place < 5; ++place)
        insert(kBoxes, place, 1);
    EXPECT_EQ(constructsOnLine(), 27);

    // The kinds, in order.
    auto t = scene->rootPile->row(0)->firstText();
    using namespace EquationConstruct;
    int accents = 0, lines = 0, vectors = 0, strikes = 0, divisions = 0, boxes = 0;
    for (auto c = t->nextConstruct(); c; c = c->nextText() ? c->nextText()->nextConstruct() : nullptr) {
        accents += bool(std::dynamic_pointer_cast<Accent>(c));
        lines += bool(std::dynamic_pointer_cast<OverLine>(c)) + bool(std::dynamic_pointer_cast<UnderLine>(c));
        vectors += bool(std::dynamic_pointer_cast<Vector>(c));
        strikes += bool(std::dynamic_pointer_cast<OverstrikeCrossOut>(c));
        divisions += bool(std::dynamic_pointer_cast<LongDivision>(c)) +
                     bool(std::dynamic_pointer_cast<LongDivisionWithUp>(c));
        boxes += bool(std::dynamic_pointer_cast<Box>(c));
        EXPECT_GT(c->width, 0);
    }
    EXPECT_EQ(accents, 4);
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(vectors, 8);
    EXPECT_EQ(strikes, 4);
    EXPECT_EQ(divisions, 2);
    EXPECT_EQ(boxes, 5);

    saveScreenshot(QStringLiteral("vmarks-line-zoom1.png"));
    editor()->setZoom(2);
    saveScreenshot(QStringLiteral("vmarks-line-zoom2.png"));
    editor()->setZoom(1);
    scene->setTextRenderMode(1);
    saveScreenshot(QStringLiteral("vmarks-line-outlines.png"));
    scene->setTextRenderMode(0);
}

TEST_F(MarksInWindowTest, ClearRemovesEveryMarkAndBackspacePeelsThemNewestFirst)
{
    type(QStringLiteral("z"));
    pickItem(kMarks, 22); // hat
    pickItem(kMarks, 1);  // prime
    pickItem(kMarks, 5);  // slash
    EXPECT_EQ(marksBeforeCaret(), (std::vector<int>{9, 5, 10}));
    pickItem(kMarks, 0); // clear
    EXPECT_TRUE(marksBeforeCaret().empty());

    type(QStringLiteral("w"));
    pickItem(kMarks, 10); // dot
    pickItem(kMarks, 1);  // prime
    key(Qt::Key_Backspace);
    EXPECT_EQ(marksBeforeCaret(), std::vector<int>{2});
    key(Qt::Key_Backspace);
    EXPECT_TRUE(marksBeforeCaret().empty());
    EXPECT_EQ(scene->rootPile->row(0)->firstText()->plainText(), u"zw");
    key(Qt::Key_Backspace);
    EXPECT_EQ(scene->rootPile->row(0)->firstText()->plainText(), u"z");
}

} // namespace

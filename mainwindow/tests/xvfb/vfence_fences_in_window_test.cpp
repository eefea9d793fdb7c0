// The fence group of the palette inside the main window, on a real X server:
// every item around a typed fraction, each delimiter stretched to it. With
// TQ_SCREENSHOT_DIR set it also saves a tall fenced fraction.
#include "editor/construct/Braket.h"
#include "editor/construct/Fence.h"
#include "editor/construct/Fraction.h"
#include "editor/construct/HorizontalBrace.h"
#include "editor/edit/Cursor.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "mainwindow/tests/xvfb/PaletteWindowTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kFences = 10;         // group11
constexpr int kFractionsRoots = 11; // group12

using namespace EquationConstruct;

class FencesInWindowTest : public PaletteWindowTest
{
protected:
    // A fraction a/b typed at the caret; the caret stays in the denominator.
    std::shared_ptr<Fraction> typeFraction(const QString &top, const QString &bottom)
    {
        auto before = scene->cursor()->activePosition().lockText();
        pickItem(kFractionsRoots, 0);
        type(top);
        key(Qt::Key_Down);
        type(bottom);
        return before ? std::dynamic_pointer_cast<Fraction>(before->nextConstruct()) : nullptr;
    }
};

// How far a vertical delimiter run reaches above and below the baseline.
double runHeight(const GlyphRun &run) { return run.ascent + run.descent; }

TEST_F(FencesInWindowTest, EveryFenceItemStretchesAroundAFraction)
{
    constexpr double kTolerance = 1e-3;
    for (int place = 0; place < 35; ++place) {
        SCOPED_TRACE(place);
        auto before = scene->cursor()->activePosition().lockText();
        ASSERT_TRUE(before);
        pickItem(kFences, place);
        auto construct = before->nextConstruct();
        ASSERT_TRUE(construct);
        ASSERT_EQ(scene->cursor()->activePosition().lockText(), construct->firstSlot()->firstText());
        auto fraction = typeFraction(QStringLiteral("a"), QStringLiteral("b"));
        ASSERT_TRUE(fraction);
        EXPECT_EQ(fraction->numerator()->firstText()->plainText(), u"a");
        EXPECT_EQ(fraction->denominator()->firstText()->plainText(), u"b");
        const double content = fraction->ascent + fraction->descent;
        // Every delimiter reaches the fraction's height (paired fences and
        // bra-kets also the overshoot); a horizontal one spans it.
        std::vector<const GlyphRun *> vertical;
        if (auto f = std::dynamic_pointer_cast<TwoSidedFence>(construct))
            vertical = {&f->leftRun, &f->rightRun};
        else if (auto s = std::dynamic_pointer_cast<SingleGroup>(construct))
            vertical = {&s->glyphRun};
        else if (auto b = std::dynamic_pointer_cast<BraketNotation>(construct))
            vertical = {&b->leftRun, &b->barRun, &b->rightRun};
        else if (auto h = std::dynamic_pointer_cast<BraketHalf>(construct))
            vertical = {&h->firstRun, &h->secondRun};
        if (auto h = std::dynamic_pointer_cast<HorizontalDelimiter>(construct)) {
            EXPECT_GT(h->glyphRun.count, 0);
            EXPECT_GE(h->glyphRun.width + 0.5, fraction->width);
            EXPECT_GT(h->ascent + h->descent, content + runHeight(h->glyphRun));
        } else {
            ASSERT_FALSE(vertical.empty()) << typeid(*construct).name();
            for (const GlyphRun *run : vertical) {
                EXPECT_GT(run->count, 0);
                EXPECT_GE(runHeight(*run) + kTolerance, content);
            }
            EXPECT_GE(construct->ascent + construct->descent + kTolerance, content);
        }
        key(Qt::Key_End);
        ASSERT_EQ(scene->cursor()->activePosition().lockText(), scene->rootPile->row(0)->lastText());
    }
    EquationModel::LineList list;
    ASSERT_TRUE(scene->toModel().content().UnpackTo(&list));
    ASSERT_EQ(list.line_size(), 1);
    EXPECT_EQ(list.line(0).child_size(), 71);
}

TEST_F(FencesInWindowTest, ATallFencedFraction)
{
    // ( (a/b) / (c/d) ) [ x/y ) ⟨ 1/2 | n ⟩
    pickItem(kFences, 0);
    auto paren = std::dynamic_pointer_cast<ParenGroup>(scene->rootPile->row(0)->firstText()->nextConstruct());
    ASSERT_TRUE(paren);
    pickItem(kFractionsRoots, 0);
    auto outer = std::dynamic_pointer_cast<Fraction>(paren->slot->firstText()->nextConstruct());
    ASSERT_TRUE(outer);
    typeFraction(QStringLiteral("a"), QStringLiteral("b"));
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    typeFraction(QStringLiteral("c"), QStringLiteral("d"));
    key(Qt::Key_End);
    pickItem(kFences, 8);
    typeFraction(QStringLiteral("x"), QStringLiteral("y"));
    key(Qt::Key_End);
    pickItem(kFences, 30);
    typeFraction(QStringLiteral("1"), QStringLiteral("2"));
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    type(QStringLiteral("n"));

    // The parentheses cover the tall fraction with the overshoot, centred
    // on the axis: as much above its top as below its bottom.
    const SubPhrase &s = *paren->slot;
    EXPECT_GE(runHeight(paren->leftRun), s.ascent + s.descent);
    EXPECT_GT(paren->leftRun.count, 0);
    EXPECT_GE(paren->ascent, outer->ascent);
    EXPECT_GE(paren->descent, outer->descent);
    editor()->setZoom(2.0);
    saveScreenshot(QStringLiteral("vfence-tall-fenced-fraction.png"));
}

} // namespace

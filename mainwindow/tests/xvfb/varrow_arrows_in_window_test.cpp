// The 27 arrows of the arrow palette picked inside the main window on a real
// X server, one run of three per line, with labels typed into their slots:
// every arrow stretches over its wider slot plus its margin, on the default
// math font and on one whose arrows stretch only by glyph assembly. With
// TQ_SCREENSHOT_DIR set it saves the nine lines on both fonts.
#include "editor/construct/ArrowWithSlots.h"
#include "editor/edit/Cursor.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "mainwindow/tests/xvfb/PaletteWindowTest.h"
#include "ui/fonts/MathFontCatalog.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace EquationConstruct;

constexpr int kArrows = 16; // group17
constexpr float kPointSize = 12;

class ArrowsInWindowTest : public PaletteWindowTest
{
protected:
    ArrowsInWindowTest() { windowSize = QSize(1400, 1000); }

    // Types text as keys do, characters without a key of the test keyboard
    // as key events carrying them.
    void typeLabel(const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                type(QString(c));
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(editor(), &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(editor(), &release);
        }
    }

    std::vector<std::shared_ptr<Construct>> constructsOn(int row) const
    {
        std::vector<std::shared_ptr<Construct>> found;
        for (auto t = scene->rootPile->row(row)->firstText(); t && t->nextConstruct();
             t = t->nextConstruct()->nextText())
            found.push_back(t->nextConstruct());
        return found;
    }

    // Every arrow reaches the wider slot plus s on each side (s / 2 for the
    // short arrow of a pair); the construct is at least that wide and its
    // slots are centred on it.
    static void expectStretched(Construct &c)
    {
        double w = 0;
        std::vector<SubPhrase *> slotViews;
        if (auto *u = dynamic_cast<UnaryConstruct *>(&c))
            slotViews = {u->slot.get()};
        else if (auto *b = dynamic_cast<BinaryConstruct *>(&c))
            slotViews = {b->first.get(), b->second.get()};
        for (SubPhrase *s : slotViews) {
            ASSERT_TRUE(s);
            w = std::max(w, s->width);
        }
        EXPECT_GE(c.width, w + 2 * kPointSize - 1e-3);
        for (SubPhrase *s : slotViews)
            EXPECT_NEAR(s->x, (c.width - s->width) / 2, 1e-3);
        const GlyphRun *single = nullptr;
        const DoubleArrowShape *pair = nullptr;
        if (auto *k = dynamic_cast<SingleArrowWithUpSlot *>(&c))
            single = &k->arrow.glyphRun;
        else if (auto *k = dynamic_cast<SingleArrowWithBottomSlot *>(&c))
            single = &k->arrow.glyphRun;
        else if (auto *k = dynamic_cast<SingleArrowWithUpAndBottomSlot *>(&c))
            single = &k->arrow.glyphRun;
        else if (auto *k = dynamic_cast<DoubleArrowWithUpSlot *>(&c))
            pair = &k->arrows;
        else if (auto *k = dynamic_cast<DoubleArrowWithBottomSlot *>(&c))
            pair = &k->arrows;
        else if (auto *k = dynamic_cast<DoubleArrowWithUpAndBottomSlot *>(&c))
            pair = &k->arrows;
        if (single) {
            EXPECT_GE(single->width, w + 2 * kPointSize - 0.5);
            return;
        }
        ASSERT_TRUE(pair);
        const double upper = w + (pair->pairKind == 1 ? kPointSize : 2 * kPointSize);
        const double lower = w + (pair->pairKind == 0 ? kPointSize : 2 * kPointSize);
        EXPECT_GE(pair->upperRun.width, upper - 0.5);
        EXPECT_GE(pair->lowerRun.width, lower - 0.5);
        // The short arrow of a pair is shorter than the long one.
        if (pair->pairKind != 2) {
            EXPECT_LT(std::min(pair->upperRun.width, pair->lowerRun.width) + kPointSize / 4,
                      std::max(pair->upperRun.width, pair->lowerRun.width));
        }
    }

    void expectEveryArrowStretched()
    {
        for (int row = 0; row < 9; ++row) {
            SCOPED_TRACE(row);
            const auto constructs = constructsOn(row);
            ASSERT_EQ(constructs.size(), 3u);
            for (const auto &c : constructs)
                expectStretched(*c);
        }
    }
};

TEST_F(ArrowsInWindowTest, TheTwentySevenArrowsStretchOverTheirLabelsOnBothFonts)
{
    for (int run = 0; run < 9; ++run) {
        SCOPED_TRACE(run);
        if (run > 0)
            key(Qt::Key_Return);
        for (int place = 0; place < 3; ++place) {
            const size_t steps = scene->commandStack().undoCount();
            pickItem(kArrows, run * 3 + place);
            EXPECT_EQ(scene->commandStack().undoCount(), steps + 1);
            // The caret is in the first slot: above the arrow unless the
            // arrow has only a slot below.
            typeLabel(place == 1 ? QStringLiteral("n=1") : QString::fromUtf16(u"k\u2192\u221E"));
            if (place == 2) {
                key(Qt::Key_Down);
                typeLabel(QStringLiteral("x+y+z+w"));
            }
            key(Qt::Key_Right);
            // A comma between the arrows keeps them apart on the picture.
            if (place < 2)
                type(QStringLiteral(","));
        }
    }
    ASSERT_EQ(scene->rootPile->slotPhrases().size(), 9u);
    // The labels went where they were typed.
    const auto first = constructsOn(0);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0]->firstSlot()->firstText()->plainText(), u"k\u2192\u221E");
    EXPECT_EQ(first[1]->firstSlot()->firstText()->plainText(), u"n=1");
    EXPECT_EQ(first[2]->lastSlot()->firstText()->plainText(), u"x+y+z+w");
    EXPECT_TRUE(std::dynamic_pointer_cast<SingleArrowWithUpAndBottomSlot>(first[2]));
    EXPECT_TRUE(std::dynamic_pointer_cast<DoubleArrowWithUpAndBottomSlot>(constructsOn(8)[2]));
    expectEveryArrowStretched();

    editor()->setZoom(2);
    saveScreenshot(QStringLiteral("varrow-arrows-default-font.png"));

    // A font whose arrows have a glyph assembly but no larger sizes: the
    // arrows are assembled to the same lengths.
    QString assemblyOnly;
    for (const QString &name : MathFontCatalog::instance().names)
        if (name.contains(QStringLiteral("STIX"), Qt::CaseInsensitive))
            assemblyOnly = name;
    ASSERT_FALSE(assemblyOnly.isEmpty());
    window->visualPage()->setMathFont(assemblyOnly);
    ASSERT_EQ(window->visualPage()->mathFontName(), assemblyOnly);
    expectEveryArrowStretched();
    auto wide = std::dynamic_pointer_cast<SingleArrowWithUpAndBottomSlot>(constructsOn(0)[2]);
    ASSERT_TRUE(wide);
    EXPECT_GT(wide->arrow.glyphRun.count, 1);
    saveScreenshot(QStringLiteral("varrow-arrows-assembly-font.png"));
    editor()->setZoom(1);
}

} // namespace

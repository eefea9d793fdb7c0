/*
 * Checks that a deferred icon answers like a directly built one, while its creator runs once at
 * most and not for a plain null check. Both tests count creator calls in a local captured by
 * reference, so that counter has to outlive the icons.
 */
#include "ui/DeferredIconEngine.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Different colours let an image comparison show which source pixmap was picked, not just its
// dimensions.
QIcon twoSizes()
{
    QIcon icon;
    QPixmap small(16, 16);
    small.fill(Qt::red);
    QPixmap large(32, 32);
    large.fill(Qt::blue);
    icon.addPixmap(small);
    icon.addPixmap(large);
    return icon;
}

} // namespace

TEST(DeferredIconEngine, MakesTheIconOnceWhenFirstDrawnAndAnswersAsIt)
{
    int made = 0;
    const QIcon direct = twoSizes();
    const QIcon deferred = DeferredIconEngine::icon(
        [&made] {
            ++made;
            return twoSizes();
        },
        true);
    // Copied before anything is drawn, so the single call expected at the end covers the copy's
    // drawing too.
    const QIcon copy = deferred;

    // Layouts ask every button this: it must not make the icon.
    EXPECT_FALSE(deferred.isNull());
    EXPECT_EQ(made, 0);

    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        // 16 matches a source pixmap, 24 falls between the two and 64 exceeds both.
        for (const QSize size : {QSize(16, 16), QSize(24, 24), QSize(64, 64)}) {
            EXPECT_EQ(deferred.pixmap(size, mode).toImage(), direct.pixmap(size, mode).toImage()) << size.width();
            EXPECT_EQ(deferred.pixmap(size, 2.0, mode).toImage(), direct.pixmap(size, 2.0, mode).toImage());
            EXPECT_EQ(deferred.actualSize(size, mode), direct.actualSize(size, mode));
        }
    }
    EXPECT_EQ(deferred.availableSizes(), direct.availableSizes());
    EXPECT_FALSE(copy.pixmap(16, 16).isNull());
    EXPECT_EQ(made, 1);
}

TEST(DeferredIconEngine, NullAsTheCreatorSaysUntilMadeThenAsMade)
{
    int made = 0;
    auto nothing = [&made] {
        ++made;
        return QIcon();
    };
    // With the flag false the icon is null at once, without running the creator.
    EXPECT_TRUE(DeferredIconEngine::icon(nothing, false).isNull());
    EXPECT_EQ(made, 0);

    // The file was there but gave no image: null once drawn.
    const QIcon broken = DeferredIconEngine::icon(nothing, true);
    EXPECT_FALSE(broken.isNull());
    EXPECT_TRUE(broken.pixmap(16, 16).isNull());
    EXPECT_TRUE(broken.isNull());
    EXPECT_EQ(made, 1);
}

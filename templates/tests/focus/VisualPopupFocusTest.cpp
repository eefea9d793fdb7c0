// The visual palette's pop-up never takes the keyboard focus from the editor.
// Runs on a real X server: the offscreen platform activates every window it
// shows, whatever its flags say.

#include "../VisualPaletteTestWindow.h"
#include "cmake/TqQtWait.h"

#include <gtest/gtest.h>

TEST(VisualTemplatePopupFocus, ShowingAndClickingKeepTheEditorFocused)
{
    PaletteWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    TQ_TRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.editor));
    PaletteWindow::enter(w.groups[8]);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.popup));
    QTest::qWait(0);
    EXPECT_EQ(QApplication::activeWindow(), &w.window);
    EXPECT_EQ(QApplication::focusWidget(), w.editor);
    QTest::mouseClick(w.items()[3], Qt::LeftButton);
    EXPECT_FALSE(w.popup->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &w.window);
    EXPECT_EQ(QApplication::focusWidget(), w.editor);
}


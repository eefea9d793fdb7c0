// The visual editor page where no math font can be found: this program lies
// in a folder without the product's font folder.
#include "editor/frontend/VisualEquationEditorPanel.h"

#include "ui/fonts/MathFontCatalog.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the panel where no math font is found and checks that each call made on it does nothing
// harmful: there is no editor widget or engine, and the document stays empty.
TEST(VisualEditorPanelWithoutFonts, StaysEmptyAndEveryOperationIsNeutral)
{
    static int argc = 1;
    static char name[] = "editor_frontend_nofont_tests";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    // The test means nothing if a font is found, so it stops here in that case.
    ASSERT_TRUE(defaultMathFontPath().empty());

    VisualEquationEditorPanel panel;
    EXPECT_EQ(panel.editorWidget(), nullptr);
    EXPECT_EQ(panel.visualEngine(), nullptr);
    panel.resize(300, 120);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.focusEditor();
    panel.insertText(QStringLiteral("x"));
    panel.setMathFont(QStringLiteral("latinmodern-math"));
    panel.performVisualAction(1);
    EXPECT_TRUE(panel.isEmpty());
    EXPECT_TRUE(panel.exportDocument().isEmpty());
    int failures = 0;
    panel.exportViewState([](const QByteArray &) { FAIL() << "no engine, no view state"; }, [&] { ++failures; });
    // Read straight after the call: the failure callback must have run exactly once before
    // exportViewState returned.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(panel.mathFontName(), MathFontCatalog::instance().defaultName);
    // Lets pending events run, so that an editor created late would be noticed.
    QTest::qWait(0);
    EXPECT_EQ(panel.editorWidget(), nullptr);
}

} // namespace

// The visual editor page on the product's math fonts (the Fonts folder lies
// beside this test program, as beside the application).
#include "TqTestPaths.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/view/Pile.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include "ui/fonts/MathFontCatalog.h"
#include "cmake/TqQtWait.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests the visual editor at three levels: the panel as a widget that shows an editable line and
// takes the focus, the core that owns the scene and its math font, and the engine that chooses
// fonts by catalogue name. The tests for refused input matter most: an unusable font file or an
// unknown name must leave the previous font in place, or no scene at all where there was none. The
// fonts come from the catalogue, so a missing font folder shows up as a failed assertion early in
// a test.
QApplication &app()
{
    static int argc = 1;
    static char name[] = "editor_frontend_tests";
    static char *argv[] = {name, nullptr};
    static auto *application = new QApplication(argc, argv);
    return *application;
}

// The scene must not be null; only the first Text of the first row is read.
std::u16string lineText(const std::shared_ptr<TypesetScene> &scene)
{
    return scene->rootPile->row(0)->firstText()->plainText();
}

TEST(VisualEditorPanel, ShowsAnEmptyEditableLineWithTheFocus)
{
    app();
    // Without a default math font there would be no editor widget, so this fails first and names
    // the cause.
    ASSERT_FALSE(defaultMathFontPath().empty());
    VisualEquationEditorPanel panel;
    ASSERT_NE(panel.editorWidget(), nullptr);
    EXPECT_EQ(panel.focusProxy(), panel.editorWidget());
    EXPECT_TRUE(panel.isEmpty());
    panel.resize(500, 200);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // The focus within the window; test programs share one X server, so the
    // window itself may not be the active one.
    TQ_TRY_VERIFY(panel.focusWidget() == panel.editorWidget());

    // Every caret move reaches the window through the panel.
    QSignalSpy moved(&panel, &VisualEquationEditorPanel::cursorSelectionChanged);
    QTest::keyClicks(panel.editorWidget(), QStringLiteral("x"));
    EXPECT_FALSE(panel.isEmpty());
    // The signal may come during the key clicks or only later from the event loop, so the count is
    // looked at before waiting up to two seconds.
    EXPECT_TRUE(moved.count() > 0 || moved.wait(2000));
    EXPECT_EQ(panel.mathFontName(), MathFontCatalog::instance().defaultName);
}

TEST(VisualEditorCore, BuildsTheSceneWithTheMathFontAndKeepsAUsableOne)
{
    app();
    VisualEquationEditorCore core;
    EXPECT_TRUE(core.isEmpty()); // no math font yet: no scene
    const std::string termes = MathFontCatalog::instance().pathFor(QStringLiteral("texgyretermes-math")).toStdString();
    ASSERT_FALSE(termes.empty());
    core.setMathFont(termes);
    const std::shared_ptr<TypesetScene> scene = core.typesetScene();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->editorFontSet().mathFontPath(), termes);
    // A new scene is read-only until the core is made editable.
    EXPECT_FALSE(scene->inputEnabled);
    core.setEditable(true);
    EXPECT_TRUE(scene->inputEnabled);

    // The explicit length passes all four characters, the NUL included; the inserted text ends at
    // the NUL, so "c" is dropped.
    core.insertText(std::string("ab\0c", 4));
    EXPECT_EQ(lineText(scene), u"ab");
    // Text inserted by one call is one undo step, unlike typed letters.
    scene->commandStack().undo();
    EXPECT_EQ(lineText(scene), u"");
    EXPECT_TRUE(core.isEmpty());

    // A file that opens no face is refused; the scene keeps its math font.
    core.setMathFont(std::string(TQ_SOURCE_DIR) + "/README.md");
    EXPECT_EQ(core.mathFontPath(), termes);
    EXPECT_EQ(scene->editorFontSet().mathFontPath(), termes);
    // The refused file must leave the loaded font usable, not just its path unchanged.
    ASSERT_NE(scene->sceneMathFont(), nullptr);
    EXPECT_TRUE(scene->sceneMathFont()->usable());

    const std::string latin = MathFontCatalog::instance().pathFor(QStringLiteral("latinmodern-math")).toStdString();
    ASSERT_FALSE(latin.empty());
    core.setMathFont(latin);
    // Checked on the pointer fetched at the start: a font change reaches the existing scene, so
    // holders of that pointer see it as well.
    EXPECT_EQ(scene->editorFontSet().mathFontPath(), latin);
}

TEST(VisualEditorCore, WithoutAUsableMathFontEveryOperationIsNeutral)
{
    app();
    VisualEquationEditorCore core;
    core.setMathFont(std::string(TQ_SOURCE_DIR) + "/README.md");
    // With no earlier font to fall back on, no scene is built, and the calls below must cope with
    // that.
    EXPECT_FALSE(core.typesetScene());
    core.setEditable(true);
    core.insertText("x");
    EXPECT_TRUE(core.isEmpty());
}

TEST(VisualEditorEngine, SetMathFontTakesCatalogueNamesOnly)
{
    app();
    VisualEquationEditorEngine engine;
    ASSERT_TRUE(engine.initialize());
    // A repeated call reports success again, so callers need not track whether the engine is
    // ready.
    EXPECT_TRUE(engine.initialize()); // once only
    const QString before = engine.mathFontName();
    engine.setMathFont(QStringLiteral("No Such Math"));
    // An unknown name is ignored and the current font stays.
    EXPECT_EQ(engine.mathFontName(), before);
    engine.setMathFont(QStringLiteral("latinmodern-math"));
    EXPECT_EQ(engine.mathFontName(), QStringLiteral("latinmodern-math"));
}

} // namespace

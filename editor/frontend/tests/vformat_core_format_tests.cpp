// The page core's formatting and size commands and the state queries the
// tool bar reads back.
#include "TqTestPaths.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/view/Pile.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include "ui/fonts/MathFontCatalog.h"
#include "gfx/FontManager.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Built on the first call and shared afterwards. The object is never deleted, and argc and argv
// are static because QApplication refers to them for as long as it lives.
QApplication &app()
{
    static int argc = 1;
    static char name[] = "editor_frontend_format_tests";
    static char *argv[] = {name, nullptr};
    static auto *application = new QApplication(argc, argv);
    return *application;
}

// Looks the file up in the font catalog by name. Tests check the result for an empty path before
// they rely on it.
std::string mathFont(const char *name) { return MathFontCatalog::instance().pathFor(QString::fromLatin1(name)).toStdString(); }

class CoreFormatting : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests may use the scene
    // without checking it again. The math font is set before the text goes in, and the typed
    // "abcd" gives caret positions 0 to 4.
    void SetUp() override
    {
        app();
        const std::string termes = mathFont("texgyretermes-math");
        ASSERT_FALSE(termes.empty());
        core.setMathFont(termes);
        scene = core.typesetScene();
        ASSERT_TRUE(scene);
        core.insertText("abcd");
    }

    // Looked up on each call instead of being stored, so a test sees the text that is first in the
    // line at that moment.
    std::shared_ptr<Text> run() const { return scene->rootPile->row(0)->firstText(); }

    // Characters from..to of the first run selected.
    void select(uint32_t from, uint32_t to) const
    {
        // setPosition places both ends of the selection and setActive then moves only the active
        // one, so the order matters. Equal arguments leave a bare caret, which several tests use
        // on purpose.
        TextCursor c = makeTextCursor(run());
        c.setPosition(from);
        scene->cursor()->setPosition(c);
        c.setPosition(to);
        scene->cursor()->setActive(c);
    }

    // A position reads the character before it. With characters 1 to 3 selected, positions 2 and 3
    // show the new size while position 1 still shows the untouched first letter.
    SizeInfo sizeAt(int position) const { return *run()->attributeAt(position).size; }

    // A fixture member is constructed before SetUp runs, so the core exists before this test's
    // call to app().
    VisualEquationEditorCore core;
    std::shared_ptr<TypesetScene> scene;
};

TEST_F(CoreFormatting, DefaultSettingsOfANewScene)
{
    const std::vector<std::string> expected{"12 points",       "58 percentage",  "42 percentage",
                                            "150 percentage",  "100 percentage", "75 percentage",
                                            "150 percentage",  "1 points"};
    // A type size is an index into this list, and the first entry is the base. Index 1 is 58
    // percent of 12 points, and index 6 is 150 percent, or 18 points.
    EXPECT_EQ(core.typeSizeDefinitions(), expected);
    EXPECT_DOUBLE_EQ(core.equationFontSize(), 12.0);
    const auto &space = scene->typographySettings().setting().space();
    // Entry 32 is the last one read below, so a shorter list has to stop the test here.
    ASSERT_EQ(space.size(), 33);
    EXPECT_EQ(space[30], "20 percentage");
    EXPECT_EQ(space[32], "20 percentage");
}

TEST_F(CoreFormatting, ColoursAreStoredWithoutAlphaAndReadBack)
{
    core.setDefaultForegroundColor(RgbaColor{0, 0, 1, 1, true});
    // Channels are stored in thousandths, so a full blue of 1.0 becomes 1000.
    EXPECT_EQ(scene->rootPile->color().channel, (std::vector<uint32_t>{0, 0, 1000}));
    const RgbaColor blue = core.defaultForegroundColor();
    EXPECT_TRUE(blue.valid);
    EXPECT_FLOAT_EQ(blue.blue, 1.0f);
    // The stored colour has no alpha channel, so reading it back reports full opacity.
    EXPECT_FLOAT_EQ(blue.alpha, 1.0f);

    // Half transparent red becomes a darker opaque red.
    core.setDefaultForegroundColor(RgbaColor{1, 0, 0, 0.5f, true});
    // Alpha is multiplied into the channels: 1 x 0.5 x 1000 = 500.
    EXPECT_EQ(scene->rootPile->color().channel, (std::vector<uint32_t>{500, 0, 0}));

    select(1, 3);
    core.setSelectionForegroundColor(RgbaColor{0, 1, 0, 1, true});
    const RgbaColor green = core.selectionForegroundColor();
    ASSERT_TRUE(green.valid);
    EXPECT_FLOAT_EQ(green.green, 1.0f);
    select(0, 3);
    // The range now also takes in the first letter, which still has the document colour. Two
    // colours in one selection give an invalid result, not the colour of one end.
    EXPECT_FALSE(core.selectionForegroundColor().valid);
    // Formatting is no edit: one undo takes back the typing, and nothing is left.
    scene->commandStack().undo();
    // The three colour changes above left no entry of their own, so the only step to undo was the
    // insertion made in SetUp.
    EXPECT_FALSE(core.canUndo());
}

// A start size, a command run a number of times, and the size expected afterwards. The
// initialisers give type size, size change in points, point size, and whether the point size is
// the one in use.
struct SizeStep {
    const char *name;
    SizeInfo start;
    void (VisualEquationEditorCore::*command)();
    int times;
    SizeInfo expected;
};

TEST_F(CoreFormatting, SizeCommandsOnASelection)
{
    using C = VisualEquationEditorCore;
    // Both floor cases ask for more steps than there is room for. From 12 points the size change
    // stops at -11, since 12 - 11 = 1, and from 2.5 points five steps end at exactly 1.
    const SizeStep cases[] = {
        {"grow twice", {0, 0, 0, false}, &C::growTypeSize, 2, {0, 2, 0, false}},
        {"reset keeps the type size", {1, 3, 0, false}, &C::resetSizeAdjustments, 1, {1, 0, 0, false}},
        {"grow a point size", {0, 0, 14, true}, &C::growTypeSize, 1, {0, 0, 15, true}},
        {"reset a point size", {0, 0, 14, true}, &C::resetSizeAdjustments, 1, {0, 0, 14, true}},
        {"subscript replaces a point size", {0, 0, 20, true}, &C::applyTypeSizeSubscript, 1, {1, 0, 0, false}},
        {"user 2", {0, 2, 0, false}, &C::applyTypeSizeUser2, 1, {6, 0, 0, false}},
        // Shrinking stops at 1 pt: the text stays visible and selectable.
        {"shrink a point size to the floor", {0, 0, 2.5, true}, &C::shrinkTypeSize, 5, {0, 0, 1, true}},
        {"shrink the full size to the floor", {0, 0, 0, false}, &C::shrinkTypeSize, 30, {0, -11, 0, false}},
    };
    for (const SizeStep &c : cases) {
        SCOPED_TRACE(c.name);
        select(1, 3);
        // The start is written through the cursor, so the result depends only on the command under
        // test and not on the case before it.
        scene->cursor()->setSelectionSize(c.start);
        for (int i = 0; i < c.times; ++i)
            (core.*c.command)();
        EXPECT_EQ(sizeAt(2), c.expected);
        EXPECT_EQ(sizeAt(3), c.expected);
        EXPECT_EQ(sizeAt(1), (SizeInfo{0, 0, 0, false})); // outside the selection
        const TypeSizeState state = core.selectionSizeInfo();
        EXPECT_TRUE(state.valid);
        // The effective size counts the type size and the size change together, so the floor must
        // hold for relative sizes as well as for point sizes.
        EXPECT_GE(state.effectivePointSize, 1.0);
        scene->cursor()->setSelectionSize(SizeInfo{});
    }
}

TEST_F(CoreFormatting, SizeQueriesOfCaretAndSelection)
{
    select(0, 2);
    core.applyPointSize(20);
    // A caret between two letters of the 20 point range. It reports their size although nothing is
    // selected.
    select(1, 1);
    TypeSizeState caret = core.caretSizeInfo();
    EXPECT_TRUE(caret.valid);
    EXPECT_TRUE(caret.usePointSize);
    EXPECT_EQ(caret.typeSize, EquationModel::TypeSize_Full);
    EXPECT_DOUBLE_EQ(caret.pointSize, 20);
    EXPECT_DOUBLE_EQ(caret.effectivePointSize, 20);

    select(2, 4);
    core.applyTypeSizeSubscript();
    core.growTypeSize();
    const TypeSizeState selection = core.selectionSizeInfo();
    EXPECT_TRUE(selection.valid);
    EXPECT_FALSE(selection.usePointSize);
    EXPECT_EQ(selection.typeSize, EquationModel::TypeSize_Subscript);
    EXPECT_DOUBLE_EQ(selection.deltaSize, 1);
    // Subscript is 58 percent of 12 points, and one growth step adds 1 point: 6.96 + 1 = 7.96.
    EXPECT_NEAR(selection.effectivePointSize, 12 * 0.58 + 1, 1e-9);
    // Mixed sizes: nothing uniform.
    select(0, 4);
    // Letters 0 to 2 are at 20 points and letters 2 to 4 are subscripts grown by one, so there is
    // no single answer to give.
    EXPECT_FALSE(core.selectionSizeInfo().valid);
    // Nothing selected: the size commands change nothing.
    select(3, 3);
    core.growTypeSize();
    // The change of 1 dates from the earlier growth step. A command that acted on the caret would
    // have made it 2.
    EXPECT_DOUBLE_EQ(sizeAt(3).deltaSize, 1);
}

TEST_F(CoreFormatting, TypeSizeDefinitionsKeepTheirLengthAndTail)
{
    // The explicit length of 18 carries the zero byte and "junk" into the string: 13 characters,
    // the zero, then 4 more. The stored entry ends at the zero. Three entries replace the first
    // three, and the other five keep their values, so the list still has eight.
    core.setTypeSizeDefinitions({"10 points", "50 percentage", std::string("40 percentage\0junk", 18)});
    const std::vector<std::string> expected{"10 points",      "50 percentage", "40 percentage",
                                            "150 percentage", "100 percentage", "75 percentage",
                                            "150 percentage", "1 points"};
    EXPECT_EQ(core.typeSizeDefinitions(), expected);
    EXPECT_DOUBLE_EQ(core.equationFontSize(), 10.0);

    core.setEquationFontSize(24);
    EXPECT_DOUBLE_EQ(core.equationFontSize(), 24.0);
    // The font size is not a separate setting. It is written into the first definition, so the two
    // can't disagree.
    EXPECT_EQ(core.typeSizeDefinitions().front(), "24 points");
    EXPECT_FALSE(core.hasSelection());
}

TEST_F(CoreFormatting, FontOfTheSelectionAndTheStylesAFamilyOffers)
{
    const FontStyleAvailability all = core.fontStyleAvailability("DejaVu Serif");
    EXPECT_TRUE(all.regular);
    EXPECT_TRUE(all.bold);
    // An unknown family reports no style at all instead of the styles of some substitute font.
    EXPECT_EQ(core.fontStyleAvailability("No Such Family 31"), FontStyleAvailability{});

    select(0, 4);
    // Style code 1 must read back as bold and nothing else.
    core.applyFont("DejaVu Serif", 1);
    SelectionFontInfo info = core.selectionFontInfo();
    ASSERT_TRUE(info.valid);
    EXPECT_EQ(info.family, "DejaVu Serif");
    EXPECT_TRUE(info.bold);
    EXPECT_FALSE(info.italic);
    EXPECT_FALSE(info.regular);

    // Unknown codes and families change nothing.
    core.applyFont("DejaVu Serif", 7);
    core.applyFont("No Such Family 31", 0);
    EXPECT_TRUE(core.selectionFontInfo().bold);
    select(1, 1);
    // Unlike the size query for the caret, the font query needs a real selection.
    EXPECT_FALSE(core.selectionFontInfo().valid);
}

TEST_F(CoreFormatting, MathFontWithoutMathTablesIsRefusedAndFontsReadAreKept)
{
    const std::string termes = mathFont("texgyretermes-math");
    const std::string latin = mathFont("latinmodern-math");
    ASSERT_FALSE(latin.empty());
    // A text font opens a face but has no math tables.
    const std::vector<gfx::FontStyleEntry> tinos = gfx::FontManager::instance().familyStyles("Tinos");
    // This part needs a font that may not be installed, so its absence skips the test instead of
    // failing it.
    if (tinos.empty())
        GTEST_SKIP() << "no Tinos font installed";
    core.setMathFont(tinos.front().path);
    // After a refusal both the core and the scene must still name the old font. If only one had
    // changed, the name shown and the glyphs drawn would disagree.
    EXPECT_EQ(core.mathFontPath(), termes);
    EXPECT_EQ(scene->sceneMathFont()->fontPath(), termes);

    core.setMathFont(latin);
    EXPECT_EQ(core.mathFontPath(), latin);
    EXPECT_EQ(scene->sceneMathFont()->fontPath(), latin);
    // The path is kept in three places, the core, the scene's math font and the font set, and a
    // change has to reach them all.
    EXPECT_EQ(scene->editorFontSet().mathFontPath(), latin);
    const SceneMathFont *latinFont = scene->sceneMathFont();
    core.setMathFont(termes);
    EXPECT_EQ(scene->sceneMathFont()->fontPath(), termes);
    // Back again: the font read before is the one installed.
    core.setMathFont(latin);
    // Equal pointers show that the object stayed alive through the switch to the other font and
    // was used again, not read a second time.
    EXPECT_EQ(scene->sceneMathFont(), latinFont);
}

TEST(EngineFormatting, ToolBarValuesThroughTheFacade)
{
    app();
    VisualEquationEditorEngine engine;
    ASSERT_TRUE(engine.initialize());
    std::shared_ptr<TypesetScene> scene = engine.editorCore()->typesetScene();
    engine.insertText(QStringLiteral("abcd"));
    // Held for the whole test, so the selections below rely on formatting leaving "abcd" in this
    // one text object.
    auto run = scene->rootPile->row(0)->firstText();
    auto select = [&](uint32_t from, uint32_t to) {
        TextCursor c = makeTextCursor(run);
        c.setPosition(from);
        scene->cursor()->setPosition(c);
        c.setPosition(to);
        scene->cursor()->setActive(c);
    };

    // The caret's colour without a selection; black for a mixed selection.
    select(0, 2);
    engine.setForegroundColor(Qt::red);
    select(1, 1);
    EXPECT_EQ(engine.foregroundColor(), QColor(Qt::red));
    select(0, 4);
    EXPECT_EQ(engine.foregroundColor(), QColor(Qt::black));
    // Without a selection the colour is the document's.
    select(4, 4);
    engine.setForegroundColor(Qt::blue);
    EXPECT_EQ(scene->rootPile->color().channel, (std::vector<uint32_t>{0, 0, 1000}));

    select(2, 4);
    engine.applyTypeSizeAction(VisualEquationTypeSizeAction::User2, 0);
    VisualEquationSizeInfo size = engine.currentSizeInfo();
    EXPECT_TRUE(size.valid);
    EXPECT_EQ(size.typeSize, 6);
    // The facade reports the resulting size here, 150 percent of 12 points, although no point size
    // was set on the text.
    EXPECT_DOUBLE_EQ(size.pointSize, 18);
    // A custom point size of 0 changes nothing.
    engine.applyTypeSizeAction(VisualEquationTypeSizeAction::CustomPointSize, 0);
    EXPECT_EQ(engine.currentSizeInfo().typeSize, 6);
    engine.applyTypeSizeAction(VisualEquationTypeSizeAction::CustomPointSize, 14);
    size = engine.currentSizeInfo();
    EXPECT_TRUE(size.usePointSize);
    // Choosing a point size puts the type size back to 0, so the earlier User2 choice leaves no
    // trace.
    EXPECT_EQ(size.typeSize, 0);
    EXPECT_DOUBLE_EQ(size.pointSize, 14);
    EXPECT_EQ(engine.typeSizeDefinitions().size(), 8);

    // The two flags are bold, then italic.
    engine.applyFont(QStringLiteral("DejaVu Serif"), false, true);
    const VisualEquationFontInfo font = engine.selectionFontInfo();
    EXPECT_TRUE(font.valid);
    EXPECT_EQ(font.family, QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(font.italic);
    EXPECT_EQ(engine.fontStyleAvailability(QString()), FontStyleAvailability{});

    engine.setZoomScale(8);
    // A request for 8 is cut to the upper limit of 5, and the widget and the facade must report
    // the same limited value.
    EXPECT_DOUBLE_EQ(engine.widget()->zoom(), 5.0);
    EXPECT_DOUBLE_EQ(engine.zoomScale(), 5.0);
    engine.setTextRenderSchema(VisualEquationTextRenderSchema::Path);
    EXPECT_TRUE(engine.rendersTextAsPath());
    // The facade's schema choice must reach the scene, where the path mode is stored as 1.
    EXPECT_EQ(scene->textRenderMode, 1);
}

} // namespace

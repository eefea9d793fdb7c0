// Ctrl+M in the editor widget: inside a matrix it arms one command letter
// (A, B, L, R, D, Shift+D), outside it arms nothing and the next letter is
// typed.
#include "TqTestPaths.h"

#include "editor/construct/ConstructReaders.h"
#include "editor/construct/Matrix.h"
#include "editor/edit/Cursor.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/frontend/TypesetSceneAdapterForQt.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Qt allows one application object per process, so one that already exists is reused. The
// arguments are static because QApplication keeps references to them for as long as it lives.
QApplication &matrixKeysApp()
{
    static int argc = 1;
    static char name[] = "editor_widget_tests";
    static char *argv[] = {name, nullptr};
    static auto *application = qApp ? static_cast<QApplication *>(qApp) : new QApplication(argc, argv);
    return *application;
}

// Sends real key events to a shown widget, so the tests cover the key handling as well as the
// matrix edits behind it.
class MatrixKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first: a widget cannot be created without an application object.
        matrixKeysApp();
        const std::string font = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf";
        // Without the font the test is skipped and its body does not run, so the fields left null
        // here are not touched.
        if (!std::filesystem::exists(font))
            GTEST_SKIP() << "no math font";
        scene = createQtTypesetScene(TypographySettings::defaultSetting(), installedEditorFontSet(font), 0);
        ASSERT_TRUE(scene);
        scene->inputEnabled = true;
        widget = std::make_unique<TypesetSceneQtWidget>(scene);
        // The widget already knows the scene; this call ties the scene to the widget.
        attachSceneWidget(scene, widget.get());
        widget->resize(400, 200);
        widget->show();
        // Processes events until the window is exposed, and gives false on a timeout. Focus is
        // asked for only after that, on a window that is really there.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        widget->setFocus();
    }

    // "a", a rows x columns matrix of cells p, q, r, ... , "b".
    void placeMatrix(unsigned rows, unsigned columns)
    {
        const TextAttribute attribute = TypesetScene::defaultAttribute();
        EquationModel::Matrix m;
        // Cells are filled row by row with consecutive letters: 2 x 2 gives p, q in the first row
        // and r, s in the second.
        for (unsigned i = 0; i < rows * columns; ++i)
            *m.add_child() = makePhraseModel({makeTextModel(*scene, std::u16string(1, char16_t(u'p' + i)), attribute)});
        m.set_row_count(rows);
        m.set_column_count(columns);
        EquationModel::View node;
        node.set_view_type(EquationModel::ViewType_Matrix);
        node.mutable_content()->PackFrom(m);
        // The matrix is made by the reader for native data. The cast gives null if the reader
        // returned nothing or another construct.
        matrix = std::dynamic_pointer_cast<EquationConstruct::Matrix>(EquationConstruct::readConstruct(scene, node));
        ASSERT_TRUE(matrix);
        before = makeText(scene, u"a", attribute);
        auto row = SubPhrase::create(scene, attribute, {before, matrix, makeText(scene, u"b", attribute)});
        scene->rootPile->removeRows(0);
        scene->rootPile->insertRows(0, {row});
    }
    void caretInCell(int slot)
    {
        // The slot number counts cells row by row, so in a 2 x 2 matrix slot 3 is "s", in row 1
        // and column 1.
        scene->cursor()->setPosition(textCursorAtStart(matrix->slotPhrases()[size_t(slot)]->firstText()));
        scene->syncSelection();
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(widget.get(), Qt::Key(k), m); }
    // Two separate key strokes: Ctrl+M arms, then the letter acts. Outside a matrix the second
    // stroke is ordinary typing.
    void command(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        key(Qt::Key_M, Qt::ControlModifier);
        key(k, m);
    }
    // Writes the grid as one string, rows parted by a bar and empty cells shown as an underscore,
    // so shape and content are compared together. The letters are ASCII, so narrowing them loses
    // nothing.
    std::string grid() const
    {
        std::string out;
        for (int r = 0; r < matrix->rows; ++r) {
            if (r)
                out += '|';
            for (int c = 0; c < matrix->columns; ++c) {
                const std::u16string t = matrix->cell(r, c)->firstText()->plainText();
                out += t.empty() ? std::string("_") : std::string(t.begin(), t.end());
            }
        }
        return out;
    }

    std::shared_ptr<TypesetScene> scene;
    std::unique_ptr<TypesetSceneQtWidget> widget;
    // Kept across edits and undo: grid() reads this same object each time, so the commands must
    // change the matrix in place and not put a new one in the line.
    std::shared_ptr<EquationConstruct::Matrix> matrix;
    std::shared_ptr<Text> before;
};

TEST_F(MatrixKeys, EachCommandLetterEditsTheGridAsOneUndoStep)
{
    placeMatrix(2, 2);
    // Each result starts from pq|rs with the caret in "s". A and B add a row above or below row 1,
    // L and R a column left or right of column 1; D drops the row, Shift+D the column. X is no
    // command: it changes nothing and is not typed.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *after;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, "pq|__|rs"},   {Qt::Key_B, Qt::NoModifier, "pq|rs|__"},
        {Qt::Key_L, Qt::NoModifier, "p_q|r_s"},    {Qt::Key_R, Qt::NoModifier, "pq_|rs_"},
        {Qt::Key_D, Qt::NoModifier, "pq"},         {Qt::Key_D, Qt::ShiftModifier, "p|r"},
        {Qt::Key_X, Qt::NoModifier, "pq|rs"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.after);
        // Set again for each case, since an edit and its undo may leave the caret elsewhere.
        caretInCell(3);
        const size_t steps = scene->commandStack().undoCount();
        command(c.key, c.modifiers);
        EXPECT_EQ(grid(), c.after);
        const bool edited = std::string(c.after) != "pq|rs";
        EXPECT_EQ(scene->commandStack().undoCount(), steps + (edited ? 1 : 0));
        // Ctrl+Z goes out only after a real edit; for X there is no step of its own to take back.
        if (edited)
            key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(grid(), "pq|rs");
    }
    // Shift pressed on its own before the letter keeps the mode armed.
    caretInCell(0);
    key(Qt::Key_M, Qt::ControlModifier);
    // A user's Shift arrives as a key event before the D, so it is sent here as one. From "p" the
    // column p, r goes and q|s remains.
    QTest::keyPress(widget.get(), Qt::Key_Shift);
    key(Qt::Key_D, Qt::ShiftModifier);
    QTest::keyRelease(widget.get(), Qt::Key_Shift);
    EXPECT_EQ(grid(), "q|s");
}

TEST_F(MatrixKeys, OutsideAMatrixNothingIsArmedAndTheLetterIsTyped)
{
    placeMatrix(1, 2);
    scene->cursor()->setPosition(textCursorAtEnd(before));
    scene->syncSelection();
    command(Qt::Key_A);
    // The first "a" was there from the start; the second is the typed letter, which no armed mode
    // took away.
    EXPECT_EQ(before->plainText(), u"aa");
    EXPECT_EQ(grid(), "pq");
}

// Starts with one row and two columns, so deleting the row is refused at once, while deleting a
// column works once and is then refused for the last column.
TEST_F(MatrixKeys, DeleteEntriesDoNothingInAOneRowOrOneColumnMatrix)
{
    placeMatrix(1, 2);
    caretInCell(1);
    const size_t steps = scene->commandStack().undoCount();
    command(Qt::Key_D);
    EXPECT_EQ(grid(), "pq");
    EXPECT_EQ(scene->commandStack().undoCount(), steps);
    // The letter was a command: nothing typed.
    EXPECT_EQ(matrix->cell(0, 1)->firstText()->plainText(), u"q");
    command(Qt::Key_D, Qt::ShiftModifier);
    EXPECT_EQ(grid(), "p");
    command(Qt::Key_D, Qt::ShiftModifier);
    EXPECT_EQ(grid(), "p");
    // Typing goes on normally after the command.
    key(Qt::Key_K);
    // Deleting the column of "q" moved the caret to the start of the remaining cell, so the letter
    // lands before "p".
    EXPECT_EQ(grid(), "kp");
}

} // namespace

// The palette's matrices (group19) through the core: shape, ellipsis cells,
// the options a new matrix carries, the caret in its first cell and one undo
// step; then typing into cells and moving across them.
#include "editor/construct/Matrix.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include "ui/fonts/MathFontCatalog.h"

#include "editor/frontend/tests/PageCoreTest.h"
#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Inspects the matrix object in the line directly, while insertion goes through palette ids.
class MatrixPalette : public PageCoreTest
{
protected:
    // The construct after the first text of the first line, or null if that is no matrix. It is
    // looked up anew for each item, as undo takes the previous one out of the line.
    std::shared_ptr<EquationConstruct::Matrix> matrixInLine() const
    {
        return std::dynamic_pointer_cast<EquationConstruct::Matrix>(
            scene->rootPile->row(0)->firstText()->nextConstruct());
    }
    // One letter per cell in slot order: h, v and d for the horizontal, vertical and diagonal
    // ellipsis, an underscore for an empty cell and a question mark for anything else, which
    // matches no expected string.
    std::string cells(const EquationConstruct::Matrix &m) const
    {
        std::string out;
        for (auto &cell : m.slotPhrases()) {
            const std::u16string t = cell->firstText()->plainText();
            out += t == u"\u22EF" ? "h" : t == u"\u22EE" ? "v" : t == u"\u22F1" ? "d" : t.empty() ? "_" : "?";
        }
        return out;
    }
    // Gives the phrase itself, so tests compare by identity and two empty cells are not mistaken
    // for each other. Null if the caret's text no longer exists.
    std::shared_ptr<SubPhrase> caretCell() const
    {
        auto t = scene->cursor()->activePosition().lockText();
        return t ? t->enclosingPhrase() : nullptr;
    }

};

TEST_F(MatrixPalette, EveryItemInsertsItsGridWithoutBorder)
{
    // Cell strings run row by row. Id 373 reads as _h_, then vdv, then _h_: ellipses on the middle
    // row and column, empty corners.
    const struct {
        int id, rows, columns;
        const char *cells;
    } items[] = {
        {362, 1, 2, "__"},       {363, 2, 1, "__"},   {364, 2, 2, "____"},
        {365, 1, 3, "___"},      {366, 3, 1, "___"},  {367, 3, 3, "_________"},
        {368, 1, 4, "____"},     {369, 4, 1, "____"}, {370, 4, 4, "________________"},
        {371, 1, 3, "_h_"},      {372, 3, 1, "_v_"},  {373, 3, 3, "_h_vdv_h_"},
    };
    // Taken before the first insertion; after each undo the document has to equal these bytes
    // again, so no item leaves a trace for the next.
    const std::vector<uint8_t> empty = core.exportDocument();
    for (auto item : items) {
        SCOPED_TRACE(item.id);
        const size_t steps = scene->commandStack().undoCount();
        core.performAction(item.id);
        auto m = matrixInLine();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->rows, item.rows);
        EXPECT_EQ(m->columns, item.columns);
        EXPECT_EQ(cells(*m), item.cells);
        EXPECT_EQ(m->style, EquationModel::NoBorder);
        EXPECT_EQ(caretCell(), m->slotPhrases().front());
        EXPECT_EQ(scene->commandStack().undoCount(), steps + 1);
        // The native data carries the five optional fields present.
        EquationModel::View node;
        // The options are checked in the message and not on the object, because presence of a
        // field shows only there.
        m->toModel(node);
        EquationModel::Matrix saved;
        ASSERT_TRUE(node.content().UnpackTo(&saved));
        // Presence is tested apart from the values: a getter returns the default for a missing
        // field, so the value checks below could pass without it.
        EXPECT_TRUE(saved.has_nudgex() && saved.has_nudgey() && saved.has_verticalalign()
                    && saved.has_horizontaljust() && saved.has_verticaljust());
        EXPECT_EQ(saved.verticalalign(), EquationModel::AlignmentWithBaselineOfCenterLine);
        EXPECT_EQ(saved.horizontaljust(), EquationModel::Centered);
        // Every grid reaches the screen with a height.
        EXPECT_GT(m->ascent + m->descent, 0);
        scene->commandStack().undo();
        EXPECT_EQ(core.exportDocument(), empty);
    }
}

// Fills a 2 x 2 matrix using only caret moves between the cells, then walks back through it. Each
// digit proves where the caret was when it was typed.
TEST_F(MatrixPalette, TypingFillsCellsAndArrowsAndTabMoveAcrossThem)
{
    core.performAction(364);
    auto m = matrixInLine();
    ASSERT_TRUE(m);
    UI::Cursor &cursor = *scene->cursor();
    cursor.insertString(u"1");
    // Leaves cell (0, 0) for (0, 1), the next slot in row order.
    cursor.nextSlot();
    cursor.insertString(u"2");
    cursor.moveRight(); // end of row 0 -> first cell of row 1
    cursor.insertString(u"3");
    // The caret stands after "3", at the end of cell (1, 0), so one step right enters (1, 1).
    cursor.moveRight();
    cursor.insertString(u"4");
    EXPECT_EQ(m->cell(1, 0)->firstText()->plainText(), u"3");
    EXPECT_EQ(m->cell(1, 1)->firstText()->plainText(), u"4");
    EXPECT_EQ(m->cell(0, 1)->firstText()->plainText(), u"2");
    cursor.moveUp();
    EXPECT_EQ(caretCell(), m->cell(0, 1));
    // One digit per cell makes two steps enough: whether the caret came up before or after "2", it
    // ends in cell (0, 0).
    cursor.moveLeft();
    cursor.moveLeft();
    EXPECT_EQ(caretCell(), m->cell(0, 0));
    cursor.moveDown();
    EXPECT_EQ(caretCell(), m->cell(1, 0));
    // The whole document saved and loaded again gives the same bytes.
    const std::vector<uint8_t> saved = core.exportDocument();
    VisualEquationEditorCore other;
    other.setMathFont(defaultMathFontPath());
    other.loadDocument(saved);
    EXPECT_EQ(other.exportDocument(), saved);
}

} // namespace

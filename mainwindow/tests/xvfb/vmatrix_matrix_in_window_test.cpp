// The palette's matrices in the visual editor inside the main window, on a
// real X server: every item of the matrix group, typing and moving across
// cells with the keys, the Ctrl+M commands, and a bordered matrix with
// partition lines. With TQ_SCREENSHOT_DIR set it saves the editor.
#include "editor/construct/Matrix.h"
#include "editor/edit/Cursor.h"
#include "editor/view/Menu.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "mainwindow/tests/xvfb/PaletteWindowTest.h"

namespace {

constexpr int kMatrices = 18; // group19

class MatrixInWindowTest : public PaletteWindowTest
{
protected:
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(editor(), k, m); }
    std::shared_ptr<EquationConstruct::Matrix> lineMatrix() const
    {
        return std::dynamic_pointer_cast<EquationConstruct::Matrix>(
            scene->rootPile->row(0)->firstText()->nextConstruct());
    }
    std::shared_ptr<SubPhrase> caretCell() const
    {
        auto t = scene->cursor()->activePosition().lockText();
        return t ? t->enclosingPhrase() : nullptr;
    }
    static std::string grid(const EquationConstruct::Matrix &m)
    {
        std::string out;
        for (int r = 0; r < m.rows; ++r) {
            if (r)
                out += '|';
            for (int c = 0; c < m.columns; ++c) {
                const std::u16string t = m.cell(r, c)->firstText()->plainText();
                for (char16_t ch : t)
                    out += ch == u'\u22EF' ? 'h' : ch == u'\u22EE' ? 'v' : ch == u'\u22F1' ? 'd' : char(ch);
                if (t.empty())
                    out += '_';
            }
        }
        return out;
    }

    // The editor alone, grabbed from the X server.
    void saveEditorScreenshot(const QString &name)
    {
        const QByteArray dir = qgetenv("TQ_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        editor()->refresh();
        QCoreApplication::processEvents();
        const QRect area(editor()->mapToGlobal(QPoint(0, 0)), editor()->size());
        window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }
};

TEST_F(MatrixInWindowTest, EveryMatrixOfTheGroupIsInsertedWithItsEllipses)
{
    const struct {
        int rows, columns;
        const char *cells;
    } items[] = {
        {1, 2, "__"},      {2, 1, "_|_"},   {2, 2, "__|__"},   {1, 3, "___"},
        {3, 1, "_|_|_"},   {3, 3, "___|___|___"}, {1, 4, "____"}, {4, 1, "_|_|_|_"},
        {4, 4, "____|____|____|____"}, {1, 3, "_h_"}, {3, 1, "_|v|_"}, {3, 3, "_h_|vdv|_h_"},
    };
    for (int place = 0; place < 12; ++place) {
        SCOPED_TRACE(place);
        pickItem(kMatrices, place);
        auto m = lineMatrix();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->rows, items[place].rows);
        EXPECT_EQ(m->columns, items[place].columns);
        EXPECT_EQ(grid(*m), items[place].cells);
        EXPECT_EQ(caretCell(), m->slotPhrases().front());
        if (place == 11) {
            editor()->setZoom(3);
            saveEditorScreenshot(QStringLiteral("vmatrix-ellipses.png"));
            editor()->setZoom(1);
        }
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(lineMatrix());
    }
}

TEST_F(MatrixInWindowTest, KeysFillCellsMoveAcrossThemAndCtrlMEditsTheGrid)
{
    pickItem(kMatrices, 5); // 3 x 3
    auto m = lineMatrix();
    ASSERT_TRUE(m);
    type(QStringLiteral("a"));
    key(Qt::Key_Tab);
    type(QStringLiteral("b"));
    key(Qt::Key_Right); // end of the cell: into the next one
    type(QStringLiteral("c"));
    key(Qt::Key_Right); // end of the row: into the next row
    type(QStringLiteral("d"));
    key(Qt::Key_Down);
    type(QStringLiteral("g"));
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(caretCell(), m->cell(0, 0));
    key(Qt::Key_Left);
    key(Qt::Key_Left); // out of the matrix, before it
    EXPECT_EQ(scene->cursor()->activePosition().lockText(), m->previousText());
    EXPECT_EQ(grid(*m), "abc|d__|g__");

    // Ctrl+M then B below the first row, then Shift+D takes the middle column.
    key(Qt::Key_Right);
    key(Qt::Key_Tab);
    EXPECT_EQ(caretCell(), m->cell(0, 1));
    key(Qt::Key_M, Qt::ControlModifier);
    key(Qt::Key_B);
    EXPECT_EQ(grid(*m), "abc|___|d__|g__");
    EXPECT_EQ(caretCell(), m->cell(1, 1));
    key(Qt::Key_M, Qt::ControlModifier);
    key(Qt::Key_D, Qt::ShiftModifier);
    EXPECT_EQ(grid(*m), "ac|__|d_|g_");
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid(*m), "abc|d__|g__");
    // Outside the matrix Ctrl+M arms nothing: the letter is typed.
    key(Qt::Key_End);
    key(Qt::Key_M, Qt::ControlModifier);
    type(QStringLiteral("A"));
    EXPECT_EQ(m->nextText()->plainText(), u"A");
}

TEST_F(MatrixInWindowTest, BorderedMatrixWithPartitionLines)
{
    // A 3 x 3 matrix from the palette, given brackets from its menu and
    // partition lines from native data.
    const TextAttribute a = TypesetScene::defaultAttribute();
    EquationModel::Matrix message;
    const char16_t *cells[] = {u"1", u"0", u"x", u"0", u"1", u"y", u"a", u"b", u"1"};
    for (const char16_t *c : cells)
        *message.add_child() = makePhraseModel({makeTextModel(*scene, c, a)});
    message.set_row_count(3);
    message.set_column_count(3);
    for (int v : {1, 0, 2, 1})
        message.add_rowpartitiontype(static_cast<EquationModel::PartitionLineStyle>(v));
    for (int v : {1, 0, 3, 1})
        message.add_columnpartitiontypelist(static_cast<EquationModel::PartitionLineStyle>(v));
    EquationModel::View node;
    node.set_view_type(EquationModel::ViewType_Matrix);
    node.mutable_content()->PackFrom(message);
    ASSERT_TRUE(scene->cursor()->insertModel(
        makePhraseModelView({makeTextModel(*scene, u"M=", a), node, makeTextModel(*scene, u"", a)})));
    auto m = lineMatrix();
    ASSERT_TRUE(m);
    Menu menu("Menu");
    m->populateMenu(menu, *m->cell(1, 1));
    auto styles = std::dynamic_pointer_cast<SubMenuItem>(menu.items.at(1));
    ASSERT_TRUE(styles && styles->menu);
    const MenuItem &bracket = *styles->menu->items.at(1);
    ASSERT_EQ(bracket.label, "Bracket");
    bracket.action(bracket);
    EXPECT_EQ(m->style, EquationModel::Bracket);
    EXPECT_GT(m->leftFenceWidth, 0);
    // The fences reach the grid's full height.
    EXPECT_GE(m->leftRun.height() + 1e-3, m->rowLines.back() - m->rowLines.front());
    editor()->setZoom(3);
    saveEditorScreenshot(QStringLiteral("vmatrix-bordered-3x3.png"));
}

} // namespace

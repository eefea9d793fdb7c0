// The matrix: grid geometry and fences for the default math font, its native
// data, its menu and row/column commands with undo, the caret's moves, its
// view-state record, and grids built from damaged native data.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include "editor/construct/ConstructReaders.h"
#include "editor/construct/Fraction.h"
#include "editor/construct/Matrix.h"
#include "editor/edit/tests/vroot_fixture.h"
#include "editor/view/Graphics.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/Menu.h"
#include "editor/view/ViewStateReader.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"

namespace {

using namespace EquationConstruct;
using vroot_test::ConstructTest;

constexpr double kTolerance = 1e-6;

// The helpers follow one path: message builds native data, load sends it through readConstruct,
// placed also puts the result in the document, and grid turns the cells back into a string that
// tests compare before and after edits. Slots are numbered row after row, so slot = row * columns
// + column.
class Matrices : public ConstructTest {
protected:
  EquationModel::SubPhrase cellModel(const std::u16string& s) const {
    return makePhraseModel({makeTextModel(*scene, s, TypesetScene::defaultAttribute())});
  }
  // A message of rows x columns cells named a, b, c, ... row after row.
  EquationModel::Matrix message(unsigned rows, unsigned columns, int style = 0) const {
    // Cell i gets letter i % 26, so a 3 x 3 message reads a to i and larger ones start again at a
    // after z. The style passes through unchecked, which lets a test send a value outside the
    // enum.
    EquationModel::Matrix m;
    for (unsigned i = 0; i < rows * columns; ++i)
      *m.add_child() = cellModel(std::u16string(1, char16_t(u'a' + i % 26)));
    m.set_row_count(rows);
    m.set_column_count(columns);
    m.set_style(static_cast<EquationModel::MatrixStyle>(style));
    return m;
  }
  // Goes through the reader instead of Matrix::create, so the reader's repairs and refusals are
  // part of what is tested; a refused message gives null.
  std::shared_ptr<Matrix> load(const EquationModel::Matrix& m) const {
    EquationModel::View node;
    node.set_view_type(EquationModel::ViewType_Matrix);
    node.mutable_content()->PackFrom(m);
    return std::dynamic_pointer_cast<Matrix>(readConstruct(scene, node));
  }
  // A matrix in line 0 between "x" and "y".
  std::shared_ptr<Matrix> placed(unsigned rows, unsigned columns, int style = 0) {
    // The text on both sides gives the caret somewhere to stand before and after the matrix. A
    // failed load is reported here without ending the test, so callers still have to assert the
    // pointer.
    auto m = load(message(rows, columns, style));
    EXPECT_TRUE(m);
    if (m) {
      type(u"x");
      append({m, makeRun(u"y")});
    }
    return m;
  }
  // The cells' texts, row after row, "|" between rows.
  static std::string grid(const Matrix& m) {
    // An empty cell shows as "_" and a missing one as "?", so a 2 x 2 matrix with an empty column
    // added in the middle reads "a_b|c_d". Characters are narrowed to char, which keeps only ASCII
    // texts readable.
    std::string out;
    for (int r = 0; r < m.rows; ++r) {
      if (r)
        out += '|';
      for (int c = 0; c < m.columns; ++c) {
        auto cell = m.cell(r, c);
        const std::u16string t = cell ? cell->firstText()->plainText() : u"?";
        out += t.empty() ? std::string("_") : std::string(t.begin(), t.end());
      }
    }
    return out;
  }
  void caretTo(const std::shared_ptr<Matrix>& m, int slot) {
    cursor().setPosition(textCursorAtStart(m->slotPhrases()[size_t(slot)]->firstText()));
  }
  std::shared_ptr<SubPhrase> caretCell() const {
    auto t = cursor().activePosition().lockText();
    return t ? t->enclosingPhrase() : nullptr;
  }
  std::vector<std::string> labels(const Menu& menu) const {
    std::vector<std::string> out;
    for (auto& item : menu.items)
      out.push_back(item->label);
    return out;
  }
  // The pointer belongs to the menu. It may come from a temporary menu only if it is used within
  // the same full expression, as in pick(entry(menuOf(...), ...)).
  static const MenuItem* entry(const Menu& menu, const std::string& label) {
    for (auto& item : menu.items)
      if (item->label == label)
        return item.get();
    return nullptr;
  }
  static void pick(const MenuItem* item) {
    // A failed assertion here leaves only pick, not the calling test; it keeps a null entry from
    // being dereferenced.
    ASSERT_TRUE(item);
    item->action(*item);
  }
  static Menu menuOf(Matrix& m, int cell) {
    Menu menu("Menu");
    m.populateMenu(menu, *m.slotPhrases()[size_t(cell)]);
    return menu;
  }
};

TEST_F(Matrices, FenceNamesMapToTheirCharactersAndNothingElse) {
  // Names must match exactly: "Bar" differs from "bar" only in case, and "parenleft " has a
  // trailing space, so both give 0, the value for no character.
  const std::pair<const char*, uint16_t> table[] = {
      {"bracketleft", u'['}, {"bracketright", u']'}, {"uni2016", 0x2016}, {"bar", u'|'},       {"braceleft", u'{'},
      {"braceright", u'}'},  {"parenleft", u'('},    {"parenright", u')'}, {"Bar", 0},          {"", 0},
      {"uni2308", 0},        {"parenleft ", 0},
  };
  for (auto [name, character] : table)
    EXPECT_EQ(fenceGlyphCharacter(name), character) << name;
}

TEST_F(Matrices, GridWithoutBorderIsCentredOnTheAxisWithHalfGapsAround) {
  auto m = placed(2, 2);
  ASSERT_TRUE(m);
  const double gap = spacing(2), pitch = spacing(1);
  EXPECT_EQ(m->leftFenceWidth, 0);
  EXPECT_EQ(m->rightFenceWidth, 0);
  const double w0 = std::max(m->cell(0, 0)->width, m->cell(1, 0)->width);
  const double w1 = std::max(m->cell(0, 1)->width, m->cell(1, 1)->width);
  // Two columns have one full gap between them and half a gap at each outer side, which adds up to
  // two gaps.
  EXPECT_NEAR(m->width, w0 + w1 + 2 * gap, kTolerance);
  ASSERT_EQ(m->rowLines.size(), 3u);
  // Two rows have three lines, so last minus first is the height of the whole grid, which without
  // fences is also the height of the matrix.
  const double T = m->rowLines.back() - m->rowLines.front();
  EXPECT_NEAR(m->ascent + m->descent, T, kTolerance);
  // Centred on the math axis.
  const double axis = constant(5, m->layoutPointSize);
  // The middle of the box lies (ascent - descent) / 2 above the baseline: with ascent 30 and
  // descent 20 it is at 5.
  EXPECT_NEAR((m->ascent - m->descent) / 2, axis, 1e-3);
  // Top line half a column gap above the tallest top of row 0; bottom line
  // half a row pitch below the deepest bottom of the last row.
  const double top0 = std::min(m->cell(0, 0)->y, m->cell(0, 1)->y);
  EXPECT_NEAR(top0 - m->rowLines[0], gap / 2, kTolerance);
  // y is a cell's top and grows downwards, so y + ascent is the baseline and adding the descent
  // gives the bottom edge.
  const double bottom1 = std::max(m->cell(1, 0)->y + m->cell(1, 0)->ascent + m->cell(1, 0)->descent,
                                  m->cell(1, 1)->y + m->cell(1, 1)->ascent + m->cell(1, 1)->descent);
  EXPECT_NEAR(m->rowLines[2] - bottom1, pitch / 2, kTolerance);
  ASSERT_EQ(m->columnLines.size(), 3u);
  EXPECT_NEAR(m->columnLines[2], m->width, kTolerance);
}

TEST_F(Matrices, RowsStandAtLeastARowPitchApartAndClearTallCells) {
  // Flat rows: one row pitch from baseline to baseline. Tall rows: the
  // clearance between the first row's bottom and the second row's top.
  auto flat = load(message(2, 1));
  ASSERT_TRUE(flat);
  auto baseline = [](const SubPhrase& c) { return c.y + c.ascent; };
  const double gap = baseline(*flat->cell(1, 0)) - baseline(*flat->cell(0, 0));
  // Only a lower bound, since taller cells may push the baselines further apart than the pitch.
  EXPECT_GE(gap + kTolerance, spacing(1));

  auto tallCell = [&] {
    return SubPhrase::create(scene, TypesetScene::defaultAttribute(),
                             {makeRun(u"x"), std::make_shared<vroot_test::Block>(scene, 40, 30), makeRun(u"")});
  };
  EquationModel::Matrix options;
  auto tall = Matrix::create(scene, TypesetScene::defaultAttribute(), {tallCell(), tallCell()}, 2, 1, 0, options);
  ASSERT_TRUE(tall);
  const SubPhrase& a = *tall->cell(0, 0);
  const SubPhrase& b = *tall->cell(1, 0);
  EXPECT_NEAR(b.y - (a.y + a.ascent + a.descent), spacing(19), kTolerance);
}

TEST_F(Matrices, JustificationPlacesNarrowCellsInTheirColumn) {
  EquationModel::Matrix m;
  *m.add_child() = cellModel(u"wwww");
  *m.add_child() = cellModel(u"i");
  m.set_row_count(2);
  m.set_column_count(1);
  const struct {
    int just;
    // With a wide cell of 40 and a narrow one of 10, fraction 0.5 moves the narrow one 15 to the
    // right. The values 0, 4, 5 and 9 all behave as centred.
    double fraction;  // of the free room left of the narrow cell
  } cases[] = {{1, 0}, {2, 0.5}, {3, 1}, {4, 0.5}, {5, 0.5}, {0, 0.5}, {9, 0.5}};
  for (auto c : cases) {
    SCOPED_TRACE(c.just);
    m.set_horizontaljust(static_cast<EquationModel::HorizontalAlignment>(c.just));
    auto matrix = load(m);
    ASSERT_TRUE(matrix);
    const SubPhrase& wide = *matrix->cell(0, 0);
    const SubPhrase& narrow = *matrix->cell(1, 0);
    EXPECT_NEAR(narrow.x - wide.x, (wide.width - narrow.width) * c.fraction, kTolerance);
  }
}

TEST_F(Matrices, FencesStretchToTheGridForEveryStyle) {
  const struct {
    int style;
    char32_t left, right;
  } styles[] = {{1, U'[', U']'}, {2, 0x2016, 0x2016}, {3, U'|', U'|'}, {4, U'{', U'}'}, {5, U'(', U')'}};
  for (auto s : styles) {
    SCOPED_TRACE(s.style);
    auto m = load(message(4, 2, s.style));
    ASSERT_TRUE(m);
    const gfx::Font& font = *scene->mathDrawingFont();
    ASSERT_FALSE(m->leftRun.glyphs.empty());
    // The run's glyph is the fence's own or one of its size variants.
    const uint16_t base = font.unicharToGlyph(s.left);
    // A fence that must be taller than the base glyph can use a variant from the font's table; a
    // run of several glyphs is accepted without matching its first glyph.
    const auto variants = scene->mathFontTables()->verticalVariants(base);
    const uint16_t g = m->leftRun.glyphs.front();
    EXPECT_TRUE(g == base || std::find(variants.begin(), variants.end(), g) != variants.end() ||
                m->leftRun.glyphs.size() > 1);
    EXPECT_GT(m->leftFenceWidth, 0);
    EXPECT_GT(m->rightFenceWidth, 0);
    const double T = m->rowLines.back() - m->rowLines.front();
    EXPECT_GE(m->leftRun.height() + 1e-3, T);
    EXPECT_NEAR(m->width, m->leftFenceWidth + m->columnLines.back() - m->columnLines.front() + m->rightFenceWidth,
                kTolerance);
    // Every cell sits between the fences.
    for (auto& cell : m->slotPhrases()) {
      EXPECT_GE(cell->x, m->leftFenceWidth);
      EXPECT_LE(cell->x + cell->width, m->width - m->rightFenceWidth + kTolerance);
    }
    EXPECT_EQ(fenceGlyphCharacter(m->rightGlyphName), s.right);
  }
}

TEST_F(Matrices, EveryOptionSurvivesSaveAndLoad) {
  EquationModel::Matrix m = message(2, 3, EquationModel::Brace);
  m.set_nudgex(-12);
  m.set_nudgey(70000);  // keeps its low 16 bits
  m.set_verticalalign(EquationModel::AlignmentWithBaselineOfBottomLine);
  m.set_horizontaljust(EquationModel::RightJustification);
  m.set_verticaljust(EquationModel::VerticalCentering4AlignmentWithTheMathAxis);
  for (int v : {1, 2, 3, 0, 1})  // one more than three lines
    m.add_rowpartitiontype(static_cast<EquationModel::PartitionLineStyle>(v));
  // Three entries for the four lines of a three-column matrix, so loading has to add one; the row
  // list above is too long instead and keeps its extra entries.
  for (int v : {3, 0, 2})
    m.add_columnpartitiontypelist(static_cast<EquationModel::PartitionLineStyle>(v));
  auto matrix = load(m);
  ASSERT_TRUE(matrix);
  // 70000 - 65536 = 4464, which is positive as a signed 16-bit value, so it appears unchanged in
  // the save.
  EXPECT_EQ(matrix->nudgeY, 4464);
  EquationModel::View saved;
  matrix->toModel(saved);
  EquationModel::Matrix back;
  ASSERT_TRUE(saved.content().UnpackTo(&back));
  EXPECT_EQ(saved.view_type(), EquationModel::ViewType_Matrix);
  EXPECT_EQ(back.style(), EquationModel::Brace);
  EXPECT_EQ(back.nudgex(), -12);
  EXPECT_EQ(back.nudgey(), 4464);
  EXPECT_EQ(back.verticalalign(), EquationModel::AlignmentWithBaselineOfBottomLine);
  EXPECT_EQ(back.horizontaljust(), EquationModel::RightJustification);
  EXPECT_EQ(back.verticaljust(), EquationModel::VerticalCentering4AlignmentWithTheMathAxis);
  EXPECT_EQ(std::vector<int>(back.rowpartitiontype().begin(), back.rowpartitiontype().end()),
            (std::vector<int>{1, 2, 3, 0, 1}));
  // Filled up to columns + 1 entries.
  EXPECT_EQ(std::vector<int>(back.columnpartitiontypelist().begin(), back.columnpartitiontypelist().end()),
            (std::vector<int>{3, 0, 2, 0}));
  EXPECT_EQ(back.child_size(), 6);
  EXPECT_TRUE(back.has_attribute());
  // A second load writes the same bytes.
  auto again = load(back);
  ASSERT_TRUE(again);
  EquationModel::View twice;
  again->toModel(twice);
  // The first save is already normalised, so a second round must change nothing; a comparison with
  // the original m would fail, as nudgey and the column list were altered.
  EXPECT_EQ(twice.SerializeAsString(), saved.SerializeAsString());
}

TEST_F(Matrices, LoadingNormalisesOutOfRangeValuesAndFillsAbsentFields) {
  EquationModel::Matrix m = message(1, 1, 9);
  m.set_verticalalign(static_cast<EquationModel::VerticalAlignment>(7));
  m.set_horizontaljust(EquationModel::HorizontalAlignmentNone);
  m.add_rowpartitiontype(static_cast<EquationModel::PartitionLineStyle>(6));
  auto matrix = load(m);
  ASSERT_TRUE(matrix);
  EXPECT_EQ(matrix->style, EquationModel::NoBorder);
  EXPECT_EQ(matrix->verticalAlign, 0);
  EXPECT_EQ(matrix->horizontalJust, EquationModel::Centered);
  // One row has two lines: the out-of-range 6 became 0 and the absent second entry was added as 0.
  EXPECT_EQ(matrix->rowPartitions, (std::vector<uint8_t>{0, 0}));
  // A message without the optional fields saves all five present.
  auto bare = load(message(1, 2));
  EquationModel::View saved;
  bare->toModel(saved);
  EquationModel::Matrix back;
  ASSERT_TRUE(saved.content().UnpackTo(&back));
  EXPECT_TRUE(back.has_nudgex() && back.has_nudgey() && back.has_verticalalign() && back.has_horizontaljust() &&
              back.has_verticaljust());
  // makeModel: centre-line alignment, centred, no nudges, no lines.
  std::vector<EquationModel::SubPhrase> cells(4, cellModel(u""));
  EquationModel::View made = Matrix::makeModel(*scene, cells, 2, 2, 7, TypesetScene::defaultAttribute());
  EquationModel::Matrix fresh;
  ASSERT_TRUE(made.content().UnpackTo(&fresh));
  EXPECT_EQ(fresh.style(), EquationModel::NoBorder);
  EXPECT_EQ(fresh.verticalalign(), 1);
  EXPECT_EQ(fresh.verticaljust(), 1);
  EXPECT_EQ(fresh.horizontaljust(), EquationModel::Centered);
  EXPECT_TRUE(fresh.has_nudgex() && fresh.nudgex() == 0);
  // The fresh model leaves its row line list empty; loading then fills it up to rows + 1 = 3
  // zeros.
  EXPECT_EQ(fresh.rowpartitiontype_size(), 0);
  auto loaded = load(fresh);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->rowPartitions, (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(Matrices, DamagedGridsAreRefusedOrRepairedBeforeAConstructIsMade) {
  const struct {
    unsigned rows, columns;
    // A 2 x 2 grid with 3 cells gets one more, and with 9 it keeps four. 258 rows with 2 cells
    // would look like a full 2 x 1 grid if the count were cut to eight bits (258 - 256 = 2), so
    // its refusal shows that the full count is tested.
    int cells;
    bool made;
  } cases[] = {{2, 2, 3, true}, {2, 2, 9, true}, {0, 2, 0, false}, {2, 0, 2, false},
               {256, 1, 256, false}, {258, 1, 2, false}, {1, 255, 1, true}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns << " with " << c.cells);
    EquationModel::Matrix m;
    for (int i = 0; i < c.cells; ++i)
      *m.add_child() = cellModel(u"q");
    m.set_row_count(c.rows);
    m.set_column_count(c.columns);
    auto matrix = load(m);
    EXPECT_EQ(matrix != nullptr, c.made);
    if (matrix) {
      EXPECT_EQ(matrix->slotCount(), int(c.rows * c.columns));
      EXPECT_EQ(matrix->rowLines.size(), c.rows + 1);
    }
  }
  // The construct itself refuses cells that do not fill the grid.
  EquationModel::Matrix options;
  TextAttribute a = TypesetScene::defaultAttribute();
  // create does no repairs: one cell for two places, a null cell and an empty grid all give null.
  EXPECT_FALSE(Matrix::create(scene, a, {slotOf(u"a", false)}, 1, 2, 0, options));
  EXPECT_FALSE(Matrix::create(scene, a, {slotOf(u"a", false), nullptr}, 1, 2, 0, options));
  EXPECT_FALSE(Matrix::create(scene, a, {}, 0, 0, 0, options));
}

TEST_F(Matrices, MenuOffersStylesAlignmentsAndOnlyTheEditsThatApply) {
  // The order matters, since the labels are compared as a list; each case below removes only the
  // entries that cannot apply at its size.
  const std::vector<std::string> full{"",           "Matrix Style",     "Horizontal alignment within columns",
                                      "Create row below", "Create row above", "Create col right",
                                      "Create col left",  "Delete row",       "Delete col"};
  // A delete entry goes when a single row or column is left, and create entries go at 255 in that
  // direction only: 255 x 1 cannot gain rows but still offers new columns.
  const struct {
    unsigned rows, columns;
    std::vector<std::string> absent;
  } cases[] = {{2, 2, {}},
               {1, 3, {"Delete row"}},
               {3, 1, {"Delete col"}},
               {1, 1, {"Delete row", "Delete col"}},
               {255, 1, {"Create row below", "Create row above", "Delete col"}},
               {1, 255, {"Create col right", "Create col left", "Delete row"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns);
    auto m = load(message(c.rows, c.columns));
    ASSERT_TRUE(m);
    std::vector<std::string> expected;
    for (auto& l : full)
      if (std::find(c.absent.begin(), c.absent.end(), l) == c.absent.end())
        expected.push_back(l);
    Menu menu = menuOf(*m, 0);
    EXPECT_EQ(labels(menu), expected);
    EXPECT_TRUE(dynamic_cast<MenuSeparatorItem*>(menu.items.front().get()));
  }
  auto m = load(message(1, 1));
  // menuOf returns a temporary; the shared pointer keeps the submenu alive after that menu is
  // gone.
  auto styles = std::dynamic_pointer_cast<SubMenuItem>(menuOf(*m, 0).items[1]);
  ASSERT_TRUE(styles && styles->menu);
  EXPECT_EQ(labels(*styles->menu),
            (std::vector<std::string>{"NoBorder", "Bracket", "Vmatrix", "Vmatrix2", "Brace", "Paren"}));
  auto justs = std::dynamic_pointer_cast<SubMenuItem>(menuOf(*m, 0).items[2]);
  ASSERT_TRUE(justs && justs->menu);
  EXPECT_EQ(labels(*justs->menu),
            (std::vector<std::string>{"Left Justification", "Centered", "Right Justification"}));
  // A fraction in a cell has no menu of its own: it offers the matrix's.
  auto fraction = Fraction::create(scene, TypesetScene::defaultAttribute(), slotOf(u"1", false), slotOf(u"2", false),
                                   EquationModel::Fraction());
  ASSERT_TRUE(fraction);
  auto cell = m->cell(0, 0);
  cell->insertPhraseAfter(cell->lastText(), SubPhrase::create(scene, TypesetScene::defaultAttribute(),
                                                              {makeRun(u""), fraction, makeRun(u"")}));
  Menu passed("Menu");
  // The fraction hands the request on to the matrix whose cell holds it. As that matrix is 1 x 1,
  // no delete entries appear.
  fraction->populateMenu(passed, *fraction->firstSlot());
  EXPECT_EQ(labels(passed), (std::vector<std::string>{"", "Matrix Style", "Horizontal alignment within columns",
                                                      "Create row below", "Create row above", "Create col right",
                                                      "Create col left"}));
  // A phrase that is not one of the cells gets nothing.
  Menu none("Menu");
  // slotOf makes a loose phrase that is in no cell list, so there is no row or column for the
  // entries to act on.
  m->populateMenu(none, *slotOf(u"z", false));
  EXPECT_TRUE(none.items.empty());
}

TEST_F(Matrices, StyleAndJustificationChangeAtOnceWithoutAnUndoStep) {
  auto m = placed(2, 2);
  ASSERT_TRUE(m);
  type(u"");
  const size_t undoBefore = scene->commandStack().undoCount();
  // One menu serves both picks; its entries still act on the matrix after the first pick has
  // changed the style.
  Menu menu = menuOf(*m, 3);
  auto styles = std::dynamic_pointer_cast<SubMenuItem>(menu.items[1]);
  pick(entry(*styles->menu, "Paren"));
  EXPECT_EQ(m->style, EquationModel::Paren);
  EXPECT_EQ(m->leftGlyphName, "parenleft");
  EXPECT_GT(m->leftFenceWidth, 0);
  auto justs = std::dynamic_pointer_cast<SubMenuItem>(menu.items[2]);
  pick(entry(*justs->menu, "Left Justification"));
  EXPECT_EQ(m->horizontalJust, EquationModel::LeftJustification);
  EXPECT_EQ(scene->commandStack().undoCount(), undoBefore);
}

TEST_F(Matrices, RowAndColumnEditsAreSingleUndoStepsThatKeepCellContents) {
  // grid(m) after each entry, picked on cell 4 (row 1, column 1) of a 3x3
  // matrix a..i; the caret's cell after the edit; undo gives a..i back.
  const struct {
    const char* label;
    const char* after;
    // Insertions put the caret in the new cell of the same column or row: row below gives (2, 1),
    // column right gives (1, 2). Deletions keep it at (1, 1), now holding h or f, because the
    // later row or column moves into the gap.
    int caretRow, caretColumn;
  } cases[] = {
      {"Create row below", "abc|def|___|ghi", 2, 1}, {"Create row above", "abc|___|def|ghi", 1, 1},
      {"Create col right", "ab_c|de_f|gh_i", 1, 2},  {"Create col left", "a_bc|d_ef|g_hi", 1, 1},
      {"Delete row", "abc|ghi", 1, 1},               {"Delete col", "ac|df|gi", 1, 1},
  };
  auto m = placed(3, 3);
  ASSERT_TRUE(m);
  for (auto c : cases) {
    SCOPED_TRACE(c.label);
    // Each pass starts from the same caret and the same a..i grid, so undo can be checked to bring
    // the caret back to cell (1, 1).
    caretTo(m, 4);
    const size_t undoBefore = scene->commandStack().undoCount();
    pick(entry(menuOf(*m, 4), c.label));
    EXPECT_EQ(grid(*m), c.after);
    EXPECT_EQ(scene->commandStack().undoCount(), undoBefore + 1);
    EXPECT_EQ(caretCell(), m->cell(c.caretRow, c.caretColumn));
    for (int i = 0; i < m->slotCount(); ++i)
      EXPECT_EQ(m->slotPhrases()[size_t(i)]->slotIndex, i);
    EXPECT_EQ(m->rowPartitions.size(), size_t(m->rows) + 1);
    EXPECT_EQ(m->columnPartitions.size(), size_t(m->columns) + 1);
    scene->commandStack().undo();
    EXPECT_EQ(grid(*m), "abc|def|ghi");
    EXPECT_EQ(caretCell(), m->cell(1, 1));
    scene->commandStack().redo();
    EXPECT_EQ(grid(*m), c.after);
    scene->commandStack().undo();
  }
}

TEST_F(Matrices, DeletingTheLastRowMovesTheCaretUpAndUndoRestoresItInTheDeletedCell) {
  auto m = placed(3, 2);
  ASSERT_TRUE(m);
  caretTo(m, 5);
  type(u"Z");
  // The argument is a slot, not a row: slot 5 of a two-column grid is row 5 / 2 = 2, column 5 % 2
  // = 1.
  m->deleteRow(5);
  EXPECT_EQ(grid(*m), "ab|cd");
  EXPECT_EQ(caretCell(), m->cell(1, 1));
  scene->commandStack().undo();
  EXPECT_EQ(grid(*m), "ab|cd|eZf");
  EXPECT_EQ(caretCell(), m->cell(2, 1));
  // Offset 1 is just after the typed Z, so the position inside the text is restored as well as the
  // cell.
  EXPECT_EQ(caret(), 1u);
  // Undone matrix edits after a style change: the undo takes the edit, the
  // style stays.
  m->insertRowAbove(0);
  // Set directly on the field between the edit and its undo, so an undo that restored the whole
  // matrix would lose it.
  m->style = EquationModel::Paren;
  scene->commandStack().undo();
  EXPECT_EQ(m->rows, 3);
  EXPECT_EQ(m->style, EquationModel::Paren);
}

TEST_F(Matrices, TheGridNeverGrowsPast255OrShrinksBelowOne) {
  auto tall = load(message(255, 1));
  ASSERT_TRUE(tall);
  const size_t undoBefore = scene->commandStack().undoCount();
  tall->insertRowAbove(0);
  // Slot 254 is the last row of a 255 x 1 grid, so both ends are tried.
  tall->insertRowBelow(254);
  EXPECT_EQ(tall->rows, 255);
  EXPECT_EQ(scene->commandStack().undoCount(), undoBefore);
  // The lower-level insertion has the same limit and reports it by returning false, whereas the
  // commands above just do nothing.
  EXPECT_FALSE(tall->insertRowAt(0, {slotOf(u"n", false)}));
  EXPECT_EQ(tall->slotCount(), 255);
  // Columns may still grow: 255 x 2.
  tall->insertColumnRight(0);
  EXPECT_EQ(tall->columns, 2);
  EXPECT_EQ(tall->slotCount(), 510);

  auto single = load(message(1, 1));
  single->deleteRow(0);
  single->deleteColumn(0);
  EXPECT_FALSE(single->removeRowAt(0));
  EXPECT_FALSE(single->removeColumnAt(0));
  EXPECT_EQ(single->slotCount(), 1);
  // Wrong positions and cell lists change nothing.
  auto two = load(message(2, 2));
  // Position 3 lies beyond the end of a two-row grid; the next two calls fail instead on a cell
  // list that is too short and on a null cell.
  EXPECT_FALSE(two->insertRowAt(3, {slotOf(u"", false), slotOf(u"", false)}));
  EXPECT_FALSE(two->insertRowAt(0, {slotOf(u"", false)}));
  EXPECT_FALSE(two->insertColumnAt(1, {slotOf(u"", false), nullptr}));
  EXPECT_FALSE(two->removeRowAt(2));
  EXPECT_FALSE(two->removeColumnAt(-1));
  EXPECT_EQ(grid(*two), "ab|cd");
  two->deleteRow(17);
  EXPECT_EQ(grid(*two), "ab|cd");
}

TEST_F(Matrices, CaretMovesAcrossCellsRowsAndOutOfTheGrid) {
  auto m = placed(2, 2);
  ASSERT_TRUE(m);
  // Right from the end of a row's last cell enters the next row.
  cursor().setPosition(textCursorAtEnd(m->cell(0, 1)->lastText()));
  cursor().moveRight();
  EXPECT_EQ(caretCell(), m->cell(1, 0));
  // Down and up between rows.
  caretTo(m, 1);
  cursor().moveDown();
  EXPECT_EQ(caretCell(), m->cell(1, 1));
  cursor().moveUp();
  EXPECT_EQ(caretCell(), m->cell(0, 1));
  // Up from row 0: just before the matrix.
  cursor().moveUp();
  EXPECT_EQ(cursor().activePosition().lockText(), m->previousText());
  // Down from the last row leaves the matrix (here the document's one line:
  // nowhere to go, the caret stays in the cell).
  auto below = m->positionBelowSlot(*m->cell(1, 0), 0);
  EXPECT_NE(below, std::static_pointer_cast<View>(m->cell(1, 0)->firstText()));
  // Tab walks the cells in order.
  caretTo(m, 0);
  std::vector<std::shared_ptr<SubPhrase>> visited;
  // Starting in slot 0, three steps visit slots 1, 2 and 3, which crosses from row 0 to row 1
  // between slots 1 and 2.
  for (int i = 0; i < 3; ++i) {
    cursor().nextSlot();
    visited.push_back(caretCell());
  }
  EXPECT_EQ(visited, (std::vector{m->cell(0, 1), m->cell(1, 0), m->cell(1, 1)}));
}

TEST_F(Matrices, ViewStateRecordReadsBackWithItsGridAndFences) {
  auto m = placed(2, 3, EquationModel::Bracket);
  ASSERT_TRUE(m);
  m->rowPartitions = {1, 2, 3};
  auto plain = load(message(1, 1));
  append({plain, makeRun(u"")});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  std::string error;
  auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  // The pointers refer to records inside doc, and their order follows the document, so found[0] is
  // the bracketed matrix and found[1] the plain one.
  std::vector<const ViewStateRecord*> found;
  for (auto& row : doc->root.children)
    for (auto& v : row.children)
      if (v.kind == 55)
        found.push_back(&v);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->rowCount, 2u);
  EXPECT_EQ(found[0]->columnCount, 3u);
  EXPECT_EQ(found[0]->payload, (std::vector<uint8_t>{1, 0, 2, 0}));
  EXPECT_EQ(found[0]->rowRules, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(found[0]->columnRules.size(), 4u);
  EXPECT_EQ(found[0]->glyphRuns.size(), 2u);
  EXPECT_FLOAT_EQ(found[0]->leftFenceWidth, m->leftFenceWidth);
  EXPECT_EQ(found[0]->children.size(), 6u);
  // Without border: no fence runs.
  EXPECT_EQ(found[1]->glyphRuns.size(), 0u);
  EXPECT_EQ(found[1]->children.size(), 1u);
}

TEST_F(Matrices, PartitionLinesAreDrawnSolidDashedAndDotted) {
  auto m = placed(2, 2, EquationModel::Bracket);
  ASSERT_TRUE(m);
  m->rowPartitions = {1, 2, 0};
  m->columnPartitions = {0, 3, 1};
  const double zoom = 4;
  // The size adds 4 units to the line, 2 on each side, to match the translate(2, 2) below, and the
  // zoom enlarges the whole so that thin lines cover more pixels when sampled.
  auto surface = gfx::Surface::makeRaster(static_cast<int>((line()->width + 4) * zoom),
                                          static_cast<int>((line()->ascent + line()->descent + 4) * zoom));
  gfx::Canvas canvas(*surface);
  canvas.clear(0xffffffffu);
  canvas.scale(static_cast<float>(zoom), static_cast<float>(zoom));
  canvas.translate(2, 2);
  auto graphics = makeGraphicsForCairo(&canvas);
  scene->draw(*graphics, false);
  surface->writePng(std::string(TQ_BINARY_DIR) + "/vmatrix-partitions.png");
  auto [ox, oy] = m->origin();
  const double t = spacing(27);
  // Returns the dark share of a line, from 0 to 1, rather than a count. The argument at is the
  // line's offset in the matrix; horizontal follows a row line, otherwise a column line is
  // followed downwards.
  auto darkCount = [&](bool horizontal, double at) {
    int n = 0, total = 0;
    const double from = horizontal ? m->columnLines.front() : m->rowLines.front() + 1;
    const double to = horizontal ? m->columnLines.back() : m->rowLines.back() - 1;
    // A step of 0.25 units is one pixel at zoom 4, and half a unit is left out at each end.
    for (double p = from + 0.5; p < to - 0.5; p += 0.25, ++total) {
      const double x = horizontal ? ox + p : ox + at + t / 2;
      const double y = horizontal ? oy + at + t / 2 : oy + p;
      // Repeats the canvas transform by hand, a shift by 2 and then a scale by 4: x = 10 is read
      // at pixel 48. One colour byte is enough to tell dark lines from the white ground at the
      // halfway value 0x80.
      if ((surface->pixel(int((x + 2) * zoom), int((y + 2) * zoom)) & 0xff) < 0x80)
        ++n;
    }
    return double(n) / std::max(total, 1);
  };
  // Solid top line: dark along its whole length; dashed middle line: about
  // two thirds; no bottom line. Column lines: dotted middle, solid right.
  EXPECT_GT(darkCount(true, m->rowLines[0]), 0.95);
  // The limits are wide around two thirds, since the share depends on where the dashes fall along
  // the line.
  const double dashed = darkCount(true, m->rowLines[1]);
  EXPECT_GT(dashed, 0.4);
  EXPECT_LT(dashed, 0.9);
  EXPECT_LT(darkCount(true, m->rowLines[2]), 0.05);
  EXPECT_LT(darkCount(false, m->columnLines[1]), 0.6);
  EXPECT_GT(darkCount(false, m->columnLines[2]), 0.95);
}

TEST_F(Matrices, SceneCommandsActOnTheCellAtTheCaretOnly) {
  auto m = placed(2, 2);
  ASSERT_TRUE(m);
  // Outside any matrix: nothing.
  cursor().setPosition(textCursorAtStart(firstText()));
  EXPECT_FALSE(scene->enclosingMatrix().first);
  scene->insertMatrixRowBelow();
  scene->deleteMatrixColumn();
  EXPECT_FALSE(scene->canDeleteMatrixRow());
  EXPECT_EQ(grid(*m), "ab|cd");
  // In cell 3: each command applies to it.
  caretTo(m, 3);
  auto [found, index] = scene->enclosingMatrix();
  EXPECT_EQ(found, m);
  EXPECT_EQ(index, 3);
  // The caret moves into the new cell after each insertion: (1, 1) after the row, (1, 2) after the
  // column. The two deletions therefore take away just the added row and column and give ab|cd
  // again.
  scene->insertMatrixRowAbove();
  EXPECT_EQ(grid(*m), "ab|__|cd");
  scene->insertMatrixColumnRight();
  EXPECT_EQ(grid(*m), "ab_|___|cd_");
  scene->deleteMatrixRow();
  scene->deleteMatrixColumn();
  EXPECT_EQ(grid(*m), "ab|cd");
  scene->insertMatrixColumnLeft();
  // The caret followed the edits into cell (1, 1).
  EXPECT_EQ(grid(*m), "a_b|c_d");
  scene->insertMatrixRowBelow();
  EXPECT_EQ(grid(*m), "a_b|c_d|___");
  // A fraction-like nesting: the caret inside a nested matrix's cell finds
  // the inner matrix.
  auto inner = load(message(1, 2));
  ASSERT_TRUE(inner);
  m->cell(0, 0)->insertPhraseAfter(m->cell(0, 0)->lastText(),
                                   SubPhrase::create(scene, TypesetScene::defaultAttribute(),
                                                     {makeRun(u""), inner, makeRun(u"")}));
  caretTo(inner, 1);
  EXPECT_EQ(scene->enclosingMatrix().first, inner);
  // The outer matrix has three rows by now, so false here shows that the inner one, with its
  // single row, is asked; its two columns allow one to be deleted.
  EXPECT_FALSE(scene->canDeleteMatrixRow());
  EXPECT_TRUE(scene->canDeleteMatrixColumn());
}

}  // namespace

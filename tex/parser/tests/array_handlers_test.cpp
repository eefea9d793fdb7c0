// Array environments, row and cell commands, and the cell, row and column
// options of arrays.

#include "parser_test_support.h"
#include "tex/element/ArrayCellElements.h"
#include "tex/element/CharElements.h"
#include "tex/element/MatrixElement.h"
#include "tex/element/MultlineElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/VRowElement.h"
#include "tex/fonts/StartupTables.h"

namespace {

using ElementPtr = std::shared_ptr<element::Element>;

// Parses short array sources and inspects the grid that comes back: its size, the contents of
// single cells, and the skips and options stored beside the rows. Sources that must succeed go
// through only() or grid(), which strip outer rows and cast to the expected element. Sources that
// must fail go through parseError(), whose result is compared with the whole message. Column types
// and the rule colour are kept outside the fixture and outlast a parse, so the fixture clears them
// after each test.
class ArrayHandlers : public parsertest::Parsing {
protected:
  void TearDown() override {
    // Without this reset a column type such as C, or a blue rule colour, would still be in force
    // for whichever test runs next in the same process.
    tex::columnTypes().clear();
    element::arrayRuleColor() = 0;
  }

  // The one element a source yields, looking through rows of one element.
  template <class T>
  std::shared_ptr<T> only(const std::wstring& source) {
    ElementPtr e = parseOk(source)->root;
    // Peels off nested one-element rows until something else appears. A row with no child or with
    // several is kept, so the cast below fails for it unless T is the row type itself.
    while (auto row = std::dynamic_pointer_cast<element::RowElement>(e)) {
      if (row->children.size() != 1) break;
      e = row->children.front();
    }
    // A wrong type is recorded here but does not stop the test, because the fatal ASSERT macros
    // work only in functions returning void. The caller receives null and has to check it before
    // use.
    auto t = std::dynamic_pointer_cast<T>(e);
    EXPECT_TRUE(t) << wideToUtf8(source);
    return t;
  }

  // Takes the formula, with its rows, skips and options, out of the matrix element. A null result
  // means only() has already recorded the failure, so callers just need an ASSERT_TRUE to stop.
  std::shared_ptr<core::ArrayFormula> grid(const std::wstring& source) {
    auto m = only<element::MatrixElement>(source);
    return m ? m->formula : nullptr;
  }

  // Spec and body are pasted in as they are, so "cc" and "a&b" give
  // \begin{array}{cc}a&b\end{array}. A spec may therefore hold whole declarations with braces of
  // their own.
  static std::wstring array(const std::wstring& spec, const std::wstring& body) {
    return L"\\begin{array}{" + spec + L"}" + body + L"\\end{array}";
  }
};

TEST_F(ArrayHandlers, EnvironmentsBuildTheirGrid) {
  struct Case {
    const wchar_t* source;
    // The number alone does not name the environment: array and eqnarray share 0, and equation
    // shares 2 with align.
    uint8_t kind;
    int rows, columns;
    // One code per column: 0 is left, 1 is right and 2 is centred. The lcr case shows all three as
    // {0, 2, 1}.
    std::vector<uint8_t> alignments;
  };
  // The align family alternates right and left so that both halves of an equation meet at the &
  // sign: x&=y gives {1, 0}, and a second pair repeats the pattern. The list is as long as the
  // columns really used, which is why equation, with its single cell, has only {1}.
  const Case cases[] = {
      {L"\\begin{matrix}a&b\\\\c&d\\end{matrix}", 1, 2, 2, {2, 2}},
      {L"\\begin{smallmatrix}a&b&c\\end{smallmatrix}", 5, 1, 3, {2, 2, 2}},
      {L"\\begin{align}x&=y\\\\a&=b\\end{align}", 2, 2, 2, {1, 0}},
      {L"\\begin{aligned}x&=y\\end{aligned}", 6, 1, 2, {1, 0}},
      {L"\\begin{flalign}x&=y&z&=w\\end{flalign}", 4, 1, 4, {1, 0, 1, 0}},
      {L"\\begin{alignat}{2} a&=b & c&=d \\end{alignat}", 3, 1, 4, {1, 0, 1, 0}},
      // Fewer columns than the pairs allow, as LaTeX accepts.
      {L"\\begin{alignat}{2} a&=b \\\\ c&=d & e \\end{alignat}", 3, 2, 3, {1, 0, 1}},
      {L"\\begin{alignedat}{1} a&=b \\end{alignedat}", 7, 1, 2, {1, 0}},
      {L"\\begin{array}{lcr}a&b&c\\end{array}", 0, 1, 3, {0, 2, 1}},
      {L"\\begin{eqnarray}a&=&b\\end{eqnarray}", 0, 1, 3, {1, 2, 0}},
      {L"\\begin{equation}a=b\\end{equation}", 2, 1, 1, {1}},
  };
  for (const auto& c : cases) {
    auto m = only<element::MatrixElement>(c.source);
    // The failure is already recorded, and skipping the case lets the rest of the table still run.
    if (!m) continue;
    EXPECT_EQ(m->kind, c.kind) << wideToUtf8(c.source);
    EXPECT_EQ(m->formula->rowCount(), c.rows) << wideToUtf8(c.source);
    // Read once the parse has ended, where it gives the column count: 3 for the alignat case whose
    // rows hold two and three cells.
    EXPECT_EQ(m->formula->currentColumn(), c.columns) << wideToUtf8(c.source);
    EXPECT_EQ(m->alignments, c.alignments) << wideToUtf8(c.source);
  }
  // These environments yield a MultlineElement instead of a matrix, and its kind numbers are a
  // separate series: 0 is multline here but array in the table above.
  for (auto [source, kind] : {std::pair{L"\\begin{multline}a\\\\b\\\\c\\end{multline}", 0},
                              std::pair{L"\\begin{gather}a\\\\b\\\\c\\end{gather}", 1},
                              std::pair{L"\\begin{gathered}a\\\\b\\\\c\\end{gathered}", 2}}) {
    auto lines = only<element::MultlineElement>(source);
    if (!lines) continue;
    EXPECT_EQ(lines->kind, kind);
    EXPECT_EQ(lines->formula->rowCount(), 3);
  }
  // Empty multline, gather and gathered add nothing.
  for (const wchar_t* source : {L"x\\begin{gather}\\end{gather}", L"x\\begin{multline} \\end{multline}",
                                L"x\\begin{gathered}\\end{gathered}"}) {
    // The root is the letter x itself and not a row around it, which shows that the empty
    // environment left no element behind.
    EXPECT_TRUE(std::dynamic_pointer_cast<element::CharElement>(parseOk(source)->root)) << wideToUtf8(source);
  }
  // The environments built on these parse.
  for (const wchar_t* source : {L"\\begin{pmatrix}1&0\\\\0&1\\end{pmatrix}", L"\\begin{bmatrix}a\\end{bmatrix}",
                                L"\\begin{vmatrix}a\\end{vmatrix}", L"\\begin{Vmatrix}a\\end{Vmatrix}",
                                L"\\begin{Bmatrix}a\\end{Bmatrix}", L"f=\\begin{cases}1&x>0\\\\0&x\\le0\\end{cases}",
                                L"\\begin{split}a&=b\\\\&=c\\end{split}", L"\\begin{tabular}{|l|}a\\end{tabular}",
                                L"\\substack{a\\\\b}", L"\\begin{align*}a&=b\\end{align*}"}) {
    // Only a root of some sort is asked for; which element each of these builds is left open here.
    EXPECT_TRUE(parseOk(source)->root) << wideToUtf8(source);
  }
}

TEST_F(ArrayHandlers, ErrorsAndTheirMessages) {
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"\\begin{alignat}{2}a&b&c&d&e\\end{alignat}", "Bad number of equations in alignat environment!"},
      {L"\\begin{alignedat}{1}a&b&c\\end{alignedat}", "Bad number of equations in alignedat environment!"},
      {L"\\begin{multline}a&b\\end{multline}", "Requires exact one column in multiline envrionment!"},
      {L"\\begin{gather}a&b\\end{gather}", "Requires exact one column in gather envrionment!"},
      {L"\\begin{gathered}a&b\\end{gathered}", "Requires exact one column in gathered envrionment!"},
      {L"\\hdotsfor{3}", "Command 'hdotsfor' only available in array mode!"},
      {L"a\\hline b", "The macro \\hline only available in array mode!"},
      {L"\\intertext{so}", "Command \\intertext must used in array environment!"},
      {L"\\multicolumn{2}{c}{x}", "Command \\multicolumn can only be used inside an array environment!"},
      {L"\\cellcolor{red}x", "Command \\cellcolor must used in array environment!"},
      {L"\\rowcolor{red}x", "Command \\rowcolor must used in array environment!"},
      {L"\\multirow{2}{*}{x}", "Command \\multirow must used in array environment!"},
      // Huge counts end with a clear error, also from inside an environment.
      {L"\\begin{matrix}\\hdotsfor{2000000000}\\end{matrix}", "Column span 2000000000 exceeds the limit of 4096."},
      {L"\\begin{matrix}a\\\\\\hdotsfor[1000]{2}\\end{matrix}", "Dot spacing factor must lie between 0 and 100."},
      {L"\\begin{array}{c}\\multicolumn{5000}{c}{x}\\end{array}", "Column span 5000 exceeds the limit of 4096."},
      {L"\\begin{array}{c}\\multicolumn{4000}{c}{x}&\\multicolumn{4000}{c}{y}\\end{array}",
       "Too many columns in one row of the array (the limit is 4096)."},
      {L"\\begin{array}{c}\\multirow{5000}{*}{x}\\end{array}", "Row span 5000 exceeds the limit of 4096."},
      {L"\\begin{array}{c}\\multirow{-9000}{*}{x}\\end{array}", "Row span -9000 exceeds the limit of 4096."},
  };
  // Messages are compared in full, so a change of wording in the parser has to be made here too.
  // The two spans of 4000 show a second limit at work: each one is below 4096, but together they
  // would need 8000 columns in one row.
  for (const auto& [source, message] : cases) EXPECT_EQ(parseError(source), message) << wideToUtf8(source);
  // An argument holding nothing but a blank counts as empty.
  EXPECT_EQ(parseError(L"\\begin{align}a\\shoveleft{ }\\end{align}"), "The content of \\shoveleft is empty");

  // Many columns times many rows is refused before the short rows are padded.
  std::wstring wide = L"\\begin{matrix}" + std::wstring(3000, L'&') + L"\\\\";
  // The 3000 ampersands make 3001 columns, which is still within the column limit. With more than
  // a thousand short rows added, padding every row to full width would take over three million
  // cells, so only a check on rows times columns can refuse this source.
  for (int i = 0; i < 1000; ++i) wide += L"\\\\";
  EXPECT_EQ(parseError(wide + L"\\end{matrix}"), "The array has too many cells.");
}

TEST_F(ArrayHandlers, SpanningCellsAndRules) {
  // \multicolumn{3} takes three cells of its row; the next cell is the fourth.
  auto g = grid(array(L"cccc", L"\\multicolumn{3}{c}{x} & y \\\\ a&b&c&d"));
  ASSERT_TRUE(g);
  ASSERT_EQ(g->rows[0].size(), 4u);
  auto span = std::dynamic_pointer_cast<element::MulticolumnElement>(g->rows[0][0]);
  ASSERT_TRUE(span);
  EXPECT_EQ(span->span, 3);
  // Covered cells stay in the row as null pointers, so later cells keep their true column index
  // and y is found at 3. Code that walks a row has to expect these nulls.
  EXPECT_FALSE(g->rows[0][1]);
  EXPECT_FALSE(g->rows[0][2]);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::CharElement>(g->rows[0][3]));

  // A span of one stays one cell (a common way to change one cell's rules).
  g = grid(array(L"cc", L"\\multicolumn{1}{|c|}{x} & y"));
  ASSERT_TRUE(g);
  ASSERT_EQ(g->rows[0].size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::MulticolumnElement>(g->rows[0][0]));

  // The optional argument is the dot spacing factor, which is 1 when left out. The row above has
  // three cells, so a span of 3 fills its own row exactly and no padding hides a wrong count.
  for (auto [source, factor] : {std::pair{L"\\hdotsfor{3}", 1.f}, std::pair{L"\\hdotsfor[2]{3}", 2.f}}) {
    g = grid(L"\\begin{matrix}a&b&c\\\\" + std::wstring(source) + L"\\end{matrix}");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->rows[1].size(), 3u);
    auto dots = std::dynamic_pointer_cast<element::HdotsforElement>(g->rows[1][0]);
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->span, 3);
    EXPECT_FLOAT_EQ(dots->factor, factor);
  }

  // Every rule is a row of its own, also at the very start.
  g = grid(array(L"c", L"\\hline a \\\\ \\hline b"));
  ASSERT_TRUE(g);
  // The order is rule, a, rule, b, which puts the second rule at index 2.
  ASSERT_EQ(g->rowCount(), 4);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::HlineElement>(g->rows[0][0]));
  EXPECT_TRUE(std::dynamic_pointer_cast<element::HlineElement>(g->rows[2][0]));

  // A row span of 0 is stored as 1, the cell's own row.
  for (auto [source, span] : {std::pair{L"\\multirow{2}{*}{x}", 2}, std::pair{L"\\multirow{0}{*}{x}", 1}}) {
    g = grid(array(L"c", source));
    ASSERT_TRUE(g);
    auto tall = std::dynamic_pointer_cast<element::MultiRowElement>(g->rows[0][0]);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->span, span);
  }
}

TEST_F(ArrayHandlers, IntertextAndShoving) {
  // The primes put superscripts inside the text, which must not disturb the grid around it. Row 0
  // is the first equation, row 1 the text and row 2 the second equation.
  auto g = grid(L"\\begin{align}a&=b\\\\\\intertext{a^{\\prime}b^{\\prime\\prime} so} c&=d\\end{align}");
  ASSERT_TRUE(g);
  ASSERT_EQ(g->rowCount(), 3);
  ASSERT_EQ(g->rows[1].size(), 1u);  // left unpadded
  ASSERT_TRUE(g->rows[1][0]);
  // This mark on the cell, together with the missing padding, sets the text row apart from an
  // ordinary row.
  EXPECT_EQ(g->rows[1][0]->type, element::kMarkIntertext);
  EXPECT_EQ(g->rows[2].size(), 2u);

  auto lines = only<element::MultlineElement>(L"\\begin{multline}a\\\\\\shoveright{x}\\\\b\\end{multline}");
  ASSERT_TRUE(lines);
  ASSERT_TRUE(lines->formula->rows[1][0]);
  // Shoving uses the column codes, so 1 is right and 0, as in the next check, is left.
  EXPECT_EQ(lines->formula->rows[1][0]->alignment, 1);
  // Works outside multline as well. The alignment is set on the letter itself, so no wrapper
  // appears around it.
  EXPECT_EQ(only<element::CharElement>(L"\\shoveleft{x}")->alignment, 0);
}

TEST_F(ArrayHandlers, RowEndReadsItsExtraSpace) {
  // The length is read, not typeset: both rows hold their letter alone, and
  // the grid keeps the length under the first (a negative one too).
  const std::pair<const wchar_t*, float> lengths[] = {
      {L"\\\\[2pt]", 2.f}, {L"\\\\ [2pt]", 2.f}, {L"\\\\*[2pt]", 2.f}, {L"\\\\[ 2 pt ]", 2.f}, {L"\\\\[-3pt]", -3.f}};
  // A blank before the bracket, a star, and blanks inside the bracket must all read as the same
  // 2pt.
  for (const auto& [end, length] : lengths) {
    auto g = grid(L"\\begin{matrix}a" + std::wstring(end) + L"b\\end{matrix}");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->rowCount(), 2) << wideToUtf8(end);
    // Had the bracket been typeset, one of the cells would be a row of several characters and its
    // cast to a single character would fail.
    EXPECT_TRUE(std::dynamic_pointer_cast<element::CharElement>(g->rows[0][0])) << wideToUtf8(end);
    EXPECT_TRUE(std::dynamic_pointer_cast<element::CharElement>(g->rows[1][0])) << wideToUtf8(end);
    // Skips are keyed by the index of the row they follow. The key is counted first because the []
    // lookup below would insert an empty entry if it were missing.
    ASSERT_EQ(g->rowSkips.count(0), 1u) << wideToUtf8(end);
    auto space = std::dynamic_pointer_cast<element::SpaceElement>(g->rowSkips[0]);
    ASSERT_TRUE(space);
    EXPECT_FLOAT_EQ(space->depth, length);
    // Code 10 is pt. The length is held as depth, so it adds room below the row and not beside it.
    EXPECT_EQ(space->depthUnit, 10);
  }
  // Lengths given by a register are read and dropped.
  for (const wchar_t* end : {L"\\\\[\\jot]", L"\\\\[0.5\\baselineskip]"}) {
    auto g = grid(L"\\begin{matrix}a" + std::wstring(end) + L"b\\end{matrix}");
    ASSERT_TRUE(g);
    EXPECT_TRUE(std::dynamic_pointer_cast<element::CharElement>(g->rows[0][0])) << wideToUtf8(end);
    EXPECT_TRUE(std::dynamic_pointer_cast<element::CharElement>(g->rows[1][0])) << wideToUtf8(end);
    // A dropped length leaves no entry at all, not a skip of zero.
    EXPECT_TRUE(g->rowSkips.empty()) << wideToUtf8(end);
  }
  // A bracket that is no length is the next row's text; \cr takes no length.
  for (const wchar_t* end : {L"\\\\ [0,1]", L"\\cr[2pt]"}) {
    auto g = grid(L"\\begin{matrix}a" + std::wstring(end) + L"\\end{matrix}");
    ASSERT_TRUE(g);
    auto second = std::dynamic_pointer_cast<element::RowElement>(g->rows[1][0]);
    ASSERT_TRUE(second) << wideToUtf8(end);
    // Both brackets come to five typeset characters: [ 0 , 1 ] in the first source and [ 2 p t ]
    // in the second.
    EXPECT_EQ(second->children.size(), 5u);
  }
  // Outside arrays the same: two lines, the second "b".
  auto vrow = std::dynamic_pointer_cast<element::VRowElement>(parseOk(L"a\\\\[4mm]b")->root);
  ASSERT_TRUE(vrow);
  ASSERT_EQ(vrow->rows.size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::CharElement>(vrow->rows[1]));
  // A spanning cell stays what it is.
  auto g = grid(array(L"c", L"\\multicolumn{1}{c}{x}\\\\[2pt]y"));
  ASSERT_TRUE(g);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::MulticolumnElement>(g->rows[0][0]));
}

TEST_F(ArrayHandlers, CellAndRowOptions) {
  auto g = grid(array(L"cc", L"a & \\cellcolor{red} b \\\\ \\rowcolor{gray} c & d"));
  ASSERT_TRUE(g);
  // The colour stands in the second cell of the first row, hence row 0, column 1. If nothing were
  // stored there, [] would create an empty list and the size check would stop the test.
  const auto& cell = g->cellOptions[core::ArrayFormula::cellKey(0, 1)];
  ASSERT_EQ(cell.size(), 1u);
  auto red = std::dynamic_pointer_cast<element::CellColorElement>(cell[0]);
  ASSERT_TRUE(red);
  EXPECT_EQ(red->color, 0xFFFF0000u);
  // A single entry shows that \rowcolor, used in the second row, did not also land among the cell
  // options.
  EXPECT_EQ(g->cellOptions.size(), 1u);
  ASSERT_EQ(g->rowOptions[1].size(), 1u);
  EXPECT_EQ(g->rowOptions.size(), 1u);

  // After a span, a cell option belongs to the span's last column, where the layout looks.
  g = grid(array(L"cccc", L"\\multicolumn{3}{c}{x}\\cellcolor{red} & y\\cellcolor{blue}"));
  ASSERT_TRUE(g);
  // The span covers columns 0 to 2, so its colour is filed under 2, while y stands in column 3.
  EXPECT_EQ(g->cellOptions.count(core::ArrayFormula::cellKey(0, 2)), 1u);
  EXPECT_EQ(g->cellOptions.count(core::ArrayFormula::cellKey(0, 3)), 1u);

  // A colour at the start of a span's content colours the span.
  g = grid(array(L"ccc", L"\\multicolumn{2}{c}{ \\cellcolor{red} x} & y \\\\ \\multicolumn{1}{c}{\\cellcolor{blue}z}"));
  ASSERT_TRUE(g);
  // The first span covers columns 0 and 1 and files its colour under 1; the second covers only
  // column 0 of the next row.
  ASSERT_EQ(g->cellOptions.size(), 2u);
  EXPECT_EQ(g->cellOptions.count(core::ArrayFormula::cellKey(0, 1)), 1u);
  EXPECT_EQ(g->cellOptions.count(core::ArrayFormula::cellKey(1, 0)), 1u);
  // The colour command is taken out of the content, which leaves x as a single character and not
  // as a row with an option in it.
  EXPECT_TRUE(std::dynamic_pointer_cast<element::CharElement>(
      std::dynamic_pointer_cast<element::MulticolumnElement>(g->rows[0][0])->content));

  // Unlike \cellcolor, which fails outside an array, \columncolor parses on its own and yields its
  // element. A column specification relies on this for its >{...} declarations.
  auto yellow = only<element::CellColorElement>(L"\\columncolor{yellow}");
  ASSERT_TRUE(yellow);
  EXPECT_EQ(yellow->color, 0xFFFFFF00u);

  parseOk(L"\\arrayrulecolor{blue}");
  EXPECT_EQ(element::arrayRuleColor(), 0xFF0000FFu);
}

TEST_F(ArrayHandlers, ColumnSpecificationsWithArgumentsAndTypes) {
  auto m = only<element::MatrixElement>(array(L">{\\columncolor{yellow}}c|c", L"a&b"));
  ASSERT_TRUE(m);
  ASSERT_EQ(m->columnOptions.count(0), 1u);
  // Declarations are filed by column index and stay wrapped in a row even when they hold one
  // element, so the row has to be opened here.
  auto decl = std::dynamic_pointer_cast<element::RowElement>(m->columnOptions[0]);
  ASSERT_TRUE(decl);
  ASSERT_EQ(decl->children.size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::CellColorElement>(decl->children[0]));

  // An @-expression is a column of its own between the others.
  m = only<element::MatrixElement>(array(L"r@{:}l", L"1&2\\\\3&4"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->alignments, (std::vector<uint8_t>{1, element::MatrixElement::kAtColumn, 0}));
  ASSERT_EQ(m->formula->rows[0].size(), 3u);
  // The separator is put into each row by the column specification: the second row has only 3 and
  // 4 in the source, yet its middle cell is filled.
  EXPECT_TRUE(std::dynamic_pointer_cast<element::RowElement>(m->formula->rows[1][1]));

  // Paragraph columns are one flush-left column each, whatever their width.
  m = only<element::MatrixElement>(array(L"p{2cm}|m{1in}r", L"a&b&c"));
  ASSERT_TRUE(m);
  // The bar between the two paragraph columns adds no alignment of its own, so three letters give
  // three entries.
  EXPECT_EQ(m->alignments, (std::vector<uint8_t>{0, 0, 1}));

  m = only<element::MatrixElement>(L"\\newcolumntype{C}{>{\\columncolor{red}}c}" + array(L"CC", L"a&b"));
  ASSERT_TRUE(m);
  // Each use of C brings both its alignment and its declaration, so CC gives two centred columns
  // and two column options.
  EXPECT_EQ(m->alignments, (std::vector<uint8_t>{2, 2}));
  EXPECT_EQ(m->columnOptions.size(), 2u);
  // A later definition replaces the earlier one.
  m = only<element::MatrixElement>(L"\\newcolumntype{C}{l}\\newcolumntype{C}{r}" + array(L"C", L"a"));
  ASSERT_TRUE(m);
  // Right is 1; had the first definition won, this would be 0 for left.
  EXPECT_EQ(m->alignments, (std::vector<uint8_t>{1}));
}

}  // namespace

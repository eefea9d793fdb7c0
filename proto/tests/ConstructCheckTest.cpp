// Model-level refusals and repairs of construct messages.
#include "NativeDataTestSupport.h"
#include "proto/ConstructCheck.h"
#include "proto/DelimiterGlyphs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace NM = EquationModel;
using NativeData::ConstructCheck;
using NativeData::checkConstruct;

// Builds a default M, lets fill set the fields under test and returns the verdict alone. The
// message is a local, so whatever checkConstruct changes in it is lost; tests that look at
// repaired contents keep their own message and call checkConstruct directly.
template <class M>
ConstructCheck check(const std::function<void(M&)>& fill) {
  M m;
  fill(m);
  return checkConstruct(m);
}

TEST(ConstructCheck, RefusesWhatTheReadersCannotBuild) {
  const auto A = ConstructCheck::Accepted, R = ConstructCheck::Refused;
  auto above = [](unsigned s) { return check<NM::AboveStack>([s](auto& m) { m.set_symbol_code_point(s); }); };
  auto below = [](unsigned s) { return check<NM::BelowStack>([s](auto& m) { m.set_symbol_code_point(s); }); };
  auto accent = [](unsigned c) { return check<NM::Accent>([c](auto& m) { m.set_accent_char(c); }); };
  auto group = [](const char* n) { return check<NM::Group>([n](auto& m) { m.set_left_glyph_name(n); }); };
  auto left = [](const char* n) { return check<NM::LeftSingleGroup>([n](auto& m) { m.set_left_glyph_name(n); }); };
  auto right = [](const char* n) { return check<NM::RightSingleGroup>([n](auto& m) { m.set_right_glyph_name(n); }); };

  EXPECT_EQ(above(8592), A);
  EXPECT_EQ(above(8594), A);
  // 65536 + 8592 is 0x12190; cutting it to 16 bits leaves 0x2190, which is 8592 again and passes.
  EXPECT_EQ(above(65536 + 8592), A) << "only the low 16 bits count";
  EXPECT_EQ(above(8596), R);
  EXPECT_EQ(below(0), R);
  for (unsigned c : {768u, 769u, 770u, 771u, 772u, 774u, 775u, 776u, 780u, 8407u, 8411u, 9182u, 9696u, 9698u})
    EXPECT_EQ(accent(c), A) << c;
  EXPECT_EQ(accent(773), R);
  EXPECT_EQ(accent(65536 + 771), A);
  // The names come from the table itself, so a pair added there is tested without touching this
  // loop.
  for (const auto& pair : NativeData::groupPairs())
    EXPECT_EQ(group(std::string(pair.left).c_str()), A) << pair.left;
  // A closing name is refused on the left side, and so is an empty one: a Group must name a known
  // opening glyph.
  EXPECT_EQ(group("parenright"), R);
  EXPECT_EQ(group(""), R);
  EXPECT_EQ(left("uni2308"), A);
  EXPECT_EQ(left("parenright"), R);
  EXPECT_EQ(right("uni27E7"), A);
  EXPECT_EQ(right("ParenRight"), R) << "names compare case-sensitively";
  EXPECT_EQ(check<NM::Interval>([](auto& m) { m.set_left_glyph_name("anything"); }), A);
  EXPECT_EQ(NativeData::delimiterCodePoint("uni230B"), U'\u230B');
  EXPECT_EQ(NativeData::delimiterGlyphs().size(), 16u);
}

// Sets the counts and the number of cells independently, so that a test can make them disagree.
NM::Matrix matrix(unsigned rows, unsigned columns, int cells) {
  NM::Matrix m;
  m.set_row_count(rows);
  m.set_column_count(columns);
  for (int i = 0; i < cells; ++i)
    *m.add_child() = NativeData::emptyPhrase();
  return m;
}

TEST(ConstructCheck, MatrixCountsAreCheckedAgainstTheCells) {
  struct Case {
    unsigned rows, columns;
    int cells;
    ConstructCheck expected;
  };
  // With 2 x 2 the grid needs 4 cells: 3 gets one added and 7 loses three, both Repaired. A count
  // of 0 or above 255 is Refused whatever the cells, which is why 256 x 1 fails even with its 256
  // cells.
  const Case cases[] = {
      {2, 2, 4, ConstructCheck::Accepted}, {2, 2, 3, ConstructCheck::Repaired}, {2, 2, 7, ConstructCheck::Repaired},
      {1, 255, 0, ConstructCheck::Repaired}, {256, 1, 256, ConstructCheck::Refused}, {0, 3, 0, ConstructCheck::Refused},
      {3, 0, 0, ConstructCheck::Refused},    {257, 1, 1, ConstructCheck::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns << " with " << c.cells);
    NM::Matrix m = matrix(c.rows, c.columns, c.cells);
    EXPECT_EQ(checkConstruct(m), c.expected);
    if (c.expected != ConstructCheck::Refused) {
      EXPECT_EQ(m.child_size(), int(c.rows * c.columns));
      EXPECT_EQ(m.child(m.child_size() - 1).child(0).view_type(), NM::ViewType_Text) << "added cells are empty phrases";
    }
  }
}

TEST(ConstructCheck, MatrixValuesAreNormalisedAsTheReaderTakesThem) {
  NM::Matrix plain = matrix(2, 2, 4);
  plain.set_style(static_cast<NM::MatrixStyle>(7));
  // Accepted, not Repaired: filling in partition lists and replacing unknown enum values does not
  // count as a repair.
  ASSERT_EQ(checkConstruct(plain), ConstructCheck::Accepted);
  EXPECT_EQ(plain.style(), NM::NoBorder);
  // A grid has one more line than it has rows or columns, so 2 rows and 2 columns give 3 entries
  // each.
  EXPECT_EQ(plain.rowpartitiontype_size(), 3);
  EXPECT_EQ(plain.columnpartitiontypelist_size(), 3);
  EXPECT_EQ(plain.rowpartitiontype(2), NM::None);
  ASSERT_TRUE(plain.has_horizontaljust());
  EXPECT_EQ(plain.horizontaljust(), NM::Centered);
  ASSERT_TRUE(plain.has_verticalalign());
  EXPECT_EQ(plain.verticalalign(), NM::AlignmentWithBaselineOfTopLine);

  NM::Matrix ruled = matrix(1, 1, 1);
  ruled.set_horizontaljust(NM::RelationalOperatorAlignment);
  ruled.set_verticaljust(static_cast<NM::VerticalAlignment>(9));
  // One column needs 2 entries and this list has 5. Each is judged on its own: 9 is out of range
  // and becomes None, while 3 stays Dotted.
  for (int v : {1, 9, 3, 2, 1})
    ruled.add_columnpartitiontypelist(static_cast<NM::PartitionLineStyle>(v));
  ASSERT_EQ(checkConstruct(ruled), ConstructCheck::Accepted);
  EXPECT_EQ(ruled.horizontaljust(), NM::RelationalOperatorAlignment);
  EXPECT_EQ(ruled.verticaljust(), NM::AlignmentWithBaselineOfTopLine);
  ASSERT_EQ(ruled.columnpartitiontypelist_size(), 5) << "a longer list is not shortened";
  EXPECT_EQ(ruled.columnpartitiontypelist(1), NM::None);
  EXPECT_EQ(ruled.columnpartitiontypelist(2), NM::Dotted);
}

TEST(ConstructCheck, PileAndCasesGetRowsThatMatchTheirChildren) {
  // The children win over the count: with 3 rows claimed and 2 children, the count drops to 2 and
  // no child is added.
  NM::Pile pile;
  pile.set_row_count(3);
  *pile.add_child() = NativeData::emptyPhrase();
  *pile.add_child() = NativeData::emptyPhrase();
  pile.mutable_ruler()->add_tabstop()->set_offset(5);
  EXPECT_EQ(checkConstruct(pile), ConstructCheck::Repaired);
  EXPECT_EQ(pile.row_count(), 2u);
  EXPECT_EQ(pile.horizontalalignment(), NM::Centered) << "0 reads as centred";
  EXPECT_FALSE(pile.has_ruler());

  NM::Pile empty;
  EXPECT_EQ(checkConstruct(empty), ConstructCheck::Repaired);
  EXPECT_EQ(empty.child_size(), 1);
  EXPECT_EQ(empty.row_count(), 1u);

  // Count and children agree at 256 here, so the refusal comes from the height itself.
  NM::Pile tooTall;
  for (int i = 0; i < 256; ++i)
    *tooTall.add_child() = NativeData::emptyPhrase();
  tooTall.set_row_count(256);
  EXPECT_EQ(checkConstruct(tooTall), ConstructCheck::Refused);

  // Cases hold an even number of children: 3 are padded to 4, and none at all become 2.
  NM::Cases odd;
  for (int i = 0; i < 3; ++i)
    *odd.add_child() = NativeData::emptyPhrase();
  EXPECT_EQ(checkConstruct(odd), ConstructCheck::Repaired);
  EXPECT_EQ(odd.child_size(), 4);
  NM::Cases none;
  EXPECT_EQ(checkConstruct(none), ConstructCheck::Repaired);
  EXPECT_EQ(none.child_size(), 2);
}

}  // namespace

// Long division: its steps, the lines built from them and their layout.

#include <climits>

#include "element_test_support.h"
#include "tex/element/LineElements.h"
#include "tex/element/LongDivElement.h"
#include "tex/element/RowElement.h"

namespace {

using element::LongDivElement;

// Checks long division at two levels: the texts of its steps, and the element that arranges such
// lines in a column. A table runs the static step generator over ordinary, signed and extreme
// operands, followed by operands it must refuse. The second test builds the element for 1234 / 5
// with the fixture's context, inspects its rows, then lays it out and clones it.
class LongDivision : public elementtest::Layout {};

TEST(LongDivisionSteps, TextsOfTheDivision) {
  struct Case {
    int32_t divisor, dividend;
    std::vector<std::string> texts;
  };
  // Each list holds the quotient and the dividend, then a product and a remainder per quotient
  // digit. For 1234 / 5 = 246 these are 200 * 5 = 1000 leaving 234, 40 * 5 = 200 leaving 34, and 6
  // * 5 = 30 leaving 4. A zero digit keeps its step, as in 1005 / 5, and signs appear only in the
  // first two texts.
  const Case cases[] = {
      {5, 1234, {"246", "1234", "1000", "234", "200", "34", "30", "4"}},
      {9, 7, {"0", "7", "0", "7"}},
      {5, 1005, {"201", "1005", "1000", "5", "0", "5", "5", "0"}},
      {-5, 1234, {"-246", "1234", "1000", "234", "200", "34", "30", "4"}},
      {5, -12, {"-2", "-12", "10", "2"}},
      {INT_MAX, INT_MAX, {"1", "2147483647", "2147483647", "0"}},
      {1, INT_MIN, {"-2147483648", "-2147483648", "2000000000", "147483648", "100000000", "47483648", "40000000", "7483648", "7000000", "483648", "400000", "83648", "80000", "3648", "3000", "648", "600", "48", "40", "8", "8", "0"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> out;
    std::string msg;
    EXPECT_TRUE(LongDivElement::steps(c.divisor, c.dividend, out, msg)) << msg;
    EXPECT_EQ(out, c.texts) << c.divisor << " " << c.dividend;
  }
  // The first quotient would be 2147483648, one above INT_MAX, and the last pair divides by zero.
  // INT_MIN as the divisor is refused here although the quotient would be 1.
  for (auto [divisor, dividend] : {std::pair{-1, INT_MIN}, std::pair{INT_MIN, INT_MIN}, std::pair{0, 5}}) {
    std::vector<std::string> out;
    std::string msg;
    EXPECT_FALSE(LongDivElement::steps(divisor, dividend, out, msg));
    EXPECT_FALSE(msg.empty());
    EXPECT_TRUE(out.empty());
  }
}

TEST_F(LongDivision, LinesAndLayout) {
  bool err = false;
  std::string msg;
  LongDivElement div(ctx, 5, 1234, err, msg);
  ASSERT_FALSE(err) << msg;
  ASSERT_EQ(div.rows.size(), 8u);
  EXPECT_EQ(div.halign, 1);
  EXPECT_EQ(div.valign, 3);
  // Rows 0 and 1 are the quotient and the dividend, so from row 2 on the even rows are products,
  // with the subtraction rule under them, and the odd rows are remainders.
  for (size_t j = 2; j < 8; ++j) {
    auto* row = dynamic_cast<element::RowElement*>(div.rows[j].get());
    ASSERT_TRUE(row);
    const bool underlined = dynamic_cast<element::UnderlinedElement*>(row->children.front().get()) != nullptr;
    EXPECT_EQ(underlined, j % 2 == 0) << j;
  }
  auto* dividendLine = dynamic_cast<element::RowElement*>(div.rows[1].get());
  ASSERT_TRUE(dividendLine);
  EXPECT_TRUE(dynamic_cast<element::OverlinedElement*>(dividendLine->children.back().get()));

  auto v = layOut(div);
  ASSERT_TRUE(v) << message;
  ASSERT_EQ(v->children.size(), 8u);
  for (const auto& line : v->children) EXPECT_NEAR(line->width, v->children[1]->width, 1e-4);
  // The quotient's line gives the column its baseline, so all lines below it count as depth.
  EXPECT_NEAR(v->height, v->children[0]->height, 1e-6);
  // The bracket is centred on the axis like a \big delimiter: the dividend's
  // line does not hang below its baseline.
  EXPECT_LT(v->children[1]->depth, v->children[1]->height);

  auto copy = div.clone();
  auto* c = dynamic_cast<LongDivElement*>(copy.get());
  ASSERT_TRUE(c);
  // Comparing the pointers shows that a clone shares its row elements instead of copying them.
  EXPECT_EQ(c->rows, div.rows);
  EXPECT_EQ(c->divisor, 5);
  EXPECT_EQ(c->dividend, 1234);

  LongDivElement bad(ctx, -1, INT_MIN, err, msg);
  EXPECT_TRUE(err);
  EXPECT_TRUE(bad.rows.empty());
}

}  // namespace

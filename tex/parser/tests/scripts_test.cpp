// Scripts and primes build the scripted elements with the right parts.

#include "parser_test_support.h"
#include "tex/element/BigOperatorElement.h"
#include "tex/element/CharElements.h"
#include "tex/element/RowElement.h"
#include "tex/element/ScriptsElements.h"

namespace {

// Each test parses a short source and casts the root to the element type it expects, so a parse
// that builds something else shows up as a null pointer. Parts are then compared through charOf,
// whose 0 for a missing or non-character part makes a comparison with a letter fail instead of
// crashing.
class Scripts : public parsertest::Parsing {
protected:
  template <class T>
  std::shared_ptr<T> rootAs(const std::wstring& source) {
    return std::dynamic_pointer_cast<T>(parseOk(source)->root);
  }

  static wchar_t charOf(const std::shared_ptr<element::Element>& e) {
    auto c = std::dynamic_pointer_cast<element::CharElement>(e);
    return c ? static_cast<wchar_t>(c->character) : 0;
  }
};

TEST_F(Scripts, PairsInEitherOrder) {
  for (const wchar_t* source : {L"x^a_b", L"x_b^a", L"x ^ a _ b"}) {
    auto s = rootAs<element::ScriptsElement>(source);
    ASSERT_TRUE(s) << wideToUtf8(source);
    EXPECT_EQ(charOf(s->base), L'x');
    EXPECT_EQ(charOf(s->superscript), L'a');
    EXPECT_EQ(charOf(s->subscript), L'b');
  }
  // With nothing before the script the element is still built, and its base stays null.
  auto bare = rootAs<element::ScriptsElement>(L"^2");
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->base);
  EXPECT_EQ(charOf(bare->superscript), L'2');
  EXPECT_TRUE(rootAs<element::BigOperatorElement>(L"\\sum_{i}^{n}"));
}

TEST_F(Scripts, PrimesAccumulate) {
  // One double quote counts as two primes, so all three sources give two children in the row.
  for (const wchar_t* source : {L"x''", L"x\u2019\u2019", L"x\""}) {
    auto s = rootAs<element::CumulativeScriptsElement>(source);
    ASSERT_TRUE(s) << wideToUtf8(source);
    ASSERT_TRUE(s->superscriptRow);
    EXPECT_EQ(s->superscriptRow->children.size(), 2u);
    EXPECT_EQ(charOf(s->base), L'x');
  }
  auto back = rootAs<element::CumulativeScriptsElement>(L"x\u2035");
  ASSERT_TRUE(back);
  ASSERT_EQ(back->superscriptRow->children.size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<element::SymbolElement>(back->superscriptRow->children[0])->name, "backprime");
}

}  // namespace

// Scripts and primes reach the element makers with the right parts.

#include "parser_test_support.h"
#include "tex/element/CharElements.h"
#include "tex/parser/ElementHooks.h"

namespace {

// Stands in for the scripted elements of the element library.
struct Scripted : element::EmptyElement {
  using Ptr = std::shared_ptr<element::Element>;
  Scripted(std::string k, Ptr b, Ptr lower, Ptr upper)
      : kind(std::move(k)), base(std::move(b)), sub(std::move(lower)), sup(std::move(upper)) {}
  std::string kind;
  Ptr base, sub, sup;
  int primes = 0;
};

class Scripts : public parsertest::Parsing {
protected:
  void SetUp() override {
    Parsing::SetUp();
    saved = parserElementKinds();
    auto& k = parserElementKinds();
    k.scripts = [](auto b, auto sub, auto sup) { return std::make_shared<Scripted>("scripts", b, sub, sup); };
    k.bigOperator = [](auto b, auto sub, auto sup) { return std::make_shared<Scripted>("op", b, sub, sup); };
    k.cumulativeScripts = [](auto b, auto sub, auto sup) {
      auto s = std::make_shared<Scripted>("cumulative", b, sub, sup);
      s->primes = 1;
      return s;
    };
    k.appendCumulative = [](element::Element& e, auto, auto) {
      auto* s = dynamic_cast<Scripted*>(&e);
      if (!s || s->kind != "cumulative") return false;
      ++s->primes;
      return true;
    };
  }
  void TearDown() override { parserElementKinds() = saved; }

  std::shared_ptr<Scripted> scripted(const std::wstring& source) {
    return std::dynamic_pointer_cast<Scripted>(parseOk(source)->root);
  }

  static wchar_t charOf(const std::shared_ptr<element::Element>& e) {
    auto c = std::dynamic_pointer_cast<element::CharElement>(e);
    return c ? static_cast<wchar_t>(c->character) : 0;
  }

  ParserElementKinds saved;
};

TEST_F(Scripts, PairsInEitherOrder) {
  for (const wchar_t* source : {L"x^a_b", L"x_b^a", L"x ^ a _ b"}) {
    auto s = scripted(source);
    ASSERT_TRUE(s) << wideToUtf8(source);
    EXPECT_EQ(s->kind, "scripts");
    EXPECT_EQ(charOf(s->base), L'x');
    EXPECT_EQ(charOf(s->sup), L'a');
    EXPECT_EQ(charOf(s->sub), L'b');
  }
  auto bare = scripted(L"^2");
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->base);
  EXPECT_EQ(charOf(bare->sup), L'2');
  auto op = scripted(L"\\sum_{i}^{n}");
  ASSERT_TRUE(op);
  EXPECT_EQ(op->kind, "op");
}

TEST_F(Scripts, PrimesAccumulate) {
  for (const wchar_t* source : {L"x''", L"x\u2019\u2019", L"x\""}) {
    auto s = scripted(source);
    ASSERT_TRUE(s) << wideToUtf8(source);
    EXPECT_EQ(s->kind, "cumulative");
    EXPECT_EQ(s->primes, 2);
    EXPECT_EQ(charOf(s->base), L'x');
  }
  auto back = scripted(L"x\u2035");
  ASSERT_TRUE(back);
  EXPECT_EQ(std::dynamic_pointer_cast<element::SymbolElement>(back->sup)->name, "backprime");
}

TEST_F(Scripts, MissingMakersFail) {
  parserElementKinds() = ParserElementKinds{};
  EXPECT_EQ(parseError(L"x^2"), "The element of scripts is not available");
}

}  // namespace

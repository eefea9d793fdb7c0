// Roots, extensible arrows, and arrows, braces and rules over or under a
// formula: each command builds its element from its parsed arguments.

#include "parser_test_support.h"
#include "tex/element/ArrowElements.h"
#include "tex/element/CharElements.h"
#include "tex/element/LineElements.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/RadicalElement.h"
#include "tex/element/ScriptsElements.h"
#include "tex/element/UnderOverElements.h"

namespace {

using ElementPtr = std::shared_ptr<element::Element>;

// Parses one command at a time and checks the class of the root element and the fields filled from
// the arguments. rootAs() records a wrong class but still returns null, so each test stops or
// skips the case before it reads a field. charOf() gives 0 for null or any other class, so labels
// can be compared without a check of their own. Some tests empty the symbol table to see how a
// command copes, and SetUp fills it again for the next test. The last two go round the fixture's
// parse: one needs a strict parser, the other calls the handlers directly.
wchar_t charOf(const ElementPtr& e) {
  auto c = std::dynamic_pointer_cast<element::CharElement>(e);
  return c ? static_cast<wchar_t>(c->character) : 0;
}

// A null pointer counts as no placeholder, so expecting true also demands that the element exists.
bool isPlaceholder(const ElementPtr& e) { return std::dynamic_pointer_cast<element::PlaceholderElement>(e) != nullptr; }

using RootArrowHandlers = parsertest::Parsing;

TEST_F(RootArrowHandlers, RootsTakeTheirIndexOnlyWhenGiven) {
  struct Case {
    const wchar_t* source;
    wchar_t index;  // 0: a square root
  };
  // Empty brackets mean the same as none, and a space before the bracket does not hide the index.
  for (const Case& c : {Case{L"\\sqrt{2}", 0}, Case{L"\\sqrt[]{2}", 0}, Case{L"\\sqrt [3]{2}", L'3'},
                        Case{L"\\sqrtsign{2}", 0}}) {
    auto r = rootAs<element::NthRoot>(c.source);
    // rootAs() has already recorded the failure, so the loop goes on and the remaining sources are
    // still checked.
    if (!r) continue;
    EXPECT_EQ(charOf(r->radicand), L'2') << wideToUtf8(c.source);
    if (c.index) {
      EXPECT_EQ(charOf(r->rootIndex), c.index) << wideToUtf8(c.source);
    } else {
      // A square root carries an EmptyElement as its index, not a null pointer.
      EXPECT_TRUE(std::dynamic_pointer_cast<element::EmptyElement>(r->rootIndex)) << wideToUtf8(c.source);
    }
  }
  // A nested root and an empty radicand.
  auto nested = rootAs<element::NthRoot>(L"\\sqrt[n]{\\sqrt{x}}");
  ASSERT_TRUE(nested);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::NthRoot>(nested->radicand));
  auto empty = rootAs<element::NthRoot>(L"\\sqrt{}");
  ASSERT_TRUE(empty);
  // An empty radicand is an EmptyElement, whereas the arrows and rules below put a placeholder
  // where an argument is empty.
  EXPECT_TRUE(std::dynamic_pointer_cast<element::EmptyElement>(empty->radicand));
}

TEST_F(RootArrowHandlers, SurdIsTheCentredSign) {
  auto surd = rootAs<element::VCenteredElement>(L"\\surd");
  ASSERT_TRUE(surd);
  auto sign = std::dynamic_pointer_cast<element::SymbolElement>(surd->base);
  ASSERT_TRUE(sign);
  EXPECT_EQ(sign->name, "surdsign");

  // Without the sign in the symbol table the command fails, with no message.
  symbols = tex::SymbolTable();
  EXPECT_EQ(parseError(L"x\\surd"), "");
}

TEST_F(RootArrowHandlers, ExtensibleArrowsCarryTheirTexts) {
  auto right = rootAs<element::XArrowElement>(L"\\xrightarrow{f}");
  ASSERT_TRUE(right);
  EXPECT_FALSE(right->left);
  EXPECT_EQ(right->type, element::kAtomRelation);
  EXPECT_EQ(charOf(right->overLabel), L'f');
  // A label that is not given is a placeholder, never null, and the same holds for the empty
  // braces at the end of this test.
  EXPECT_TRUE(isPlaceholder(right->underLabel));

  auto left = rootAs<element::XArrowElement>(L"\\xleftarrow[g]{f}");
  ASSERT_TRUE(left);
  EXPECT_TRUE(left->left);
  EXPECT_EQ(charOf(left->overLabel), L'f');
  // The bracketed text goes under the arrow and the braced one over it, so in \xleftarrow[g]{f}
  // the first text in the source is the lower one.
  EXPECT_EQ(charOf(left->underLabel), L'g');

  // Commands in the text under the arrow are read too.
  auto under = rootAs<element::XArrowElement>(L"\\xrightarrow[\\sqrt{y}]{}");
  ASSERT_TRUE(under);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::NthRoot>(under->underLabel));
  EXPECT_TRUE(isPlaceholder(under->overLabel));
}

TEST_F(RootArrowHandlers, ArrowsOverAndUnder) {
  struct Case {
    const wchar_t* source;
    bool left, over, doubleHeaded;
  };
  for (const Case& c : {Case{L"\\overleftarrow{x}", true, true, false},
                        Case{L"\\overrightarrow{x}", false, true, false},
                        Case{L"\\underleftarrow{x}", true, false, false},
                        Case{L"\\underrightarrow{x}", false, false, false},
                        Case{L"\\overleftrightarrow{x}", false, true, true},
                        Case{L"\\underleftrightarrow{x}", false, false, true}}) {
    auto a = rootAs<element::UnderOverArrowElement>(c.source);
    if (!a) continue;
    EXPECT_EQ(charOf(a->base), L'x') << wideToUtf8(c.source);
    EXPECT_EQ(a->over, c.over) << wideToUtf8(c.source);
    EXPECT_EQ(a->doubleHeaded, c.doubleHeaded) << wideToUtf8(c.source);
    // An arrow with two heads has no direction to check, so the value of left in its two rows is
    // not used.
    if (!c.doubleHeaded) {
      EXPECT_EQ(a->left, c.left) << wideToUtf8(c.source);
    }
  }
}

TEST_F(RootArrowHandlers, BracesTakeTheirSymbolAndSide) {
  struct Case {
    const wchar_t* source;
    const char* symbol;
    bool over;
  };
  // The form over the formula takes the opening symbol and the form under it the closing one.
  // "lbrack" and "rbrack" name the round parentheses, while the square brackets are "lsqbrack" and
  // "rsqbrack".
  for (const Case& c : {Case{L"\\overbrace{x}", "lbrace", true}, Case{L"\\underbrace{x}", "rbrace", false},
                        Case{L"\\overbrack{x}", "lsqbrack", true}, Case{L"\\underbrack{x}", "rsqbrack", false},
                        Case{L"\\overparen{x}", "lbrack", true}, Case{L"\\underparen{x}", "rbrack", false}}) {
    auto d = rootAs<element::OverUnderDelimiterElement>(c.source);
    if (!d) continue;
    EXPECT_EQ(charOf(d->base), L'x') << wideToUtf8(c.source);
    // The next line reads the delimiter's name, so a missing one must end the test here.
    ASSERT_TRUE(d->delimiter) << wideToUtf8(c.source);
    EXPECT_EQ(d->delimiter->name, c.symbol);
    EXPECT_EQ(d->over, c.over) << wideToUtf8(c.source);
    // No label follows the command in these sources, so the brace has no script yet.
    EXPECT_FALSE(d->script) << wideToUtf8(c.source);
  }
}

// The parser hands the label on the brace's side to the brace and keeps the
// other script, if any, on a scripts element around it.
TEST_F(RootArrowHandlers, ALabelGoesBeyondTheBrace) {
  auto scripted = [this](const wchar_t* source) { return rootAs<element::ScriptsElement>(source); };
  auto brace = [](const std::shared_ptr<element::ScriptsElement>& s) {
    // A null scripts element gives a null brace, so one ASSERT on the result covers a wrong root
    // as well as a wrong base.
    return s ? std::dynamic_pointer_cast<element::OverUnderDelimiterElement>(s->base) : nullptr;
  };
  auto under = scripted(L"\\underbrace{a+b}_{n}");
  ASSERT_TRUE(brace(under));
  EXPECT_EQ(charOf(brace(under)->script), L'n');
  // The scripts element stays around the brace even when its only label has moved inward and both
  // of its own scripts are empty.
  EXPECT_FALSE(under->subscript || under->superscript);
  auto over = scripted(L"\\overbrace{a+b}^{m}");
  ASSERT_TRUE(brace(over));
  EXPECT_EQ(charOf(brace(over)->script), L'm');
  auto both = scripted(L"\\underbrace{a+b}_{n}^{k}");
  ASSERT_TRUE(brace(both));
  EXPECT_EQ(charOf(brace(both)->script), L'n');
  // Only the label under the brace moves to it: n becomes the brace's script and k stays the
  // superscript outside.
  EXPECT_EQ(charOf(both->superscript), L'k');
  // A script on the far side stays a script.
  auto side = scripted(L"\\underbrace{a+b}^{k}");
  ASSERT_TRUE(brace(side));
  EXPECT_FALSE(brace(side)->script);
  EXPECT_EQ(charOf(side->superscript), L'k');

  // A missing symbol is no parse error: the brace has none.
  symbols = tex::SymbolTable();
  auto bare = rootAs<element::OverUnderDelimiterElement>(L"\\underbrace{x}");
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->delimiter);
}

TEST_F(RootArrowHandlers, Rules) {
  auto over = rootAs<element::OverlinedElement>(L"\\overline{x}");
  ASSERT_TRUE(over);
  EXPECT_EQ(charOf(over->base), L'x');
  auto under = rootAs<element::UnderlinedElement>(L"\\underline{}");
  ASSERT_TRUE(under);
  // Empty braces still give the rule something to stand on, a placeholder in place of a null base.
  EXPECT_TRUE(isPlaceholder(under->base));
}

// A failing argument ("&" outside an array) fails the command in a strict
// parse, with no message of its own, and is only dropped in a lenient one.
TEST_F(RootArrowHandlers, FailingArgumentsFailOnlyStrictParses) {
  for (const wchar_t* source : {L"\\sqrt{&}", L"\\sqrt[&]{y}", L"\\xrightarrow{&}", L"\\xrightarrow[&]{y}",
                                L"\\underbrace{&}", L"\\overleftrightarrow{&}", L"\\overline{&}"}) {
    // The false makes this parser strict. The fixture's parse() is partial, so the strict case
    // needs a parser built by hand.
    TeXParser strict(ctx, false, source, std::make_shared<core::Formula>(), true, true);
    strict.parse(ctx);
    EXPECT_TRUE(strict.hasError()) << wideToUtf8(source);
    EXPECT_EQ(strict.message(), "") << wideToUtf8(source);
    // A strict failure leaves the target formula without a root, so no half-built element gets
    // out.
    EXPECT_FALSE(strict.targetFormula()->root) << wideToUtf8(source);
    // The partial parse of the same source reports no error and still has a root. That holds for
    // an & inside an argument; directly in the formula, as in "a&b", it is an error in a partial
    // parse too.
    EXPECT_TRUE(parseOk(source)->root) << wideToUtf8(source);
  }
}

// Called outside the parser with no arguments, every command fails cleanly.
TEST_F(RootArrowHandlers, ShortArgumentVectorsFail) {
  for (const wchar_t* name :
       {L"sqrt", L"sqrtsign", L"xleftarrow", L"xrightarrow", L"overleftarrow", L"overrightarrow", L"underleftarrow",
        L"underrightarrow", L"overleftrightarrow", L"underleftrightarrow", L"overbrace", L"underbrace", L"overbrack",
        L"underbrack", L"overparen", L"underparen", L"overline", L"underline"}) {
    auto command = ctx.commands->find(name);
    ASSERT_TRUE(command) << wideToUtf8(name);
    // The parser is only there to be passed to the handler. Its text is empty and parse() is not
    // called, so it offers nothing from which missing arguments could be read.
    TeXParser parser(ctx, true, L"", std::make_shared<core::Formula>(), false, true);
    // The vector holds just the command's name at index 0, and the first argument would be at
    // index 1. A handler has to check the size before it reads that far, then set the error flag
    // and return null.
    std::vector<std::wstring> args{name};
    bool error = false;
    std::string message;
    auto e = command->invoke(ctx, parser, args, error, message);
    EXPECT_TRUE(error) << wideToUtf8(name);
    EXPECT_FALSE(e) << wideToUtf8(name);
    EXPECT_EQ(message, "");
  }
}

}  // namespace

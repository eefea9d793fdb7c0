// Fences, middles, fixed-size delimiters, bracket shorthands and math groups.

#include "handler_test_support.h"
#include "parser_test_support.h"
#include "tex/element/CharElements.h"
#include "tex/core/view/View.h"
#include "tex/element/FenceElements.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"

namespace {

using element::BigDelimiterElement;
using element::FencedElement;

using parsertest::as;
using parsertest::parts;

// The tests parse fences, big delimiters and math groups and look at which symbol names ended up
// in them. Most go through fence, which casts the root, so the source has to consist of one fence
// and nothing beside it. Parses that must fail on unclosed input go through strictFails, since the
// fixture's ordinary parse accepts such input.
class Delimiters : public parsertest::Parsing {
protected:
  std::shared_ptr<FencedElement> fence(const std::wstring& source) { return as<FencedElement>(parseOk(source)->root); }

  // A strict (not partial) parse, as no render makes: errors are not softened.
  bool strictFails(const std::wstring& source, std::string& message) {
    // The message is copied out on success as well, so a test that expects no error can print the
    // one it got.
    auto f = std::make_shared<core::Formula>();
    TeXParser p(ctx, false, source, f, true, true);
    p.parse(ctx);
    message = p.message();
    return p.hasError();
  }
};

TEST_F(Delimiters, BigSizesAndAtomTypes) {
  struct Case {
    const wchar_t* source;
    const char* symbol;
    int32_t size;
    uint8_t type;
  };
  // The symbol names need care: "lbrack" and "rbrack" are the round parentheses, the square ones
  // are "lsqbrack" and "rsqbrack". Sizes run from 1 to 4 in the order big, Big, bigg, Bigg. The
  // suffix l gives an opening atom, r a closing one and no suffix an ordinary one, so \Biggr\} is
  // size 4 and closing.
  const Case cases[] = {
      {L"\\bigl(", "lbrack", 1, element::kAtomOpening}, {L"\\Bigg)", "rbrack", 4, element::kAtomOrdinary},
      {L"\\Bigr]", "rsqbrack", 2, element::kAtomClosing}, {L"\\biggl\\{", "lbrace", 3, element::kAtomOpening},
      {L"\\Biggr\\}", "rbrace", 4, element::kAtomClosing}, {L"\\big|", "vert", 1, element::kAtomOrdinary},
      {L"\\bigg\\langle", "langle", 3, element::kAtomOrdinary}, {L"\\Bigl{(}", "lbrack", 2, element::kAtomOpening},
  };
  for (const auto& c : cases) {
    auto big = as<BigDelimiterElement>(parseOk(c.source)->root);
    ASSERT_TRUE(big) << wideToUtf8(c.source);
    ASSERT_TRUE(big->delimiter);
    EXPECT_EQ(big->delimiter->name, c.symbol) << wideToUtf8(c.source);
    EXPECT_EQ(big->size, c.size) << wideToUtf8(c.source);
    EXPECT_EQ(big->type, c.type) << wideToUtf8(c.source);
  }
}

TEST_F(Delimiters, BigOfAnythingButASymbolIsLeftAlone) {
  auto plain = parseOk(L"\\big{x}")->root;
  EXPECT_TRUE(as<element::CharElement>(plain));
  auto left = parseOk(L"\\bigl{x}")->root;
  ASSERT_TRUE(as<element::CharElement>(left));
  // The suffix l has no effect on an argument that is not a delimiter: the letter keeps its
  // ordinary type and does not become an opening atom.
  EXPECT_EQ(left->type, element::kAtomOrdinary);
  // An empty argument may leave no root at all, so the root is tested before the cast; null and an
  // element of another kind are both accepted.
  EXPECT_FALSE(parseOk(L"\\big{}")->root && as<BigDelimiterElement>(parseOk(L"\\big{}")->root));
  // The "." delimiter is empty at every size: only the null delimiter space.
  for (const wchar_t* source : {L"\\big.", L"\\Biggl."}) {
    auto space = as<element::SpaceElement>(parseOk(source)->root);
    ASSERT_TRUE(space) << wideToUtf8(source);
    EXPECT_FLOAT_EQ(space->width, 1.2f);
    EXPECT_EQ(space->height, 0.0f);
  }
}

TEST_F(Delimiters, Moustaches) {
  auto l = as<BigDelimiterElement>(parseOk(L"\\lmoustache")->root);
  auto r = as<BigDelimiterElement>(parseOk(L"\\rmoustache")->root);
  ASSERT_TRUE(l && r);
  EXPECT_EQ(l->delimiter->name, "lmoustache");
  EXPECT_EQ(r->delimiter->name, "rmoustache");
  // No size is written in the source: the moustache commands build a big delimiter of the smallest
  // size by themselves.
  EXPECT_EQ(l->size, 1);
  EXPECT_EQ(l->type, element::kAtomOpening);
  EXPECT_EQ(r->type, element::kAtomClosing);
}

TEST_F(Delimiters, FencesWithMiddles) {
  auto f = fence(L"\\left( a \\middle| b \\right)");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->left && f->right);
  EXPECT_EQ(f->left->name, "lbrack");
  EXPECT_EQ(f->right->name, "rbrack");
  ASSERT_EQ(f->middles.size(), 1u);
  // Unlike left and right, whose names are read directly, the delimiter of a middle is a general
  // element and needs a cast.
  auto bar = as<element::SymbolElement>(f->middles[0]->delimiter);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->name, "vert");
  // The middle stands in the content where it was written.
  EXPECT_EQ(parts(f->base).size(), 3u);
  // This compares pointers, not contents. The list and the content row share one middle element,
  // so a size given to it through the list also shows in the content.
  EXPECT_EQ(parts(f->base)[1], f->middles[0]);

  // Outside a fence a middle is an element with an empty box.
  auto lone = as<element::MiddleElement>(parseOk(L"\\middle|")->root);
  ASSERT_TRUE(lone && lone->view);
  EXPECT_EQ(lone->view->width, 0.0f);

  auto open = fence(L"\\left. a \\right\\}");
  ASSERT_TRUE(open);
  EXPECT_FALSE(open->left);
  ASSERT_TRUE(open->right);
  EXPECT_EQ(open->right->name, "rbrace");

  auto angles = fence(L"\\left\\langle x \\right\\rangle");
  ASSERT_TRUE(angles);
  EXPECT_EQ(angles->left->name, "langle");
  EXPECT_EQ(angles->right->name, "rangle");
}

TEST_F(Delimiters, NestedFencesMatchTheirOwnRight) {
  auto outer = fence(L"\\left( a \\left[ b \\right] c \\right)");
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->right->name, "rbrack");
  auto inside = parts(outer->base);
  // The parts are a, the inner fence and c. Had the inner \right] closed the outer fence, the name
  // checked above would be "rsqbrack" and c would lie outside.
  ASSERT_EQ(inside.size(), 3u);
  auto inner = as<FencedElement>(inside[1]);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->left->name, "lsqbrack");
  EXPECT_EQ(inner->right->name, "rsqbrack");
  // A following \rightarrow does not close the fence.
  auto arrow = fence(L"\\left( a \\rightarrow b \\right)");
  ASSERT_TRUE(arrow);
  // The command name starts with \right, so the search for the closing command has to compare
  // whole names. The parts are a, the arrow and b.
  EXPECT_EQ(parts(arrow->base).size(), 3u);
}

TEST_F(Delimiters, DelimitersThatAreNotSymbols) {
  // A big delimiter given to \left counts as its symbol.
  auto f = fence(L"\\left{\\big(} a \\right)");
  ASSERT_TRUE(f && f->left);
  // The fence takes the symbol out of the big delimiter, since its own delimiters have to be
  // symbols.
  EXPECT_EQ(f->left->name, "lbrack");
  // Anything else leaves a plain row: x, the content and the parenthesis.
  auto row = parseOk(L"\\left x a \\right)")->root;
  EXPECT_FALSE(as<FencedElement>(row));
  auto p = parts(row);
  // The content between the delimiters stays together as one part, so the row has three parts and
  // the closing symbol is the last.
  ASSERT_EQ(p.size(), 3u);
  EXPECT_TRUE(as<element::CharElement>(p[0]));
  auto close = as<element::SymbolElement>(p[2]);
  ASSERT_TRUE(close);
  EXPECT_EQ(close->name, "rbrack");
}

TEST_F(Delimiters, UnclosedFences) {
  // A render is lenient: what is typed so far still shows.
  for (const wchar_t* source : {L"\\left( a", L"\\left(", L"x\\left[", L"\\[ a", L"\\(", L"\\left( a \\right"}) {
    // The result is not needed: parseOk itself reports an error. The sources stop at different
    // points, among them right after the opening delimiter and after a \right that has no
    // delimiter yet.
    parseOk(source);
  }
  std::string message;
  EXPECT_TRUE(strictFails(L"\\left( a", message));
  EXPECT_EQ(message, "Parse string not closed correctly!");
  EXPECT_TRUE(strictFails(L"\\left(", message));
  EXPECT_EQ(message, "Parse string not closed correctly!");
  EXPECT_TRUE(strictFails(L"\\[ a", message));
  EXPECT_FALSE(strictFails(L"\\left( a \\right)", message)) << message;
}

TEST_F(Delimiters, BraketAndSet) {
  auto braket = fence(L"\\Braket{\\phi \\| \\psi \\| \\chi}");
  ASSERT_TRUE(braket);
  EXPECT_EQ(braket->left->name, "langle");
  EXPECT_EQ(braket->right->name, "rangle");
  // In \Braket both \| separators become middles that grow with the fence.
  EXPECT_EQ(braket->middles.size(), 2u);

  auto set = fence(L"\\Set{x \\| x>0 \\| y}");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->left->name, "lbrace");
  EXPECT_EQ(set->right->name, "rbrace");
  // In \Set just the first \| divides the element from its condition, so two of them in the source
  // still give one middle.
  EXPECT_EQ(set->middles.size(), 1u);
  // A plain bar is not a separator.
  auto plainBar = fence(L"\\Braket{a | b}");
  ASSERT_TRUE(plainBar);
  EXPECT_TRUE(plainBar->middles.empty());
}

TEST_F(Delimiters, MathGroups) {
  auto text = as<element::MathElement>(parseOk(L"\\( \\sum x \\)")->root);
  ASSERT_TRUE(text);
  // The styles use the same numbers as the style commands: 2 is what \textstyle sets and 0 what
  // \displaystyle sets.
  EXPECT_EQ(text->style, 2);
  auto display = as<element::MathElement>(parseOk(L"\\[ x \\]")->root);
  ASSERT_TRUE(display);
  EXPECT_EQ(display->style, 0);
  // The group ends at its own closing command: y follows it.
  EXPECT_EQ(parts(parseOk(L"\\( x \\) y")->root).size(), 2u);
}

TEST_F(Delimiters, FenceAsACommandArgument) {
  // A command whose argument is a fence gets the whole fence, delimiters included.
  auto p = parts(parseOk(L"\\mathrel\\left(x\\right) y")->root);
  // The fence is one argument and y the second part. If \mathrel took a single token, the fence
  // would be torn apart and its \right left without a partner.
  ASSERT_EQ(p.size(), 2u);
  auto typed = as<element::TypedElement>(p[0]);
  ASSERT_TRUE(typed);
  auto inner = as<FencedElement>(typed->base);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->left->name, "lbrack");
  EXPECT_EQ(inner->right->name, "rbrack");
  EXPECT_TRUE(as<element::CharElement>(p[1]));
}

}  // namespace

TEST_F(Delimiters, LessAndGreaterAsDelimitersAreAngles) {
  // The signs turn into angles because of where they stand, directly after \left, \middle, \right
  // or a big command. The lookup for delimiters therefore has to differ from the one for ordinary
  // characters, which the end of this test checks.
  auto f = fence(L"\\left< a \\middle< b \\right>");
  ASSERT_TRUE(f && f->left && f->right);
  EXPECT_EQ(f->left->name, "langle");
  EXPECT_EQ(f->right->name, "rangle");
  ASSERT_EQ(f->middles.size(), 1u);
  auto middle = as<element::SymbolElement>(f->middles[0]->delimiter);
  ASSERT_TRUE(middle);
  EXPECT_EQ(middle->name, "langle");
  auto halfOpen = fence(L"\\left. a \\right>");
  // The left side is not read here because "." leaves it null.
  ASSERT_TRUE(halfOpen && halfOpen->right);
  EXPECT_EQ(halfOpen->right->name, "rangle");

  auto big = as<BigDelimiterElement>(parseOk(L"\\Bigr>")->root);
  ASSERT_TRUE(big && big->delimiter);
  EXPECT_EQ(big->delimiter->name, "rangle");
  EXPECT_EQ(big->type, element::kAtomClosing);

  // Anywhere else they stay relations.
  auto p = parts(parseOk(L"a<b>c")->root);
  // The five parts are a, lt, b, gt and c: no fence has swallowed the letter between the signs.
  ASSERT_EQ(p.size(), 5u);
  auto less = as<element::SymbolElement>(p[1]);
  auto greater = as<element::SymbolElement>(p[3]);
  ASSERT_TRUE(less && greater);
  EXPECT_EQ(less->name, "lt");
  EXPECT_EQ(greater->name, "gt");
}

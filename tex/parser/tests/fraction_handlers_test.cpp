// Fraction commands build the fraction, fence and row elements their forms
// call for; infix forms split the current group at the command.

#include "parser_test_support.h"
#include "tex/element/CharElements.h"
#include "tex/element/FenceElements.h"
#include "tex/element/FractionElement.h"
#include "tex/element/LongDivElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/TransformElements.h"
#include "tex/element/VRowElement.h"
#include "tex/parser/CommandTable.h"

namespace {

using element::Element;
using element::FencedElement;
using element::FractionElement;
using ElementPtr = std::shared_ptr<Element>;

// Parses short LaTeX sources and walks down the resulting element tree, checking node types,
// delimiters, rule thickness and the characters of the arguments. The fixture's helpers peel away
// single-child rows, cast the root to the expected type and reduce leaves to values that compare
// easily. The tests go from prefix and infix fractions through delimited, styled and slashed forms
// to long division and error messages. Sources go through the base class's parseOk or parseError,
// except in the text mode case, which drives its own TeXParser and reads the result from the
// formula it passed in.
class Fractions : public parsertest::Parsing {
protected:
  // The root, looking through rows of one element.
  ElementPtr only(ElementPtr e) {
    // A null element ends the loop at once, since casting null gives null, so the caller gets null
    // back. Rows nested in rows are peeled until one holds no child or several.
    while (auto row = std::dynamic_pointer_cast<element::RowElement>(e)) {
      if (row->children.size() != 1) break;
      e = row->children.front();
    }
    return e;
  }

  // A failed parse and a root of another type both record a failure and return null. EXPECT does
  // not stop the caller, so each test asserts the result before using it. Rows of one element are
  // peeled first, so tests that want the row itself cast the root directly.
  template <class T>
  std::shared_ptr<T> rootAs(const std::wstring& source) {
    auto f = parseOk(source);
    auto e = std::dynamic_pointer_cast<T>(only(f ? f->root : nullptr));
    EXPECT_TRUE(e) << wideToUtf8(source);
    return e;
  }

  // Null and elements of other types give 0, so comparing with a letter fails the check instead of
  // crashing.
  static wchar_t charOf(const ElementPtr& e) {
    auto c = std::dynamic_pointer_cast<element::CharElement>(e);
    return c ? static_cast<wchar_t>(c->character) : 0;
  }

  // The word "none" stands for a null symbol, which lets the case tables name an absent delimiter
  // as a plain string.
  static std::string symbolOf(const std::shared_ptr<element::SymbolElement>& s) { return s ? s->name : "none"; }

  // Rule drawn with the font's default thickness.
  static bool defaultRule(const FractionElement& f) { return !f.explicitThickness; }
  // Both conditions are needed: a zero thickness without the flag still counts as the default
  // rule.
  static bool noRule(const FractionElement& f) { return f.explicitThickness && f.thickness == 0; }
};

TEST_F(Fractions, PrefixFormsReadBothArguments) {
  auto frac = rootAs<FractionElement>(L"\\frac{a}{b}");
  ASSERT_TRUE(frac);
  EXPECT_TRUE(defaultRule(*frac));
  EXPECT_EQ(charOf(frac->numerator), L'a');
  EXPECT_EQ(charOf(frac->denominator), L'b');
  EXPECT_TRUE(frac->sideSpace);

  // Single characters and commands serve as arguments without braces.
  auto bare = rootAs<FractionElement>(L"\\frac12");
  ASSERT_TRUE(bare);
  EXPECT_EQ(charOf(bare->numerator), L'1');
  EXPECT_EQ(charOf(bare->denominator), L'2');

  // Empty arguments are placeholders, not failures.
  auto empty = rootAs<FractionElement>(L"\\frac{}{}");
  ASSERT_TRUE(empty);
  // The placeholder is an element of its own, so an empty argument differs from a null pointer.
  EXPECT_TRUE(std::dynamic_pointer_cast<element::PlaceholderElement>(empty->numerator));

  // An ordinary atom around the fence, as amsmath's group makes it.
  auto binomAtom = rootAs<element::TypedElement>(L"\\binom{n}{k}");
  ASSERT_TRUE(binomAtom);
  EXPECT_EQ(binomAtom->leftAtomType(), element::kAtomOrdinary);
  EXPECT_EQ(binomAtom->rightAtomType(), element::kAtomOrdinary);
  auto binom = std::dynamic_pointer_cast<FencedElement>(binomAtom->base);
  ASSERT_TRUE(binom);
  // The names "lbrack" and "rbrack" are the round parentheses here; square brackets are "lsqbrack"
  // and "rsqbrack".
  EXPECT_EQ(symbolOf(binom->left), "lbrack");
  EXPECT_EQ(symbolOf(binom->right), "rbrack");
  EXPECT_EQ(binom->left->type, element::kAtomOpening);
  EXPECT_EQ(binom->right->type, element::kAtomClosing);
  auto inner = std::dynamic_pointer_cast<FractionElement>(binom->base);
  ASSERT_TRUE(inner);
  EXPECT_TRUE(noRule(*inner));
}

TEST_F(Fractions, InfixFormsSplitTheGroup) {
  struct Case {
    const wchar_t* source;
    bool rule;
    const char* left;
    const char* right;
  };
  // A null left delimiter marks the commands that build a bare fraction. The others must give an
  // ordinary atom around a fence around the fraction.
  for (const Case& c : {Case{L"{a \\over b}", true, nullptr, nullptr}, Case{L"{a\\atop b}", false, nullptr, nullptr},
                        Case{L"{a\\choose b}", false, "lbrack", "rbrack"},
                        Case{L"{a\\brace b}", false, "lbrace", "rbrace"},
                        Case{L"{a\\brack b}", false, "lsqbrack", "rsqbrack"},
                        Case{L"{a\\bangle b}", false, "langle", "rangle"}}) {
    SCOPED_TRACE(wideToUtf8(c.source));
    // The braces may leave a row around the result, so it is peeled before the cast.
    auto root = only(parseOk(c.source)->root);
    std::shared_ptr<FractionElement> frac;
    if (c.left) {
      auto atom = std::dynamic_pointer_cast<element::TypedElement>(root);
      ASSERT_TRUE(atom);
      EXPECT_EQ(atom->leftAtomType(), element::kAtomOrdinary);
      auto fence = std::dynamic_pointer_cast<FencedElement>(atom->base);
      ASSERT_TRUE(fence);
      EXPECT_EQ(symbolOf(fence->left), c.left);
      EXPECT_EQ(symbolOf(fence->right), c.right);
      frac = std::dynamic_pointer_cast<FractionElement>(fence->base);
    } else {
      frac = std::dynamic_pointer_cast<FractionElement>(root);
    }
    ASSERT_TRUE(frac);
    EXPECT_EQ(c.rule, defaultRule(*frac));
    EXPECT_EQ(charOf(frac->numerator), L'a');
    EXPECT_EQ(charOf(frac->denominator), L'b');
  }

  // Only the group is split: what stands around it stays in the row.
  auto row = std::dynamic_pointer_cast<element::RowElement>(parseOk(L"x+{a \\over b}+y")->root);
  ASSERT_TRUE(row);
  // The five children are x, +, the group, + and y. The fraction sits at index 2, and a split
  // reaching past the braces would change this count.
  ASSERT_EQ(row->children.size(), 5u);
  EXPECT_TRUE(std::dynamic_pointer_cast<FractionElement>(only(row->children[2])));

  // At the top level the whole formula is split.
  auto whole = rootAs<FractionElement>(L"a+b \\over c");
  ASSERT_TRUE(whole);
  // Three atoms stand before the command, so the numerator stays a row, while the single a in the
  // cases above collapses to a character.
  EXPECT_TRUE(std::dynamic_pointer_cast<element::RowElement>(whole->numerator));

  auto nothingBefore = rootAs<FractionElement>(L"{\\over b}");
  ASSERT_TRUE(nothingBefore);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::PlaceholderElement>(nothingBefore->numerator));

  auto nested = rootAs<FractionElement>(L"a \\over b \\over c");
  ASSERT_TRUE(nested);
  EXPECT_EQ(charOf(nested->numerator), L'a');
  // The first \over takes all that follows as its denominator, and the second splits only that
  // rest. The result is a over the fraction b over c, not a fraction in the numerator.
  EXPECT_TRUE(std::dynamic_pointer_cast<FractionElement>(nested->denominator));
}

TEST_F(Fractions, AboveReadsALength) {
  auto frac = rootAs<FractionElement>(L"{a \\above 2pt b}");
  ASSERT_TRUE(frac);
  EXPECT_TRUE(frac->explicitThickness);
  // The unit is stored as a code beside the number: 2pt becomes thickness 2 with unit 10.
  EXPECT_EQ(frac->thicknessUnit, 10);
  EXPECT_FLOAT_EQ(frac->thickness, 2.0f);
  EXPECT_EQ(charOf(frac->denominator), L'b');

  // A length right before the group's end leaves the group closed.
  auto row = std::dynamic_pointer_cast<element::RowElement>(parseOk(L"{a \\above 1pt}+c")->root);
  ASSERT_TRUE(row);
  // The three children are the group, + and c. If reading the length consumed the closing brace,
  // +c would end up in the denominator, which must be a placeholder here.
  ASSERT_EQ(row->children.size(), 3u);
  auto empty = std::dynamic_pointer_cast<FractionElement>(only(row->children[0]));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->thicknessUnit, 10);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::PlaceholderElement>(empty->denominator));
}

TEST_F(Fractions, WithDelimsFenceOrLineUp) {
  // Both delimiters come right after the command, then the length, then the denominator. The fence
  // is the root itself, without the ordinary atom that \choose puts around it.
  auto above = rootAs<FencedElement>(L"a \\abovewithdelims[] 1pt b");
  ASSERT_TRUE(above);
  EXPECT_EQ(symbolOf(above->left), "lsqbrack");
  EXPECT_EQ(symbolOf(above->right), "rsqbrack");
  auto thick = std::dynamic_pointer_cast<FractionElement>(above->base);
  ASSERT_TRUE(thick);
  EXPECT_EQ(thick->thicknessUnit, 10);
  EXPECT_FLOAT_EQ(thick->thickness, 1.0f);
  EXPECT_EQ(charOf(thick->denominator), L'b');

  auto atop = rootAs<FencedElement>(L"a \\atopwithdelims() b");
  ASSERT_TRUE(atop);
  auto ruleless = std::dynamic_pointer_cast<FractionElement>(atop->base);
  ASSERT_TRUE(ruleless);
  EXPECT_TRUE(noRule(*ruleless));

  // "." is no delimiter.
  auto dot = rootAs<FencedElement>(L"a \\overwithdelims.) b");
  ASSERT_TRUE(dot);
  // The fence is still built with a null left side, so code that reads its delimiters has to allow
  // for null.
  EXPECT_FALSE(dot->left);
  EXPECT_EQ(symbolOf(dot->right), "rbrack");

  // A delimiter that is not a symbol lines up with the fraction in a row.
  auto row = std::dynamic_pointer_cast<element::RowElement>(parseOk(L"a \\overwithdelims x) b")->root);
  ASSERT_TRUE(row);
  // The letter x is a character element and not a symbol, so no fence is built. The row holds x,
  // the fraction and the closing parenthesis, in that order.
  ASSERT_EQ(row->children.size(), 3u);
  EXPECT_EQ(charOf(row->children[0]), L'x');
  EXPECT_TRUE(std::dynamic_pointer_cast<FractionElement>(row->children[1]));
  EXPECT_TRUE(std::dynamic_pointer_cast<element::SymbolElement>(row->children[2]));
}

TEST_F(Fractions, WithDelimsDropTheSizeOfBigDelimiters) {
  // The test depends on a command outside the fraction family, so it is skipped when the command
  // table has no such entry.
  if (!ctx.commands->find(L"big")) GTEST_SKIP() << "\\big is not built";
  auto fence = rootAs<FencedElement>(L"a \\atopwithdelims\\big(\\big) b");
  ASSERT_TRUE(fence);
  // Each \big with its parenthesis is read as one delimiter, and the fence keeps only the bare
  // symbol, the same as for a plain parenthesis.
  EXPECT_EQ(symbolOf(fence->left), "lbrack");
  EXPECT_EQ(symbolOf(fence->right), "rbrack");
}

TEST_F(Fractions, CfracAlignsItsNumeratorAndIsDisplayed) {
  struct Case {
    const wchar_t* source;
    uint8_t alignment;
  };
  // The option r gives 1 and l gives 0. An unknown letter such as x falls back to 2, as does a
  // missing option, and the denominator keeps 2 whatever the option says.
  for (const Case& c : {Case{L"\\cfrac[r]{1}{x}", 1}, Case{L"\\cfrac[l]{1}{x}", 0}, Case{L"\\cfrac[x]{1}{x}", 2},
                        Case{L"\\cfrac{1}{x}", 2}}) {
    SCOPED_TRACE(wideToUtf8(c.source));
    auto style = rootAs<element::StyleElement>(c.source);
    ASSERT_TRUE(style);
    // Style 0 is display style, so the fraction is set at full size even when nested in another
    // one.
    EXPECT_EQ(style->style, 0);
    auto frac = std::dynamic_pointer_cast<FractionElement>(style->base);
    ASSERT_TRUE(frac);
    EXPECT_EQ(frac->numeratorAlignment, c.alignment);
    EXPECT_EQ(frac->denominatorAlignment, 2);
    // amsmath's \cfrac: an ordinary atom, a strut in the numerator, the
    // opening null delimiter space only.
    EXPECT_EQ(frac->type, element::kAtomOrdinary);
    EXPECT_TRUE(frac->numeratorStrut);
    EXPECT_TRUE(frac->sideSpace);
    EXPECT_FALSE(frac->closingSideSpace);
    EXPECT_TRUE(defaultRule(*frac));
  }
}

TEST_F(Fractions, SfracPartsFollowTheMode) {
  auto math = std::dynamic_pointer_cast<element::RowElement>(parseOk(L"\\sfrac{1}{2}")->root);
  ASSERT_TRUE(math);
  // The row holds the numerator at index 0, a kern at 1, the slash at 2 and the denominator at 4.
  // Both modes keep this layout and differ in how the parts are scaled and raised.
  ASSERT_EQ(math->children.size(), 5u);
  auto numerator = std::dynamic_pointer_cast<element::VRowElement>(math->children[0]);
  ASSERT_TRUE(numerator && numerator->raise);
  EXPECT_FLOAT_EQ(numerator->raise->width, 0.45f);
  EXPECT_EQ(numerator->raise->widthUnit, 1);
  auto slash = std::dynamic_pointer_cast<element::SymbolElement>(math->children[2]);
  ASSERT_TRUE(slash);
  EXPECT_EQ(slash->name, "slash");
  auto den = std::dynamic_pointer_cast<element::ScaleElement>(math->children[4]);
  ASSERT_TRUE(den);
  EXPECT_FLOAT_EQ(den->scaleX, 0.75f);
  EXPECT_FLOAT_EQ(den->scaleY, 0.75f);
  auto kern = std::dynamic_pointer_cast<element::SpaceElement>(math->children[1]);
  ASSERT_TRUE(kern);
  // The negative width pulls the slash back towards the numerator. Unit 0 is also what 0.2em gives
  // in the \genfrac test, so this is -0.13em.
  EXPECT_FLOAT_EQ(kern->width, -0.13f);
  EXPECT_EQ(kern->widthUnit, 0);

  // In text mode the slash is the scaled, raised fraction solidus.
  auto formula = std::make_shared<core::Formula>();
  // The last argument turns math mode off. The parser writes its result into the formula passed
  // in, so the root is read from there after parse.
  TeXParser text(ctx, true, L"\\sfrac{1}{2}", formula, true, false);
  text.parse(ctx);
  ASSERT_FALSE(text.hasError()) << text.message();
  auto row = std::dynamic_pointer_cast<element::RowElement>(formula->root);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->children.size(), 5u);
  auto textDen = std::dynamic_pointer_cast<element::ScaleElement>(row->children[4]);
  ASSERT_TRUE(textDen);
  // Text mode scales width and height differently, 0.6 and 0.5, where math mode uses 0.75 for
  // both.
  EXPECT_FLOAT_EQ(textDen->scaleX, 0.6f);
  EXPECT_FLOAT_EQ(textDen->scaleY, 0.5f);
  auto raisedSlash = std::dynamic_pointer_cast<element::VRowElement>(row->children[2]);
  // The slash is nested as a raised vertical row, then a scale, then the symbol. The checks run
  // left to right, so nothing is read through a null pointer.
  ASSERT_TRUE(raisedSlash && raisedSlash->rows.size() == 1u && raisedSlash->raise);
  EXPECT_FLOAT_EQ(raisedSlash->raise->width, 0.4f);
  auto scaled = std::dynamic_pointer_cast<element::ScaleElement>(raisedSlash->rows[0]);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(symbolOf(std::dynamic_pointer_cast<element::SymbolElement>(scaled->base)), "textfractionsolidus");
}

TEST_F(Fractions, GenfracTakesDelimitersThicknessAndStyle) {
  struct Case {
    const wchar_t* source;
    const char* left;
    const char* right;
    bool rule;
    uint8_t style;
  };
  // The arguments are left, right, thickness, style, numerator and denominator. The style number
  // is clamped to 0 through 3 and stored doubled: 1 gives 2, 3 gives 6, 9 is cut to 3 and gives 6,
  // and -2 is raised to 0. An empty style gives 0.
  for (const Case& c : {Case{L"\\genfrac(]{0pt}{1}{a}{b}", "lbrack", "rsqbrack", false, 2},
                        Case{L"\\genfrac{}{}{}{}{a}{b}", "none", "none", true, 0},
                        Case{L"\\genfrac..{}{}{a}{b}", "none", "none", true, 0},
                        Case{L"\\genfrac{\\{}{\\}}{}{3}{a}{b}", "lbrace", "rbrace", true, 6},
                        // Style numbers beyond the four styles are clamped.
                        Case{L"\\genfrac{}{}{}{9}{a}{b}", "none", "none", true, 6},
                        Case{L"\\genfrac{}{}{}{-2}{a}{b}", "none", "none", true, 0}}) {
    SCOPED_TRACE(wideToUtf8(c.source));
    auto style = rootAs<element::StyleElement>(c.source);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->style, c.style);
    auto fence = std::dynamic_pointer_cast<FencedElement>(style->base);
    // The fence is present even when both delimiters are absent, so the path is the same for each
    // case: style, fence, fraction.
    ASSERT_TRUE(fence);
    EXPECT_EQ(symbolOf(fence->left), c.left);
    EXPECT_EQ(symbolOf(fence->right), c.right);
    auto frac = std::dynamic_pointer_cast<FractionElement>(fence->base);
    ASSERT_TRUE(frac);
    // Only 0pt removes the rule; an empty thickness argument leaves it in place.
    EXPECT_EQ(c.rule, !noRule(*frac));
    EXPECT_EQ(charOf(frac->numerator), L'a');
    EXPECT_EQ(charOf(frac->denominator), L'b');
  }
  auto thick = rootAs<element::StyleElement>(L"\\genfrac{}{}{0.2em}{}{a}{b}");
  ASSERT_TRUE(thick);
  auto frac = std::dynamic_pointer_cast<FractionElement>(std::dynamic_pointer_cast<FencedElement>(thick->base)->base);
  ASSERT_TRUE(frac);
  EXPECT_TRUE(frac->explicitThickness);
  EXPECT_EQ(frac->thicknessUnit, 0);
  EXPECT_FLOAT_EQ(frac->thickness, 0.2f);
}

TEST_F(Fractions, LongDivision) {
  auto division = rootAs<element::LongDivElement>(L"\\longdiv{1234}{7}");
  ASSERT_TRUE(division);
  EXPECT_EQ(division->dividend, 1234);
  EXPECT_EQ(division->divisor, 7);
  auto zero = rootAs<element::LongDivElement>(L"\\longdiv{x}{7}");
  ASSERT_TRUE(zero);
  // A dividend that is not a number counts as 0 and is accepted.
  EXPECT_EQ(zero->dividend, 0);

  // A divisor that is empty or not a number also counts as 0, so it gives the same message as a
  // written 0.
  for (const wchar_t* source : {L"\\longdiv{100}{0}", L"\\longdiv{100}{x}", L"a+\\longdiv{5}{}"}) {
    EXPECT_EQ(parseError(source), "Divisor must not be 0.") << wideToUtf8(source);
  }
  // The largest signed 32-bit value is 2147483647, so this eleven-digit number is out of range.
  EXPECT_EQ(parseError(L"\\longdiv{99999999999}{7}"), "Long division needs numbers that fit in 32 bits.");
  // The range is checked on both numbers and for negative values, and also for numbers too long
  // for 64 bits. In the last case the range error wins over the zero divisor.
  for (const wchar_t* source : {L"\\longdiv{7}{-99999999999}", L"\\longdiv{5}{99999999999999999999999}",
                                L"\\longdiv{99999999999999999999999}{0}"}) {
    EXPECT_EQ(parseError(source), "Long division needs numbers that fit in 32 bits.") << wideToUtf8(source);
  }
}

TEST_F(Fractions, UnclosedBraceInTheDenominatorIsReported) {
  // The infix command parses the rest of the group itself, so an error found there has to reach
  // the outer parser with its message intact.
  EXPECT_EQ(parseError(L"a \\over {b"), "Illegal end, missing '}'!");
}

}  // namespace

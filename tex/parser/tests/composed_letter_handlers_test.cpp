// Composed letters, dot patterns, integral signs and the other commands
// without arguments: the element each builds and what the table must hold.

#include "parser_test_support.h"
#include "tex/element/BigOperatorElement.h"
#include "tex/element/CharElements.h"
#include "tex/element/CompositeCharElements.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/VRowElement.h"

namespace {

using element::Element;
using element::RowElement;
using element::SpaceElement;
using element::TypedElement;

// Each test parses a short source and walks the built tree downwards by casts, so a wrong element
// type shows as a null pointer before its fields are read. The typed wrapper, where a command has
// one, is peeled off by typedAround, and the leaves go to expectSpace and expectSymbol. The
// symbols come from the table that ctx.symbols points to. The last test swaps that pointer for a
// table of its own to learn which commands depend on it.
class ComposedLetters : public parsertest::Parsing {
protected:
  // A typed atom of the given types around its base, or null.
  template <class E>
  std::shared_ptr<E> typedAround(const std::shared_ptr<Element>& e, uint8_t atomType) {
    // A wrong atom type is recorded as a failure but the base is still returned, so the caller can
    // go on checking it. Null means either that there is no typed wrapper or that its base is not
    // an E, which is why callers that read the result further assert on it first.
    auto typed = std::dynamic_pointer_cast<TypedElement>(e);
    if (!typed) return nullptr;
    EXPECT_EQ(typed->leftType, atomType);
    EXPECT_EQ(typed->rightType, atomType);
    return std::dynamic_pointer_cast<E>(typed->base);
  }

  // The fatal assertion returns from this helper alone; the calling test runs on after it.
  // Subclasses of SpaceElement pass the cast too, which the multiple integrals rely on for their
  // kerns.
  static void expectSpace(const std::shared_ptr<Element>& e, float width, int8_t unit) {
    auto space = std::dynamic_pointer_cast<SpaceElement>(e);
    ASSERT_TRUE(space);
    EXPECT_FALSE(space->named);
    EXPECT_FLOAT_EQ(space->width, width);
    EXPECT_EQ(space->widthUnit, unit);
    EXPECT_FLOAT_EQ(space->height, 0.f);
    EXPECT_FLOAT_EQ(space->depth, 0.f);
  }

  static void expectSymbol(const std::shared_ptr<Element>& e, const char* name) {
    auto symbol = std::dynamic_pointer_cast<element::SymbolElement>(e);
    ASSERT_TRUE(symbol) << name;
    EXPECT_EQ(symbol->name, name);
  }
};

// Unit codes as the elements store them in widthUnit: the strokes and raised accents are measured
// in ex, the kerns between integral signs in mu.
constexpr int8_t kEx = 1;
constexpr int8_t kMu = 5;

TEST_F(ComposedLetters, LettersTakeTheirCaseFromTheCommandName) {
  // The type is checked inside the lambda because a failed cast also returns false. Without that
  // check an EXPECT_FALSE below would pass for an element that is not a letter pair at all.
  auto capital = [](const std::shared_ptr<Element>& e) {
    auto letter = std::dynamic_pointer_cast<element::LetterPairElement>(e);
    EXPECT_TRUE(letter);
    return letter && letter->capital;
  };
  EXPECT_TRUE(capital(rootAs<element::IJElement>(L"\\IJ")));
  EXPECT_FALSE(capital(rootAs<element::IJElement>(L"\\ij")));
  EXPECT_TRUE(capital(rootAs<element::TStrokeElement>(L"\\TStroke")));
  EXPECT_FALSE(capital(rootAs<element::TStrokeElement>(L"\\tStroke")));
  EXPECT_TRUE(capital(rootAs<element::LCaronElement>(L"\\Lcaron")));
  EXPECT_FALSE(capital(rootAs<element::LCaronElement>(L"\\lcaron")));
  EXPECT_TRUE(rootAs<element::TCaronElement>(L"\\tcaron"));
}

TEST_F(ComposedLetters, StrokeLiesOverTheLetterWithoutWidth) {
  struct Case {
    const wchar_t* source;
    float kern;
    const char* stroke;
    float raise;
    wchar_t letter;
  };
  // For \dstrok the expected tree is a row of two: first a raise of -0.1ex around a lap holding
  // the row of a 0.25ex kern and "bar", then a roman d. \Hstrok differs from the other three in
  // using "textendash" and a positive raise.
  for (const Case c : {Case{L"\\Dstrok", -0.1f, "bar", -0.55f, L'D'}, Case{L"\\dstrok", 0.25f, "bar", -0.1f, L'd'},
                       Case{L"\\Hstrok", -0.28f, "textendash", 0.55f, L'H'},
                       Case{L"\\hstrok", -0.1f, "bar", -0.1f, L'h'}}) {
    SCOPED_TRACE(wideToUtf8(c.source));
    auto row = rootAs<RowElement>(c.source);
    ASSERT_TRUE(row);
    // The stroke comes before the letter. Being lapped it takes up no width, so the letter starts
    // where the stroke did and the two overlap.
    ASSERT_EQ(row->children.size(), 2u);
    auto raised = std::dynamic_pointer_cast<element::VRowElement>(row->children[0]);
    ASSERT_TRUE(raised && raised->raise);
    EXPECT_FLOAT_EQ(raised->raise->width, c.raise);
    EXPECT_EQ(raised->raise->widthUnit, kEx);
    ASSERT_EQ(raised->rows.size(), 1u);
    auto lapped = std::dynamic_pointer_cast<element::LapedElement>(raised->rows[0]);
    ASSERT_TRUE(lapped);
    // The side is part of the contract: the kern inside the lap is chosen for a stroke that
    // reaches to the right from the letter's left edge.
    EXPECT_EQ(lapped->side, L'r');
    auto stroke = std::dynamic_pointer_cast<RowElement>(lapped->base);
    ASSERT_TRUE(stroke);
    ASSERT_EQ(stroke->children.size(), 2u);
    // The kern has to precede the stroke inside the lap, since it shifts the stroke sideways over
    // the letter and still adds nothing to the row's width.
    expectSpace(stroke->children[0], c.kern, kEx);
    expectSymbol(stroke->children[1], c.stroke);
    auto roman = std::dynamic_pointer_cast<element::RomanElement>(row->children[1]);
    ASSERT_TRUE(roman);
    auto letter = std::dynamic_pointer_cast<element::CharElement>(roman->base);
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->character, c.letter);
  }
}

TEST_F(ComposedLetters, StrokedLetterUsesTheTextStyleOfItsFormula) {
  // The style has to be on the formula before the parse, because the letter takes it over while it
  // is being built. That is why the formula and parser are made by hand here.
  auto formula = std::make_shared<core::Formula>();
  formula->textStyle = "mathbf";
  TeXParser parser(ctx, true, L"\\Dstrok", formula, false, true);
  parser.parse(ctx);
  ASSERT_FALSE(parser.hasError());
  auto row = std::dynamic_pointer_cast<RowElement>(formula->root);
  ASSERT_TRUE(row && row->children.size() == 2u);
  auto roman = std::dynamic_pointer_cast<element::RomanElement>(row->children[1]);
  ASSERT_TRUE(roman);
  auto letter = std::dynamic_pointer_cast<element::CharElement>(roman->base);
  ASSERT_TRUE(letter);
  EXPECT_EQ(letter->textStyle, "mathbf");
}

TEST_F(ComposedLetters, DotPatterns) {
  EXPECT_TRUE(rootAs<element::VdotsElement>(L"\\vdots"));
  // The diagonal dots come wrapped as inner atoms on both sides, while \vdots is the root element
  // itself and so is cast directly.
  EXPECT_TRUE(typedAround<element::DdtosAtom>(parseOk(L"\\ddots")->root, element::kAtomInner));
  EXPECT_TRUE(typedAround<element::IddotsElement>(parseOk(L"\\iddots")->root, element::kAtomInner));
}

TEST_F(ComposedLetters, SingleIntegralsAreCopiesWithScriptsBeside) {
  for (const char* name : {"int", "oint"}) {
    auto sign = rootAs<element::SymbolElement>(L"\\" + utf8ToWide(name));
    ASSERT_TRUE(sign) << name;
    EXPECT_EQ(sign->name, name);
    EXPECT_EQ(sign->type, element::kAtomLargeOperator);
    // The mode is set on the sign that the command returns. Writing it to the shared table entry
    // instead would change what later lookups of the same name give.
    EXPECT_EQ(sign->limits, element::kNoLimits);
    // The table keeps its own limits mode.
    EXPECT_EQ(symbols.peek(name)->limits, element::kLimitsNormal);
  }
}

TEST_F(ComposedLetters, MultipleIntegralsOverlapTheirSigns) {
  struct Case {
    const wchar_t* source;
    size_t signs;
  };
  for (const Case c : {Case{L"\\iint", 2}, Case{L"\\iiint", 3}, Case{L"\\iiiint", 4}}) {
    SCOPED_TRACE(wideToUtf8(c.source));
    auto row = typedAround<RowElement>(parseOk(c.source)->root, element::kAtomLargeOperator);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->scriptsOnLastElement);
    // Signs and kerns alternate, so n signs come with n - 1 kerns. \iiint gives 2 * 3 - 1 = 5
    // children: int, kern, int, kern, int.
    ASSERT_EQ(row->children.size(), 2 * c.signs - 1);
    // Even indexes are signs, and the kern that belongs to a sign is the child just before it.
    for (size_t i = 0; i < row->children.size(); i += 2) {
      expectSymbol(row->children[i], "int");
      EXPECT_EQ(row->children[i]->limits, element::kNoLimits);
      // The first sign has no kern in front of it, and i - 1 would wrap around because i is
      // unsigned.
      if (i == 0) continue;
      // -6mu, and 3mu more in display styles.
      expectSpace(row->children[i - 1], -6.f, kMu);
      // The same child has just passed as a plain space of -6mu. This second cast makes sure that
      // it is the kind that also carries a display width; -6 + 3 gives the -3 expected below.
      auto kern = std::dynamic_pointer_cast<element::DisplayWiderSpaceElement>(row->children[i - 1]);
      ASSERT_TRUE(kern);
      EXPECT_FLOAT_EQ(kern->displayWidth, -3.f);
    }
  }
}

TEST_F(ComposedLetters, IdotsintIsSignDotsSign) {
  auto row = typedAround<RowElement>(parseOk(L"\\idotsint")->root, element::kAtomLargeOperator);
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->scriptsOnLastElement);
  // The layout is int, -1mu, dots, -1mu, int. The dots count as one child because they sit in a
  // typed wrapper of their own inside the operator's row.
  ASSERT_EQ(row->children.size(), 5u);
  expectSymbol(row->children[0], "int");
  expectSpace(row->children[1], -1.f, kMu);
  auto dots = typedAround<RowElement>(row->children[2], element::kAtomInner);
  ASSERT_TRUE(dots);
  ASSERT_EQ(dots->children.size(), 3u);
  for (const auto& dot : dots->children) expectSymbol(dot, "cdotp");
  expectSpace(row->children[3], -1.f, kMu);
  expectSymbol(row->children[4], "int");
}

TEST_F(ComposedLetters, ScriptsOfAMultipleIntegralMakeABigOperator) {
  auto op = rootAs<element::BigOperatorElement>(L"\\iint_a^b");
  ASSERT_TRUE(op);
  EXPECT_TRUE(op->lowerLimit && op->upperLimit);
  // Adding scripts must not unwrap the integral: the operator's base is still the typed row that
  // \iint builds alone.
  EXPECT_TRUE(typedAround<RowElement>(op->base, element::kAtomLargeOperator));
}

TEST_F(ComposedLetters, UnderscoreBreakMarkAndSuperscriptAccents) {
  EXPECT_TRUE(rootAs<element::UnderScoreElement>(L"\\underscore"));
  auto row = rootAs<RowElement>(L"a\\-b");
  ASSERT_TRUE(row);
  // The break mark is a child of its own between a and b, so code that counts or indexes the
  // children of a row has to expect it.
  ASSERT_EQ(row->children.size(), 3u);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::BreakMarkElement>(row->children[1]));

  // The command names contain @, which is read as a letter only after \makeatletter; without it
  // the name would end at \sp.
  for (const wchar_t* source : {L"\\makeatletter\\sp@breve", L"\\makeatletter\\sp@hat"}) {
    SCOPED_TRACE(wideToUtf8(source));
    auto smashed = rootAs<element::SmashedElement>(source);
    ASSERT_TRUE(smashed);
    // The smash is outermost and covers both height and depth, so the raise inside it does not
    // make the line taller.
    EXPECT_TRUE(smashed->smashHeight && smashed->smashDepth);
    auto raised = std::dynamic_pointer_cast<element::VRowElement>(smashed->base);
    ASSERT_TRUE(raised && raised->raise);
    EXPECT_FLOAT_EQ(raised->raise->width, 0.6f);
    EXPECT_EQ(raised->raise->widthUnit, kEx);
  }
}

TEST_F(ComposedLetters, MissingSymbolsFailTheirCommandsOnly) {
  // ctx keeps only a pointer to this local table, so the parses that use it have to run before the
  // body ends.
  tex::SymbolTable empty;
  ctx.symbols = &empty;
  for (const wchar_t* source : {L"\\int", L"\\oint", L"\\iint", L"\\idotsint", L"\\Dstrok", L"\\Hstrok"}) {
    parseError(source);
  }
  // These two build their elements without looking up a symbol, so they work even with the empty
  // table.
  EXPECT_TRUE(rootAs<element::IJElement>(L"\\IJ"));
  EXPECT_TRUE(rootAs<element::UnderScoreElement>(L"\\underscore"));
  // \idotsint needs its dots as well as its sign.
  empty.set("int", element::kAtomLargeOperator);
  parseError(L"\\idotsint");
}

}  // namespace

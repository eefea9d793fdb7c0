// Font switches, text mode, math styles and sizes: what each command builds,
// how far a declaration reaches, and the errors of bad numbers.

#include <sstream>
#include <typeinfo>

#include "parser_test_support.h"
#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/fontManager/TextStyleMapping.h"
#include "tex/core/view/TextView.h"
#include "tex/element/CharElements.h"
#include "tex/element/CompositeCharElements.h"
#include "tex/element/MatrixElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/TextElement.h"
#include "tex/element/TransformElements.h"

namespace {

using element::Element;
using ElementPtr = std::shared_ptr<Element>;

// The pointer does not own the element and is valid only as long as the tree lives. A null element
// gives null, so casts can be chained into conditions.
template <class T>
const T* as(const ElementPtr& e) {
  return dynamic_cast<const T*>(e.get());
}

// A compact picture of an element tree: bf(rm(x)), [a,b], style4(x), ...
std::string describe(const ElementPtr& e) {
  // The tests compare trees as strings. Leaves are handled first, then rows, then elements with a
  // base, which are written as name(base) by recursion; {\bf b c} becomes bf(rm([b,c])).
  if (!e) return "null";
  // The character is narrowed to one byte, so expected strings can hold only characters that fit
  // in it.
  if (auto* c = as<element::CharElement>(e)) return std::string(1, static_cast<char>(c->character));
  if (auto* s = as<element::SymbolElement>(e)) return "\\" + s->name;
  if (auto* t = as<element::TextElement>(e)) return "text" + std::to_string(t->fontStyle) + "'" + wideToUtf8(t->text) + "'";
  // Spaces look alike whatever their width; a test that cares about the width has to read the
  // element.
  if (as<element::SpaceElement>(e)) return "_";
  if (as<element::PlaceholderElement>(e) || as<element::EmptyElement>(e)) return "()";
  if (auto* r = as<element::RowElement>(e)) {
    std::string out = "[";
    for (const auto& child : r->children) {
      // Break marks only tell the line breaker where it may break.
      if (as<element::BreakMarkElement>(child)) continue;
      // The text starts as "[" with length 1, so the comma is written only once a child has been
      // added. Testing the child's index instead would leave a stray comma after a skipped break
      // mark.
      out += (out.size() > 1 ? "," : "") + describe(child);
    }
    return out + "]";
  }
  if (auto* m = as<element::MonoScaleElement>(e)) {
    // A stream prints 1.2 as "1.2", where std::to_string would give "1.200000".
    std::ostringstream f;
    f << m->factor;
    return "scale" + f.str() + "(" + describe(m->base) + ")";
  }
  if (auto* c = as<element::TextCircledElement>(e)) return "circled(" + describe(c->base) + ")";
  const auto* w = as<element::StyleWrapper>(e);
  // An element without a shorthand shows its type name after a question mark, so an unexpected
  // tree gives a readable mismatch.
  if (!w) return std::string("?") + typeid(*e).name();
  std::string name = "?";
  // There is no else between these tests: if an element matches more than one type, the last match
  // gives the name.
  if (as<element::BoldElement>(e)) name = "bf";
  if (as<element::ItElement>(e)) name = "it";
  if (as<element::RomanElement>(e)) name = "rm";
  if (as<element::SsElement>(e)) name = "sf";
  if (as<element::TtElement>(e)) name = "tt";
  if (as<element::SmallCapElement>(e)) name = "sc";
  if (auto* s = as<element::StyleElement>(e)) name = "style" + std::to_string(s->style);
  if (auto* t = as<element::TextStyleElement>(e)) name = t->textStyle;
  return name + "(" + describe(w->base) + ")";
}

// Most tests are tables of a source and the string that describe gives for its tree, joined by
// built. Those that need the strict mode, a property on the formula or a global setting make their
// own parser or formula, or save and restore the setting.
class FontStyleHandlers : public parsertest::Parsing {
protected:
  std::string built(const std::wstring& source) {
    auto f = parseOk(source);
    return f ? describe(f->root) : "no formula";
  }

  // Characters of the Basic Latin block drawn in a text font, as an alphabet
  // or the engine may set them.
  void useLatinTextFonts() {
    // The list is also kept in the fixture so that a test can check later that the mapping holds
    // this very object and not an equal copy.
    latinFonts = std::make_shared<core::FontInfos>(core::FontInfos{"SansSerif", "Serif"});
    mappings.blockTextFonts[fontManager::unicodeBlockOf(L'a')] = latinFonts;
  }

  std::shared_ptr<core::FontInfos> latinFonts;
};

TEST_F(FontStyleHandlers, ArgumentFormsWrapTheirArgument) {
  // \mathbf is bold around roman, so it also makes the letter upright, while \boldsymbol is bold
  // alone. Without braces the argument is one token: \mathbf x y leaves y outside. An empty
  // argument still gives the wrapper something to hold, shown as ().
  const struct {
    const wchar_t* source;
    const char* expected;
  } cases[] = {
      {L"\\mathbf{x}", "bf(rm(x))"},
      {L"\\mathit{xy}", "it([x,y])"},
      {L"\\mathrm{x}", "rm(x)"},
      {L"\\mathsf{x}", "sf(x)"},
      {L"\\mathtt{x}", "tt(x)"},
      {L"\\boldsymbol{x}", "bf(x)"},
      {L"\\bold{x}", "bf(x)"},
      {L"\\textsc{ab}", "sc([a,b])"},
      {L"\\textcircled{a}", "circled(rm(a))"},
      {L"\\mathbb{R}", "mathbb(R)"},
      {L"\\Bbb{R}", "mathbb(R)"},
      {L"\\mathcal{A}", "mathcal(A)"},
      {L"\\cal{A}", "mathcal(A)"},
      {L"\\mathfrak{g}", "mathfrak(g)"},
      {L"\\frak{g}", "mathfrak(g)"},
      {L"\\mathscr{L}", "mathscr(L)"},
      {L"\\mathds{1}", "mathds(1)"},
      {L"\\oldstylenums{12}", "oldstylenums([1,2])"},
      {L"\\mathbf{}", "bf(rm(()))"},
      {L"\\mathbf x y", "[bf(rm(x)),y]"},
  };
  for (const auto& c : cases) EXPECT_EQ(built(c.source), c.expected) << wideToUtf8(c.source);
}

TEST_F(FontStyleHandlers, TextcircledExpandsUserCommands) {
  // The replacement happens before the circle is built, so the circled base is the letter a and
  // not an unknown command.
  EXPECT_EQ(built(L"\\newcommand{\\A}{a}\\textcircled{\\A}"), "circled(rm(a))");
}

TEST_F(FontStyleHandlers, DeclarationsReachToTheEndOfTheGroupOrCell) {
  // A declaration has no argument and takes the rest of its group, so in a{\bf b c}d the letter d
  // stays plain. With nothing after it the wrapper gets an empty base. Styles count in steps of
  // two, 0, 2, 4 and 6 from display to scriptscript, and sizes are factors relative to
  // \normalsize, which is 1.
  const struct {
    const wchar_t* source;
    const char* expected;
  } cases[] = {
      {L"a{\\bf b c}d", "[a,bf(rm([b,c])),d]"},
      {L"\\it a b", "it([a,b])"},
      {L"\\rm x", "rm(x)"},
      {L"\\sf x", "sf(x)"},
      {L"\\tt x", "tt(x)"},
      {L"\\sc x", "sc(x)"},
      {L"{a\\bf}", "[a,bf(rm(()))]"},
      {L"a{\\scriptstyle b}c", "[a,style4(b),c]"},
      {L"\\displaystyle x", "style0(x)"},
      {L"\\textstyle x", "style2(x)"},
      {L"\\scriptscriptstyle x", "style6(x)"},
      {L"{a\\displaystyle}", "[a,style0(())]"},
      {L"\\large x y", "scale1.2([x,y])"},
      {L"\\tiny x", "scale0.5(x)"},
      {L"\\scriptsize x", "scale0.7(x)"},
      {L"\\footnotesize x", "scale0.8(x)"},
      {L"\\small x", "scale0.9(x)"},
      {L"\\normalsize x", "scale1(x)"},
      {L"\\Large x", "scale1.4(x)"},
      {L"\\LARGE x", "scale1.8(x)"},
      {L"\\huge x", "scale2(x)"},
      {L"\\Huge x", "scale2.5(x)"},
      {L"{a\\large}", "[a,scale1.2(())]"},
  };
  for (const auto& c : cases) EXPECT_EQ(built(c.source), c.expected) << wideToUtf8(c.source);
}

TEST_F(FontStyleHandlers, ASizeScalesOnlyWhatFollowsIt) {
  auto f = parseOk(L"\\frac{1}{2} \\large x y");
  const auto* row = f ? as<element::RowElement>(f->root) : nullptr;
  // The size check protects the calls of back and front below, and a row of one part would make
  // both refer to the same element.
  ASSERT_TRUE(row && row->children.size() >= 2);
  EXPECT_EQ(describe(row->children.back()), "scale1.2([x,y])");
  EXPECT_FALSE(as<element::MonoScaleElement>(row->children.front()));
}

TEST_F(FontStyleHandlers, DeclarationsKeepTheModeTheyStandIn) {
  // A size inside \text reads the rest as text (the blank stays); a style
  // always reads it as math.
  EXPECT_EQ(built(L"\\text{a \\large b c}"), "rm([a,_,scale1.2([b,_,c])])");
  // The blank that ends the control word opens no space.
  EXPECT_EQ(built(L"\\text{\\it hello world}"), "rm(it([h,e,l,l,o,_,w,o,r,l,d]))");
  // In math the blank between b and c is dropped, so the style holds two parts. The blank in front
  // of the command still belongs to the text and stays.
  EXPECT_EQ(built(L"\\text{a \\textstyle b c}"), "rm([a,_,style2([b,c])])");
}

TEST_F(FontStyleHandlers, UnclosedGroupInADeclarationFails) {
  // The rest of the group cannot be read: the parse fails, saying why.
  for (const wchar_t* source : {L"\\bf a{b", L"\\textstyle x_{a", L"\\large{a"}) {
    // The parser is made by hand because its second argument has to be false, the strict mode. The
    // three sources reach the end through a font switch, a style and a size, and each has to
    // report the same cause.
    auto formula = std::make_shared<core::Formula>();
    TeXParser p(ctx, false, source, formula, false, true);
    p.parse(ctx);
    EXPECT_TRUE(p.hasError()) << wideToUtf8(source);
    EXPECT_EQ(p.message(), "Illegal end, missing '}'!") << wideToUtf8(source);
  }
}

TEST_F(FontStyleHandlers, AlphabetsTakeLatinLettersOutOfTextFonts) {
  useLatinTextFonts();
  // Outside an alphabet the letters are a text run; inside they are
  // characters the alphabet draws.
  EXPECT_EQ(built(L"ab"), "text0'ab'");
  // For the length of the argument the alphabet has to take the block's entry out of the mapping;
  // otherwise R would become a text run like the letters above.
  EXPECT_EQ(built(L"\\mathbb{R}"), "mathbb(R)");
  // The same object has to be back afterwards, since the mapping is shared with whatever is parsed
  // next.
  EXPECT_EQ(mappings.blockTextFonts[fontManager::unicodeBlockOf(L'a')], latinFonts);
  // Put back on failure too.
  auto formula = std::make_shared<core::Formula>();
  // The code -1 makes the parse fail in the middle of the alphabet's argument, when the entry is
  // taken out.
  TeXParser p(ctx, false, L"\\mathbb{\\char{-1}}", formula, false, true);
  p.parse(ctx);
  EXPECT_TRUE(p.hasError());
  // Restoring only on the normal path would leave later formulas without their text font for Latin
  // letters.
  EXPECT_EQ(mappings.blockTextFonts[fontManager::unicodeBlockOf(L'a')], latinFonts);
}

TEST_F(FontStyleHandlers, RomanNumerals) {
  // 2024 is MM, nothing for the hundreds, XX and IV. 3999 is MMM, CM, XC and IX, which makes nine
  // characters. Blanks around the number are ignored, and reading stops at the first character
  // that is not a digit, so 12abc counts as 12.
  const struct {
    const wchar_t* source;
    const char* expected;
  } cases[] = {
      {L"\\roman{14}", "[x,i,v]"},
      {L"\\Roman{14}", "[X,I,V]"},
      {L"\\Roman{2024}", "[M,M,X,X,I,V]"},
      {L"\\Roman{ 7 }", "[V,I,I]"},
      {L"\\roman{12abc}", "[x,i,i]"},
      {L"\\Roman{3999}", "[M,M,M,C,M,X,C,I,X]"},
  };
  for (const auto& c : cases) EXPECT_EQ(built(c.source), c.expected) << wideToUtf8(c.source);

  // Beyond the bound the numeral would only grow; below 1 there is none.
  for (const wchar_t* source : {L"\\roman{0}", L"\\roman{-3}", L"\\roman{abc}", L"\\Roman{100001}",
                                L"\\Roman{2000000000}", L"\\Roman{99999999999999999999}"}) {
    // The message quotes the argument as it was written. The prefix \roman{ has 7 characters and
    // the closing brace is one more, so \roman{0} with 9 characters gives substr(7, 1), the "0".
    // The twenty-digit number is too large for 64 bits and must not wrap around into the valid
    // range.
    EXPECT_EQ(parseError(source), std::string("Roman numerals are written for whole numbers from 1 to 100000, not '") +
                                      wideToUtf8(std::wstring(source).substr(7, std::wstring(source).size() - 8)) +
                                      "'")
        << wideToUtf8(source);
  }
  // The largest still works.
  auto f = parseOk(L"\\Roman{100000}");
  ASSERT_TRUE(f && as<element::RowElement>(f->root));
  // There is no sign above M, so 100000 / 1000 gives 100 of them, each an element. This growth is
  // why the numeral has a bound.
  EXPECT_EQ(as<element::RowElement>(f->root)->children.size(), 100u);
}

TEST_F(FontStyleHandlers, CharConvertsACode) {
  // The prefixes 0x, x and X mean hexadecimal and a leading 0 means octal: 0101 is 64 + 1 = 65,
  // the same A as the others.
  for (const wchar_t* source : {L"\\char{65}", L"\\char{0x41}", L"\\char{x41}", L"\\char{X41}", L"\\char{0101}"}) {
    EXPECT_EQ(built(source), "A") << wideToUtf8(source);
  }
  // 43 is the plus sign. The code goes the same way as a typed character, so it becomes the
  // table's symbol and not a plain character.
  EXPECT_EQ(built(L"\\char{43}"), "\\plus");
  // Codes the engine cannot hold are an error, not another character.
  for (const wchar_t* source :
       {L"\\char{65537}", L"\\char{-1}", L"\\char{0xD800}", L"\\char{99999999999999999999}", L"\\char{0x110000}"}) {
    const std::string message = parseError(source);
    // rfind with start 0 can match at the beginning only, so this tests for a prefix and leaves
    // the rest of the message open.
    EXPECT_EQ(message.rfind("Character code out of range", 0), 0u) << wideToUtf8(source) << ": " << message;
  }
  // Controls and unassigned codes never crash.
  for (const wchar_t* source : {L"\\char{0}", L"\\char{7}", L"\\char{0xFFFF}", L"\\char{0xE000}"}) {
    bool error = false;
    std::string message;
    // Neither the error nor the formula is checked, because either outcome is allowed; getting
    // through the loop is the test.
    parse(source, error, message);
  }
}

TEST_F(FontStyleHandlers, TextMode) {
  // \text parses its argument, so it yields characters and spaces in roman, and \mbox adds text
  // style around that. The capitalised \Textbf, \Textit and \Textitbf keep the argument as raw
  // text, including ^ and %, with font style 1, 2 or 3. An empty argument thus gives a placeholder
  // in one family and an empty string in the other.
  const struct {
    const wchar_t* source;
    const char* expected;
  } cases[] = {
      {L"\\text{a b}", "rm([a,_,b])"},
      {L"\\Text{a b}", "rm([a,_,b])"},
      {L"\\mbox{a b}", "style2(rm([a,_,b]))"},
      {L"\\text{x^2}", "rm(?)"},
      {L"\\text{}", "rm(())"},
      {L"\\Textbf{x^2}", "text1'x^2'"},
      {L"\\Textit{a}", "text2'a'"},
      {L"\\Textitbf{a}", "text3'a'"},
      {L"\\Textbf{}", "text1''"},
      {L"\\Textbf{50% off}", "text1'50% off'"},
      {L"\\XML{ab}", "[a,b]"},
  };
  for (const auto& c : cases) {
    std::string got = built(c.source);
    // "rm(?)" is a marker in the table and not an expected result: the superscript has no
    // shorthand in describe, and its type name depends on the compiler.
    if (std::string(c.expected) == "rm(?)") {
      // \text parses the superscript: not three plain characters.
      EXPECT_EQ(got.find("^"), std::string::npos) << got;
    } else {
      EXPECT_EQ(got, c.expected) << wideToUtf8(c.source);
    }
  }
  // The first pass strips the comment inside \text but not inside \Textbf.
  EXPECT_EQ(built(L"\\text{50% off}"), "rm([5,0])");
}

TEST_F(FontStyleHandlers, XmlFillsNamedValues) {
  // A value name ends at the blank, which is kept. A name without a value stays as written, and so
  // does a dollar sign with no name after it: in $$b the first one stays and $b becomes 2.
  const struct {
    const wchar_t* argument;
    const wchar_t* text;
  } cases[] = {
      {L"a$b c", L"a2 c"}, {L"a$z c", L"a$z c"}, {L"cost$", L"cost$"}, {L"$$b", L"$2"}, {L"$b$b", L"22"},
  };
  for (const auto& c : cases) {
    auto formula = std::make_shared<core::Formula>();
    // Values are looked up on the formula being parsed, so they have to be set before the parser
    // runs.
    formula->properties["b"] = "2";
    TeXParser p(ctx, true, L"\\XML{" + std::wstring(c.argument) + L"}", formula, false, true);
    p.parse(ctx);
    ASSERT_FALSE(p.hasError()) << p.message();
    // The filled text is parsed as a formula of its own and the two trees are compared, so the
    // table can give plain text and need not spell out elements.
    auto expected = std::make_shared<core::Formula>();
    TeXParser q(ctx, true, c.text, expected, false, true);
    q.parse(ctx);
    EXPECT_EQ(describe(formula->root), describe(expected->root)) << wideToUtf8(c.argument);
  }
}

TEST_F(FontStyleHandlers, ExternalFontChangesTheTextFont) {
  // The font is written into this record through the pointer in ctx, so the record has to outlive
  // the parse.
  tex::TextFontRecord record;
  ctx.textFont = &record;
  parseOk(L"\\externalFont{Sans}x");
  ASSERT_TRUE(record.font);
  // Without an engine font record there is nothing to change.
  ctx.textFont = nullptr;
  // The command fails here but gives no reason, so the expected message is empty.
  EXPECT_EQ(parseError(L"\\externalFont{Sans}"), "");
}

TEST_F(FontStyleHandlers, SizeParametersAreChecked) {
  // These settings are global and this is a reference to them, so the commands below change what
  // later tests would see. The next line takes a real copy for putting them back.
  auto& settings = fontManager::generalSettings();
  const auto savedSettings = settings;
  const float savedSize = fontManager::DefaultTeXFont::defaultSizeSetting();
  const float savedMagnification = fontManager::DefaultTeXFont::magnificationSetting();

  parseOk(L"\\DeclareMathSizes{20}{10}{7}{5}");
  // The sizes are stored relative to the first argument, the display size of 20: 10 / 20 = 0.5, 7
  // / 20 = 0.35 and 5 / 20 = 0.25.
  EXPECT_FLOAT_EQ(settings["textfactor"], 0.5f);
  EXPECT_FLOAT_EQ(settings["scriptfactor"], 0.35f);
  EXPECT_FLOAT_EQ(settings["scriptscriptfactor"], 0.25f);
  EXPECT_FLOAT_EQ(fontManager::DefaultTeXFont::defaultSize(), 20);
  // Zero, a negative number and a word are refused, and so is 1e40, which is beyond the range of a
  // float.
  for (const wchar_t* source : {L"\\DeclareMathSizes{0}{10}{7}{5}", L"\\DeclareMathSizes{10}{-1}{7}{5}",
                                L"\\DeclareMathSizes{10}{x}{7}{5}", L"\\DeclareMathSizes{1e40}{10}{7}{5}"}) {
    EXPECT_EQ(parseError(source).rfind("Math sizes must be positive numbers", 0), 0u) << wideToUtf8(source);
  }
  // The ratio is bounded as well: 11 / 1 is above ten although both sizes are positive.
  EXPECT_EQ(parseError(L"\\DeclareMathSizes{1}{11}{7}{5}"), "Math size 11 is more than ten times the display size");
  // The factor of the last valid call is still there, so the arguments have to be checked before a
  // setting is written.
  EXPECT_FLOAT_EQ(settings["textfactor"], 0.5f);

  parseOk(L"\\magnification{2000}");
  // The argument is in thousandths, so 2000 gives 2. Negative values and zero are accepted too.
  EXPECT_FLOAT_EQ(fontManager::DefaultTeXFont::magnification(), 2);
  parseOk(L"\\magnification{-1000}");
  EXPECT_FLOAT_EQ(fontManager::DefaultTeXFont::magnification(), -1);
  parseOk(L"\\magnification{0}");
  EXPECT_FLOAT_EQ(fontManager::DefaultTeXFont::magnification(), 0);
  // 10001 lies just past the upper bound, and the bound also holds for negative values.
  for (const wchar_t* source : {L"\\magnification{10001}", L"\\magnification{-20000}", L"\\magnification{9e9}"}) {
    EXPECT_EQ(parseError(source).rfind("Magnification out of range", 0), 0u) << wideToUtf8(source);
  }
  EXPECT_FLOAT_EQ(fontManager::DefaultTeXFont::magnification(), 0);

  // The checks above are written with EXPECT so that a failed one does not return early; an ASSERT
  // among them could skip this and leave the changed settings to other tests.
  settings = savedSettings;
  fontManager::DefaultTeXFont::defaultSizeSetting() = savedSize;
  fontManager::DefaultTeXFont::magnificationSetting() = savedMagnification;
}

TEST_F(FontStyleHandlers, DeclarationsEndWithTheirArrayCell) {
  auto f = parseOk(L"\\begin{array}{cc}\\small a & b \\\\ \\bf c & d\\end{array}");
  ASSERT_TRUE(f);
  ElementPtr root = f->root;
  // The array may come alone or inside a row of one part; both are accepted. The row stays alive
  // through f->root when root is reassigned.
  if (const auto* row = as<element::RowElement>(root); row && row->children.size() == 1) root = row->children[0];
  const auto* matrix = as<element::MatrixElement>(root);
  ASSERT_TRUE(matrix && matrix->formula) << describe(f->root);
  const auto& rows = matrix->formula->rows;
  // A lower bound is enough, since just the first two rows are read; their cells are counted
  // exactly before they are indexed.
  ASSERT_GE(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), 2u);
  ASSERT_EQ(rows[1].size(), 2u);
  EXPECT_EQ(describe(rows[0][0]), "scale0.9(a)");
  EXPECT_EQ(describe(rows[0][1]), "b");
  EXPECT_EQ(describe(rows[1][0]), "bf(rm(c))");
  EXPECT_EQ(describe(rows[1][1]), "d");
}

}  // namespace

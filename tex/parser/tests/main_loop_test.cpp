// The main loop: characters of many scripts, groups, text mode, errors.

#include "TqTestPaths.h"
#include "parser_test_support.h"
#include "tex/element/CharElements.h"
#include "tex/element/CompositeCharElements.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/TextElement.h"
#include "tex/element/VRowElement.h"
#include "tex/parser/CommandTable.h"

#include <set>

namespace {

// Feeds whole sources to the parser and checks the class, number and content of the elements that
// come out, or the message when parsing fails. Math-mode sources go through the fixture's parse(),
// while parseText() builds a parser directly to reach text mode. children() gives both a uniform
// view of the result, whether the root is a row, a single element or null. Further tests cover
// what the parser relies on: digit conversion, number readers, the command table and alphabets
// that load on demand.
class MainLoop : public parsertest::Parsing {
protected:
  std::vector<std::shared_ptr<element::Element>> children(const std::shared_ptr<core::Formula>& f) {
    if (auto row = std::dynamic_pointer_cast<element::RowElement>(f->root)) return row->children;
    if (f->root) return {f->root};
    return {};
  }

  std::shared_ptr<core::Formula> parseText(const std::wstring& source, bool& error) {
    auto f = std::make_shared<core::Formula>();
    // The last two flags ask for the first pass and for text mode. This way goes past the
    // fixture's parse(), so a definition made here would stay until the next parse() undoes it.
    TeXParser p(ctx, true, source, f, true, false);
    p.parse(ctx);
    error = p.hasError();
    return f;
  }
};

TEST_F(MainLoop, DigitsOfOtherScriptsReadAsAscii) {
  // 0x066B turns into a decimal point instead of a digit, and 0x0BE7 comes back unchanged because
  // it is not converted.
  const std::pair<wchar_t, wchar_t> cases[] = {{0x0663, L'3'}, {0x06F5, L'5'}, {0x0966, L'0'}, {0x0F23, L'3'},
                                               {0xA8D9, L'9'}, {0x066B, L'.'}, {0x0BE7, 0x0BE7}};
  for (const auto& [in, out] : cases) EXPECT_EQ(toAsciiDigit(in), out);
  auto f = parseOk(L"\u0661\u0662");
  auto kids = children(f);
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(std::dynamic_pointer_cast<element::CharElement>(kids[0])->character, L'1');
  EXPECT_EQ(std::dynamic_pointer_cast<element::CharElement>(kids[1])->character, L'2');
}

TEST_F(MainLoop, CharactersOfManyScripts) {
  auto latin = parseOk(L"x");
  auto x = std::dynamic_pointer_cast<element::CharElement>(latin->root);
  ASSERT_TRUE(x);
  EXPECT_TRUE(x->mathMode);

  auto alpha = std::dynamic_pointer_cast<element::SymbolElement>(parseOk(L"\u03b1")->root);
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->name, "alpha");
  EXPECT_TRUE(parseOk(L"\u0391")->root);  // a capital parses its mapped formula

  // A run of Chinese characters is one text run in the default block fonts.
  auto han = std::dynamic_pointer_cast<element::TextElement>(parseOk(L"\u4e2d\u6587")->root);
  ASSERT_TRUE(han);
  EXPECT_EQ(han->text, L"\u4e2d\u6587");
  ASSERT_TRUE(han->font);
  EXPECT_EQ(han->font->sansSerif, "SansSerif");

  auto plus = std::dynamic_pointer_cast<element::SymbolElement>(parseOk(L"+")->root);
  ASSERT_TRUE(plus);
  EXPECT_EQ(plus->name, "plus");
}

TEST_F(MainLoop, TextMode) {
  bool error = false;
  auto f = parseText(L"a b", error);
  EXPECT_FALSE(error);
  auto kids = children(f);
  // The space yields two elements, a space and a break mark after it, so three characters make
  // four children.
  ASSERT_EQ(kids.size(), 4u);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::SpaceElement>(kids[1]));
  EXPECT_TRUE(std::dynamic_pointer_cast<element::BreakMarkElement>(kids[2]));

  auto span = parseText(L"$x$", error);
  EXPECT_FALSE(error);
  auto inlineMath = std::dynamic_pointer_cast<element::MathElement>(span->root);
  ASSERT_TRUE(inlineMath);
  // The style tells the two kinds of span apart: 2 for $...$ and 0 for $$...$$.
  EXPECT_EQ(inlineMath->style, 2);
  auto display = std::dynamic_pointer_cast<element::MathElement>(parseText(L"$$x$$", error)->root);
  EXPECT_FALSE(error);
  ASSERT_TRUE(display);
  EXPECT_EQ(display->style, 0);
  {
    // parseText() returns no message, so this case needs a parser of its own.
    TeXParser p(ctx, true, L"$$x$", std::make_shared<core::Formula>(), true, false);
    p.parse(ctx);
    EXPECT_TRUE(p.hasError());
    EXPECT_EQ(p.message(), "Missing '$$' at the end of a display formula");
  }
  // A single $ without its partner is accepted here, whereas the half-closed $$ above is an error.
  parseText(L"a $x", error);
  EXPECT_FALSE(error);
  parseText(L"$a\\$b$", error);
  EXPECT_FALSE(error);
}

TEST_F(MainLoop, GroupsAndControlWords) {
  EXPECT_FALSE(parseOk(L" ")->root);
  // An open group with content is accepted at the end of the source, and its content may come back
  // bare or in a row. In "x{" below nothing follows the brace, and that fails.
  EXPECT_TRUE(std::dynamic_pointer_cast<element::CharElement>(parseOk(L"{x")->root) ||
              std::dynamic_pointer_cast<element::RowElement>(parseOk(L"{x")->root));
  EXPECT_FALSE(parseOk(L"\\foo")->root);  // unknown: nothing, no error
  // A lone backslash leaves an EmptyElement as the root, unlike an unknown command, which leaves
  // no root at all.
  EXPECT_TRUE(std::dynamic_pointer_cast<element::EmptyElement>(parseOk(L"\\")->root));
  EXPECT_TRUE(std::dynamic_pointer_cast<element::SymbolElement>(parseOk(L"\\alpha")->root));
  EXPECT_FALSE(parseOk(L"\\includegraphics[width=2cm]{a.png}")->root);
  EXPECT_FALSE(parseOk(L"\\dynamic[a]{b}\\GeoGebra\\fcscore{x}")->root);

  // Syntax slips say what is wrong.
  EXPECT_EQ(parseError(L"x}"), "Extra '}' without a matching '{'");
  EXPECT_EQ(parseError(L"x{"), "Missing '}' at the end of the formula");
  // The percent sign starts a comment that swallows the closing brace, so this case comes down to
  // "x{".
  EXPECT_EQ(parseError(L"x{%}"), "Missing '}' at the end of the formula");
  // @ is a letter only in command names after \makeatletter.
  EXPECT_EQ(parseError(L"x@"), "Unknown character : '@'");
  // The name ends before the @, so \sp is read first and the @ is then met as an ordinary
  // character.
  EXPECT_EQ(parseError(L"\\sp@breve"), "Unknown character : '@'");
  EXPECT_EQ(parseError(L"a&b"), "Misplaced '&': it separates the cells of an array");
  // An empty source is an error, although a source of one space parses to nothing without one.
  parseError(L"");
}

TEST_F(MainLoop, LineBreaksOutsideArrays) {
  // A break that ends the source adds nothing.
  for (const wchar_t* source : {L"x\\\\", L"x \\\\ ", L"x\\\\\n", L"{x\\\\}"}) {
    auto f = parseOk(source);
    // Either class will do. What matters is that the root is not a VRowElement, which an extra
    // empty line would have made of it.
    EXPECT_TRUE(std::dynamic_pointer_cast<element::CharElement>(f->root) ||
                std::dynamic_pointer_cast<element::RowElement>(f->root))
        << wideToUtf8(source);
  }
  // A row end inside a group of an array cell cannot end the array's row,
  // and says so.
  EXPECT_EQ(parseError(L"\\begin{matrix}a{b\\\\c}\\end{matrix}"), "Can't convert to ArrayFormula");
  // Lines inside a group end at the group's own brace.
  auto lines = parseOk(L"a\\\\b\\\\c");
  auto vrow = std::dynamic_pointer_cast<element::VRowElement>(lines->root);
  ASSERT_TRUE(vrow);
  EXPECT_EQ(vrow->rows.size(), 3u);
  auto grouped = children(parseOk(L"{a\\\\b}{c}{d}"));
  // The break splits only the first group, so c and d stay separate children. If the second line
  // ran on to the last brace of the source, it would swallow them.
  ASSERT_EQ(grouped.size(), 3u);
  auto first = std::dynamic_pointer_cast<element::VRowElement>(grouped[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->rows.size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::CharElement>(grouped[1]));
}

TEST_F(MainLoop, TextModeUnderscore) {
  bool error = false;
  // In text mode the underscore is an element of its own between a and b, not the start of a
  // subscript.
  auto f = parseText(L"a_b", error);
  EXPECT_FALSE(error);
  auto kids = children(f);
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::UnderScoreElement>(kids[1]));
}

TEST_F(MainLoop, CommandTable) {
  std::set<std::wstring> names;
  for (const auto& [name, entry] : commandHandlers().entries())
    names.insert(name);
  // The count is exact, so adding or removing a handler means changing it here and in the bound at
  // the end of this test.
  EXPECT_EQ(names.size(), 306u);
  for (const wchar_t* name : {L"newcommand", L"makeatletter", L"\\", L"cr", L"dynamic"}) {
    EXPECT_TRUE(tables.commands.find(name)) << wideToUtf8(name);
  }
  EXPECT_FALSE(tables.commands.find(L""));
  EXPECT_FALSE(tables.commands.find(L"BIG"));
  auto nc = tables.commands.find(L"newcommand");
  EXPECT_EQ(nc->argumentCount, 2);
  // Position 2 places the bracket groups after the first argument, as in \newcommand{\x}[1]{y}.
  EXPECT_EQ(nc->optionalPosition, 2);
  // 306 predefined entries when every family is built, plus the 65 definitions.
  EXPECT_LE(tables.commands.entries.size(), 371u);
}

TEST_F(MainLoop, NumberReaders) {
  // The start value differs from every expected result, so a reader that leaves its output
  // untouched is noticed. Leading spaces are skipped, and what follows the digits is ignored.
  int32_t i = 7;
  for (const wchar_t* t : {L"3", L" 3", L"3x"}) {
    parseIntArg(t, i);
    EXPECT_EQ(i, 3);
  }
  // The variable still holds 3 from the loop, so 0 shows that text without a number is written as
  // zero.
  parseIntArg(L"x", i);
  EXPECT_EQ(i, 0);
  float f = 0;
  parseFloatArg(L"-1.5e1", f);
  EXPECT_FLOAT_EQ(f, -15.0f);
}

TEST_F(MainLoop, PredefinedFormulas) {
  bool error = false;
  // An unknown name sets the error flag but must leave the caller's message as it was, hence the
  // text put in beforehand.
  std::string message = "kept";
  EXPECT_FALSE(parsePredefinedFormula(ctx, L"nothere", error, message));
  EXPECT_TRUE(error);
  EXPECT_EQ(message, "kept");
}

}  // namespace

namespace {

TEST_F(MainLoop, LongSourcesParseWhole) {
  std::wstring source;
  for (int i = 0; i < 8192; ++i) source += L"a+{b\\alpha}\\cdot 12 % note\n";
  auto f = parseOk(source);
  auto row = std::dynamic_pointer_cast<element::RowElement>(f->root);
  ASSERT_TRUE(row);
  // Each repetition gives six children: a, the plus, the group as one element, \cdot, and the
  // digits 1 and 2 separately. The spaces and the comment add none, so 8192 repetitions make
  // 49152.
  EXPECT_EQ(row->children.size(), 8192u * 6);
}

}  // namespace

#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/fontManager/UnicodeBlock.h"
#include "tex/fonts/StartupTables.h"

namespace {

TEST_F(MainLoop, AlphabetsLoadOnFirstUse) {
  // The resource root is state outside the fixture, so it is put back on the last line. A failing
  // ASSERT in between would return before that and leave later tests with the changed root.
  const std::string saved = tex::resourceRoot();
  tex::resourceRoot() = std::string(TQ_SOURCE_DIR) + "/tex/res";
  fontManager::buildFontTables();
  fontManager::registerDefaultAlphabets();
  // SetUp installs no loader. This one is bound to the fixture's own symbols and mappings, so its
  // effect can be seen in the counts below.
  ctx.loadAlphabet = alphabetLoader(symbols, mappings);
  EXPECT_EQ(mappings.characterToSymbol.count(0x0416), 0u);
  auto f = parseOk(L"\u0416");
  EXPECT_TRUE(f->root);
  // The character may be mapped to a symbol or to a formula. The sum of 1 demands that loading put
  // it into exactly one of the two.
  EXPECT_EQ(mappings.characterToSymbol.count(0x0416) + mappings.characterToFormula.count(0x0416), 1u);
  tex::resourceRoot() = saved;
}

}  // namespace

#include "tex/element/BigOperatorElement.h"
#include "tex/element/ScriptsElements.h"

namespace {

TEST_F(MainLoop, ScriptsAndPrimesBuildTheirElements) {
  EXPECT_TRUE(std::dynamic_pointer_cast<element::ScriptsElement>(parseOk(L"x^a_b")->root));
  auto primed = std::dynamic_pointer_cast<element::CumulativeScriptsElement>(parseOk(L"x''")->root);
  ASSERT_TRUE(primed);
  ASSERT_TRUE(primed->superscriptRow);
  // Both primes are gathered in one superscript row instead of being nested as two scripts.
  EXPECT_EQ(primed->superscriptRow->children.size(), 2u);
  // Limits on a sum make a BigOperatorElement, where the same scripts on a letter make a
  // ScriptsElement.
  EXPECT_TRUE(std::dynamic_pointer_cast<element::BigOperatorElement>(parseOk(L"\\sum_{i}^{n}")->root));
}

}  // namespace

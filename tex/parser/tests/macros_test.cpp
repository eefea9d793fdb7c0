// User definitions: definition, validation, expansion, and their scope.

#include "parser_test_support.h"
#include "tex/element/CharElements.h"

namespace {

// Parses sources that define their own commands and environments, then compares either the
// flattened characters or the error message with what is expected. characters() parses without
// tolerating errors and hands the root to collect(), which turns the element tree into one string.
// The tables live as long as one test, but the fixture undoes a source's definitions at the end of
// its parse, so a definition and its use must stand in the same source.
class Macros : public parsertest::Parsing {
protected:
  // The characters of a parsed row, in order.
  std::wstring characters(const std::wstring& source) {
    auto f = parseOk(source);
    std::wstring out;
    collect(f->root, out);
    return out;
  }

  // Walks the tree depth first, so the string keeps the order of the row. A symbol shows as its
  // name in angle brackets, which keeps "(" apart from a plain character. Other element classes
  // and a null root add nothing.
  static void collect(const std::shared_ptr<element::Element>& e, std::wstring& out) {
    if (auto c = std::dynamic_pointer_cast<element::CharElement>(e)) {
      out += static_cast<wchar_t>(c->character);
    } else if (auto s = std::dynamic_pointer_cast<element::SymbolElement>(e)) {
      out += L"<" + utf8ToWide(s->name) + L">";
    } else if (auto r = std::dynamic_pointer_cast<element::RowElement>(e)) {
      for (const auto& child : r->children) collect(child, out);
    }
  }
};

TEST_F(Macros, Expansions) {
  // The count in brackets covers only the braced arguments when a default is given. With [1][x],
  // #1 is the optional value and #2 the braced one, so \foo{a} gives x before a, and \foo[y]{a}
  // replaces x by y. In the last row \renewcommand without a default also drops the old default d,
  // so {a} becomes #1.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"\\newcommand{\\foo}[2]{#2#1}\\foo{a}{b}", L"ba"},
      {L"\\newcommand{\\foo}[1][x]{(#1,#2)}\\foo{a}", L"<lbrack>x<comma>a<rbrack>"},
      {L"\\newcommand{\\foo}[1][x]{(#1,#2)}\\foo[y]{a}", L"<lbrack>y<comma>a<rbrack>"},
      // A parameter sign inside an argument is not substituted again.
      {L"\\newcommand{\\foo}[2]{#1 #2}\\foo{a#2}{x}", L"a<mathsharp>2x"},
      // With one parameter "#12" is #1 followed by "2".
      {L"\\newcommand{\\foo}[1]{#12}\\foo{a}", L"a2"},
      {L"\\newcommand{\\foo}[z]{x}\\foo", L"x"},
      // Used before its definition: expanded by the main loop.
      {L"\\foo\\newcommand{\\foo}{q}", L"q"},
      {L"\\newenvironment{tint}[1]{a#1}{b}\\begin{tint}{c}d\\end{tint}", L"acdb"},
      {L"\\newcommand{\\foo}[1][d]{#1}\\renewcommand{\\foo}[1]{[#1]}\\foo{a}", L"<lsqbrack>a<rsqbrack>"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(characters(in), out) << wideToUtf8(in);
}

TEST_F(Macros, TenParameters) {
  // "#10" has to be read as the tenth parameter. The arguments run from a to j, so #10#1 gives
  // "ja"; reading #1 followed by 0 would give "a0a".
  std::wstring def = L"\\newcommand{\\ten}[10]{#10#1}\\ten";
  for (wchar_t c = L'a'; c < L'a' + 10; ++c) def += std::wstring(L"{") + c + L"}";
  EXPECT_EQ(characters(def), L"ja");
}

TEST_F(Macros, DefinitionErrors) {
  EXPECT_EQ(parseError(L"\\newcommand{foo}{x}"), "Invalid name for the command 'foo");
  EXPECT_EQ(parseError(L"\\renewcommand{foo}{x}"), "Invalid name for the command: foo");
  // parseError() itself expects the error flag, so a bare call demands a failure without fixing
  // its wording.
  parseError(L"\\newcommand{\\foo1}{x}");
  EXPECT_EQ(parseError(L"\\renewenvironment{nope}{a}{b}"),
            "Environment nopeis not defined! Use newenvironment instead!");
  EXPECT_EQ(parseError(L"\\newcommand{\\dfrac}{x}"), "Command dfrac already exists! Use renewcommand instead!");
  // An environment is stored as a macro under its name plus "@env", and that stored name is what
  // the message shows.
  EXPECT_EQ(parseError(L"\\newenvironment{matrix}{a}{b}"),
            "Command matrix@env already exists! Use renewcommand instead!");
  EXPECT_EQ(parseError(L"\\renewcommand{\\nothere}{x}"),
            "Command nothere is no defined! Use newcommand instead!");
  parseError(L"\\newcommand{\\neg}[-3]{x}");
}

TEST_F(Macros, LibraryIsDefined) {
  EXPECT_TRUE(tables.macros.isMacro(L"array@env"));
  EXPECT_TRUE(tables.macros.isMacro(L"operatorname"));
  EXPECT_FALSE(tables.macros.isMacro(L"array"));
  EXPECT_FALSE(tables.macros.isMacro(L"frac"));
  EXPECT_EQ(tables.macros.commandCodes.size(), 65u);
  EXPECT_EQ(tables.macros.commandCodes[L"array@env"], L"\\array@@env{#1}{ #2 }");
}

TEST_F(Macros, RecursiveDefinitionsStop) {
  // The sources recurse directly, with growing output, by doubling, inside a group, through an
  // environment, and through a use that comes before the definition. Each parse has to return and
  // set the error flag.
  for (const wchar_t* source : {L"\\newcommand{\\a}{\\a}\\a", L"\\newcommand{\\a}{x\\a}\\a",
                                L"\\newcommand{\\a}{\\a\\a}\\a", L"\\newcommand{\\a}{{\\a}}\\a",
                                L"\\newenvironment{e}{\\begin{e}}{\\end{e}}\\begin{e}x\\end{e}",
                                L"\\a\\newcommand{\\a}{\\a}"}) {
    bool error = false;
    std::string message;
    parse(source, error, message);
    EXPECT_TRUE(error) << wideToUtf8(source);
  }
}

TEST_F(Macros, OwnDefinitionsStayOutOfThePredefinedCache) {
  // \{ follows a user's \lbrace, so this parse gives x. The next one must give the symbol again,
  // which fails if the x outlives its parse.
  EXPECT_EQ(characters(L"\\newcommand{\\lbrace}{x}\\{"), L"x");
  EXPECT_EQ(characters(L"\\{"), L"<lbrace>");
}

TEST_F(Macros, DeeplyNestedArgumentsStop) {
  std::wstring source = L"\\newcommand{\\f}[1]{#1}";
  // Each \f takes the next \f as its argument, so the nesting grows with the length of the source.
  // The plain braces below reach the same depth without a macro.
  for (int i = 0; i < 100000; ++i) source += L"\\f";
  bool error = false;
  std::string message;
  parse(source + L"x", error, message);
  EXPECT_TRUE(error);
  std::wstring groups(100000, L'{');
  parse(groups + L"x", error, message);
  EXPECT_EQ(message, "The formula is nested too deeply");
}

TEST_F(Macros, DefinitionsDoNotOutliveTheirRender) {
  auto render = [&](const std::wstring& source) {
    bool error = false;
    std::string message;
    parse(source, error, message);
    return error ? message : std::string();
  };
  // The second render succeeds only because the first one's \foo is gone; otherwise \newcommand
  // would report that it already exists.
  EXPECT_EQ(render(L"\\newcommand{\\foo}{x}\\foo"), "");
  EXPECT_EQ(render(L"\\newcommand{\\foo}{x}\\foo"), "");
  EXPECT_EQ(render(L"\\newcommand{\\frac}{x}\\frac"), "");
  EXPECT_FALSE(tables.macros.isMacro(L"frac"));
  // The predefined \frac is back.
  EXPECT_TRUE(std::dynamic_pointer_cast<macro::PreDefMacro>(tables.commands.find(L"frac")));
  // The switch for conflict checks is undone with the definitions, so it is on again after the
  // render.
  EXPECT_EQ(render(L"\\fatalIfCmdConflict{false}"), "");
  EXPECT_TRUE(tables.macros.conflictChecks());
}

}  // namespace

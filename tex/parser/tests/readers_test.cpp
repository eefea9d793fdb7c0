// Command names, arguments, groups, cells, lengths.

#include <cwchar>
#include <tuple>

#include "parser_test_support.h"
#include "tex/core/utils/Utf.h"

namespace {

// Calls the parser's reading methods one at a time and checks the text they return, the position
// they leave and the error they report. at() builds a parser over raw text and places it by hand,
// so a test can start in the middle of a group or behind a \left. As no first pass rewrites the
// text, positions can be counted directly on the source string. The partial flag matters where
// input is incomplete: what a strict parser reports, a partial one may accept.
class Readers : public parsertest::Parsing {
protected:
  // A parser over `text` without first pass, positioned at `pos`.
  std::unique_ptr<TeXParser> at(const std::wstring& text, int32_t pos = 0, bool partial = false) {
    auto p = std::make_unique<TeXParser>(ctx, partial, text, std::make_shared<core::Formula>(), false, true);
    p->pos = pos;
    return p;
  }
};

TEST_F(Readers, CommandNames) {
  struct Case {
    std::wstring text;
    int atLetter;
    std::wstring name;
    int32_t posAfter;
  };
  // A name of letters stops before the first other character, so "\alpha+" leaves position 6, on
  // the plus, and "\cr x" leaves the space unread. A character that is not a letter makes a name
  // by itself. A lone backslash gives an empty name and no error.
  const Case cases[] = {
      {L"\\alpha+", 0, L"alpha", 6}, {L"\\,x", 0, L",", 2},     {L"\\cr x", 0, L"cr", 4},
      {L"\\a@b", 0, L"a", 2},        {L"\\a@b", 1, L"a@b", 4}, {L"\\", 0, L"", 1},
  };
  for (const auto& c : cases) {
    auto p = at(c.text);
    p->atIsLetter = c.atLetter;
    EXPECT_EQ(p->readCommandName(), c.name) << wideToUtf8(c.text);
    EXPECT_EQ(p->pos, c.posAfter) << wideToUtf8(c.text);
    EXPECT_FALSE(p->hasError());
  }
  auto p = at(L"x");
  EXPECT_TRUE(p->isValidCommandName(L"\\foo"));
  // A valid name needs the backslash, at least one letter after it, and no digit.
  for (const wchar_t* bad : {L"foo", L"\\", L"\\foo1"}) EXPECT_FALSE(p->isValidCommandName(bad));
  p->atIsLetter = 1;
  // Even while @ counts as a letter, it may stand inside a name but not at its end.
  EXPECT_FALSE(p->isValidCommandName(L"\\foo@"));
  EXPECT_TRUE(p->isValidCommandName(L"\\f@o"));
}

TEST_F(Readers, ArgumentVectors) {
  std::vector<std::wstring> args;
  auto sqrt = at(L"[3]{x}");
  sqrt->getOptsArgs(ctx, 1, 1, args);
  // Braced arguments are stored from index 1 and the optional ones behind them, whatever their
  // order in the source. With one braced argument, x lands at 1 and 3 at 2, and an optional
  // argument that is not given stays an empty string.
  ASSERT_EQ(args.size(), 13u);
  EXPECT_EQ(args[1], L"x");
  EXPECT_EQ(args[2], L"3");
  EXPECT_EQ(args[3], L"");

  // Without braces one character is a whole argument, and the spaces before it are skipped.
  auto frac = at(L" 1 2");
  frac->getOptsArgs(ctx, 2, 0, args);
  EXPECT_EQ(args[1], L"1");
  EXPECT_EQ(args[2], L"2");

  auto greek = at(L"\\alpha\\beta");
  greek->getOptsArgs(ctx, 2, 0, args);
  EXPECT_EQ(args[1], L"\\alpha");
  EXPECT_EQ(args[2], L"\\beta");

  auto many = at(L"[a][b]{c}");
  many->getOptsArgs(ctx, 1, 1, args);
  EXPECT_EQ(args[1], L"c");
  EXPECT_EQ(args[2], L"a");
  EXPECT_EQ(args[3], L"b");
  EXPECT_FALSE(many->hasError());

  auto eleven = at(L"[1][2][3][4][5][6][7][8][9][10][11]{c}");
  eleven->getOptsArgs(ctx, 1, 1, args);
  // Ten optional groups are read at most. They follow the one braced argument, so they fill
  // indexes 2 to 11 and the tenth is the last.
  EXPECT_EQ(args[11], L"10");
  EXPECT_EQ(args[1], L"[");  // the eleventh group is not an optional argument

  // A command argument is rebuilt with its own arguments, optional ones first.
  auto nested = at(L"\\newcommand{\\x}[1]{y}");
  nested->getOptsArgs(ctx, 1, 0, args);
  EXPECT_EQ(args[1], L"\\newcommand[1]{\\x}{y}");
}

TEST_F(Readers, Groups) {
  auto braces = at(L"{a\\}b}c");
  EXPECT_EQ(braces->getGroupChars(L'{', L'}'), L"a\\}b");
  // The escaped brace does not close the group. The real one is at index 5, and the reader stops
  // just behind it, on the c.
  EXPECT_EQ(braces->pos, 6);
  auto open = at(L"{ab");
  // A group that runs to the end of the text gives what it has, even in a strict parser; only a
  // missing opening brace is an error.
  EXPECT_EQ(open->getGroupChars(L'{', L'}'), L"ab");
  EXPECT_FALSE(open->hasError());
  auto missing = at(L"ab");
  missing->getGroupChars(L'{', L'}');
  EXPECT_EQ(missing->message(), "Missing '{'!");

  auto left = at(L"( \\left[ x \\right] \\right) y");
  // The text starts behind the outer \left, so the inner pair has to be counted for the right
  // \right to be found. The result leaves out that \right, and the position stays on its
  // delimiter.
  EXPECT_EQ(left->getGroup(L"\\left", L"\\right"), L"( \\left[ x \\right] ");
  EXPECT_EQ(left->text[left->pos], L')');
  auto arrow = at(L"a\\rightarrow b\\right)");
  // \rightarrow begins with the same letters as \right and must not close the group.
  EXPECT_EQ(arrow->getGroup(L"\\left", L"\\right"), L"a\\rightarrow b");

  auto unclosed = at(L"a \\left( b");
  unclosed->getGroup(L"\\left", L"\\right");
  EXPECT_EQ(unclosed->message(), "Parse string not closed correctly!");
  auto lenient = at(L"a b", 0, true);
  EXPECT_EQ(lenient->getGroup(L"\\left", L"\\right"), L"a b");
}

TEST_F(Readers, CellsAndGroupRests) {
  auto cell = at(L"a+b & c");
  EXPECT_EQ(cell->getCellText(), L"a+b ");
  EXPECT_EQ(cell->text[cell->pos], L'&');
  auto nested = at(L"a{b&c}d\\\\e");
  // An & inside braces belongs to the cell, and the row end stops it just as an & outside braces
  // does.
  EXPECT_EQ(nested->getCellText(), L"a{b&c}d");
  auto bad = at(L"a{b");
  bad->getCellText();
  EXPECT_EQ(bad->message(), "Illegal end, missing '}'!");

  // The rest of the current group ends at the group's own brace, not at the
  // last brace of the text.
  auto rest = at(L"{a\\\\b}{c}{d}", 1);
  // The text is entered behind its first brace, so the depth that the brace would have added is
  // set by hand.
  rest->groupDepth = 1;
  EXPECT_EQ(rest->getOverArgument(), L"a\\\\b");
  // Index 5 is the group's closing brace, which is left for the group itself to read.
  EXPECT_EQ(rest->pos, 5);
  auto inner = at(L"{a{x}\\}b}{c}", 1);
  inner->groupDepth = 1;
  EXPECT_EQ(inner->getOverArgument(), L"a{x}\\}b");
  auto outer = at(L"a}b", 0);
  // At depth 0 there is no group to end, so the stray brace is taken along with the rest.
  EXPECT_EQ(outer->getOverArgument(), L"a}b");
}

TEST_F(Readers, Lengths) {
  auto mm = at(L" 3mm \\quad");
  LengthResult r = mm->getLength();
  EXPECT_EQ(r.unit, 7);
  EXPECT_FLOAT_EQ(r.amount, 3.0f);
  EXPECT_EQ(mm->text[mm->pos], L'\\');
  auto pt = at(L"2pt");
  EXPECT_EQ(pt->getLength().unit, 10);
  // A closing brace ends the length and stays for the group.
  auto braced = at(L"1pt}+c");
  EXPECT_EQ(braced->getLength().unit, 10);
  EXPECT_EQ(braced->text[braced->pos], L'}');
  auto end = at(L"x", 1);
  r = end->getLength();
  // With nothing left to read, the result is unit 255 and amount -1, and callers can tell it from
  // a length by the unit.
  EXPECT_EQ(r.unit, 255);
  EXPECT_FLOAT_EQ(r.amount, -1.0f);
  // A length ends with its unit: a sign behind it stays for the main loop.
  auto minus = at(L"-3mu-x");
  r = minus->getLength();
  EXPECT_EQ(r.unit, 5);
  EXPECT_FLOAT_EQ(r.amount, -3.0f);
  EXPECT_EQ(minus->text[minus->pos], L'-');
  // An exponent belongs to the number; "em" and "ex" stay units.
  for (const auto& [source, unit, amount] : {std::tuple{L"1e9pt", 10, 1e9f}, std::tuple{L"2.5E-1cm", 6, 0.25f},
                                             std::tuple{L"1em", 0, 1.0f}, std::tuple{L"3ex", 1, 3.0f}}) {
    auto p = at(source);
    r = p->getLength();
    EXPECT_EQ(r.unit, unit) << wideToUtf8(source);
    EXPECT_FLOAT_EQ(r.amount, amount) << wideToUtf8(source);
    // The whole source has to be used up. An exponent taken for a unit, or the e of "em" for an
    // exponent, would also show here.
    EXPECT_EQ(p->pos, static_cast<int32_t>(std::wcslen(source))) << wideToUtf8(source);
  }
}

TEST_F(Readers, FenceAsCommandArgument) {
  std::vector<std::wstring> args;
  // An argument that starts with \left extends to the matching \right and its delimiter, which may
  // be a character, a braced group or a command. The last source never closes, so the partial
  // parser adds a \right without a delimiter.
  for (const auto& [source, expected] :
       {std::pair{L"\\left( a \\left[ b \\right] \\right) c", L"\\left( a \\left[ b \\right] \\right)"},
        std::pair{L"\\left. x \\right{\\}} c", L"\\left. x \\right{\\}}"},
        std::pair{L"\\left\\langle x \\right\\rangle c", L"\\left\\langle x \\right\\rangle"},
        std::pair{L"\\left( x", L"\\left( x\\right"}}) {
    auto p = at(source, 0, true);
    p->getOptsArgs(ctx, 1, 0, args);
    EXPECT_FALSE(p->hasError());
    EXPECT_EQ(args[1], expected);
  }
}

TEST_F(Readers, ArgumentsAsElements) {
  auto empty = at(L"x  ", 1);
  // Only spaces are left, which gives an EmptyElement and not a null pointer. Empty braces below
  // give a row without children instead.
  EXPECT_TRUE(std::dynamic_pointer_cast<element::EmptyElement>(empty->getArgument(ctx)));
  auto first = at(L"{}");
  auto e = first->getArgument(ctx);
  auto row = std::dynamic_pointer_cast<element::RowElement>(e);
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->children.empty());
}

}  // namespace

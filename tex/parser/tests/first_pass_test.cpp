// Rewriting before the parse: comments, Unicode scripts, definitions,
// user commands and environments.

#include "parser_test_support.h"

namespace {

// The rewriting tests compare source text before and after the first pass, without building
// elements. The later ones run the parser to see how that pass reports errors and what remains
// when nothing is left to draw.
class FirstPass : public parsertest::Parsing {};

TEST_F(FirstPass, Rewrites) {
  // A comment ends before its line break, which stays unless it is the last character. In a\\%b
  // the second backslash belongs to the line break command, so the percent sign does start a
  // comment. \Text shields its argument, whereas in \text the comment also swallows the closing
  // brace.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"a % note\nb", L"a \nb"},
      {L"a % note", L"a "},
      {L"a % note\n", L"a "},
      {L"50\\%", L"50\\%"},
      {L"a\\\\%b\nc", L"a\\\\\nc"},
      {L"x\u00b2", L"x\\mathcumsup{2}"},
      {L"x\u2081", L"x\\mathcumsub{1}"},
      {L"90\u00b0", L"90^{\\circ}"},
      {L"\\newcommand{\\R}{\\mathbb{R}} x\\in\\R", L"x\\in\\mathbb{R}"},
      {L"\\Text{a%b}", L"\\Text{a%b}"},
      {L"\\text{a%b}\nc", L"\\text{a\nc"},
      {L"\\begin{matrix}a&b\\end{matrix}", L"{\\makeatletter \\matrix@@env{ a&b }\\makeatother}"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(rewritten(in), out) << wideToUtf8(in);
}

TEST_F(FirstPass, EnvironmentsExpandThroughTheirDefinitions) {
  const std::wstring pm = rewritten(L"\\begin{pmatrix}a\\end{pmatrix}");
  EXPECT_NE(pm.find(L"\\left("), std::wstring::npos);
  EXPECT_NE(pm.find(L"\\matrix@@env{"), std::wstring::npos);
  EXPECT_NE(pm.find(L"\\right)"), std::wstring::npos);
  EXPECT_EQ(pm.find(L"\\begin"), std::wstring::npos);
}

TEST_F(FirstPass, UnknownEnvironmentNamesItsPosition) {
  // Lines and columns count from 0. The text \begin{foo has ten characters, so column 10 is the
  // closing brace of the name.
  EXPECT_EQ(parseError(L"\\begin{foo}x\\end{foo}"), "Unknown environment: foo at position 0:10");
  // A partial first pass skips it; a strict one stops with the message.
  TeXParser strict(ctx, false, L"\\begin{foo}x\\end{foo}", std::make_shared<core::Formula>(), true, true);
  // parse has not been called: the first pass runs in the constructor, so the error is already
  // there.
  EXPECT_TRUE(strict.hasError());
  EXPECT_EQ(strict.message(), "Unknown environment: foo at position 0:10");
}

TEST_F(FirstPass, OnlyACommentDrawsNothing) {
  bool error = false;
  std::string message;
  // The null root is a valid result here, so the error flag and the root are checked separately.
  auto f = parse(L"% just a note", error, message);
  EXPECT_FALSE(error) << message;
  EXPECT_FALSE(f->root);
  // An empty source is still refused.
  parse(L"", error, message);
  EXPECT_TRUE(error);
}

}  // namespace

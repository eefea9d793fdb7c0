// The quick-input keyword parser and its symbol names, on token vectors.
#include <gtest/gtest.h>

#include <set>

#include "editor/construct/Fraction.h"
#include "editor/edit/SymbolNameTable.h"
#include "editor/edit/TokenParser.h"
#include "editor/edit/tests/vquick_model_description.h"
#include "editor/edit/tests/vtree_scene_fixture.h"

namespace {

using vquick_test::describe;

// Tokens from a compact form: "{" and "}" are groups, "\name" a command (up to
// a brace, a backslash or a space, which is dropped), anything else text.
TokenVector tokens(const std::u16string& s) {
  // Each brace becomes one token without text, so "{\frac{a}{b}}" yields nine tokens: open,
  // command frac, open, text a, close, open, text b, close, close. Nothing checks that the braces
  // pair up; the tests rely on that to feed broken input.
  TokenVector out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == u'{' || s[i] == u'}') {
      out.push_back({s[i] == u'{' ? TokenKind::OpenGroup : TokenKind::CloseGroup, {}});
      ++i;
      continue;
    }
    const bool command = s[i] == u'\\';
    size_t end = i + (command ? 1 : 0);
    // Only a command ends at a space; plain text keeps its spaces. Plain text starts on a
    // character that passes this test and a command starts past its backslash, so each round moves
    // forward and the outer loop ends.
    while (end < s.size() && s[end] != u'{' && s[end] != u'}' && s[end] != u'\\' && !(command && s[end] == u' '))
      ++end;
    out.push_back({command ? TokenKind::Command : TokenKind::PlainText, s.substr(i + (command ? 1 : 0), end - i - (command ? 1 : 0))});
    // One space after a command is its terminator and is swallowed; a second one would start a
    // plain text token.
    i = end + (command && end < s.size() && s[end] == u' ' ? 1 : 0);
  }
  return out;
}

// Puts a fraction into the numerator of the next: nested(2) is "{\frac{\frac{x}{2}}{2}}". The x
// stands inside levels + 1 open groups, the outer one included.
std::u16string nested(int levels) {
  std::u16string s = u"{";
  for (int i = 0; i < levels; ++i)
    s += u"\\frac{";
  s += u"x";
  for (int i = 0; i < levels; ++i)
    s += u"}{2}";
  return s + u"}";
}

// Keywords as the parser stores them, without a backslash. Several constructs have an English and
// a Chinese name, and "_^" and "^_" are separate entries because their groups come in opposite
// order.
const std::vector<std::u16string> kKeywords = {
    u"vec",      u"向量",     u"bar",      u"breve",    u"dot",    u"ddot",     u"dddot",  u"hat",
    u"tilde",    u"abs",      u"绝对值",   u"norm",     u"[]",     u"花括号",   u"大括号", u"ceil",
    u"向上取整", u"floor",    u"向下取整", u"()",       u"<>",     u"_",        u"下标",   u"^",
    u"上标",     u"max",      u"min",      u"binomal",  u"_^",     u"下上标",   u"^_",     u"上下标",
    u"frac",     u"分式",     u"lim",      u"极限",     u"int",    u"不定积分", u"定积分", u"iint",
    u"二重积分", u"iiint",    u"三重积分", u"oint",     u"oiint",  u"oiiint",   u"sum",    u"prod",
    u"coprod",   u"bigcap",   u"bigcup",   u"sqrt",     u"根式"};

// Distinct entries, an equal count and a successful lookup for each entry together prove that the
// parser knows exactly this list. A keyword added to the parser has to be added to the list and to
// the count of 53 as well.
TEST(QuickInputKeywords, FiftyThreeDistinctKeywordsNoneASymbolNameNoneRegisteredTwice) {
  TokenParser parser;
  ASSERT_EQ(kKeywords.size(), 53u);
  EXPECT_EQ(std::set<std::u16string>(kKeywords.begin(), kKeywords.end()).size(), 53u);
  EXPECT_EQ(parser.keywordCount(), 53u);
  for (const auto& k : kKeywords) {
    EXPECT_TRUE(parser.isKeyword(k));
    // Symbol names and keywords share the backslash syntax, so a name found in both would make a
    // command ambiguous.
    EXPECT_TRUE(parser.symbolTextForName(k).empty());
    EXPECT_FALSE(parser.addRule({{k}, [](const TokenVector&, size_t&) { return false; }, nullptr}));
  }
  // Lookup is case-sensitive and expects the bare name, which is the form tokens() puts into a
  // command token.
  EXPECT_FALSE(parser.isKeyword(u"Frac"));
  EXPECT_FALSE(parser.isKeyword(u"\\frac"));
  // A rule with one new and one taken keyword adds neither.
  EXPECT_FALSE(parser.addRule({{u"fresh", u"sum"}, [](const TokenVector&, size_t&) { return false; }, nullptr}));
  EXPECT_FALSE(parser.isKeyword(u"fresh"));
  EXPECT_EQ(parser.keywordCount(), 53u);
}

TEST(QuickInputSymbolNames, NamesGiveTheirCharacters) {
  // Comparing each row with the one before it is enough: strictly rising neighbours make the whole
  // table sorted and rule out duplicates.
  const auto table = symbolNameTable();
  ASSERT_EQ(table.size(), 262u);
  for (size_t i = 1; i < table.size(); ++i)
    EXPECT_LT(table[i - 1].name, table[i].name) << "sorted and distinct at row " << i;
  TokenParser parser;
  // An unknown name gives an empty string, not an error. Case matters, since alpha and Alpha
  // differ and ALPHA is unknown, and names are not trimmed, so "alpha " with its space finds
  // nothing. Two names may share a character, as ne and neq do.
  const struct {
    std::u16string name, text;
  } cases[] = {
      {u"alpha", u"\u03B1"},      {u"Alpha", u"\u0391"},      {u"ALPHA", u""},          {u"alph", u""},
      {u"daleth", u"\u2138 "},    {u"0", u"\U0001D7D8"},      {u"5", u"\U0001D7DD"},    {u"9", u"\U0001D7E1"},
      {u"|", u"\u2016"},          {u"ne", u"\u2260"},         {u"neq", u"\u2260"},      {u"to", u"\u2192"},
      {u"implies", u"\u21D2"},    {u"B", u"\U0001D539"},      {u"varTheta", u"\u03F4"}, {u"Zeta", u"\u0396"},
      {u"adots", u"\u22F0"},      {u"frac", u""},             {u"", u""},               {u"alpha ", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parser.symbolTextForName(c.name), c.text);
  // One character each (a pair of surrogates counts as one), daleth apart.
  for (const auto& row : table) {
    // Characters above U+FFFF take two UTF-16 units: the digit 0 is U+1D7D8, stored as D835 DFD8,
    // and its first unit falls in the tested range. The text of daleth also has two units, but
    // those are U+2138 and a space, hence its exemption below.
    const bool pair = row.text.size() == 2 && row.text[0] >= 0xD800 && row.text[0] < 0xDC00;
    if (row.name != u"daleth") {
      EXPECT_TRUE(row.text.size() == 1 || pair);
    }
  }
}

// The number of groups decides: int, sum and sqrt may stand alone, while frac needs exactly two.
// The vector has to start with an open group, and the check ends where that group closes, so
// "{\sum{a}{b}}x}" passes in spite of its tail. A bare group inside a slot, as in {{a}}, is
// refused.
TEST(QuickInputParser, ValidateAcceptsWellFormedGroupsOnly) {
  TokenParser parser;
  const struct {
    std::u16string source;
    bool valid;
  } cases[] = {
      {u"{\\int}", true},          {u"{\\sum}", true},           {u"{\\sqrt}", true},
      {u"{\\frac}", false},        {u"{\\vec}", false},          {u"{\\lim}", false},
      {u"{\\abs}", false},         {u"{\\frac{a}{b}}", true},    {u"{\\frac{a}}", false},
      {u"{\\frac{{a}}{b}}", false}, {u"{\\frac{a}{b}{c}}", false}, {u"{\\sum{a}{b}{c}}", false},
      {u"{\\sum{a}{b}}x}", true},  {u"{\\frac{a}{b}", false},    {u"{\\foo}", false},
      {u"{}", true},               {u"", false},                 {u"a{}", false},
      {u"}{", false},              {u"{\\frac{\\sqrt{x}}{2}}", true},
      // Nesting: as deep as a person types, and far past it.
      {nested(64), true},          {nested(65), false},          {nested(5000), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parser.validate(tokens(c.source)), c.valid) << std::string(c.source.begin(), c.source.end());
}

// build() needs a scene to make its models, unlike validate() and the name lookups, which is why
// only these tests use the fixture.
class QuickInputBuild : public vtree_test::SceneTest {};

// Expected strings show a row as alternating texts and constructs, so a construct at either end
// has an empty text beside it. The ^1 follows text in script-sized slots such as subscripts, root
// powers and limits, and is absent in fractions and radicands.
TEST_F(QuickInputBuild, KeywordsBuildTheirConstructs) {
  TokenParser parser;
  // The group count picks the construct: int with none, one or two groups gives three different
  // integrals, and a second group turns sqrt into a ScriptedRoot. Order depends on the keyword:
  // \int{0}{1} reads the lower limit first, but \sum{a}{b} reads the upper one first, although the
  // single group of \sum{a} is the lower limit.
  const struct {
    std::u16string source;
    std::string built;
  } cases[] = {
      {u"{}", "['']"},
      {u"{\\int}", "['' Integral(code_point=8747 allow_superscript=true) '']"},
      {u"{\\sum}", "['' Character(code_point=8721 allow_overscript=true) '']"},
      {u"{\\sqrt}", "['' SquareRoot(child=['']) '']"},
      {u"{\\frac{a}{b}}", "['' Fraction(child=['a'] child=['b']) '']"},
      {u"{\\分式{a}{b}}", "['' Fraction(child=['a'] child=['b']) '']"},
      {u"{\\frac{}{b}}", "['' Fraction(child=[''] child=['b']) '']"},
      {u"{x\\frac{a}{b}y}", "['x' Fraction(child=['a'] child=['b']) 'y']"},
      {u"{\\frac{\\sqrt{x}}{2}}", "['' Fraction(child=['' SquareRoot(child=['x']) ''] child=['2']) '']"},
      {u"{\\int{0}}", "['' IntegralWithSub(code_point=8747 allow_superscript=true sub_script=['0'^1]) '']"},
      {u"{\\int{0}{1}}", "['' IntegralWithSubAndSuper(code_point=8747 sub_script=['0'^1] super_script=['1'^1]) '']"},
      {u"{\\oiiint}", "['' Integral(code_point=8752 allow_superscript=true) '']"},
      {u"{\\sum{a}}", "['' CharacterWithSub(code_point=8721 allow_overscript=true sub_script=['a'^1]) '']"},
      {u"{\\sum{a}{b}}", "['' CharacterWithSubAndSuper(code_point=8721 sub_script=['b'^1] super_script=['a'^1]) '']"},
      {u"{\\bigcup{a}{b}}", "['' CharacterWithSubAndSuper(code_point=8899 sub_script=['b'^1] super_script=['a'^1]) '']"},
      {u"{\\sqrt{x}}", "['' SquareRoot(child=['x']) '']"},
      {u"{\\sqrt{x}{3}}", "['' ScriptedRoot(child=['x'] power=['3'^1]) '']"},
      {u"{\\_^{a}{b}}", "['' Dualscript(subScript=['a'^1] superscript=['b'^1]) '']"},
      {u"{\\^_{a}{b}}", "['' Dualscript(subScript=['b'^1] superscript=['a'^1]) '']"},
      {u"{\\_{2}}", "['' Subscript(child=['2'^1]) '']"},
      {u"{\\上标{2}}", "['' Superscript(child=['2'^1]) '']"},
      {u"{\\lim{x}{0}}", "['' Limit(var=['x'^1] to=['0'^1]) '']"},
      {u"{\\max{x}}", "['' LimitStack(child=['max'] child=['x'^1]) '']"},
      {u"{\\binomal{n}{k}}", "['' Binomial(child=['n'] child=['k'] left_glyph_name=parenleft right_glyph_name=parenright) '']"},
      {u"{\\vec{v}}", "['' Accent(accent_char=8407 child=['v']) '']"},
      {u"{\\tilde{v}}", "['' Accent(accent_char=771 child=['v']) '']"},
      {u"{\\abs{x}}", "['' Group(child=['x'] left_glyph_name=bar right_glyph_name=bar) '']"},
      {u"{\\norm{x}}", "['' Group(child=['x'] left_glyph_name=uni2016 right_glyph_name=uni2016) '']"},
      {u"{\\floor{x}}", "['' Group(child=['x'] left_glyph_name=uni230A right_glyph_name=uni230B) '']"},
      {u"{\\向上取整{x}}", "['' Group(child=['x'] left_glyph_name=uni2308 right_glyph_name=uni2309) '']"},
      {u"{\\<>{x}}", "['' Group(child=['x'] left_glyph_name=uni27E8 right_glyph_name=uni27E9) '']"},
      // A command that no rule knows leaves an empty node in its place.
      {u"{\\foo}", "['' ViewType_Null '']"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(describe(parser.build(*scene, tokens(c.source), TypesetScene::defaultAttribute())), c.built)
        << std::string(c.source.begin(), c.source.end());
}

TEST_F(QuickInputBuild, AdjacentTextJoinsOneFragmentAndShortVectorsStopAtTheirEnd) {
  TokenParser parser;
  const TextAttribute a = TypesetScene::defaultAttribute();
  // Written out by hand because tokens() would read "ab" as a single text token, and the case
  // needs two in a row.
  const TokenVector twoTexts{{TokenKind::OpenGroup, {}}, {TokenKind::PlainText, u"a"}, {TokenKind::PlainText, u"b"},
                             {TokenKind::CloseGroup, {}}};
  EquationModel::SubPhrase phrase;
  // UnpackTo fails when the message holds another type, so the assertion also proves that the
  // built node is a phrase. The checks then go down to the fragments, where the joining of a and b
  // shows.
  ASSERT_TRUE(parser.build(*scene, twoTexts, a).content().UnpackTo(&phrase));
  ASSERT_EQ(phrase.child_size(), 1);
  EquationModel::Text text;
  ASSERT_TRUE(phrase.child(0).content().UnpackTo(&text));
  ASSERT_EQ(text.fragmentlist_size(), 1);
  EXPECT_EQ(text.fragmentlist(0).content(), "ab");
  // Unvalidated vectors: a missing group gives an empty slot, nothing is read past the end.
  EXPECT_EQ(describe(parser.build(*scene, tokens(u"{\\frac{a}"), a)), "['' Fraction(child=['a'] child=[''])]");
  EXPECT_EQ(describe(parser.build(*scene, tokens(u"{\\frac{a"), a)), "['' Fraction(child=['a'] child=[''])]");
  EXPECT_EQ(describe(parser.build(*scene, {}, a)), "['']");
  // Nesting far beyond what validate() accepts gives the same empty phrase as an empty vector, not
  // a tree cut off at some depth.
  EXPECT_EQ(describe(parser.build(*scene, tokens(nested(5000)), a)), "['']");
}

TEST_F(QuickInputBuild, AnAddedRuleCannotReplaceFrac) {
  TokenParser parser;
  // The builder of this rule returns an empty view. Had it taken over frac, the description below
  // would show that in place of the Fraction.
  TokenRule other{{u"frac"}, [](const TokenVector&, size_t&) { return false; },
                  [](const TypesetScene&, const TokenVector&, size_t&, TextAttribute) { return EquationModel::View(); }};
  EXPECT_FALSE(parser.addRule(other));
  EXPECT_EQ(describe(parser.build(*scene, tokens(u"{\\frac{a}{b}}"), TypesetScene::defaultAttribute())),
            "['' Fraction(child=['a'] child=['b']) '']");
}

}  // namespace

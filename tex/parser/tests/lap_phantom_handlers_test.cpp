// Overlaps, phantoms and \smash wrap their parsed argument.

#include "parser_test_support.h"
#include "tex/element/CharElements.h"
#include "tex/element/PlacementElements.h"

namespace {

using LapPhantomHandlers = parsertest::Parsing;

// Parses overlap, phantom and smash commands and checks the side or the dimension flags stored on
// the element that wraps the argument. Case tables cover the command names and options. The last
// two tests leave that path: one builds strict parsers by hand to compare them with parseOk, and
// the other calls the registered handlers directly with short argument vectors.
TEST_F(LapPhantomHandlers, LapsTakeTheirSideFromTheirName) {
  struct Case {
    const wchar_t* source;
    char16_t side;
  };
  for (const Case& c : {Case{L"\\llap{x}", u'l'}, Case{L"\\rlap{x}", u'r'}, Case{L"\\clap{x}", u'c'},
                        Case{L"\\mathllap{x}", u'l'}, Case{L"\\mathrlap{x}", u'r'}, Case{L"\\mathclap{x}", u'c'}}) {
    auto lap = rootAs<element::LapedElement>(c.source);
    // Skipping a null result lets the remaining commands still be checked.
    if (!lap) continue;
    EXPECT_EQ(lap->side, c.side) << wideToUtf8(c.source);
    auto x = std::dynamic_pointer_cast<element::CharElement>(lap->base);
    ASSERT_TRUE(x) << wideToUtf8(c.source);
    EXPECT_EQ(x->character, u'x');
  }
  // The lap is one element of the row, before what it overlaps.
  auto row = std::dynamic_pointer_cast<element::RowElement>(parseOk(L"\\rlap{x}y")->root);
  ASSERT_TRUE(row);
  // The two children are the lap and y, so the command takes only its own braces.
  ASSERT_EQ(row->children.size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::LapedElement>(row->children[0]));
}

TEST_F(LapPhantomHandlers, PhantomsKeepTheChosenDimensions) {
  struct Case {
    const wchar_t* source;
    bool width, height, depth;
  };
  // The flags name the dimensions that are kept: \hphantom keeps the width alone, \vphantom the
  // height and depth.
  for (const Case& c : {Case{L"\\phantom{x}", true, true, true}, Case{L"\\hphantom{x}", true, false, false},
                        Case{L"\\vphantom{x}", false, true, true}}) {
    auto p = rootAs<element::PhantomElement>(c.source);
    if (!p) continue;
    EXPECT_EQ(p->showWidth, c.width) << wideToUtf8(c.source);
    EXPECT_EQ(p->showHeight, c.height) << wideToUtf8(c.source);
    EXPECT_EQ(p->showDepth, c.depth) << wideToUtf8(c.source);
  }
}

TEST_F(LapPhantomHandlers, SmashOptions) {
  struct Case {
    const wchar_t* source;
    bool height, depth;  // which of them is dropped
  };
  // Here true means dropped. The option b drops only the depth and t only the height, while an
  // empty or unknown option acts like none and drops both.
  for (const Case& c : {Case{L"\\smash{y}", true, true}, Case{L"\\smash[]{y}", true, true},
                        Case{L"\\smash[b]{y}", false, true}, Case{L"\\smash[t]{y}", true, false},
                        Case{L"\\smash[q]{y}", true, true}}) {
    auto s = rootAs<element::SmashedElement>(c.source);
    if (!s) continue;
    EXPECT_EQ(s->smashHeight, c.height) << wideToUtf8(c.source);
    EXPECT_EQ(s->smashDepth, c.depth) << wideToUtf8(c.source);
  }
}

TEST_F(LapPhantomHandlers, FailingArgumentsFailOnlyStrictParses) {
  for (const wchar_t* source : {L"\\rlap{&}", L"\\mathclap{&}", L"\\phantom{&}", L"\\vphantom{&}", L"\\smash[b]{&}"}) {
    // The false second argument makes the parse strict. The stray & fails the argument, which
    // leaves the formula without a root, while parseOk still gets one from the same source.
    TeXParser strict(ctx, false, source, std::make_shared<core::Formula>(), true, true);
    strict.parse(ctx);
    EXPECT_TRUE(strict.hasError()) << wideToUtf8(source);
    // The message stays empty, so callers must test hasError to notice the failure.
    EXPECT_EQ(strict.message(), "") << wideToUtf8(source);
    EXPECT_FALSE(strict.targetFormula()->root) << wideToUtf8(source);
    EXPECT_TRUE(parseOk(source)->root) << wideToUtf8(source);
  }
}

// Called outside the parser with no arguments, or a lap under too short a
// name, the commands fail cleanly.
TEST_F(LapPhantomHandlers, ShortArgumentVectorsFail) {
  // The handler reports failure through the error flag and a null element. The first entry of args
  // is the command name, and the parser gets an empty source, so no argument can come from there.
  auto call = [this](const wchar_t* command, std::vector<std::wstring> args) {
    auto info = ctx.commands->find(command);
    EXPECT_TRUE(info) << wideToUtf8(command);
    if (!info) return;
    TeXParser parser(ctx, true, L"", std::make_shared<core::Formula>(), false, true);
    bool error = false;
    std::string message;
    auto e = info->invoke(ctx, parser, args, error, message);
    EXPECT_TRUE(error) << wideToUtf8(command);
    EXPECT_FALSE(e) << wideToUtf8(command);
    EXPECT_EQ(message, "");
  };
  for (const wchar_t* name : {L"llap", L"rlap", L"clap", L"mathllap", L"mathrlap", L"mathclap", L"phantom",
                              L"hphantom", L"vphantom", L"smash"}) {
    call(name, {name});
  }
  // The lookup succeeds, so the failure comes from the name in args. The side letter of mathrlap
  // stands at index 4, past the end of the three-letter "lap".
  call(L"mathrlap", {L"lap", L"x", L""});
  call(L"rlap", {L"", L"x", L""});
}

}  // namespace

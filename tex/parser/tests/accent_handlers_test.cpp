// Accent commands: which accent symbol goes over which base, accents given as
// a formula, the turned letter, cedilla and ogonek, and their errors.

#include "parser_test_support.h"
#include "tex/core/view/decor/RotateView.h"
#include "tex/element/AccentedElement.h"
#include "tex/element/CharElements.h"
#include "tex/element/CompositeCharElements.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/TransformElements.h"

namespace {

using element::AccentedElement;

// The helpers turn an unexpected element type into null or 0, so a wrong parse shows up as a
// failed check in the calling test.
class Accents : public parsertest::Parsing {
protected:
  // Null when the parse gives no formula or when the root is some other element, which is why
  // callers assert the pointer before reading its fields.
  std::shared_ptr<AccentedElement> accented(const std::wstring& source) {
    auto f = parseOk(source);
    return f ? std::dynamic_pointer_cast<AccentedElement>(f->root) : nullptr;
  }

  // Gives 0 for a null pointer or an element that is not a single character. Comparing with a
  // letter then fails cleanly, without a null dereference.
  static wchar_t charOf(const std::shared_ptr<element::Element>& e) {
    auto c = std::dynamic_pointer_cast<element::CharElement>(e);
    return c ? static_cast<wchar_t>(c->character) : 0;
  }
};

TEST_F(Accents, CommandsPutTheirSymbolOverTheBase) {
  // Both spellings of an accent are listed, such as \^ and \hat for "hat". The last two rows leave
  // out the braces, so the base is then the single token that follows.
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"\\\"{x}", "ddot"},      {L"\\'{x}", "acute"},         {L"\\.{x}", "dot"},
      {L"\\={x}", "bar"},        {L"\\H{x}", "doubleacute"},   {L"\\^{x}", "hat"},
      {L"\\`{x}", "grave"},      {L"\\r{x}", "mathring"},      {L"\\t{x}", "tie"},
      {L"\\u{x}", "breve"},      {L"\\v{x}", "check"},         {L"\\~{x}", "tilde"},
      {L"\\hat{x}", "hat"},      {L"\\widehat{x}", "widehat"}, {L"\\tilde{x}", "tilde"},
      {L"\\acute{x}", "acute"},  {L"\\grave{x}", "grave"},     {L"\\ddot{x}", "ddot"},
      {L"\\mathring{x}", "mathring"}, {L"\\bar{x}", "bar"},    {L"\\breve{x}", "breve"},
      {L"\\check{x}", "check"},  {L"\\vec{x}", "vec"},         {L"\\dot{x}", "dot"},
      {L"\\widetilde{x}", "widetilde"}, {L"\\hat x", "hat"},   {L"\\\"x", "ddot"},
  };
  for (const auto& [source, symbol] : cases) {
    // Names the source in any failure message, since all rows share the same checks.
    SCOPED_TRACE(wideToUtf8(source));
    auto a = accented(source);
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->accent);
    EXPECT_EQ(a->accent->name, symbol);
    // False means the accent came from the symbol table by name, not from a formula given as an
    // argument.
    EXPECT_FALSE(a->accentFromElement);
    EXPECT_EQ(charOf(a->base), L'x');
  }
}

// A base of nothing, or of one blank as in the last source, must become a PlaceholderElement and
// not a null base.
TEST_F(Accents, EmptyBaseGivesAPlaceholder) {
  for (const wchar_t* source : {L"\\hat{}", L"\\^{}", L"\\widetilde{ }"}) {
    auto a = accented(source);
    ASSERT_TRUE(a) << wideToUtf8(source);
    EXPECT_TRUE(std::dynamic_pointer_cast<element::PlaceholderElement>(a->base)) << wideToUtf8(source);
  }
}

// The commands themselves are known, but their symbols are looked up when the source is parsed.
// The same \cyrddot source therefore fails before symbols.set and succeeds after it. The message
// carries the symbol's name, not the command's: \U reports cyrbreve.
TEST_F(Accents, AccentsOnlyALoadedAlphabetBringsAreUnknownUntilThen) {
  EXPECT_EQ(parseError(L"\\cyrddot{x}"), "Unknown accent: cyrddot");
  EXPECT_EQ(parseError(L"\\U{x}"), "Unknown accent: cyrbreve");
  symbols.set("cyrddot", element::kAtomAccent);
  auto a = accented(L"\\cyrddot{x}");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->accent->name, "cyrddot");
}

TEST_F(Accents, ASymbolThatIsNoAccentIsRefused) {
  // The name stays defined and only its type changes, so the error must be the one about the type
  // and not "Unknown accent".
  symbols.set("tie", element::kAtomOrdinary);
  EXPECT_EQ(parseError(L"\\t{oo}"),
            "The symbol with the name 'tie' is not defined as an accent (type='acc') in 'TeXSymbols'!");
}

TEST_F(Accents, AccentGivenAsAFormula) {
  struct Case {
    const wchar_t* source;
    // Expected accentInSubStyle: true for \accent and \accentset, false for \grkaccent.
    bool subStyle;
  };
  for (const Case c : {Case{L"\\accent{\\sim}{x}", true}, Case{L"\\accentset{\\sim}{x}", true},
                       Case{L"\\accent\\sim x", true}, Case{L"\\grkaccent{\\sim}{x}", false}}) {
    SCOPED_TRACE(wideToUtf8(c.source));
    auto a = accented(c.source);
    ASSERT_TRUE(a);
    // A formula that is one symbol still counts as coming from an element, yet its symbol is also
    // exposed through accent, here "sim".
    EXPECT_TRUE(a->accentFromElement);
    EXPECT_EQ(a->accentInSubStyle, c.subStyle);
    EXPECT_EQ(a->accent->name, "sim");
    EXPECT_EQ(charOf(a->base), L'x');
  }
  // Nested accents: the innermost base decides the skew.
  auto nested = accented(L"\\accent{\\sim}{\\hat x}");
  // The direct base is the inner \hat element, while innerBase reaches through it to the x.
  ASSERT_TRUE(nested);
  EXPECT_TRUE(std::dynamic_pointer_cast<AccentedElement>(nested->base));
  EXPECT_EQ(charOf(nested->innerBase), L'x');
}

// Here the accent is not a lone symbol, so accent stays null and the parsed formula is kept in
// accentMaterial. Even the empty braces of \grkaccent{}{x} must leave accentMaterial set.
TEST_F(Accents, AnyMaterialIsAnAccent) {
  for (const wchar_t* source : {L"\\accent{ab}{x}", L"\\accentset{a}{x}", L"\\accentset{a+b}{x}",
                                L"\\grkaccent{}{x}"}) {
    SCOPED_TRACE(wideToUtf8(source));
    auto a = accented(source);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->accentFromElement);
    EXPECT_FALSE(a->accent);
    EXPECT_TRUE(a->accentMaterial);
    EXPECT_EQ(charOf(a->base), L'x');
  }
}

TEST_F(Accents, ABareAccentCommandNamesItsAccent) {
  struct Case {
    const wchar_t* source;
    const char* accent;
    // Expected accentFromElement, which separates the two behaviours: false for \accent and
    // \accentset, true for \grkaccent, although each row names its accent by a bare command.
    bool fromElement;
    wchar_t base;
  };
  // \accent and \accentset set the named accent as \hat does; \grkaccent
  // overlays its glyph.
  for (const Case c : {Case{L"\\accent{\\hat}{x}", "hat", false, L'x'},
                       Case{L"\\accentset{ \\widetilde }{x}", "widetilde", false, L'x'},
                       Case{L"\\accent{\\'}{e}", "acute", false, L'e'},
                       Case{L"\\grkaccent{\\acute}{y}", "acute", true, L'y'},
                       Case{L"\\grkaccent{\\\"}{y}", "ddot", true, L'y'}}) {
    SCOPED_TRACE(wideToUtf8(c.source));
    auto a = accented(c.source);
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->accent);
    EXPECT_EQ(a->accent->name, c.accent);
    EXPECT_EQ(a->accentFromElement, c.fromElement);
    EXPECT_EQ(charOf(a->base), c.base);
  }
  // An accent named this way goes through the same symbol check as a direct \cyrddot{x}, so a
  // symbol that is not loaded gives the same message.
  EXPECT_EQ(parseError(L"\\grkaccent{\\cyrddot}{x}"), "Unknown accent: cyrddot");
}

TEST_F(Accents, TurnedCedillaAndOgonekWrapTheirArgument) {
  auto turned = std::dynamic_pointer_cast<element::RotateElement>(parseOk(L"\\T{A}")->root);
  ASSERT_TRUE(turned);
  EXPECT_FLOAT_EQ(turned->angle, 180.f);
  // The expected code is computed from "cc" by the view's own function, so the test does not
  // depend on the number behind it.
  EXPECT_EQ(turned->originCode, view::rotateOriginCode("cc"));
  EXPECT_EQ(charOf(turned->base), L'A');

  auto cedilla = std::dynamic_pointer_cast<element::CedillaElement>(parseOk(L"\\c{c}")->root);
  ASSERT_TRUE(cedilla);
  EXPECT_EQ(charOf(cedilla->base), L'c');
  // Written without braces, so the argument is the single token after the command.
  auto ogonek = std::dynamic_pointer_cast<element::OgonekElement>(parseOk(L"\\k a")->root);
  ASSERT_TRUE(ogonek);
  EXPECT_EQ(charOf(ogonek->base), L'a');
  // User commands in the argument are expanded.
  auto defined = std::dynamic_pointer_cast<element::CedillaElement>(
      parseOk(L"\\newcommand{\\sea}{s}\\c{\\sea}")->root);
  // The definition and its use stand in one source, and the base is the letter s only if \sea was
  // expanded inside the argument.
  ASSERT_TRUE(defined);
  EXPECT_EQ(charOf(defined->base), L's');
  auto empty = std::dynamic_pointer_cast<element::OgonekElement>(parseOk(L"\\k{}")->root);
  ASSERT_TRUE(empty);
  // Only the presence of a base is required for empty braces; its element type is left open.
  EXPECT_TRUE(empty->base);
}

}  // namespace

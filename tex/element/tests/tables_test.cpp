// The built-in symbol table, character maps and predefined formulas, and
// that sharing their elements never lets one formula change another.

#include <map>
#include <set>

#include "element_test_support.h"
#include "tex/core/fontManager/AlphabetLoader.h"
#include "tex/core/fontManager/UnicodeBlock.h"
#include "tex/element/AlphabetTables.h"
#include "tex/element/Formula.h"
#include "tex/element/PredefinedFormulas.h"
#include "tex/element/RowElement.h"
#include "tex/element/StyleElements.h"

using namespace element;

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own, and GoogleTest builds
// a fresh instance for each test.
class Tables : public elementtest::Layout {};

}  // namespace

// Walks the whole table once to tally types and check the defaults, then looks up a few names by
// hand.
TEST_F(Tables, PredefinedSymbolsHaveTheirAtomTypes) {
  EXPECT_EQ(symbols.size(), 623u);
  std::map<uint8_t, int> perType;
  for (const auto& [name, s] : symbols.entries()) {
    ++perType[s->type];
    EXPECT_EQ(s->name, name);
    // The starting limits follow from the type alone: large operators start with normal limits and
    // the other types with none.
    EXPECT_EQ(s->limits, s->type == kAtomLargeOperator ? kLimitsNormal : kNoLimits);
    EXPECT_EQ(s->unicode, 0);
  }
  // The counts add up to the 623 checked above (170 + 22 + 114 + 257 + 17 + 16 + 11 + 16), so a
  // symbol moved from one type to another fails here even though the total stays right.
  EXPECT_EQ(perType,
            (std::map<uint8_t, int>{{0, 170}, {1, 22}, {2, 114}, {3, 257}, {4, 17}, {5, 16}, {6, 11}, {10, 16}}));

  // Chosen partly for names that are easy to mix up: Diamond is a relation and diamond a binary
  // operator, so lookups must respect case.
  const std::pair<const char*, uint8_t> samples[] = {
      {"alpha", kAtomOrdinary},  {"sum", kAtomLargeOperator}, {"int", kAtomLargeOperator},
      {"uparrow", kAtomRelation}, {"lbrace", kAtomOpening},    {"rbrace", kAtomClosing},
      {"comma", kAtomPunctuation}, {"acute", kAtomAccent},    {"|", kAtomOrdinary},
      {"boxdot", kAtomBinary},    {"mathring", kAtomAccent},   {"colon", kAtomRelation},
      {"Diamond", kAtomRelation}, {"diamond", kAtomBinary},    {"binampersand", kAtomOpening},
  };
  for (const auto& [name, type] : samples) {
    const auto* s = symbols.peek(name);
    // An ASSERT, because the next line dereferences the pointer and a missing name has to end the
    // test first.
    ASSERT_TRUE(s) << name;
    EXPECT_EQ(s->type, type) << name;
  }
  EXPECT_FALSE(symbols.find("sqrt"));
  EXPECT_FALSE(symbols.find("bmathring"));
}

TEST_F(Tables, NearlyEverySymbolHasAGlyph) {
  // The symbols that no glyph table lists are drawn by commands of their
  // own, or overprinted from two glyphs as LaTeX does (\ne, \notin).
  std::set<std::string> missing;
  for (const auto& [name, s] : symbols.entries()) {
    // The name comes from the table itself, so the lookup has an element to dereference.
    auto v = layOut(*symbols.find(name), core::kStyleText);
    if (!v) missing.insert(name);
  }
  // Comparing whole sets catches both directions: a symbol that loses its glyph, and underscore
  // gaining one. A failure prints the names.
  EXPECT_EQ(missing, (std::set<std::string>{"underscore"}));
}

TEST_F(Tables, LookupsHandOutCopiesSoTheTableNeverChanges) {
  auto a = symbols.find("alpha");
  auto b = symbols.find("alpha");
  ASSERT_TRUE(a && b);
  // Compares the two results as pointers, not by content: two lookups of one name must give two
  // objects.
  EXPECT_NE(a, b);
  // What the parser does to a typed symbol stays with that formula.
  a->unicode = 0x3B1;
  a->limits = kLimits;
  EXPECT_EQ(b->unicode, 0);
  // This third lookup comes after the changes to the first copy, so it shows that the table entry
  // they were copied from is still as it was.
  EXPECT_EQ(symbols.find("alpha")->unicode, 0);
  EXPECT_EQ(symbols.peek("alpha")->limits, kNoLimits);
}

TEST_F(Tables, CharacterMapsHoldTheBuiltInEntries) {
  EXPECT_EQ(mappings.characterToSymbol.size(), 65u);
  EXPECT_EQ(mappings.characterToTextSymbol.size(), 56u);
  EXPECT_EQ(mappings.characterToFormula.size(), 773u);
  EXPECT_FLOAT_EQ(mappings.metricScale, 1.0f);
  // Both start empty; the formula cache is filled later by lookupPredefinedFormula, which other
  // tests here rely on when they count its entries.
  EXPECT_TRUE(mappings.predefinedFormulaCache.empty());
  EXPECT_TRUE(mappings.blockTextFonts.empty());

  const auto& sym = mappings.characterToSymbol;
  const auto& text = mappings.characterToTextSymbol;
  const auto& formula = mappings.characterToFormula;
  // One character can name different symbols in the two modes: '-' is minus in math and textminus
  // in text.
  EXPECT_EQ(sym.at('-'), "minus");
  EXPECT_EQ(text.at('-'), "textminus");
  EXPECT_EQ(sym.at('/'), "slash");
  EXPECT_EQ(text.at('/'), "textfractionsolidus");
  EXPECT_EQ(sym.at('.'), "normaldot");
  EXPECT_EQ(text.at('.'), "textnormaldot");
  EXPECT_EQ(sym.at('('), "lbrack");
  EXPECT_EQ(sym.at('['), "lsqbrack");
  EXPECT_EQ(sym.at(':'), "colon");
  // The two phi codes look swapped but follow TeX: U+03D5, the straight form, is \phi, and U+03C6,
  // the curly one, is \varphi.
  EXPECT_EQ(sym.at(0x3D5), "phi");
  EXPECT_EQ(sym.at(0x3C6), "varphi");
  EXPECT_EQ(sym.at(0x3B5), "varepsilon");
  EXPECT_EQ(text.at(0x3B1), "\xCE\xB1");  // α names itself
  EXPECT_EQ(formula.at(0xD7), "\\times");
  EXPECT_EQ(formula.at(0xE9), "\\'e");
  // Under an accent placed above, i and j become the dotless \i and \j. The ogonek of U+012F hangs
  // below, so that entry keeps the plain i.
  EXPECT_EQ(formula.at(0xED), "\\'\\i");
  EXPECT_EQ(formula.at(0x135), "\\^\\j");
  EXPECT_EQ(formula.at(0x10C), "\\v C");
  EXPECT_EQ(formula.at(0x150), "\\H O");
  EXPECT_EQ(formula.at(0x12F), "\\k i");
  EXPECT_EQ(formula.at(0x130), "\\.I");
  EXPECT_EQ(formula.at(0x123), "\\'g");
  EXPECT_EQ(formula.at(0xA1), "!`");
  EXPECT_EQ(formula.at(0x3A9), "\\Omega");
  EXPECT_EQ(formula.at(0x3F5), "\\epsilon");
  EXPECT_EQ(formula.at(0x2153), "\\text{\\sfrac13}");
  EXPECT_EQ(formula.at(0x215F), "\\text{\\sfrac{1}{\\ }}");
  EXPECT_EQ(formula.at(0x2163), "\\text{IV}");
  EXPECT_EQ(formula.at(0x217F), "\\text{m}");
  EXPECT_EQ(formula.at(0x2460), "\\textcircled{\\texttt 1}");
  // The circled capital S has a symbol of its own, unlike the circled 1 and z around it, which are
  // put together with \textcircled.
  EXPECT_EQ(formula.at(0x24C8), "\\circledS");
  EXPECT_EQ(formula.at(0x24E9), "\\textcircled{\\texttt z}");
  EXPECT_EQ(formula.at(0x200E), " ");
  EXPECT_EQ(formula.at(0xFB03), "ffi");
  // These letters (capital eth, capital and small thorn) must be missing from all three maps, so
  // an entry added to one of them fails here.
  for (int32_t none : {0xD0, 0xDE, 0xFE}) {
    EXPECT_FALSE(sym.count(none) || text.count(none) || formula.count(none)) << none;
  }
}

TEST_F(Tables, EveryMappedSymbolResolves) {
  for (const auto& [c, name] : mappings.characterToSymbol) {
    ASSERT_TRUE(symbols.contains(name)) << name;
    EXPECT_TRUE(layOut(*symbols.find(name))) << name;
  }
  // The range skipped below runs from capital alpha, U+0391, to the theta symbol, U+03D1, both
  // included. U+03B1, for one, maps to a name that the table lacks until the Greek alphabet is
  // loaded.
  for (const auto& [c, name] : mappings.characterToTextSymbol) {
    // Greek letters resolve once an alphabet defines them.
    if (c >= 0x391 && c <= 0x3D1) continue;
    ASSERT_TRUE(symbols.contains(name)) << name;
    EXPECT_TRUE(layOut(*symbols.find(name))) << name;
  }
}

TEST_F(Tables, MappedCommandsAreSymbolsPredefinedFormulasOrParserCommands) {
  // Fragments that are one command name: what the parser must know besides
  // the symbols and the predefined formulas.
  const std::set<std::string> parserCommands = {
      "AE", "Dstrok", "Hstrok", "IJ", "L", "Lcaron", "O", "OE", "TStroke", "aa", "acute", "ae", "bar",
      "breve", "check", "circledS", "colonequals", "coloncolonequals", "copyright", "cong",
      "ddot", "ddots", "dot", "doteq", "dotminus", "doubleacute", "dstrok", "equalscolon", "geoprop", "grave",
      "hat", "hstrok", "i", "iddots", "iiiint", "iiint", "iint", "ij", "l", "lcaron", "minuscolon", "o", "oe",
      "parr", "quad", "ratio", "smallfrowneq", "ss", "surd", "tStroke", "tcaron", "tilde", "vdots", "vec"};
  std::set<std::string> unknown;
  for (const auto& [c, fragment] : mappings.characterToFormula) {
    // Plain text such as "ffi" or "!`" is not a command and is passed over.
    if (fragment.size() < 2 || fragment[0] != '\\') continue;
    const std::string name = fragment.substr(1);
    // Keeps fragments that are a single command: "\times" leaves "times", while "\'e" and
    // "\text{IV}" hold a quote or braces and are skipped.
    if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) continue;
    // The name is known to be ASCII letters by now, so widening it character by character gives
    // the exact key of the formula map.
    if (symbols.contains(name) || mappings.predefinedFormulas.count(std::wstring(name.begin(), name.end()))) continue;
    if (!parserCommands.count(name)) unknown.insert(name);
  }
  // The check runs one way: a mapped command that nothing defines fails, but a name in
  // parserCommands that no fragment uses does not.
  EXPECT_EQ(unknown, std::set<std::string>{});
}

TEST_F(Tables, PredefinedFormulasHoldTheirTexts) {
  const auto& f = mappings.predefinedFormulas;
  EXPECT_EQ(f.size(), 144u);
  EXPECT_EQ(f.at(L"mathstrut"), L"\\vphantom{(}");
  EXPECT_EQ(f.at(L"iff"), L"\\;\\Longleftrightarrow\\;");
  EXPECT_EQ(f.at(L"|"), L"\\Vert");
  EXPECT_EQ(f.at(L" "), L"\\nbsp");
  EXPECT_EQ(f.at(L"ldots"), L"\\mathinner{\\ldotp\\ldotp\\ldotp}");
  EXPECT_EQ(f.at(L"Eta"), L"\\mathord{\\mathrm{H}}");
  EXPECT_EQ(f.at(L"celsius"), L"\\mathord{{}^\\circ\\mathrm{C}}");
  // The \nolimits in ln and sin keeps scripts beside the name; lim and max must lack it so that
  // theirs can go below and above.
  for (const wchar_t* name : {L"ln", L"sin"}) EXPECT_NE(f.at(name).find(L"\\nolimits"), std::wstring::npos);
  for (const wchar_t* name : {L"lim", L"max"}) EXPECT_EQ(f.at(name).find(L"\\nolimits"), std::wstring::npos);
  // Every command a predefined formula names alone is defined somewhere
  // (\nbsp and \copyright by the parser).
  for (const auto& [name, text] : f) {
    // Leaves texts that are one command and nothing more. "\Vert" is checked as Vert;
    // "\;\Longleftrightarrow\;" has a second backslash and is skipped.
    if (text.size() < 2 || text[0] != L'\\' || text.find_first_of(L"\\{ ", 1) != std::wstring::npos) continue;
    const std::string target(text.begin() + 1, text.end());
    EXPECT_TRUE(symbols.contains(target) || f.count(text.substr(1)) || target == "nbsp" || target == "copyright")
        << target;
  }
}

namespace {

// Stands in for the parser: counts its calls and builds what it is told to.
struct FakeParser {
  int calls = 0;
  // Keyed by the exact source text. The values are factories, so a repeated parse can build a new
  // tree instead of handing out the same one.
  std::map<std::wstring, std::function<std::shared_ptr<core::Formula>()>> formulas;

  tex::FormulaParser function() {
    // The closure holds a pointer to this object, so the FakeParser must outlive the function it
    // returns.
    return [this](const std::wstring& text, bool& err, std::string& msg) -> std::shared_ptr<core::Formula> {
      ++calls;
      const auto it = formulas.find(text);
      if (it == formulas.end()) {
        err = true;
        msg = "cannot parse";
        return nullptr;
      }
      // The factory may return null, and err is left alone here; the failure test uses this to act
      // out a parser that yields nothing without reporting an error.
      return it->second();
    };
  }
};

std::shared_ptr<core::Formula> formulaOf(std::shared_ptr<Element> root) {
  auto f = std::make_shared<core::Formula>();
  f->root = std::move(root);
  return f;
}

}  // namespace

TEST_F(Tables, PredefinedFormulasOfOneElementAreParsedOnce) {
  FakeParser parser;
  // \Eta: \mathord{\mathrm{H}}.
  parser.formulas[L"\\mathord{\\mathrm{H}}"] = [] {
    return formulaOf(std::make_shared<TypedElement>(
        kAtomOrdinary, kAtomOrdinary,
        std::make_shared<RomanElement>(std::make_shared<CharElement>('H', "", true))));
  };
  // \iff: a row.
  parser.formulas[L"\\;\\Longleftrightarrow\\;"] = [] { return formulaOf(RowElement::create()); };

  bool err = false;
  std::string msg;
  auto first = tex::lookupPredefinedFormula(mappings, L"Eta", parser.function(), err, msg);
  auto second = tex::lookupPredefinedFormula(mappings, L"Eta", parser.function(), err, msg);
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(err);
  EXPECT_EQ(parser.calls, 1);
  // The one entry is for Eta: the first lookup parsed and stored it, and the second was served
  // without a parse.
  EXPECT_EQ(mappings.predefinedFormulaCache.size(), 1u);
  // Each use gets its own root over the shared content.
  EXPECT_NE(first->root, second->root);
  first->root->limits = kLimits;
  EXPECT_EQ(second->root->limits, kNoLimits);
  // The copy is shallow: the roots differ, but both point to the same base element.
  EXPECT_EQ(std::static_pointer_cast<TypedElement>(first->root)->base,
            std::static_pointer_cast<TypedElement>(second->root)->base);

  // A formula whose root is a row is not cached, so these two lookups both parse and take the call
  // count from 1 to 3.
  tex::lookupPredefinedFormula(mappings, L"iff", parser.function(), err, msg);
  tex::lookupPredefinedFormula(mappings, L"iff", parser.function(), err, msg);
  EXPECT_FALSE(err);
  EXPECT_EQ(parser.calls, 3);
  EXPECT_EQ(mappings.predefinedFormulaCache.count(L"iff"), 0u);
}

TEST_F(Tables, PredefinedFormulaFailures) {
  FakeParser parser;
  bool err = false;
  std::string msg;
  // The name is not in the table, so the lookup fails before the parser is called and leaves the
  // message empty.
  EXPECT_FALSE(tex::lookupPredefinedFormula(mappings, L"nosuchcommand", parser.function(), err, msg));
  EXPECT_TRUE(err);
  EXPECT_TRUE(msg.empty());
  EXPECT_EQ(parser.calls, 0);

  // Reset before each lookup, so that the flag checked afterwards was raised by that call and not
  // by the one before.
  err = false;
  // Here the name exists but its text does not parse: the parser's message comes through and
  // nothing is cached.
  EXPECT_FALSE(tex::lookupPredefinedFormula(mappings, L"sin", parser.function(), err, msg));
  EXPECT_TRUE(err);
  EXPECT_EQ(msg, "cannot parse");
  EXPECT_TRUE(mappings.predefinedFormulaCache.empty());

  // This factory returns null without touching err, so the flag expected below has to be set by
  // the lookup itself.
  parser.formulas[L"\\quad\\quad"] = [] { return std::shared_ptr<core::Formula>(); };
  err = false;
  msg.clear();
  EXPECT_FALSE(tex::lookupPredefinedFormula(mappings, L"qquad", parser.function(), err, msg));
  EXPECT_TRUE(err);
  EXPECT_TRUE(mappings.predefinedFormulaCache.empty());
}

TEST_F(Tables, ACachedFormulaSetInAnotherStyleDoesNotChangeLaterUses) {
  // \mathbb{\Eta} once must not make every later \Eta double-struck.
  FakeParser parser;
  parser.formulas[L"\\mathord{\\mathrm{H}}"] = [] {
    // The fake leaves out the \mathrm of the real text, so the plain H is set in cmmi10 and a
    // switch to msbm10 is easy to tell.
    auto row = RowElement::create();
    row->add(std::make_shared<CharElement>('H', "", true));
    return formulaOf(std::make_shared<TypedElement>(kAtomOrdinary, kAtomOrdinary, row));
  };
  bool err = false;
  std::string msg;
  const auto glyphFont = [&](Element& e) {
    const auto v = layOut(e);
    const auto glyphs = elementtest::glyphsOf(v);
    // Gives the font of the one glyph, or -1 when the layout holds none or several, which matches
    // neither font expected below.
    return glyphs.size() == 1 ? glyphs[0]->charFont->fontId : -1;
  };
  auto eta = tex::lookupPredefinedFormula(mappings, L"Eta", parser.function(), err, msg);
  const int plain = glyphFont(*eta->root);
  EXPECT_EQ(plain, elementtest::fontIdOf("cmmi10"));

  TextStyleElement bb(tex::lookupPredefinedFormula(mappings, L"Eta", parser.function(), err, msg)->root, "mathbb");
  EXPECT_EQ(glyphFont(bb), elementtest::fontIdOf("msbm10"));

  // Looked up after the double-struck use: the new copy and the first one must both still give the
  // plain font, although they share content with the restyled one.
  auto later = tex::lookupPredefinedFormula(mappings, L"Eta", parser.function(), err, msg);
  EXPECT_EQ(glyphFont(*later->root), plain);
  EXPECT_EQ(glyphFont(*eta->root), plain);
  EXPECT_EQ(parser.calls, 1);
}

TEST_F(Tables, AlphabetsAddAndReplaceSymbolsAndMappings) {
  tex::AlphabetTables target(symbols, mappings);
  target.addSymbol("\xCE\xB1", kAtomOrdinary);
  target.addSymbol("alpha", kAtomRelation);
  target.characterToText()[0x3B1] = "alpha";
  EXPECT_TRUE(symbols.contains("\xCE\xB1"));
  EXPECT_EQ(symbols.peek("alpha")->type, kAtomRelation);
  // 623 + 1: the Greek letter is a new name, while adding "alpha" again replaced the entry and its
  // type.
  EXPECT_EQ(symbols.size(), 624u);
  EXPECT_EQ(mappings.characterToTextSymbol.at(0x3B1), "alpha");
  // Comparing addresses shows that the target hands out the live maps and not copies, so what an
  // alphabet writes takes effect at once.
  EXPECT_EQ(&target.characterToSymbol(), &mappings.characterToSymbol);
  EXPECT_EQ(&target.characterToFormula(), &mappings.characterToFormula);
}

TEST_F(Tables, TextModeGreekResolvesOnceTheGreekAlphabetIsLoaded) {
  // Copied out before loading, so the checks before and after it ask for the same name.
  const std::string alpha = mappings.characterToTextSymbol.at(0x3B1);
  EXPECT_FALSE(symbols.contains(alpha));

  fontManager::registerDefaultAlphabets();
  tex::AlphabetTables target(symbols, mappings);
  bool loading = false;
  bool err = false;
  std::string msg;
  fontManager::loadAlphabetForCharacter(0x3B1, loading, target, err, msg);
  ASSERT_FALSE(err) << msg;
  ASSERT_TRUE(symbols.contains(alpha));
  auto v = layOut(*symbols.find(alpha), core::kStyleText);
  EXPECT_TRUE(v) << message;
  // The math-mode mapping is untouched.
  EXPECT_EQ(mappings.characterToSymbol.at(0x3B1), "alpha");
  fontManager::buildFontTables();
}

// Relations composed of table symbols: the colon family and its kin.

#include "handler_test_support.h"
#include "parser_test_support.h"
#include "tex/core/units/Units.h"
#include "tex/element/CharElements.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/TransformElements.h"
#include "tex/element/UnderOverElements.h"
#include "tex/element/VRowElement.h"

namespace {

using element::UnderOverElement;
using parsertest::as;
using parsertest::parts;

// The commands tested here yield a typed atom, which composed peels off after checking its atom
// type on both sides. What is left is compared part by part with isColon, isSymbol and isEmKern,
// which return a bool, so a table of layouts can drive them and the failing source can be named.
// The last test removes one symbol from the table to show which compositions use it.
class ComposedRelations : public parsertest::Parsing {
protected:
  // The composition inside the typed wrapper, checked to be of `type`.
  std::shared_ptr<element::Element> composed(const std::wstring& source, uint8_t type = element::kAtomRelation) {
    // A function that returns a value cannot use the fatal ASSERT macros, so a missing wrapper is
    // recorded here and reported to the caller as null.
    auto typed = as<element::TypedElement>(parts(parseOk(source)->root)[0]);
    EXPECT_TRUE(typed) << wideToUtf8(source);
    if (!typed) return nullptr;
    EXPECT_EQ(typed->leftAtomType(), type) << wideToUtf8(source);
    EXPECT_EQ(typed->rightAtomType(), type) << wideToUtf8(source);
    return typed->base;
  }

  // A colon is not a character of its own but one "normaldot" set 5.2mu over another. The gap is
  // compared exactly, so it has to be stored as that float and not as the result of a calculation
  // that rounds differently.
  static bool isColon(const std::shared_ptr<element::Element>& e) {
    auto stack = as<UnderOverElement>(e);
    if (!stack) return false;
    auto base = as<element::SymbolElement>(stack->base);
    auto over = as<element::SymbolElement>(stack->overScript);
    return base && over && base->name == "normaldot" && over->name == "normaldot" && !stack->underScript &&
           stack->overUnit == tex::kUnitMu && stack->overSpace == 5.2f && !stack->overSmall;
  }

  static bool isSymbol(const std::shared_ptr<element::Element>& e, const char* name) {
    auto s = as<element::SymbolElement>(e);
    return s && s->name == name;
  }

  // The width is compared exactly, and named spaces are refused even if their size would match.
  static bool isEmKern(const std::shared_ptr<element::Element>& e, float width) {
    auto s = as<element::SpaceElement>(e);
    return s && !s->named && s->width == width && s->widthUnit == tex::kUnitEm;
  }
};

TEST_F(ComposedRelations, ColonFamily) {
  // A letter for each part: C colon, S the symbol, k the kern.
  struct Case {
    const wchar_t* source;
    // Null for \coloncolon, which has no symbol. That works because its layout has no S, so the
    // null name is never compared with a string.
    const char* symbol;
    const char* layout;
  };
  const Case cases[] = {
      {L"\\coloncolonequals", "equals", "CCkS"}, {L"\\equalscoloncolon", "equals", "SkCC"},
      {L"\\colonequals", "equals", "CkS"},       {L"\\approxcolon", "approx", "SkC"},
      {L"\\simcoloncolon", "sim", "SkCC"},       {L"\\colonminus", "minus_for_arrow", "CkS"},
      {L"\\coloncolonsim", "sim", "CCkS"},       {L"\\minuscolon", "minus_for_arrow", "SkC"},
      {L"\\coloncolon", nullptr, "CC"},
  };
  for (const auto& c : cases) {
    auto row = as<element::RowElement>(composed(c.source));
    ASSERT_TRUE(row) << wideToUtf8(c.source);
    const std::string layout = c.layout;
    // The loop below indexes the children by layout position, so the lengths have to agree before
    // it starts.
    ASSERT_EQ(row->children.size(), layout.size()) << wideToUtf8(c.source);
    // The side of the symbol decides the kern. "SkCC" for \equalscoloncolon starts with S, so part
    // 1 must be -0.095em; "CCkS" for \coloncolonequals starts with C, so part 2 must be -0.32em.
    // In "CC" the value goes unused.
    const float kern = layout[0] == 'S' ? -0.095f : -0.32f;
    for (size_t i = 0; i < layout.size(); ++i) {
      const auto& part = row->children[i];
      const bool ok = layout[i] == 'C' ? isColon(part) : layout[i] == 'S' ? isSymbol(part, c.symbol)
                                                                          : isEmKern(part, kern);
      EXPECT_TRUE(ok) << wideToUtf8(c.source) << " part " << i;
    }
  }
  // A single colon needs no row: the stack of two dots is itself the base of the typed atom.
  EXPECT_TRUE(isColon(composed(L"\\ratio")));
}

TEST_F(ComposedRelations, StackedSymbols) {
  struct Case {
    const wchar_t* source;
    const char* base;
    const char* over;
    float gap;
    bool small;
    uint8_t type;
  };
  // \dotminus is the one binary operator among these, hence the type column. Negative gaps pull
  // the upper symbol closer to the base than its box would allow.
  const Case cases[] = {
      {L"\\dotminus", "minus_for_arrow", "normaldot", -3.3f, false, element::kAtomBinary},
      {L"\\doteq", "equals", "ldotp", 3.7f, false, element::kAtomRelation},
      {L"\\smallfrowneq", "equals", "smallfrown", -2.0f, true, element::kAtomRelation},
  };
  for (const auto& c : cases) {
    auto stack = as<UnderOverElement>(composed(c.source, c.type));
    ASSERT_TRUE(stack) << wideToUtf8(c.source);
    EXPECT_TRUE(isSymbol(stack->base, c.base)) << wideToUtf8(c.source);
    EXPECT_TRUE(isSymbol(stack->overScript, c.over)) << wideToUtf8(c.source);
    EXPECT_FLOAT_EQ(stack->overSpace, c.gap);
    EXPECT_EQ(stack->overUnit, tex::kUnitMu);
    EXPECT_EQ(stack->overSmall, c.small);
  }

  // \questeq: a question mark scaled to 0.75 and set small over "=".
  auto quest = as<UnderOverElement>(composed(L"\\questeq"));
  ASSERT_TRUE(quest);
  EXPECT_TRUE(isSymbol(quest->base, "equals"));
  auto scaled = as<element::ScaleElement>(quest->overScript);
  ASSERT_TRUE(scaled);
  EXPECT_FLOAT_EQ(scaled->scaleX, 0.75f);
  EXPECT_FLOAT_EQ(scaled->scaleY, 0.75f);
  EXPECT_TRUE(as<element::SymbolElement>(scaled->base));
  EXPECT_TRUE(quest->overSmall);
  EXPECT_FLOAT_EQ(quest->overSpace, 2.5f);

  // \geoprop: the same two dots under and over a minus.
  auto geo = as<UnderOverElement>(composed(L"\\geoprop"));
  ASSERT_TRUE(geo);
  EXPECT_TRUE(isSymbol(geo->base, "minus_for_arrow"));
  // Both scripts are asserted first because the next line reads through the cast pointer without a
  // check of its own.
  ASSERT_TRUE(geo->overScript && geo->underScript);
  EXPECT_EQ(as<element::RowElement>(geo->overScript)->children.size(), 3u);
  EXPECT_FLOAT_EQ(geo->overSpace, -3.4f);
  EXPECT_FLOAT_EQ(geo->underSpace, -3.4f);

  // \relbar: the arrows' own minus, smashed, so long arrows join on one axis.
  auto relbar = as<element::SmashedElement>(composed(L"\\relbar"));
  // The smash lies inside the typed wrapper, so \relbar still spaces as a relation although its
  // minus adds no height.
  ASSERT_TRUE(relbar);
  EXPECT_TRUE(isSymbol(relbar->base, "minus_for_arrow"));

  // \cong: a tilde box over an equals box, 0.5pt closer than touching,
  // on the equals sign's baseline.
  auto cong = as<element::VRowElement>(composed(L"\\cong"));
  ASSERT_TRUE(cong);
  // The tilde and the equals sign are rows 0 and 2; row 1 between them is what sets their
  // distance.
  ASSERT_EQ(cong->rows.size(), 3u);
  // Each symbol is wrapped in a raise element, so testing the row itself with isSymbol would fail.
  auto boxedSymbol = [&](const std::shared_ptr<element::Element>& e, const char* name) {
    auto box = as<element::RaiseElement>(e);
    return box && isSymbol(box->base, name);
  };
  EXPECT_TRUE(boxedSymbol(cong->rows[0], "sim"));
  EXPECT_TRUE(boxedSymbol(cong->rows[2], "equals"));
  EXPECT_EQ(cong->valign, 0);
}

TEST_F(ComposedRelations, WithoutTheDotSymbol) {
  tex::SymbolTable partial;
  // The copy keeps each symbol's name and type and leaves out one entry, so a failure below can
  // only come from "normaldot" being absent.
  for (const auto& [name, symbol] : symbols.entries()) {
    if (name != "normaldot") partial.insert(name, symbol->type);
  }
  ctx.symbols = &partial;
  for (const wchar_t* source : {L"\\colonequals", L"\\approxcolon", L"\\coloncolon", L"\\ratio", L"\\dotminus",
                                L"\\geoprop"}) {
    EXPECT_EQ(parseError(source), "Unknown symbol: normaldot") << wideToUtf8(source);
  }
  // \doteq belongs here although it looks dotted: its dot is "ldotp", which is still in the table.
  for (const wchar_t* source : {L"\\doteq", L"\\cong", L"\\questeq", L"\\smallfrowneq"}) {
    EXPECT_TRUE(parseOk(source)->root) << wideToUtf8(source);
  }
}

}  // namespace
